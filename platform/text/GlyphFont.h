#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/text/GlyphSource.h"

namespace platform::text {

// Height above and below the baseline of a font, in pixels.
struct FontMetrics {
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t height = 0;  // ascent + descent: the cell height asked for
};

// Where one glyph's image lies, in pixels: the black box (the image's
// size), its origin (left edge from the pen, top edge above the baseline)
// and the pen movement to the next glyph.
struct GlyphMetrics {
  uint32_t blackBoxX = 0;
  uint32_t blackBoxY = 0;
  int32_t originX = 0;
  int32_t originY = 0;
  int16_t cellIncX = 0;
  int16_t cellIncY = 0;
};

// A font as the engine's text drawing asks for one: a face name and a cell
// height, giving text metrics and glyph images as 65-level coverage
// (0 to 64), rows padded to a multiple of 4 bytes. Character codes are
// code page 932: a single byte, or a double-byte character as
// lead byte x 256 + trail byte. A character the face lacks is taken from the
// Japanese fallback face when that has it.
class GlyphFont {
 public:
  // What GlyphOutline returns when there is no glyph to give.
  static constexpr int32_t kGlyphError = -1;
  // Cell heights from 1 to this many pixels make a font.
  static constexpr int kMaxCellHeight = 2048;

  // The font standing in for a face name (code page 932 bytes) at a cell
  // height: ascent + descent equal the height. Null when no installed face
  // fits or the height is out of range.
  static std::unique_ptr<GlyphFont> Create(const std::string& faceNameCp932, int cellHeight);

  // A font over given sources; the fallback may be null.
  GlyphFont(std::unique_ptr<GlyphSource> primary, std::unique_ptr<GlyphSource> fallback);
  ~GlyphFont();
  GlyphFont(const GlyphFont&) = delete;
  GlyphFont& operator=(const GlyphFont&) = delete;

  FontMetrics Metrics() const;

  // The glyph of a code page 932 character. Fills `metrics` and returns the
  // size of the image in bytes (rows padded to 4 bytes, times the rows);
  // with no buffer or a buffer size of 0 only that is done (the size
  // query). With a buffer, the image is written when it fits and its size
  // returned; a buffer too small gets nothing and kGlyphError. A code that
  // is no character gives zero metrics and kGlyphError. A glyph without
  // ink has a 0 x 0 black box and size 0.
  int32_t GlyphOutline(uint32_t code, GlyphMetrics& metrics, uint32_t bufferSize, uint8_t* buffer);

  // The code point of a code page 932 character code; 0 when it is none.
  static char32_t DecodeCp932(uint32_t code);

 private:
  std::unique_ptr<GlyphSource> primary_;
  std::unique_ptr<GlyphSource> fallback_;
};

}  // namespace platform::text
