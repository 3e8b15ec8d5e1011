// The renderer's text drawing: bitmap-font and texture-font texts composed
// glyph by glyph into the double-buffer texture and put on the screen as
// one sprite, and the choice between the two texts of a pair.
#include <algorithm>
#include <cstring>

#include "core/Engine.h"
#include "platform/os/Cp932.h"
#include "render/BitmapControler.h"
#include "render/BitmapControlerInternal.h"
#include "render/RenderContext.h"
#include "render/RendererResources.h"
#include "resources/TextPair.h"

using bitmap_controler::AppendKey;
using bitmap_controler::AppendTextureKey;
using bitmap_controler::MakeStates;

namespace {

int32_t RenderWidth() { return g_pRenderContext ? g_pRenderContext->m_RenderWidth : 640; }

// The bitmap fonts' width type; -1 for a width without fonts.
int32_t WidthType(int32_t width) {
  switch (width) {
    case 640: return 0;
    case 800: return 1;
    case 1024: return 2;
    case 1280: return 3;
    default: return -1;
  }
}

// Row 0 of a bitmap font after the ten digits.
constexpr char kSymbols[] = "!\"#$%&'()-=^~\\|@`[{;+:*]},<.>/?_";
// The cells of a bitmap font's atlas: row 0 the ten digits and the 32
// symbols, rows 1 and 2 the letters.
constexpr int32_t kAtlasColumns = 42, kAtlasRows = 3;

// The atlas cell of a byte: false for a byte the atlas has no cell for.
bool CellOf(unsigned char c, int32_t& column, int32_t& row) {
  if (c >= '0' && c <= '9') return column = c - '0', row = 0, true;
  if (c >= 'a' && c <= 'z') return column = c - 'a', row = 1, true;
  if (c >= 'A' && c <= 'Z') return column = c - 'A', row = 2, true;
  if (c == 0) return false;
  if (const char* p = std::strchr(kSymbols, c)) return column = 10 + static_cast<int32_t>(p - kSymbols), row = 0, true;
  return false;
}

bool ShowsJapaneseNow() {
  return CBitmapControler::ShowsJapanese(g_EngineParameters.language, g_pEngine ? g_pEngine->m_RightCtrl : 0);
}

gfx::BaseTexture* TextureOf(CResource* resource) {
  return resource && g_pRendererResources ? g_pRendererResources->GetTexture(resource) : nullptr;
}

void TextureSize(gfx::BaseTexture* texture, int32_t& width, int32_t& height) {
  width = height = 0;
  if (!texture || texture->GetType() != gfx::ResourceType::Texture) return;
  gfx::SurfaceDesc desc;
  if (gfx::Succeeded(static_cast<gfx::Texture*>(texture)->GetLevelDesc(0, desc)))
    width = static_cast<int32_t>(desc.width), height = static_cast<int32_t>(desc.height);
}

}  // namespace

bool CBitmapControler::ShowsJapanese(int32_t language, uint8_t rightCtrlHeld) {
  return language == 1 && !rightCtrlHeld;
}

// ---------------------------------------------------------------------------
// Composing into the double buffer

gfx::Texture* CBitmapControler::DoubleBuffer(uint32_t* width, uint32_t* height) const {
  gfx::BaseTexture* t = TextureOf(m_pDoubleBufferTexture);
  if (!t || t->GetType() != gfx::ResourceType::Texture) return nullptr;
  auto* texture = static_cast<gfx::Texture*>(t);
  gfx::SurfaceDesc desc;
  if (gfx::Failed(texture->GetLevelDesc(0, desc))) return nullptr;
  if (width) *width = desc.width;
  if (height) *height = desc.height;
  return texture;
}

bool CBitmapControler::BeginCompose(gfx::Surface*& remembered) {
  return BeginComposeInto(DoubleBuffer(nullptr, nullptr), remembered);
}

