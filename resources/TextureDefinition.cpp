#include "resources/TextureDefinition.h"

#include <cstdlib>

#include "foundation/FieldReader.h"
#include "foundation/StringUtils.h"
#include "platform/os/Cp932.h"

namespace {

// The next field of a definition line; a missing one reads as empty.
std::string Field(FieldReader& reader) {
  std::string out;
  if (!reader.ReadString(out)) out.clear();
  return out;
}
int32_t IntField(FieldReader& reader) { return std::atoi(Field(reader).c_str()); }
float FloatField(FieldReader& reader) { return static_cast<float>(std::atof(Field(reader).c_str())); }

}  // namespace

// ---------------------------------------------------------------------------
// The glyph table

CFontTextureInfo::~CFontTextureInfo() = default;

void CFontTextureInfo::AllocateTable() { m_pGlyphs = std::make_unique<TextureGlyph[]>(kGlyphCount); }

// ---------------------------------------------------------------------------
// The definition text

void ReadTextureDefinition(const char* text, size_t length, TextureRects& rects, CFontTextureInfo* fontInfo) {
  if (!text) return;
  size_t start = 0;
  while (start < length) {
    // A line ends at an LF that is no trail byte.
    size_t end = start;
    while (end < length && text[end] != '\n') {
      end += platform::os::IsCp932LeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
    }
    if (end > length) end = length;
    std::string line(text + start, end - start);
    start = end + 1;
    StdUtils::Trim(line);

    FieldReader fields(line.c_str(), line.size(), ',');
    const std::string keyword = Field(fields);
    if (keyword == "SetRect" || keyword == "DefineRect") {
      const std::string name = Field(fields);
      auto rect = std::make_unique<CPosition2D>();
      const int32_t x = IntField(fields), y = IntField(fields), w = IntField(fields), h = IntField(fields);
      rect->Set(x, y, w, h);
      rects[name] = std::move(rect);  // a rectangle replaced is freed
      continue;
    }
    if (!fontInfo) continue;
    CFontTextureInfo& info = *fontInfo;
    if (keyword == "DefineGlyph") {
      const int32_t code = IntField(fields);
      TextureGlyph* g = info.GetGlyph(static_cast<uint32_t>(code));
      if (!g) continue;
      g->advance = static_cast<uint16_t>(IntField(fields));
      g->metric2 = static_cast<uint16_t>(IntField(fields));
      g->width = static_cast<uint8_t>(IntField(fields));
      g->height = static_cast<uint8_t>(IntField(fields));
      g->u = FloatField(fields);
      g->v = FloatField(fields);
      g->offsetX = static_cast<uint8_t>(IntField(fields));
      g->offsetY = static_cast<uint8_t>(IntField(fields));
    } else if (keyword == "DefineCodeStart") {
      info.m_CodeStart = IntField(fields);
    } else if (keyword == "DefineCodeEnd") {
      info.m_CodeEnd = IntField(fields);
    } else if (keyword == "DefineFixedPitch") {
      info.m_FixedPitch = IntField(fields);
      info.m_HalfPitch = static_cast<int32_t>(static_cast<uint32_t>(info.m_FixedPitch) >> 1);
    }
  }
}
