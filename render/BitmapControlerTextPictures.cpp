// Composed pictures: a text or the statistics lines composed once into a
// target of their own and drawn from there, frame after frame, as one
// sprite, instead of being composed glyph by glyph into the double buffer
// every frame (each composition switches targets twice and clears one,
// and a software rasteriser finishes all queued work at every switch).
//
// A picture is sampled exactly as the double buffer would be: the text sits
// at its top left corner, the sprite's texture size is the picture's, and
// at least one cleared texel lies beyond the last column and row, where an
// outline samples. So the screen gets the same pixels either way.
#include <algorithm>
#include <cstring>

#include "render/BitmapControler.h"
#include "render/BitmapControlerInternal.h"
#include "render/RenderContext.h"

using bitmap_controler::SafeRelease;

namespace {

uint32_t PowerOfTwoAtLeast(int32_t value) {
  uint32_t p = 16;
  while (p < static_cast<uint32_t>(value)) p *= 2;
  return p;
}

}  // namespace

bool CBitmapControler::BeginComposePicture(ComposedPicture& picture, int32_t width, int32_t height,
                                           gfx::Surface*& remembered) {
  remembered = nullptr;
  if (!m_pDevice || width <= 0 || height <= 0) return false;
  const uint32_t tw = PowerOfTwoAtLeast(width + 1), th = PowerOfTwoAtLeast(height + 1);
  ReleasePictureCopy(picture);
  if (!picture.target.texture || tw > picture.width || th > picture.height) {
    ReleasePicture(picture);
    // Grown in both directions at once, so a picture that changes shape
    // settles on one target.
    const uint32_t w = std::max(tw, picture.width), h = std::max(th, picture.height);
    if (gfx::Failed(m_pDevice->CreateTexture(w, h, 1, gfx::kUsageRenderTarget, gfx::Format::A8R8G8B8,
                                             gfx::Pool::Default, &picture.target.texture)) ||
        !picture.target.texture ||
        gfx::Failed(picture.target.texture->GetSurfaceLevel(0, &picture.target.surface))) {
      ReleasePicture(picture);
      return false;
    }
    picture.width = w, picture.height = h;
  }
  return BeginComposeInto(picture.target.texture, remembered);
}

void CBitmapControler::ReleasePicture(ComposedPicture& picture) {
  ReleasePictureCopy(picture);
  ReleaseTarget(picture.target);
  picture.width = picture.height = 0;
  picture.key.clear();
}

void CBitmapControler::ReleasePictureCopy(ComposedPicture& picture) {
  ForgetTexture(picture.copy);
  SafeRelease(picture.copy);
  picture.drawsSinceComposed = 0;
}

gfx::Texture* CBitmapControler::PictureToDraw(ComposedPicture& picture) {
  if (picture.copy) return picture.copy;
  // A late frame draws nothing; a picture drawn in one counts no draw.
  if (IsLateFrame()) return picture.target.texture;
  if (++picture.drawsSinceComposed >= kPictureDrawsBeforeCopy && !CopyPicture(picture))
    picture.drawsSinceComposed = 0;
  return picture.copy ? picture.copy : picture.target.texture;
}

// The target's texels, read back once (the read waits for the draws queued
// so far), into a texture of the same size, format and single level, which
// the sampler reads as it read the target.
bool CBitmapControler::CopyPicture(ComposedPicture& picture) {
  if (!m_pDevice || !picture.target.surface || picture.width == 0 || picture.height == 0) return false;
  gfx::Surface* memory = nullptr;
  gfx::Texture* copy = nullptr;
  bool done = false;
  gfx::LockedRect from{}, to{};
  if (gfx::Succeeded(m_pDevice->CreateOffscreenPlainSurface(picture.width, picture.height, gfx::Format::A8R8G8B8,
                                                            gfx::Pool::SystemMem, &memory)) &&
      memory && gfx::Succeeded(m_pDevice->GetRenderTargetData(picture.target.surface, memory)) &&
      gfx::Succeeded(m_pDevice->CreateTexture(picture.width, picture.height, 1, 0, gfx::Format::A8R8G8B8,
                                              gfx::Pool::Managed, &copy)) &&
      copy && gfx::Succeeded(memory->LockRect(from, nullptr, gfx::kLockReadOnly))) {
    if (gfx::Succeeded(copy->LockRect(0, to, nullptr, 0))) {
      const size_t row = static_cast<size_t>(picture.width) * 4;
      for (uint32_t y = 0; y < picture.height; ++y)
        std::memcpy(static_cast<uint8_t*>(to.bits) + static_cast<size_t>(y) * to.pitch,
                    static_cast<const uint8_t*>(from.bits) + static_cast<size_t>(y) * from.pitch, row);
      done = gfx::Succeeded(copy->UnlockRect(0));
    }
    memory->UnlockRect();
  }
  SafeRelease(memory);
  if (!done) {
    SafeRelease(copy);
    return false;
  }
  picture.copy = copy;
  return true;
}

void CBitmapControler::ReleaseTextPictures() {
  for (ComposedPicture& picture : m_TextPictures) ReleasePicture(picture);
  m_TextPictures.clear();
}

CBitmapControler::ComposedPicture* CBitmapControler::FindTextPicture(const std::string& key, int32_t width,
                                                                     int32_t height, bool& composing,
                                                                     gfx::Surface*& remembered) {
  composing = false;
  remembered = nullptr;
  if (!m_pDevice || !m_UseTextPictures || width <= 0 || height <= 0) return nullptr;
  const uint64_t use = ++m_TextPictureUses;
  for (ComposedPicture& picture : m_TextPictures) {
    if (picture.target.texture && picture.key == key) {
      picture.lastUse = use;
      return &picture;
    }
  }
  // A late frame draws nothing, so nothing composed in it could be shown
  // again; the caller's double-buffer path handles it as before.
  if (IsLateFrame()) return nullptr;
  ComposedPicture* picture = nullptr;
  if (m_TextPictures.size() < kTextPictures) {
    picture = &m_TextPictures.emplace_back();
  } else {
    picture = &*std::min_element(m_TextPictures.begin(), m_TextPictures.end(),
                                 [](const ComposedPicture& a, const ComposedPicture& b) { return a.lastUse < b.lastUse; });
  }
  picture->key.clear();
  if (!BeginComposePicture(*picture, width, height, remembered)) return nullptr;
  picture->key = key;
  picture->lastUse = use;
  composing = true;
  ++m_TextCompositions;
  return picture;
}

void CBitmapControler::SettleAsAfterCompose() {
  if (!m_pDevice) return;
  gfx::Surface* bound = nullptr;
  m_pDevice->GetRenderTarget(0, &bound);
  if (!IsLateFrame() && m_ShadowState == 1) m_pDevice->Clear(0, nullptr, gfx::kClearStencil, m_BackColor, 1.0f, 0);
  if (IsFullFrameSurface(bound) && g_pRenderContext) {
    m_pDevice->SetViewport(g_pRenderContext->m_RenderViewport);
  } else if (bound) {
    // Binding a target again sets the viewport to the whole of it.
    const gfx::SurfaceDesc desc = bound->GetDesc();
    gfx::Viewport whole;
    whole.width = desc.width, whole.height = desc.height;
    m_pDevice->SetViewport(whole);
  }
  if (bound) bound->Release();
}