bool CBitmapControler::BeginComposeInto(gfx::Texture* buffer, gfx::Surface*& remembered) {
  remembered = nullptr;
  if (!buffer || !m_pDevice) return false;
  gfx::Surface* surface = nullptr;
  if (gfx::Failed(buffer->GetSurfaceLevel(0, &surface)) || !surface) return false;
  m_pDevice->GetRenderTarget(0, &remembered);
  SetRenderTarget(surface, nullptr, 0, 0, nullptr);
  surface->Release();
  // A picture composed ahead, while warming up, is composed as the overlay
  // composes it, with the back buffer's depth surface (the warm-up's own is
  // too small and would cut the picture's framebuffer down to its size).
  if (m_WarmingUp) m_pDevice->SetDepthStencilSurface(m_pBackDepthSurface);
  if (!IsLateFrame()) Clear(1, 0);
  return true;
}

void CBitmapControler::EndCompose(gfx::Surface* remembered) {
  if (!m_pDevice) return;
  if (remembered) SetRenderTarget(remembered, nullptr, 0, 0, nullptr);
  if (m_WarmingUp) m_pDevice->SetDepthStencilSurface(m_WarmUpTarget.depth);
  if (!IsLateFrame() && m_ShadowState == 1) m_pDevice->Clear(0, nullptr, gfx::kClearStencil, m_BackColor, 1.0f, 0);
  if (IsFullFrameSurface(m_pCurrentTarget) && g_pRenderContext)
    m_pDevice->SetViewport(g_pRenderContext->m_RenderViewport);
  if (remembered) remembered->Release();
}

void CBitmapControler::DrawComposed(const TextRequest& request, int32_t offset, int32_t width, int32_t lineHeight,
                                    float red, float green, float blue, float alpha, int32_t flags,
                                    int32_t pixelShaderKind) {
  uint32_t bw = 0, bh = 0;
  gfx::Texture* buffer = DoubleBuffer(&bw, &bh);
  DrawComposedFrom(buffer, bw, bh, request, offset, width, lineHeight, red, green, blue, alpha, flags,
                   pixelShaderKind);
}

void CBitmapControler::DrawComposedFrom(gfx::Texture* texture, uint32_t textureWidth, uint32_t textureHeight,
                                        const TextRequest& request, int32_t offset, int32_t width,
                                        int32_t lineHeight, float red, float green, float blue, float alpha,
                                        int32_t flags, int32_t pixelShaderKind) {
  if (!texture || width <= 0 || textureWidth == 0 || textureHeight == 0) return;
  SpriteRequest s;
  s.x = request.x, s.y = request.y;
  s.xOffset = offset;
  s.width = width, s.height = lineHeight;
  s.sizeInPixels = 1;
  s.red = red, s.green = green, s.blue = blue, s.alpha = alpha;
  s.states = MakeStates(0, 0, 1, 0, 0, 0);
  s.texture = texture;
  s.textureWidth = static_cast<int32_t>(textureWidth), s.textureHeight = static_cast<int32_t>(textureHeight);
  s.flags = flags;
  s.pixelShaderKind = pixelShaderKind;
  s.explicitCoordinates = 1;
  s.u0 = 0.0f, s.v0 = 0.0f;
  s.u1 = static_cast<float>(width) / static_cast<float>(textureWidth);
  s.v1 = static_cast<float>(lineHeight) / static_cast<float>(textureHeight);
  DrawSprite(&s);
}

// ---------------------------------------------------------------------------
// Bitmap fonts

