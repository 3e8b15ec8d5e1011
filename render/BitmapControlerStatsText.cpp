// The statistics overlay's text: its lines composed with the bitmap font
// into a target of their own, once per change, and drawn as one outlined
// sprite every frame. Each line lands at the pixels where drawing it alone
// would put it and the sprite covers the lines' own rectangles, so the
// picture is the one of the lines drawn one by one (their outlines never
// reach the next line), without a target switch per line and frame.
#include <algorithm>
#include <cstring>

#include "render/BitmapControler.h"
#include "render/BitmapControlerInternal.h"
#include "render/RendererHooks.h"

using bitmap_controler::MakeStates;

void CBitmapControler::DrawStatsTextOf(const std::vector<RendererTextLine>& lines) {
  if (g_pBitmapControler) g_pBitmapControler->DrawStatsText(lines);
}

void CBitmapControler::ReleaseStatsTarget() {
  ReleasePicture(m_StatsPicture);
  m_StatsComposed.clear();
}

bool CBitmapControler::ComposeStatsIfChanged(const std::vector<RendererTextLine>& lines) {
  if (!m_pDevice) return false;
  // Where DrawAsciiText would put each line: the text's cells from the
  // mapped position, right-aligned lines ending there.
  std::vector<StatsLine> layout;
  layout.reserve(lines.size());
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  for (const RendererTextLine& line : lines) {
    if (line.text.empty()) continue;
    const BitmapFont& font = AsciiFont(line.font);
    StatsLine l;
    l.text = line.text;
    l.width = font.glyphWidth * static_cast<int32_t>(l.text.size());
    l.height = font.glyphHeight;
    l.left = MapX(line.x) + (line.alignment == 1 ? -l.width : 0);
    l.top = MapY(line.y);
    l.atlas = AsciiAtlas(font);
    l.font = line.font;
    std::memcpy(l.color, line.color, sizeof l.color);
    if (l.width <= 0 || l.height <= 0) continue;
    if (layout.empty()) {
      left = l.left, top = l.top, right = l.left + l.width, bottom = l.top + l.height;
    } else {
      left = std::min(left, l.left), top = std::min(top, l.top);
      right = std::max(right, l.left + l.width), bottom = std::max(bottom, l.top + l.height);
    }
    layout.push_back(std::move(l));
  }
  if (layout.empty()) return false;
  if (m_StatsPicture.target.texture && layout == m_StatsComposed) return true;
  return ComposeStats(layout, left, top, right - left, bottom - top);
}

void CBitmapControler::ComposeStatsAhead() {
  // Only once the overlay has drawn them, with this renderer's text.
  if (!m_pDevice || IsLateFrame() || !m_StatsPicture.target.texture ||
      g_RendererHooks.DrawStatsText != &CBitmapControler::DrawStatsTextOf)
    return;
  // With the back buffer's depth surface, as the overlay composes them.
  // Only the frames per second and the video memory change between frames;
  // the other lines (meshes, counters) move within the frame, and a picture
  // composed with their old values would be composed again in the overlay.
  const std::vector<RendererTextLine> lines = BuildStatsLines();
  if (lines.size() != m_StatsTextsDrawn.size() || lines.size() < kStatsLinesBetweenFrames) return;
  for (size_t i = kStatsLinesBetweenFrames; i < lines.size(); ++i)
    if (lines[i].text != m_StatsTextsDrawn[i]) return;
  gfx::Surface* depth = nullptr;
  m_pDevice->GetDepthStencilSurface(&depth);
  if (depth != m_pBackDepthSurface) m_pDevice->SetDepthStencilSurface(m_pBackDepthSurface);
  ComposeStatsIfChanged(lines);
  if (depth != m_pBackDepthSurface) m_pDevice->SetDepthStencilSurface(depth);
  if (depth) depth->Release();
}

bool CBitmapControler::DrawStatsText(const std::vector<RendererTextLine>& lines) {
  m_StatsTextsDrawn.resize(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) m_StatsTextsDrawn[i] = lines[i].text;
  if (!ComposeStatsIfChanged(lines)) return false;

  // One sprite whose pieces are the lines' own rectangles: each pass is one
  // draw, and no pixel outside a line is touched that drawing the lines one
  // by one would leave alone.
  SpriteRequest s;
  s.states = MakeStates(0, 0, 1, 0, 0, 0);
  s.texture = PictureToDraw(m_StatsPicture);
  s.flags = kSpriteOutline;
  s.pixelShaderKind = 0;
  const float tw = static_cast<float>(m_StatsPicture.width), th = static_cast<float>(m_StatsPicture.height);
  const float hu = 0.5f / tw, hv = 0.5f / th;
  std::vector<SpritePiece> pieces(m_StatsComposed.size());
  for (size_t i = 0; i < m_StatsComposed.size(); ++i) {
    const StatsLine& l = m_StatsComposed[i];
    SpritePiece& p = pieces[i];
    const float u0 = static_cast<float>(l.left - m_StatsLeft) / tw + hu;
    const float v0 = static_cast<float>(l.top - m_StatsTop) / th + hv;
    const float u1 = u0 + static_cast<float>(l.width) / tw, v1 = v0 + static_cast<float>(l.height) / th;
    p.x[0] = p.x[2] = l.left, p.x[1] = p.x[3] = l.left + l.width;
    p.y[0] = p.y[1] = l.top, p.y[2] = p.y[3] = l.top + l.height;
    p.u[0] = p.u[2] = u0, p.u[1] = p.u[3] = u1;
    p.v[0] = p.v[1] = v0, p.v[2] = p.v[3] = v1;
  }
  DrawSpritePieces(s, pieces.data(), pieces.size());
  return true;
}

bool CBitmapControler::ComposeStats(const std::vector<StatsLine>& layout, int32_t left, int32_t top, int32_t width,
                                    int32_t height) {
  gfx::Surface* remembered = nullptr;
  if (!BeginComposePicture(m_StatsPicture, width, height, remembered)) return false;
  // The origin's mapping is part of where the glyphs land, as in
  // DrawAsciiText.
  for (const StatsLine& l : layout) {
    TextRequest colour;
    colour.alpha = l.color[0], colour.red = l.color[1], colour.green = l.color[2], colour.blue = l.color[3];
    const BitmapFont& font = AsciiFont(l.font);
    ComposeAsciiGlyphs(l.text.c_str(), font, l.atlas, l.left - left, l.top - top, colour);
  }
  EndCompose(remembered);
  m_StatsComposed = layout;
  m_StatsLeft = left, m_StatsTop = top, m_StatsWidth = width, m_StatsHeight = height;
  ++m_StatsCompositions;
  return true;
}
