#include "render/TextureFontGlyph.h"

#include "platform/gfx/device.h"
#include "resources/CommonResources.h"
#include "resources/ResourceController.h"
#include "resources/Texture.h"
#include "resources/TextureFont.h"

bool LookupTextureFontGlyph(int32_t font, uint32_t code, TextureFontGlyph& out) {
  if (!g_pResourceController || (font != 0 && font != 1)) return false;
  const CCommonResources& common = g_pResourceController->GetCommonResources();
  CTextureFont* f = font == 0 ? common.FontJp16() : common.FontJp32();
  CTexture* t = f ? f->FindTexture(code) : nullptr;
  const CFontTextureInfo* info = t ? t->GetFontInfo() : nullptr;
  const TextureGlyph* g = info ? info->GetGlyph(code) : nullptr;
  if (!g) return false;
  out.texture = t->GetTexture();
  out.textureWidth = t->GetWidth();
  out.textureHeight = t->GetHeight();
  out.u = g->u, out.v = g->v;
  out.advance = g->advance;
  out.width = g->width, out.height = g->height;
  out.xOffset = g->offsetX, out.yOffset = g->offsetY;
  out.halfPitch = info->m_HalfPitch;
  return true;
}
