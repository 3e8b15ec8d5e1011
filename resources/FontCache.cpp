#include "resources/FontCache.h"

#include <string>

#include "foundation/StdUtils.h"
#include "platform/os/Cp932.h"

namespace {

// The attribute names, whose characters the cache holds as well.
const char* const kAttributeNames[10] = {"衝撃", "切断", "貫通", "火", "水", "風", "土", "神聖", "暗黒", "混沌"};

const char* const kCachedKanji =
    "地上空中平地自然閉所海宇宙消費弾数瞬発力持久力適性必要技能武装零式試型一二三四五六七八九十壱弐参拾発掘素体複製制御"
    "装置気力";

constexpr int32_t kHeights[] = {32, 24, 16};

// The character codes of a code page 932 text, a double-byte character as
// lead x 256 + trail.
std::vector<uint32_t> Codes(const std::string& text) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (platform::os::IsCp932LeadByte(c) && i + 1 < text.size()) {
      out.push_back(c * 256u + static_cast<unsigned char>(text[i + 1]));
      ++i;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

CGlyph::CGlyph(int32_t height) : m_Height(height) {
  m_BufferSize = height > 0 ? height * height : 0;
  m_Buffer.assign(static_cast<size_t>(m_BufferSize), 0);
}

void CGlyph::Render(uint32_t code, int32_t height, int32_t face) {
  m_Metrics = platform::text::GlyphMetrics();
  std::unique_ptr<platform::text::GlyphFont> font = platform::text::GlyphFont::Create(CFontCache::FaceName(face), height);
  if (!font) return;
  const int32_t need = font->GlyphOutline(code, m_Metrics, 0, nullptr);
  // A black box wider or taller than the height would not fit height x
  // height bytes; the buffer grows so that the image is whole and reading
  // it stays inside.
  if (need > m_BufferSize) {
    m_BufferSize = need;
    m_Buffer.assign(static_cast<size_t>(need), 0);
  }
  if (need > 0) font->GlyphOutline(code, m_Metrics, static_cast<uint32_t>(m_BufferSize), m_Buffer.data());
}

CFontCache::CFontCache() { Fill(); }

CFontCache::~CFontCache() = default;

void CFontCache::Load() {
  GetStdUtils().BeginPeriod("CFontCache::Load()", nullptr);
  Fill();
  GetStdUtils().EndPeriod("CFontCache::Load()", nullptr);
}

void CFontCache::Fill() {
  m_Maps.clear();
  std::string kanji = platform::os::Utf8ToCp932(kCachedKanji);
  for (const char* name : kAttributeNames) kanji += platform::os::Utf8ToCp932(name);
  const std::vector<uint32_t> kanjiCodes = Codes(kanji);
  for (int32_t height : kHeights) {
    auto map = std::make_unique<GlyphMap>(100);
    auto add = [&](uint32_t code, int32_t face) {
      auto glyph = std::make_unique<CGlyph>(height);
      glyph->Render(code, height, face);
      (*map)[code] = std::move(glyph);  // a character met again replaces the earlier glyph
    };
    for (uint32_t c = 0x829F; c <= 0x82F1; ++c) add(c, 0);  // hiragana
    for (uint32_t c = 0x8340; c <= 0x8396; ++c) add(c, 0);  // katakana
    for (uint32_t c = 0x8141; c <= 0x8142; ++c) add(c, 0);  // ideographic comma and full stop
    for (uint32_t c = 0x21; c <= 0x7E; ++c) add(c, 2);      // printable ASCII
    for (uint32_t c : kanjiCodes) add(c, 0);
    m_Maps[height] = std::move(map);
  }
}

const CGlyph* CFontCache::Lookup(int32_t height, uint32_t code) {
  ++m_Lookups;
  auto h = m_Maps.find(height);
  if (h == m_Maps.end()) return nullptr;
  auto g = h->second->find(code);
  if (g == h->second->end()) return nullptr;
  ++m_Hits;
  return g->second.get();
}

const std::string& CFontCache::FaceName(int32_t face) {
  static const std::string names[3] = {platform::os::Utf8ToCp932("ＭＳ Ｐゴシック"),
                                       platform::os::Utf8ToCp932("ＭＳ Ｐ明朝"), "Arial"};
  return names[face == 1 || face == 2 ? face : 0];
}

CFontCache& GetFontCache() {
  static CFontCache cache;
  return cache;
}
