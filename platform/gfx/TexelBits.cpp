/*
 * Scans a texture level by level through read-only locks and stops at the first texel that lacks a
 * required bit. Each level's format picks the mask, and one level that cannot be judged makes the
 * whole answer false.
 */
#include "platform/gfx/TexelBits.h"

namespace gfx {

bool EveryTexelHas(Texture* texture, uint32_t withAlpha, uint32_t withoutAlpha) {
  if (!texture || texture->GetLevelCount() == 0) return false;
  for (uint32_t level = 0; level < texture->GetLevelCount(); ++level) {
    SurfaceDesc desc;
    if (Failed(texture->GetLevelDesc(level, desc)) || (desc.usage & (kUsageRenderTarget | kUsageDepthStencil)))
      return false;
    uint32_t bits = 0;
    if (desc.format == Format::A8R8G8B8) {
      bits = withAlpha;
    } else if (desc.format == Format::X8R8G8B8) {
      bits = withoutAlpha;
    } else {
      return false;
    }
    // Skipped only after the usage and format checks, so an unsupported level still fails with
    // zero masks.
    if (bits == 0) continue;
    LockedRect locked;
    if (Failed(texture->LockRect(level, locked, nullptr, kLockReadOnly)) || !locked.bits) return false;
    // Carries a miss out of both loops so that UnlockRect runs before the return.
    bool holds = true;
    for (uint32_t y = 0; y < desc.height && holds; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.bits) +
                                                          static_cast<size_t>(y) * static_cast<size_t>(locked.pitch));
      // With mask 0xFF000000, texel 0x80FFFFFF leaves 0x80000000 and fails.
      for (uint32_t x = 0; x < desc.width; ++x)
        if ((row[x] & bits) != bits) {
          holds = false;
          break;
        }
    }
    texture->UnlockRect(level);
    if (!holds) return false;
  }
  return true;
}

}  // namespace gfx
