#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/text/GlyphFont.h"

// One pre-rendered glyph of the font cache: the 65-level image (rows of
// black-box-width bytes padded to 4) and the metrics the glyph font gave.
class CGlyph {
 public:
  explicit CGlyph(int32_t height);

  // Renders a character code (code page 932; a double-byte character is
  // lead x 256 + trail) at `height` in text face 0, 1 or 2.
  void Render(uint32_t code, int32_t height, int32_t face);

  int32_t m_Height = 0;
  // height x height bytes, or what the image needs when that is more.
  int32_t m_BufferSize = 0;
  std::vector<uint8_t> m_Buffer;
  platform::text::GlyphMetrics m_Metrics;
};

// The process-wide glyph cache of the text drawn into textures: kana, the
// ideographic comma and full stop, printable ASCII and a fixed list of kanji
// at the heights 32, 24 and 16, so that drawing those copies them instead of
// rasterising. It counts the lookups of the text drawing and their hits.
class CFontCache {
 public:
  CFontCache();
  ~CFontCache();
  CFontCache(const CFontCache&) = delete;
  CFontCache& operator=(const CFontCache&) = delete;

  // Renders every cached glyph anew, inside the period "CFontCache::Load()".
  void Load();

  // The cached glyph of a code at a height, or null. Counts a lookup, and a
  // hit when found.
  const CGlyph* Lookup(int32_t height, uint32_t code);

  // The face name (code page 932) of a text face: 0 "ＭＳ Ｐゴシック",
  // 1 "ＭＳ Ｐ明朝", 2 "Arial"; any other value gives face 0's.
  static const std::string& FaceName(int32_t face);

  int32_t m_Lookups = 0;
  int32_t m_Hits = 0;

 private:
  void Fill();

  using GlyphMap = std::unordered_map<uint32_t, std::unique_ptr<CGlyph>>;
  std::unordered_map<int32_t, std::unique_ptr<GlyphMap>> m_Maps;
};

// The one font cache, filled when first asked for. Filling it writes no
// period to the log, as it happens before the engine's log is in use.
CFontCache& GetFontCache();