int32_t CBitmapControler::DrawAsciiText(const TextRequest* request) {
  if (!request) return 0;
  const char* text = request->text;
  if (request->pair) {
    if (ShowsJapaneseNow()) {
      // Outlined as the bitmap glyphs are, so that a label reads the same
      // on a light panel in either language.
      TextRequest outlined = *request;
      outlined.flags |= kSpriteOutline;
      return DrawText(&outlined);
    }
    text = request->pair->second.c_str();
  }
  if (!text) text = "";

  const BitmapFont& font = AsciiFont(request->font);
  const int32_t length = static_cast<int32_t>(std::strlen(text));
  const int32_t offset = request->alignment == 1 ? -(font.glyphWidth * length) : 0;

  // The text's own picture: the glyphs tinted with the request's colour on
  // the cleared background, drawn outlined in the request's colour (its
  // alpha is in the picture already).
  if (gfx::BaseTexture* atlas = AsciiAtlas(font)) {
    std::string key(1, 'A');
    AppendTextureKey(key, atlas);
    AppendKey(key, font.glyphWidth), AppendKey(key, font.glyphHeight), AppendKey(key, m_BackColor);
    AppendKey(key, request->red), AppendKey(key, request->green), AppendKey(key, request->blue);
    AppendKey(key, request->alpha);
    key.append(text, static_cast<size_t>(length));
    bool composing = false;
    gfx::Surface* remembered = nullptr;
    const int32_t width = font.glyphWidth * length;
    if (ComposedPicture* picture = FindTextPicture(key, width, font.glyphHeight, composing, remembered)) {
      if (composing) {
        ComposeAsciiGlyphs(text, font, atlas, 0, 0, *request);
        EndCompose(remembered);
      } else {
        SettleAsAfterCompose();
      }
      DrawComposedFrom(PictureToDraw(*picture), picture->width, picture->height, *request, offset, width,
                       font.glyphHeight, request->red, request->green, request->blue, 1.0f, kSpriteOutline, 0);
      return width;
    }
  }

  gfx::Surface* remembered = nullptr;
  const bool composing = BeginCompose(remembered);
  const int32_t running =
      ComposeAsciiGlyphs(text, font, composing ? AsciiAtlas(font) : nullptr, 0, 0, *request);
  if (composing) {
    EndCompose(remembered);
    DrawComposed(*request, offset, running, font.glyphHeight, request->red, request->green, request->blue, 1.0f,
                 kSpriteOutline, 0);
  }
  return running;
}

const CBitmapControler::BitmapFont& CBitmapControler::AsciiFont(int32_t font) const {
  const int32_t type = WidthType(RenderWidth());
  return type >= 0 ? GetBitmapFont(font, type) : GetBitmapFont(-1, 0);
}

gfx::BaseTexture* CBitmapControler::AsciiAtlas(const BitmapFont& font) const { return TextureOf(font.texture); }

int32_t CBitmapControler::ComposeAsciiGlyphs(const char* text, const BitmapFont& font, gfx::BaseTexture* atlas,
                                             int32_t x, int32_t y, const TextRequest& colour) {
  const int32_t cw = font.glyphWidth, ch = font.glyphHeight;
  SpriteRequest glyph;
  glyph.texture = atlas;
  TextureSize(glyph.texture, glyph.textureWidth, glyph.textureHeight);
  // An atlas is 42 cells by three rows. A texture too small to hold them
  // at their size was made smaller than its picture (wider than the
  // texture width limit) and holds the same cells scaled: they are found
  // by the picture's size, not the texture's.
  if (glyph.textureWidth > 0 && glyph.textureHeight > 0 &&
      (glyph.textureWidth < kAtlasColumns * cw || glyph.textureHeight < kAtlasRows * ch))
    glyph.textureWidth = kAtlasColumns * cw, glyph.textureHeight = kAtlasRows * ch;
  glyph.sizeInPixels = 1;
  glyph.width = cw, glyph.height = ch;
  glyph.red = colour.red, glyph.green = colour.green, glyph.blue = colour.blue, glyph.alpha = colour.alpha;
  glyph.states = MakeStates(0, 0, 1, 0, 0, 0);
  glyph.pixelShaderKind = 2;
  glyph.yOffset = y;
  int32_t running = 0;
  for (const char* p = text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    int32_t column = 0, row = 0;
    // A byte the atlas has no cell for (controls, the upper half) shows
    // nothing but keeps its place.
    if (c != ' ' && glyph.texture && CellOf(c, column, row)) {
      glyph.xOffset = x + running;
      glyph.source = gfx::Rect{column * cw, row * ch, column * cw + cw, row * ch + ch};
      DrawSprite(&glyph);
    }
    running += cw;
  }
  return running;
}

int32_t CBitmapControler::DrawString(int32_t x, int32_t y, const char* text, float alpha, float red, float green,
                                     float blue, int32_t /*outline*/, int32_t font) {
  // The outline is drawn whatever the switch says.
  return DrawAsciiTextAt(x, y, text, alpha, red, green, blue, font);
}

int32_t CBitmapControler::AsciiTextWidth(const char* text, int32_t font) const {
  return text ? AsciiFont(font).glyphWidth * static_cast<int32_t>(std::strlen(text)) : 0;
}

int32_t CBitmapControler::AsciiFontHeight(int32_t font) const { return AsciiFont(font).glyphHeight; }

