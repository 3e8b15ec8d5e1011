/*
 * Turns code points into 8-bit coverage bitmaps with FreeType, for one font at one pixel height.
 * Open looks up a font file and passes it to OpenFile, which sets up the library and face; Glyph
 * then renders on first use and answers from the cache afterwards. TextWidth goes through Glyph,
 * so measuring a text also fills the cache.
 */
#include "platform/text/ConsoleFont.h"

#include "platform/text/FontMatch.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace platform::text {
namespace {

FT_Library Lib(void* p) { return static_cast<FT_Library>(p); }
FT_Face Face(void* p) { return static_cast<FT_Face>(p); }

}  // namespace

ConsoleFont::~ConsoleFont() { Close(); }

std::string ConsoleFont::FindJapaneseFont() {
  // The proportional Gothic face first, then whatever covers Japanese.
  return MatchFirstFontFile({{"IPAPGothic", true}, {"IPAGothic", true}, {"sans-serif", true}}).path;
}

bool ConsoleFont::Open(int pixelHeight) {
  std::string file = FindJapaneseFont();
  if (file.empty()) return false;
  return OpenFile(file, pixelHeight);
}

bool ConsoleFont::OpenFile(const std::string& path, int pixelHeight) {
  // Closing comes first, so a failed open leaves no font open, not the earlier one.
  Close();
  if (pixelHeight <= 0) return false;
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) return false;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
    FT_Done_FreeType(lib);
    return false;
  }
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight)) != 0) {
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return false;
  }
  library_ = lib;
  face_ = face;
  path_ = path;
  // FreeType gives these in 64ths of a pixel; adding 63 rounds up, so 900 (just over 14 pixels)
  // becomes 15.
  ascender_ = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
  lineHeight_ = static_cast<int>((face->size->metrics.height + 63) >> 6);
  if (lineHeight_ < pixelHeight) lineHeight_ = pixelHeight;
  return true;
}

void ConsoleFont::Close() {
  cache_.clear();
  // The face goes before its library, since FT_Done_FreeType also destroys the faces the library
  // still owns.
  if (face_) FT_Done_Face(Face(face_));
  if (library_) FT_Done_FreeType(Lib(library_));
  face_ = nullptr;
  library_ = nullptr;
  path_.clear();
  ascender_ = lineHeight_ = 0;
}

const ConsoleGlyph* ConsoleFont::Glyph(char32_t code) {
  if (!face_) return nullptr;
  auto it = cache_.find(code);
  if (it != cache_.end()) return &it->second;
  ConsoleGlyph g;
  FT_Face face = Face(face_);
  if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
    const FT_Bitmap& bm = face->glyph->bitmap;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    g.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.buffer) {
      g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
      for (int y = 0; y < g.height; ++y) {
        // Rows are pitch bytes apart, which can differ from the width; the copy is packed without
        // gaps.
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < g.width; ++x) g.coverage[static_cast<size_t>(y * g.width + x)] = row[x];
      }
    } else {
      // Without grey pixels the glyph draws nothing but keeps its advance.
      g.width = g.height = 0;
    }
  }
  // A glyph that failed to load is cached empty as well, so it is not tried again. The pointer
  // survives later insertions and is good until Close.
  return &cache_.emplace(code, std::move(g)).first->second;
}

int ConsoleFont::TextWidth(const std::u32string& text) {
  int w = 0;
  for (char32_t c : text) {
    if (const ConsoleGlyph* g = Glyph(c)) w += g->advance;
  }
  return w;
}

}  // namespace platform::text
