#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "resources/Texture.h"

// The named rectangles of a texture's definition text.
using TextureRects = std::unordered_map<std::string, std::unique_ptr<CPosition2D>>;

// Reads a texture's definition text: one record a line, a code page 932
// line ending at a LF that is no trail byte, fields split at ",". "SetRect"
// and "DefineRect" (name, x, y, width, height) enter a rectangle into
// `rects`, replacing one of the same name; with a glyph table, "DefineGlyph"
// (code, advance, second metric, width, height, u, v, x and y offsets),
// "DefineCodeStart", "DefineCodeEnd" and "DefineFixedPitch" fill it. A
// missing field reads as 0; other lines are skipped.
// What a definition text held that does not make sense, counted so that
// the loader can say it in one line.
struct TextureDefinitionProblems {
  int32_t unknownLines = 0;  // a first field that is no keyword
  int32_t badRects = 0;      // a negative width or height (kept)
  int32_t badGlyphs = 0;     // a code beyond 16 bits, a size or coordinate out of range (kept as read)
  bool badCodeRange = false;  // the first code above the last, or either outside 0..65535

  bool Any() const { return unknownLines || badRects || badGlyphs || badCodeRange; }
  // "2 unknown line(s), 1 bad glyph(s), code range 0-99999".
  std::string Describe(const CFontTextureInfo* info) const;
};

void ReadTextureDefinition(const char* text, size_t length, TextureRects& rects, CFontTextureInfo* info,
                           TextureDefinitionProblems* problems = nullptr);
