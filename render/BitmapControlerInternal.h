#pragma once
// Small helpers shared by the renderer's source files.
#include <cstdint>
#include <string>

#include "platform/gfx/device.h"
#include "render/RenderStateBlock.h"

namespace bitmap_controler {

template <class T>
void SafeRelease(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// A colour format of four bytes a pixel, which a clear or a copy writes
// byte for byte.
inline bool Is32BitColour(gfx::Format f) { return f == gfx::Format::A8R8G8B8 || f == gfx::Format::X8R8G8B8; }

// A render-state block from its fields.
inline RenderStateBlock MakeStates(int32_t blend, int32_t z, int32_t cull, int32_t fill, int32_t shade,
                                   int32_t mipFilter) {
  RenderStateBlock b;
  b.blend = blend;
  b.z = z;
  b.cull = cull;
  b.fill = fill;
  b.fogStart = 0.0f;
  b.fogEnd = 0.0f;
  b.shade = shade;
  b.mipFilter = mipFilter;
  return b;
}

// The bytes of a value, appended to a composed picture's key.
template <typename T>
void AppendKey(std::string& key, const T& value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A texture in a picture's key: its serial number, not its address, which a
// texture made after this one is freed (at a level change) may have again.
inline void AppendTextureKey(std::string& key, const gfx::BaseTexture* texture) {
  AppendKey(key, texture ? texture->Serial() : uint64_t{0});
}

// Blend kinds and Z kinds by name.
inline constexpr int32_t kBlendAlpha = 0, kBlendAdd = 1, kBlendMultiply = 3, kBlendOff = 4;

}  // namespace bitmap_controler
