/*
 * Finds the part of a texture that stays invisible under filtered reads, level by level.
 * TransparentInside locks each level, lets LargestClearRect search its alpha bytes, shrinks the
 * result by a margin and intersects it with the levels before. The search ends early once nothing
 * is left, and a level that cannot be used discards the whole result.
 */
#include "render/TransparentInside.h"

#include <algorithm>
#include <vector>

namespace {

struct TexelRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom excluded
};

// The largest rectangle of alpha-0 texels of one level (by area), from the
// heights of the alpha-0 runs above each texel of a row.
TexelRect LargestClearRect(const uint8_t* bits, int32_t pitch, int32_t width, int32_t height) {
  std::vector<int32_t> run(static_cast<size_t>(width) + 1, 0);
  std::vector<int32_t> stack;
  TexelRect best;
  int64_t bestArea = 0;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = bits + static_cast<ptrdiff_t>(y) * pitch;
    // Alpha is the fourth byte of an A8R8G8B8 texel in memory. One visible texel resets its
    // column's run to 0.
    for (int32_t x = 0; x < width; ++x) run[x] = row[x * 4 + 3] == 0 ? run[x] + 1 : 0;
    stack.clear();
    // The extra step at x == width has height 0, which pops all columns still open.
    for (int32_t x = 0; x <= width; ++x) {
      const int32_t h = x < width ? run[x] : 0;
      // The stack holds columns of strictly rising height. A lower or equal one closes those
      // before it: for runs 2, 3, 1, at x = 2 the 3 gives area 3 x 1, then the 2 reaches back to
      // column 0 and gives 2 x 2 = 4, the best.
      while (!stack.empty() && run[stack.back()] >= h) {
        const int32_t top = run[stack.back()];
        stack.pop_back();
        const int32_t left = stack.empty() ? 0 : stack.back() + 1;
        const int64_t area = static_cast<int64_t>(top) * (x - left);
        if (area > bestArea) bestArea = area, best = TexelRect{left, y + 1 - top, x, y + 1};
      }
      if (x < width) stack.push_back(x);
    }
  }
  return best;
}

}  // namespace

TransparentArea TransparentInside(gfx::Texture* texture) {
  TransparentArea area;
  if (!texture) return area;
  TransparentArea::Part part{0.0f, 0.0f, 1.0f, 1.0f};
  const uint32_t levels = std::min(texture->GetLevelCount(), TransparentArea::kMaxLevels);
  for (uint32_t level = 0; level < levels && !part.Empty(); ++level) {
    gfx::SurfaceDesc desc;
    // An empty area is returned even if earlier levels succeeded, so a caller never gets a partial
    // chain.
    if (gfx::Failed(texture->GetLevelDesc(level, desc)) || desc.format != gfx::Format::A8R8G8B8 ||
        (desc.usage & gfx::kUsageRenderTarget) || desc.width == 0 || desc.height == 0)
      return TransparentArea();
    gfx::LockedRect locked;
    if (gfx::Failed(texture->LockRect(level, locked, nullptr, gfx::kLockReadOnly)) || !locked.bits)
      return TransparentArea();
    const TexelRect r = LargestClearRect(static_cast<const uint8_t*>(locked.bits), locked.pitch,
                                         static_cast<int32_t>(desc.width), static_cast<int32_t>(desc.height));
    // The texels may be read only while locked; r is a copy and outlives the unlock.
    texture->UnlockRect(level);
    if (level == 0) area.width = desc.width, area.height = desc.height;
    // A filtered read at t (in texels) takes the texels around t - 0.5 and
    // t + 0.5: the margin keeps both inside with a texel to spare.
    constexpr float kMargin = 1.5f;
    const float w = static_cast<float>(desc.width), h = static_cast<float>(desc.height);
    // A clear span of 64 to 192 in a 256-wide level gives 65.5 / 256 = 0.256 on the left. At half
    // size, 33.5 / 128 = 0.262 replaces it, as the margin weighs more in smaller levels.
    part.left = std::max(part.left, (static_cast<float>(r.left) + kMargin) / w);
    part.top = std::max(part.top, (static_cast<float>(r.top) + kMargin) / h);
    part.right = std::min(part.right, (static_cast<float>(r.right) - kMargin) / w);
    part.bottom = std::min(part.bottom, (static_cast<float>(r.bottom) - kMargin) / h);
    // The empty part is still stored before the loop ends, so UpToLevel answers empty for deeper
    // levels too.
    if (part.Empty()) part = TransparentArea::Part();
    area.upTo[area.levels++] = part;
  }
  return area;
}
