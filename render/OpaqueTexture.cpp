#include "render/OpaqueTexture.h"

bool IsOpaqueTexture(gfx::Texture* texture) {
  if (!texture || texture->GetLevelCount() == 0) return false;
  for (uint32_t level = 0; level < texture->GetLevelCount(); ++level) {
    gfx::SurfaceDesc desc;
    if (gfx::Failed(texture->GetLevelDesc(level, desc)) || (desc.usage & gfx::kUsageRenderTarget)) return false;
    if (desc.format == gfx::Format::X8R8G8B8) continue;
    if (desc.format != gfx::Format::A8R8G8B8) return false;
    gfx::LockedRect locked;
    if (gfx::Failed(texture->LockRect(level, locked, nullptr, gfx::kLockReadOnly)) || !locked.bits) return false;
    bool opaque = true;
    for (uint32_t y = 0; y < desc.height && opaque; ++y) {
      const uint8_t* row = static_cast<const uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch;
      for (uint32_t x = 0; x < desc.width; ++x)
        if (row[x * 4 + 3] != 255) {
          opaque = false;
          break;
        }
    }
    texture->UnlockRect(level);
    if (!opaque) return false;
  }
  return true;
}
