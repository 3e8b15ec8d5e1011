/*
 * Turns a code page 932 character code into a glyph image of 65 coverage levels. Create opens the
 * named face and, where it is a different one, the Japanese fallback at the same cell height.
 * GlyphOutline decodes the code to a code point, picks one of the two sources, renders through it
 * and copies the result into the caller's buffer, or just reports the size needed.
 */
#include "platform/text/GlyphFont.h"

#include <cstring>

#include "platform/os/Cp932.h"
#include "platform/text/FontFaces.h"
#include "platform/text/FreeTypeGlyphSource.h"
#include "platform/text/Utf8.h"

namespace platform::text {
namespace {

// 256 coverage levels to the 65 of the engine's glyph images.
uint8_t Level65(uint8_t v) { return static_cast<uint8_t>((v * 64 + 127) / 255); }

// Limits instead of letting the narrowing wrap: 40000 gives 32767.
int16_t Clamp16(int v) {
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<int16_t>(v);
}

}  // namespace

std::unique_ptr<GlyphFont> GlyphFont::Create(const std::string& faceNameCp932, int cellHeight) {
  if (cellHeight < 1 || cellHeight > kMaxCellHeight) return nullptr;
  FontFile file = FindFaceFile(faceNameCp932);
  std::unique_ptr<GlyphSource> primary = FreeTypeGlyphSource::Open(file, cellHeight);
  if (!primary) return nullptr;
  std::unique_ptr<GlyphSource> fallback;
  FontFile japanese = JapaneseFallbackFile();
  // A fallback that is the same face could add no glyphs. If opening it fails, the pointer stays
  // null and the primary serves alone.
  if (!japanese.empty() && (japanese.path != file.path || japanese.index != file.index)) {
    fallback = FreeTypeGlyphSource::Open(japanese, cellHeight);
  }
  return std::make_unique<GlyphFont>(std::move(primary), std::move(fallback));
}

GlyphFont::GlyphFont(std::unique_ptr<GlyphSource> primary, std::unique_ptr<GlyphSource> fallback)
    : primary_(std::move(primary)), fallback_(std::move(fallback)) {}

GlyphFont::~GlyphFont() = default;

FontMetrics GlyphFont::Metrics() const {
  FontMetrics m;
  m.ascent = primary_->Ascent();
  m.descent = primary_->Descent();
  m.height = m.ascent + m.descent;
  return m;
}

// Splits a double-byte code and converts its bytes through UTF-8: 0x82A0 becomes bytes 0x82 and
// 0xA0, then U+3042.
char32_t GlyphFont::DecodeCp932(uint32_t code) {
  std::string bytes;
  if (code == 0 || code > 0xFFFF) return 0;
  if (code > 0xFF) {
    const unsigned char lead = static_cast<unsigned char>(code >> 8);
    const unsigned char trail = static_cast<unsigned char>(code & 0xFF);
    if (!os::IsCp932LeadByte(lead) || trail < 0x40 || trail == 0x7F || trail > 0xFC) return 0;
    bytes.push_back(static_cast<char>(lead));
    bytes.push_back(static_cast<char>(trail));
  } else {
    // ASCII returns before the converter, so a real '?' is not taken for a failed conversion
    // below.
    if (code < 0x80) return static_cast<char32_t>(code);
    bytes.push_back(static_cast<char>(code));
  }
  // The converter writes '?' for what it cannot convert.
  std::u32string cps = DecodeUtf8(os::Cp932ToUtf8(bytes));
  if (cps.size() != 1 || cps[0] == U'?' || cps[0] == 0xFFFD) return 0;
  return cps[0];
}

int32_t GlyphFont::GlyphOutline(uint32_t code, GlyphMetrics& metrics, uint32_t bufferSize, uint8_t* buffer) {
  metrics = GlyphMetrics();
  const char32_t cp = DecodeCp932(code);
  if (cp == 0) return kGlyphError;
  GlyphSource* src = primary_.get();
  // When neither face has the character, the primary stays and draws its missing-glyph shape.
  if (fallback_ && !primary_->HasGlyph(cp) && fallback_->HasGlyph(cp)) src = fallback_.get();
  RawGlyph g;
  if (!src->Render(cp, g)) return kGlyphError;
  metrics.cellIncX = Clamp16(g.advance);
  const size_t w = g.width > 0 ? static_cast<size_t>(g.width) : 0;
  const size_t h = g.rows > 0 ? static_cast<size_t>(g.rows) : 0;
  // The advance is already in the metrics, so a blank glyph keeps its pen movement.
  if (w == 0 || h == 0 || g.coverage.size() < w * h) return 0;  // no ink
  metrics.blackBoxX = static_cast<uint32_t>(w);
  metrics.blackBoxY = static_cast<uint32_t>(h);
  metrics.originX = g.left;
  metrics.originY = g.top;
  // Rounds up to a multiple of 4: a 13 x 10 image has pitch 16 and size 160.
  const size_t pitch = (w + 3) & ~static_cast<size_t>(3);
  const size_t size = pitch * h;
  // The size is returned as a signed 32-bit value, where negative means error.
  if (size > 0x7FFFFFFF) return kGlyphError;
  if (buffer == nullptr || bufferSize == 0) return static_cast<int32_t>(size);
  if (bufferSize < size) return kGlyphError;
  for (size_t y = 0; y < h; ++y) {
    uint8_t* row = buffer + y * pitch;
    const uint8_t* from = g.coverage.data() + y * w;
    // Coverage 255 becomes 64, and 128 becomes 32.
    for (size_t x = 0; x < w; ++x) row[x] = Level65(from[x]);
    std::memset(row + w, 0, pitch - w);
  }
  return static_cast<int32_t>(size);
}

}  // namespace platform::text
