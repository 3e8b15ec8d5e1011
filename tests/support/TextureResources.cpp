/*
 * Serves textures by name to the renderer and passes requests for other kinds on to the sample
 * shader lookup. A handle is the address of an Entry cast to CResource, so it has meaning only to
 * this class. Entries live until the destructor, which keeps a handle valid while the texture
 * behind it is replaced or released.
 */
#include "tests/support/TextureResources.h"

#include <cstring>

#include "platform/gfx/device.h"
#include "render/RenderContext.h"

namespace kelvo_test {

namespace {

// Returns null without a device or when creation fails; a texture that cannot be locked is still
// returned, unfilled.
gfx::Texture* MakeTexture(uint32_t width, uint32_t height, uint32_t usage, gfx::Pool pool, const uint32_t* argb) {
  if (!g_pRenderContext || !g_pRenderContext->m_pDevice) return nullptr;
  gfx::Texture* t = nullptr;
  if (gfx::Failed(g_pRenderContext->m_pDevice->CreateTexture(width, height, 1, usage, gfx::Format::A8R8G8B8, pool,
                                                              &t)))
    return nullptr;
  gfx::LockedRect lr;
  if (argb && gfx::Succeeded(t->LockRect(0, lr, nullptr, 0))) {
    for (uint32_t y = 0; y < height; ++y) {
      // Rows lie pitch bytes apart, which may be more than width * 4, so the step is taken in
      // bytes before the cast.
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch);
      for (uint32_t x = 0; x < width; ++x) row[x] = *argb;
    }
    t->UnlockRect(0);
  }
  return t;
}

}  // namespace

TextureResources::~TextureResources() {
  for (auto& [name, e] : named_) {
    if (e->texture) e->texture->Release();
    delete e;
  }
}

CResource* TextureResources::AddTexture(const std::string& name, uint32_t width, uint32_t height, uint32_t argb) {
  Entry*& e = named_[name];
  if (!e) e = new Entry;
  // The Entry is kept when a name is made again, so handles already given out reach the new
  // texture.
  if (e->texture) e->texture->Release();
  e->texture = MakeTexture(width, height, 0, gfx::Pool::Managed, &argb);
  return reinterpret_cast<CResource*>(e);
}

gfx::Texture* TextureResources::DeviceTexture(const std::string& name) const {
  auto it = named_.find(name);
  return it == named_.end() ? nullptr : it->second->texture;
}

CResource* TextureResources::GetResource(int kind, const char* name) {
  if (kind == kResourceKindTexture) {
    auto it = named_.find(name);
    return it == named_.end() ? nullptr : reinterpret_cast<CResource*>(it->second);
  }
  return SampleShaderResources::GetResource(kind, name);
}

gfx::BaseTexture* TextureResources::GetTexture(CResource* texture) {
  if (!texture) return nullptr;
  for (auto& [name, e] : named_)
    if (reinterpret_cast<CResource*>(e) == texture) return e->texture;
  return nullptr;
}

CResource* TextureResources::CreateProceduralTexture(const char* name, int width, int height) {
  Entry*& e = named_[name];
  if (!e) e = new Entry;
  if (e->texture) e->texture->Release();
  const uint32_t clear = 0;
  e->texture = MakeTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), gfx::kUsageRenderTarget,
                           gfx::Pool::Default, &clear);
  return reinterpret_cast<CResource*>(e);
}

void TextureResources::DeleteTexture(CResource* texture) {
  for (auto& [name, e] : named_) {
    if (reinterpret_cast<CResource*>(e) != texture) continue;
    if (e->texture) e->texture->Release();
    // Null keeps the destructor from releasing it twice, and GetTexture then gives null for the
    // handle.
    e->texture = nullptr;
  }
}

}  // namespace kelvo_test
