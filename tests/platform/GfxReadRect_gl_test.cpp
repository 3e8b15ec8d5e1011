// A colour target's rectangle read from the device alone gives the pixels a
// lock of the whole surface gives there, at any corner of a texture's level
// and of the back buffer, rows at the caller's pitch; rectangles outside the
// surface, empty ones and depth surfaces are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gfx/device.h"
#include "tests/support/GfxTestDevice.h"

namespace {

using kelvo_test::GfxTestDevice;

// Varied colours in every channel, alpha too.
uint32_t Texel(int x, int y) {
  // The arithmetic is unsigned, so products that overflow simply wrap. Each coordinate is
  // multiplied before the two are mixed, since * binds tighter than ^.
  uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
  h ^= h >> 13;
  return h * 0x2C1B3C6Du;
}

// Copies the rectangle out of a lock of the whole surface into rows without gaps, as the reference
// for ReadRect. The pitch is in bytes, so it is divided by 4 to index texels: at a pitch of 512,
// texel (33, 20) is entry 20 * 128 + 33 = 2593. A failed lock returns an empty vector, which the
// caller's size check catches.
std::vector<uint32_t> Locked(gfx::Surface* s, const gfx::Rect& r) {
  std::vector<uint32_t> out;
  gfx::LockedRect lr;
  if (gfx::Failed(s->LockRect(lr, nullptr, gfx::kLockReadOnly))) return out;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      out.push_back(static_cast<const uint32_t*>(lr.bits)[static_cast<size_t>(y) * (lr.pitch / 4) + x]);
  s->UnlockRect();
  return out;
}

TEST(GfxReadRectGl, TheRectangleIsWhatALockGivesThere) {
  GfxTestDevice gpu;
  ASSERT_TRUE(gpu.ok()) << "no OpenGL device";
  gfx::Device* d = gpu.device();
  gfx::Texture* target = nullptr;
  ASSERT_TRUE(gfx::Succeeded(
      d->CreateTexture(128, 64, 1, gfx::kUsageRenderTarget, gfx::Format::A8R8G8B8, gfx::Pool::Default, &target)));
  gfx::Surface* level = nullptr;
  ASSERT_TRUE(gfx::Succeeded(target->GetSurfaceLevel(0, &level)));
  {
    gfx::LockedRect lr;
    ASSERT_TRUE(gfx::Succeeded(level->LockRect(lr, nullptr, 0)));
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 128; ++x) static_cast<uint32_t*>(lr.bits)[static_cast<size_t>(y) * (lr.pitch / 4) + x] = Texel(x, y);
    level->UnlockRect();
  }
  gfx::Surface* back = nullptr;
  ASSERT_TRUE(gfx::Succeeded(d->GetBackBuffer(0, 0, &back)));
  d->Clear(0, nullptr, gfx::kClearTarget, 0xFF204060u, 1.0f, 0);
  // The back buffer case starts at (5, 2), outside this fill's corner at (10, 5), so it reads both
  // the cleared and the drawn colour.
  gpu.FillRect(10, 5, 40, 30, 0xFFC08020u);
  struct Case {
    const char* what;
    gfx::Surface* surface;
    gfx::Rect rect;
  } cases[] = {
      {"the level's corner", level, {0, 0, 17, 9}},
      {"inside the level", level, {33, 20, 97, 51}},
      {"the level's far edge", level, {100, 40, 128, 64}},
      {"the whole level", level, {0, 0, 128, 64}},
      {"the back buffer across a drawn edge", back, {5, 2, 45, 33}},
  };
  for (const Case& c : cases) {
    const int w = c.rect.right - c.rect.left, h = c.rect.bottom - c.rect.top;
    // For the first case w is 17, so the pitch is 20 * 4 = 80 bytes, with three spare texels after
    // each row.
    const uint32_t pitch = static_cast<uint32_t>(w + 3) * 4;  // wider than the row
    std::vector<uint32_t> read(static_cast<size_t>(pitch / 4) * h, 0xDEADBEEFu);
    ASSERT_TRUE(c.surface->ReadRect(c.rect, read.data(), pitch)) << c.what;
    const std::vector<uint32_t> locked = Locked(c.surface, c.rect);
    ASSERT_EQ(locked.size(), static_cast<size_t>(w) * h) << c.what;
    for (int y = 0; y < h; ++y) {
      // The two buffers step differently: with w = 17, row 2 starts at entry 40 in read and at
      // entry 34 in locked.
      ASSERT_EQ(std::memcmp(&read[static_cast<size_t>(y) * (pitch / 4)], &locked[static_cast<size_t>(y) * w], w * 4u), 0)
          << c.what << ", row " << y;
      // The first spare texel must keep its filler; a read that wrote whole pitches would
      // overwrite it.
      EXPECT_EQ(read[static_cast<size_t>(y) * (pitch / 4) + w], 0xDEADBEEFu) << c.what << ": past the row " << y;
    }
  }
  uint32_t one = 0;
  // The pitch of 36 bytes fits the nine texels asked for, so what is wrong here is the right edge,
  // 129 on a surface 128 wide.
  EXPECT_FALSE(level->ReadRect(gfx::Rect{120, 0, 129, 1}, &one, 36)) << "past the right edge";
  EXPECT_FALSE(level->ReadRect(gfx::Rect{-1, 0, 1, 1}, &one, 8)) << "before the left edge";
  EXPECT_FALSE(level->ReadRect(gfx::Rect{4, 4, 4, 8}, &one, 4)) << "an empty rectangle";
  gfx::Surface* depth = nullptr;
  d->GetDepthStencilSurface(&depth);
  if (depth) {
    EXPECT_FALSE(depth->ReadRect(gfx::Rect{0, 0, 1, 1}, &one, 4)) << "a depth surface";
    depth->Release();
  }
  back->Release();
  level->Release();
  target->Release();
}

}  // namespace
