#pragma once
// How the texture-font text drawer reads a glyph: the font texture that
// covers a character code and the glyph's entry in its table. The default
// lookup reads the common fonts "font_jp16" (font 0) and "font_jp32"
// (font 1) of the resource manager; tests hand in their own.
#include <cstdint>

namespace gfx {
class BaseTexture;
}

struct TextureFontGlyph {
  gfx::BaseTexture* texture = nullptr;
  int32_t textureWidth = 0, textureHeight = 0;
  float u = 0.0f, v = 0.0f;  // top-left in texture coordinates
  int32_t advance = 0;
  int32_t width = 0, height = 0;
  int32_t xOffset = 0, yOffset = 0;
  int32_t halfPitch = 0;  // the advance of a space
};

// False when the font has no texture covering the code (the character is
// skipped); `out` is filled otherwise.
using TextureFontLookup = bool (*)(int32_t font, uint32_t code, TextureFontGlyph& out);
bool LookupTextureFontGlyph(int32_t font, uint32_t code, TextureFontGlyph& out);
