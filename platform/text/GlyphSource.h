#pragma once
#include <cstdint>
#include <vector>

namespace platform::text {

// One glyph as a rasteriser gives it: 256-level coverage, whole pixels.
struct RawGlyph {
  int width = 0;
  int rows = 0;
  int left = 0;     // from the pen position to the image's left column
  int top = 0;      // from the baseline up to the image's top row
  int advance = 0;  // pen movement after the glyph
  std::vector<uint8_t> coverage;  // width * rows bytes, 0 to 255, top row first
};

// Where a font's glyphs come from: one face at one size. The FreeType face
// is the real one; tests give their own.
class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  // Above and below the baseline, in pixels; together the cell height.
  virtual int Ascent() const = 0;
  virtual int Descent() const = 0;
  virtual bool HasGlyph(char32_t code) = 0;
  // The glyph of a code point; for one the face lacks, its missing-glyph
  // shape. False when nothing could be rendered.
  virtual bool Render(char32_t code, RawGlyph& out) = 0;
};

}  // namespace platform::text
