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
#include "render/RenderContext.h"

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
  ReleaseTarget(picture.target);
  picture.width = picture.height = 0;
  picture.key.clear();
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
