/*
 * Checks the cache of glyphs rendered ahead: which characters it holds and at which heights, that
 * its images match ones rendered afresh from the expected face, and that they fit their buffers.
 * Lookups go by height and CP932 code, and the cache counts both lookups and hits. Tests on the
 * shared cache from GetFontCache compare counters as differences, as other tests use it too. The
 * reload test makes its own cache and can rely on absolute counts.
 */
#include "resources/FontCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/StdUtils.h"
#include "platform/os/Cp932.h"
#include "tests/support/TempFolder.h"

namespace {

using platform::text::GlyphFont;
using platform::text::GlyphMetrics;

// Gives the code with the lead byte high: "あ" is 82 A0 in CP932, so the result is 0x82A0. The
// casts matter, as a plain char may be negative for bytes from 0x80 up.
uint32_t Code(const char* utf8Char) {
  std::string c = platform::os::Utf8ToCp932(utf8Char);
  uint32_t code = static_cast<unsigned char>(c[0]);
  if (c.size() == 2) code = code * 256 + static_cast<unsigned char>(c[1]);
  return code;
}

TEST(FontCache, HoldsTheListedCharactersAtThreeHeightsAndCountsLookups) {
  CFontCache& cache = GetFontCache();
  // Pairs around a boundary, such as 0x82F1 held and 0x82F2 not, catch a range that is off by one.
  struct Case {
    uint32_t code;
    bool cached;
  } cases[] = {
      {0x829F, true},  {0x82F1, true},  {0x829E, false}, {0x82F2, false},  // hiragana
      {0x8340, true},  {0x8396, true},  {0x8397, false},                   // katakana
      {0x8141, true},  {0x8142, true},  {0x8143, false},                   // 、 and 。
      {0x21, true},    {0x7E, true},    {0x20, false},   {0x7F, false},
      {Code("地"), true}, {Code("気"), true}, {Code("力"), true},
      {Code("衝"), true}, {Code("沌"), true}, {Code("漢"), false},
  };
  for (int32_t h : {32, 24, 16}) {
    const int32_t lookups = cache.m_Lookups;
    const int32_t hits = cache.m_Hits;
    int32_t found = 0;
    for (const Case& c : cases) {
      const CGlyph* g = cache.Lookup(h, c.code);
      EXPECT_EQ(g != nullptr, c.cached) << std::hex << c.code << std::dec << " at " << h;
      if (g) {
        ++found;
        EXPECT_EQ(g->m_Height, h);
      }
    }
    EXPECT_EQ(cache.m_Lookups - lookups, static_cast<int32_t>(std::size(cases)));
    EXPECT_EQ(cache.m_Hits - hits, found);
  }
  const int32_t hits = cache.m_Hits;
  EXPECT_EQ(cache.Lookup(20, 0x829F), nullptr) << "no other height";
  EXPECT_EQ(cache.m_Hits, hits);
}

TEST(FontCache, GlyphsAreThoseOfTheirFaces) {
  CFontCache& cache = GetFontCache();
  struct Case {
    uint32_t code;
    int32_t face;
  } cases[] = {{'A', 2}, {'g', 2}, {Code("あ"), 0}, {Code("ア"), 0}, {Code("零"), 0}, {Code("。"), 0}};
  for (int32_t h : {32, 16}) {
    for (const Case& c : cases) {
      const CGlyph* g = cache.Lookup(h, c.code);
      ASSERT_NE(g, nullptr);
      auto font = GlyphFont::Create(CFontCache::FaceName(c.face), h);
      ASSERT_NE(font, nullptr);
      GlyphMetrics m;
      // The first call has no buffer and just returns the size needed; the second fills a buffer
      // of that size.
      const int32_t size = font->GlyphOutline(c.code, m, 0, nullptr);
      ASSERT_GT(size, 0);
      std::vector<uint8_t> image(static_cast<size_t>(size));
      font->GlyphOutline(c.code, m, static_cast<uint32_t>(size), image.data());
      EXPECT_EQ(g->m_Metrics.blackBoxX, m.blackBoxX);
      EXPECT_EQ(g->m_Metrics.blackBoxY, m.blackBoxY);
      EXPECT_EQ(g->m_Metrics.originX, m.originX);
      EXPECT_EQ(g->m_Metrics.originY, m.originY);
      EXPECT_EQ(g->m_Metrics.cellIncX, m.cellIncX);
      // The cached buffer can be larger than the image, so only its first size bytes are compared.
      EXPECT_EQ(std::vector<uint8_t>(g->m_Buffer.begin(), g->m_Buffer.begin() + size), image) << std::hex << c.code;
    }
  }
  // The comparison above tells the faces apart: their 'A's differ.
  const CGlyph* a = cache.Lookup(32, 'A');
  auto gothic = GlyphFont::Create(CFontCache::FaceName(0), 32);
  GlyphMetrics m;
  gothic->GlyphOutline('A', m, 0, nullptr);
  EXPECT_TRUE(a->m_Metrics.blackBoxX != m.blackBoxX || a->m_Metrics.blackBoxY != m.blackBoxY);
}

TEST(FontCache, EveryImageFitsItsBuffer) {
  CFontCache& cache = GetFontCache();
  std::vector<uint32_t> codes;
  for (uint32_t c = 0x829F; c <= 0x82F1; ++c) codes.push_back(c);
  // This range includes 0x837F, which is no CP932 character because 0x7F is not a trail byte, yet
  // the cache must return an entry for it.
  for (uint32_t c = 0x8340; c <= 0x8396; ++c) codes.push_back(c);
  for (uint32_t c = 0x21; c <= 0x7E; ++c) codes.push_back(c);
  for (int32_t h : {32, 24, 16}) {
    for (uint32_t c : codes) {
      const CGlyph* g = cache.Lookup(h, c);
      ASSERT_NE(g, nullptr);
      // Rows are padded to four bytes: a width of 13 gives (13 + 3) & ~3 = 16.
      const uint32_t pitch = (g->m_Metrics.blackBoxX + 3) & ~3u;
      EXPECT_GE(g->m_BufferSize, h * h);
      EXPECT_EQ(g->m_Buffer.size(), static_cast<size_t>(g->m_BufferSize));
      EXPECT_LE(pitch * g->m_Metrics.blackBoxY, static_cast<uint32_t>(g->m_BufferSize)) << std::hex << c;
    }
  }
}

TEST(FontCache, LoadRendersAgainInsideItsPeriod) {
  kelvo_test::TempGameFolder dir;
  CStdUtils log;
  // Logging is on before the cache is made, otherwise the absence of its name from the log would
  // prove nothing.
  log.SetEnabled(true);
  CFontCache cache;  // made quietly, as the one cache is
  EXPECT_EQ(dir.Read("kelvolog.html").find("CFontCache"), std::string::npos);
  const CGlyph* before = cache.Lookup(24, 0x82A0);
  ASSERT_NE(before, nullptr);
  // The metrics are copied, since Load renders the glyphs again and the old pointer may not stay
  // valid.
  const GlyphMetrics m = before->m_Metrics;
  cache.Load();
  const std::string text = dir.Read("kelvolog.html");
  EXPECT_NE(text.find("BeginPeriod: CFontCache::Load()<br>\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\tCFontCache::Load()<br>\n"), std::string::npos) << text;
  const CGlyph* after = cache.Lookup(24, 0x82A0);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->m_Metrics.blackBoxX, m.blackBoxX);
  EXPECT_EQ(after->m_Metrics.cellIncX, m.cellIncX);
  // One lookup before Load and one after it: Load neither resets the counters nor adds to them.
  EXPECT_EQ(cache.m_Lookups, 2);
  EXPECT_EQ(cache.m_Hits, 2);
}

TEST(FontCache, TextFacesByNumber) {
  EXPECT_EQ(CFontCache::FaceName(0), platform::os::Utf8ToCp932("ＭＳ Ｐゴシック"));
  EXPECT_EQ(CFontCache::FaceName(1), platform::os::Utf8ToCp932("ＭＳ Ｐ明朝"));
  EXPECT_EQ(CFontCache::FaceName(2), "Arial");
  // Numbers just outside 0 to 2 fall back to face 0.
  EXPECT_EQ(CFontCache::FaceName(3), CFontCache::FaceName(0));
  EXPECT_EQ(CFontCache::FaceName(-1), CFontCache::FaceName(0));
}

}  // namespace
