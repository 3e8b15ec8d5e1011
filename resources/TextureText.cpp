// Text drawn into a texture's pixels: anti-aliased 65-level glyphs from the
// glyph cache or the glyph font, written as the alpha of one colour.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/StdUtils.h"
#include "foundation/StringReader.h"
#include "platform/gfx/device.h"
#include "platform/text/GlyphFont.h"
#include "resources/FontCache.h"
#include "resources/Texture.h"

namespace {

using platform::text::GlyphFont;
using platform::text::GlyphMetrics;

// Where glyphs may be written: the locked texels, rows `stride` words apart,
// `columns` x `rows` of them.
struct Target {
  uint32_t* bits = nullptr;
  size_t stride = 0;
  int32_t columns = 0;
  int32_t rows = 0;
  // Left, top, right, bottom (exclusive), grown to hold every texel
  // written.
  int32_t* written = nullptr;
};

// Writes one glyph image whose pen position is (penX, lineTop + ascent).
// Coverage 0 leaves a texel alone; 1 .. 64 sets it to the colour with alpha
// 4 C - 1. Texels beyond an edge are written at that edge.
void WriteGlyph(const Target& target, const GlyphMetrics& m, const uint8_t* image, size_t imageSize, int32_t penX,
                int32_t lineTop, int32_t ascent, uint32_t color) {
  if (target.columns <= 0 || target.rows <= 0) return;
  const size_t pitch = (m.blackBoxX + 3) & ~3u;
  const uint32_t rgb = color & 0x00FFFFFFu;
  for (uint32_t r = 0; r < m.blackBoxY; ++r) {
    if ((r + 1) * pitch > imageSize) break;
    const int32_t row = std::clamp(lineTop + ascent - m.originY + static_cast<int32_t>(r), 0, target.rows - 1);
    uint32_t* out = target.bits + static_cast<size_t>(row) * target.stride;
    const uint8_t* in = image + r * pitch;
    for (uint32_t i = 0; i < m.blackBoxX; ++i) {
      uint32_t c = in[i];
      if (c == 0) continue;
      if (c > 64) c = 64;
      const int32_t column = std::clamp(penX + m.originX + static_cast<int32_t>(i), 0, target.columns - 1);
      out[column] = (c << 26) + rgb - 0x01000000u;
      if (int32_t* w = target.written) {
        w[0] = std::min(w[0], column), w[2] = std::max(w[2], column + 1);
        w[1] = std::min(w[1], row), w[3] = std::max(w[3], row + 1);
      }
    }
  }
}

}  // namespace

int CTexture::BeginTextUpdate(bool clear) {
  if (!m_pSurface) return 1;
  CStdUtils& log = GetStdUtils();
  log.BeginPeriod("CTexture::BeginTextUpdate", nullptr);
  m_Locked = 1;
  gfx::LockedRect locked;
  if (gfx::Failed(m_pSurface->LockRect(locked, nullptr, gfx::kLockDiscard)) || !locked.bits) {
    // The flag stays set; with no texels to write, the text drawing draws
    // nothing until the update ends.
    m_TextBoundsKnown = false;
    log.Report("Failed: CTexture::BeginTextUpdate::LockRect", nullptr);
    m_pLockedBits = nullptr;
    m_LockedPitch = 0;
    return 1;
  }
  m_LockedPitch = locked.pitch;
  m_pLockedBits = static_cast<uint32_t*>(locked.bits);
  // Text written from a cleared texture on is all within the bounds; an
  // update that keeps the texels adds its text to the bounds of the ones
  // before it, when those were known.
  if (clear) {
    m_TextBoundsKnown = true;
    m_TextBounds[0] = m_TextBounds[1] = INT32_MAX;
    m_TextBounds[2] = m_TextBounds[3] = 0;
  }
  if (clear && locked.pitch > 0) {
    const gfx::SurfaceDesc desc = m_pSurface->GetDesc();
    auto* bytes = static_cast<uint8_t*>(locked.bits);
    for (uint32_t y = 0; y < desc.height; ++y) {
      std::memset(bytes + static_cast<size_t>(y) * static_cast<size_t>(locked.pitch), 0,
                  static_cast<size_t>(locked.pitch));
    }
  }
  return 0;
}

