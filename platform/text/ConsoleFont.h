#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/text/Utf8.h"

namespace platform::text {

// One rasterised glyph: 8-bit coverage rows, the pen offsets and the advance,
// all in pixels.
struct ConsoleGlyph {
  int width = 0;
  int height = 0;
  int left = 0;     // from the pen position to the bitmap's left edge
  int top = 0;      // from the baseline up to the bitmap's top row
  int advance = 0;  // pen movement after this glyph
  std::vector<uint8_t> coverage;  // width * height bytes, row by row
};

// The debug console's small text face: one FreeType face of a font that
// holds Japanese, found through fontconfig, rendered anti-aliased at one
// pixel height, with a glyph cache.
class ConsoleFont {
 public:
  ConsoleFont() = default;
  ~ConsoleFont();
  ConsoleFont(const ConsoleFont&) = delete;
  ConsoleFont& operator=(const ConsoleFont&) = delete;

  // Opens the font fontconfig picks for Japanese text at `pixelHeight`.
  bool Open(int pixelHeight);
  bool OpenFile(const std::string& path, int pixelHeight);
  void Close();
  bool IsOpen() const { return face_ != nullptr; }
  const std::string& FilePath() const { return path_; }

  // The glyph of one code point (the face's missing-glyph box when it has
  // none); null only when no font is open.
  const ConsoleGlyph* Glyph(char32_t code);
  int Ascender() const { return ascender_; }
  int LineHeight() const { return lineHeight_; }
  // Sum of the advances.
  int TextWidth(const std::u32string& text);

  // The file of the font fontconfig matches for a proportional Gothic face
  // with Japanese coverage; empty when there is none.
  static std::string FindJapaneseFont();

 private:
  void* library_ = nullptr;
  void* face_ = nullptr;
  std::string path_;
  int ascender_ = 0;
  int lineHeight_ = 0;
  std::unordered_map<char32_t, ConsoleGlyph> cache_;
};

}  // namespace platform::text