int32_t CBitmapControler::DrawAsciiTextAt(int32_t x, int32_t y, const char* text, float alpha, float red,
                                          float green, float blue, int32_t font) {
  TextRequest request;
  request.x = x, request.y = y;
  request.red = red, request.green = green, request.blue = blue, request.alpha = alpha;
  request.flags = kSpriteOutline;
  request.text = text;
  request.font = font;
  request.alignment = 0;
  return DrawAsciiText(&request);
}

// ---------------------------------------------------------------------------
// Texture fonts

int32_t CBitmapControler::DrawText(const TextRequest* request) {
  if (!request) return 0;
  const char* text = request->text;
  if (request->pair) text = ShowsJapaneseNow() ? request->pair->first.c_str() : request->pair->second.c_str();
  if (!text) text = "";
  const bool measuring = request->measureOnly != 0;

  // The glyphs' places first: the width aligns the line, and the places
  // are what the text's picture shows.
  const bool hasFont = (request->font == 0 || request->font == 1) && m_pGlyphLookup;
  struct Placed {
    gfx::BaseTexture* texture;
    int32_t textureWidth, textureHeight, width, height, x, y;
    float u, v;
  };
  std::vector<Placed> placed;
  int32_t running = 0, lineHeight = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p;) {
    uint32_t code = *p++;
    if (platform::os::IsCp932LeadByte(static_cast<unsigned char>(code)) && *p) code = code * 256 + *p++;
    TextureFontGlyph g;
    if (!hasFont || !m_pGlyphLookup(request->font, code, g)) continue;
    if (code == 32) {
      running += g.halfPitch;
      continue;
    }
    lineHeight = std::max(lineHeight, g.yOffset + g.height);
    if (!measuring && g.texture && g.textureWidth > 0 && g.textureHeight > 0)
      placed.push_back({g.texture, g.textureWidth, g.textureHeight, g.width, g.height, running + g.xOffset,
                        g.yOffset, g.u, g.v});
    running += g.advance;
  }
  if (measuring) return running;
  int32_t offset = 0;
  if (request->alignment == 1 || request->alignment == 2) offset = request->alignment == 1 ? -running : -(running / 2);

  SpriteRequest sprite;
  sprite.sizeInPixels = 1;
  sprite.states = MakeStates(0, 0, 1, 0, 0, 0);
  sprite.pixelShaderKind = 2;
  sprite.explicitCoordinates = 1;
  auto compose = [&] {
    for (const Placed& g : placed) {
      sprite.texture = g.texture;
      sprite.textureWidth = g.textureWidth, sprite.textureHeight = g.textureHeight;
      sprite.width = g.width, sprite.height = g.height;
      sprite.xOffset = g.x, sprite.yOffset = g.y;
      sprite.u0 = g.u, sprite.v0 = g.v;
      sprite.u1 = g.u + static_cast<float>(g.width) / static_cast<float>(g.textureWidth);
      sprite.v1 = g.v + static_cast<float>(g.height) / static_cast<float>(g.textureHeight);
      DrawSprite(&sprite);
    }
  };

  // The text's own picture: the glyphs white on the cleared background,
  // drawn in the request's colour.
  std::string key(1, 'T');
  AppendKey(key, m_BackColor), AppendKey(key, running), AppendKey(key, lineHeight);
  for (const Placed& g : placed) {
    AppendTextureKey(key, g.texture);
    for (const int32_t v : {g.textureWidth, g.textureHeight, g.width, g.height, g.x, g.y}) AppendKey(key, v);
    AppendKey(key, g.u), AppendKey(key, g.v);
  }
  bool composing = false;
  gfx::Surface* remembered = nullptr;
  if (ComposedPicture* picture = FindTextPicture(key, running, lineHeight, composing, remembered)) {
    if (composing) {
      compose();
      EndCompose(remembered);
    } else {
      SettleAsAfterCompose();
    }
    DrawComposedFrom(PictureToDraw(*picture), picture->width, picture->height, *request, offset, running,
                     lineHeight, request->red, request->green, request->blue, request->alpha, request->flags, 2);
    return running;
  }

  composing = BeginCompose(remembered);
  if (composing) compose();
  if (composing) {
    EndCompose(remembered);
    DrawComposed(*request, offset, running, lineHeight, request->red, request->green, request->blue, request->alpha,
                 request->flags, 2);
  }
  return running;
}
