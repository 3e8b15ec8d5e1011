/*
 * Turns the text beside an image into rectangles and glyph entries that can be looked up by name
 * or code. ReadTextureDefinition cuts the buffer into lines, takes each line's fields in order
 * through a moving reader, and writes them straight into the caller's map and glyph table, so a
 * later line for the same name or code wins. Odd values are counted but still stored, and Describe
 * puts the counts into words. The glyph table has to be allocated before reading, or glyph lines
 * store nothing.
 */
#include "resources/TextureDefinition.h"

#include <cstdlib>

#include "foundation/FieldReader.h"
#include "foundation/StringUtils.h"
#include "platform/os/Cp932.h"

namespace {

// The next field of a definition line; a missing one reads as empty.
std::string Field(FieldReader& reader) {
  std::string out;
  // Clearing drops whatever a failed read left behind, so the numeric readers below see empty text
  // and give 0.
  if (!reader.ReadString(out)) out.clear();
  return out;
}
int32_t IntField(FieldReader& reader) { return std::atoi(Field(reader).c_str()); }
float FloatField(FieldReader& reader) { return static_cast<float>(std::atof(Field(reader).c_str())); }

}  // namespace

// ---------------------------------------------------------------------------
// The glyph table

CFontTextureInfo::~CFontTextureInfo() = default;

// Value-initialised, hence the zeros; 65536 entries of 16 bytes take 1 MiB. A second call frees
// the old table, so pointers from GetGlyph go stale.
void CFontTextureInfo::AllocateTable() { m_pGlyphs = std::make_unique<TextureGlyph[]>(kGlyphCount); }

// ---------------------------------------------------------------------------
// The definition text

std::string TextureDefinitionProblems::Describe(const CFontTextureInfo* info) const {
  std::string out;
  auto add = [&out](const std::string& part) {
    if (!out.empty()) out += ", ";
    out += part;
  };
  if (unknownLines) add(std::to_string(unknownLines) + " unknown line(s)");
  if (badRects) add(std::to_string(badRects) + " bad rectangle(s)");
  if (badGlyphs) add(std::to_string(badGlyphs) + " bad glyph(s)");
  // The range is quoted from the table itself, so without one it is left out even though Any() is
  // true.
  if (badCodeRange && info) {
    add("code range " + std::to_string(info->m_CodeStart) + "-" + std::to_string(info->m_CodeEnd));
  }
  return out;
}

void ReadTextureDefinition(const char* text, size_t length, TextureRects& rects, CFontTextureInfo* fontInfo,
                           TextureDefinitionProblems* problems) {
  if (!text) return;
  TextureDefinitionProblems unused;
  TextureDefinitionProblems& said = problems ? *problems : unused;
  size_t start = 0;
  while (start < length) {
    // A line ends at an LF that is no trail byte.
    size_t end = start;
    while (end < length && text[end] != '\n') {
      end += platform::os::IsCp932LeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
    }
    // A lead byte at the very end steps one past the buffer, so the end is pulled back before the
    // line is copied.
    if (end > length) end = length;
    std::string line(text + start, end - start);
    start = end + 1;
    StdUtils::Trim(line);

    FieldReader fields(line.c_str(), line.size(), ',');
    const std::string keyword = Field(fields);
    if (keyword == "SetRect" || keyword == "DefineRect") {
      const std::string name = Field(fields);
      auto rect = std::make_unique<CPosition2D>();
      // Separate declarators run left to right, which keeps the fields in file order; reads placed
      // in the argument list of Set would have no fixed order.
      const int32_t x = IntField(fields), y = IntField(fields), w = IntField(fields), h = IntField(fields);
      if (w < 0 || h < 0) ++said.badRects;
      rect->Set(x, y, w, h);
      rects[name] = std::move(rect);  // a rectangle replaced is freed
      continue;
    }
    const bool fontKeyword = keyword == "DefineGlyph" || keyword == "DefineCodeStart" || keyword == "DefineCodeEnd" ||
                             keyword == "DefineFixedPitch";
    if (!fontKeyword) {
      // Blank lines and those starting with "//" are not counted.
      if (!keyword.empty() && keyword.compare(0, 2, "//") != 0) ++said.unknownLines;
      continue;
    }
    if (!fontInfo) continue;
    CFontTextureInfo& info = *fontInfo;
    if (keyword == "DefineGlyph") {
      const int32_t code = IntField(fields);
      const int32_t advance = IntField(fields), metric2 = IntField(fields);
      const int32_t width = IntField(fields), height = IntField(fields);
      const float u = FloatField(fields), v = FloatField(fields);
      const int32_t offsetX = IntField(fields), offsetY = IntField(fields);
      // A code beyond 16 bits lands on the entry of its low 16 bits.
      auto byte = [](int32_t n) { return n >= 0 && n <= 0xFF; };
      auto word = [](int32_t n) { return n >= 0 && n <= 0xFFFF; };
      // The negated range tests also catch a NaN, which fails both comparisons.
      if (!word(code) || !word(advance) || !word(metric2) || !byte(width) || !byte(height) || !byte(offsetX) || !byte(offsetY) ||
          !(u >= 0.0f && u <= 1.0f) || !(v >= 0.0f && v <= 1.0f)) {
        ++said.badGlyphs;
      }
      TextureGlyph* g = info.GetGlyph(static_cast<uint32_t>(code));
      if (!g) continue;
      // Out-of-range numbers wrap in these casts: an advance of 65537 is stored as 1, a width of
      // 300 as 44.
      g->advance = static_cast<uint16_t>(advance);
      g->metric2 = static_cast<uint16_t>(metric2);
      g->width = static_cast<uint8_t>(width);
      g->height = static_cast<uint8_t>(height);
      g->u = u;
      g->v = v;
      g->offsetX = static_cast<uint8_t>(offsetX);
      g->offsetY = static_cast<uint8_t>(offsetY);
    } else if (keyword == "DefineCodeStart") {
      info.m_CodeStart = IntField(fields);
    } else if (keyword == "DefineCodeEnd") {
      info.m_CodeEnd = IntField(fields);
    } else if (keyword == "DefineFixedPitch") {
      info.m_FixedPitch = IntField(fields);
      // A pitch of 13 gives 6.
      info.m_HalfPitch = static_cast<int32_t>(static_cast<uint32_t>(info.m_FixedPitch) >> 1);
    }
  }
  // Checked after the last line because start and end may come in either order.
  if (fontInfo && (fontInfo->m_CodeStart > fontInfo->m_CodeEnd || fontInfo->m_CodeStart < 0 ||
                   fontInfo->m_CodeEnd > 0xFFFF)) {
    said.badCodeRange = true;
  }
}