int CTexture::EndTextUpdate() {
  if (!m_pSurface) return 0;
  const CFontCache& cache = GetFontCache();
  char line[160];
  std::snprintf(line, sizeof line, "CTexture::EndTextUpdate(), Cache Hit Ratio %d/%d (%2.2f)", cache.m_Hits,
                cache.m_Lookups, static_cast<double>(static_cast<float>(cache.m_Hits) / cache.m_Lookups));
  GetStdUtils().EndPeriod(line, nullptr);
  int result = 0;
  if (m_pLockedBits) result = m_pSurface->UnlockRect();
  m_Locked = 0;
  m_LockedPitch = 0;
  m_pLockedBits = nullptr;
  return result;
}

bool CTexture::TextBounds(gfx::Rect& out) const {
  if (!m_TextBoundsKnown) return false;
  const int32_t* b = m_TextBounds;
  out = b[2] > b[0] ? gfx::Rect{b[0], b[1], b[2], b[3]} : gfx::Rect{0, 0, 0, 0};
  return true;
}

void CTexture::DrawTextAA(int32_t x, int32_t y, int32_t height, uint32_t color, StdUtils::CStringReader* reader,
                          int32_t face, int32_t widthLimit, std::string* rest, int32_t* widthOut, int32_t mode) {
  if (!reader) return;
  const bool measureOnly = widthLimit == -1;
  Target target;
  if (!measureOnly) {
    if (!m_Locked || !m_pLockedBits || !m_pSurface) return;
    const gfx::SurfaceDesc desc = m_pSurface->GetDesc();
    target.bits = m_pLockedBits;
    target.stride = static_cast<size_t>(std::max(m_LockedPitch, 0)) / 4;
    target.columns = std::min<int32_t>(m_Width, static_cast<int32_t>(target.stride));
    target.rows = std::min<int32_t>(m_Height, static_cast<int32_t>(desc.height));
    target.written = m_TextBounds;
  }

  CFontCache& cache = GetFontCache();
  // The font is made at most once per call, when a glyph or the ascent
  // needs it.
  std::unique_ptr<GlyphFont> font;
  bool fontTried = false;
  auto getFont = [&]() -> GlyphFont* {
    if (!fontTried) {
      fontTried = true;
      font = GlyphFont::Create(CFontCache::FaceName(face), height);
    }
    return font.get();
  };
  int32_t ascent = height;
  if (!measureOnly && getFont()) ascent = font->Metrics().ascent;
  std::vector<uint8_t> scratch;

  const int passes = mode == 1 ? 2 : 1;
  int32_t startX = x;
  int32_t advanceTotal = 0;
  for (int pass = 0; pass < passes; ++pass) {
    reader->Rewind();
    advanceTotal = 0;
    const bool draws = !measureOnly && (mode == 0 || (mode == 1 && pass == 1));
    for (uint32_t c = reader->ReadChar(); c != 0; c = reader->ReadChar()) {
      int32_t advance = height / 2;
      if (c != 32) {
        GlyphMetrics metrics;
        const uint8_t* image = nullptr;
        size_t imageSize = 0;
        bool rendered = false;
        if (const CGlyph* glyph = cache.Lookup(height, c)) {
          metrics = glyph->m_Metrics;
          image = glyph->m_Buffer.data();
          imageSize = glyph->m_Buffer.size();
          rendered = true;
        } else if (GlyphFont* f = getFont()) {
          const int32_t need = f->GlyphOutline(c, metrics, 0, nullptr);
          if (need >= 0) {
            scratch.assign(static_cast<size_t>(need), 0);
            const int32_t got =
                f->GlyphOutline(c, metrics, static_cast<uint32_t>(scratch.size()), need > 0 ? scratch.data() : nullptr);
            rendered = got >= 0;
            image = scratch.data();
            imageSize = scratch.size();
          }
        }
        // A character with no glyph draws nothing and moves on as a space
        // does, so the rest of the line still shows.
        if (rendered) {
          if (draws && metrics.blackBoxY > 0 && image) {
            WriteGlyph(target, metrics, image, imageSize, startX + advanceTotal, y, ascent, color);
          }
          advance = metrics.cellIncX;
        }
      }
      advanceTotal += advance;
      if (widthLimit > 0 && advanceTotal >= widthLimit) {
        if (rest) reader->GetRest(*rest);
        break;
      }
    }
    if (mode == 1) startX = x - advanceTotal;
  }
  if (widthOut) *widthOut = advanceTotal + 2;
}

void CTexture::DrawString(int32_t x, int32_t y, int32_t height, uint32_t color, const char* text, int32_t face,
                          int32_t widthLimit, std::string* rest, int32_t* widthOut, int32_t mode) {
  StdUtils::CStringReader reader;
  reader.SetText(text);
  DrawTextAA(x, y, height, color, &reader, face, widthLimit, rest, widthOut, mode);
}
