// The renderer's 2D primitives: screen quads and line strips, rectangle
// outlines, sprites with outline, drop shadow and rotation, the message
// window's rounded background and the nine-slice window frame.
#include <string>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Engine.h"
#include "core/ScreenScaler.h"
#include "foundation/StdUtils.h"
#include "render/BitmapControler.h"
#include "render/BitmapControlerInternal.h"
#include "render/RenderContext.h"
#include "render/RenderHelpers.h"
#include "render/RendererResources.h"
#include "render/Vertexes.h"
#include "resources/TextPair.h"

using bitmap_controler::AppendKey;
using bitmap_controler::AppendTextureKey;
using bitmap_controler::MakeStates;

namespace {

// NaN fails both comparisons and comes out as 0, so the conversion to an integer in PackTruncated
// stays in range for every input.
float Clamp01(float c) { return c > 1.0f ? 1.0f : (c > 0.0f ? c : 0.0f); }

// ARGB with each channel clamped to 0..1 and packed by truncation of x 255.
uint32_t PackTruncated(float alpha, float red, float green, float blue) {
  // Truncation, not rounding: 0.5 gives 127.5 and is stored as 127, and 255 is reached at 1.0 and
  // above. The clamp has to come first, because a channel above 1 would spill into the bits of its
  // neighbour.
  auto ch = [](float c) { return static_cast<uint32_t>(Clamp01(c) * 255.0f); };
  return ch(alpha) << 24 | ch(red) << 16 | ch(green) << 8 | ch(blue);
}

// The position is already in render pixels, with depth 0 and w 1. All four texture coordinate sets
// receive the same pair, so a shader reads the same texel position whichever set it samples.
QuadVertex MakeQuadVertex(int32_t x, int32_t y, uint32_t diffuse, float u, float v) {
  return QuadVertex{static_cast<float>(x), static_cast<float>(y), 0.0f, 1.0f, diffuse, 0xFFFFFFFFu, u, v, u, v, u, v,
                    u, v};
}

// Without a render context the answer is 640, which also makes DrawSpritePieces choose the doubled
// ink shader.
int32_t RenderWidth() { return g_pRenderContext ? g_pRenderContext->m_RenderWidth : 640; }

// The pixel shader of an outlined sprite's ink, added over its outline:
// the sprite's colour weighted by its alpha and the texture's, doubled at
// 640 pixels wide where the bitmap glyphs are thinnest. Null (fixed
// function) without it.
gfx::PixelShader* OutlinedInkShader(bool doubled) {
  // The shader is looked up by name at each call and may be missing at either step: no resource
  // manager, or no such resource. Both end in null, which the caller passes on to SetShaders.
  IRendererResources* resources = g_pRendererResources;
  CResource* shader =
      resources ? resources->GetResource(kResourceKindPixelShader, doubled ? "noop_addv0t0x2" : "noop_addv0t0") : nullptr;
  return shader ? resources->GetPixelShader(shader) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Mapping

int32_t CBitmapControler::MapX(int32_t value) const {
  // The controller's own scaler takes precedence over the engine's. With neither, virtual units
  // and render pixels are the same and the value passes through unchanged.
  const ScreenScaler* s = m_pScaler ? m_pScaler : (g_pEngine ? g_pEngine->m_pScreenScaler : nullptr);
  return s ? s->ToRenderX(value) : value;
}

// The same choice of scaler as in MapX, so both axes are mapped by one scaler.
int32_t CBitmapControler::MapY(int32_t value) const {
  const ScreenScaler* s = m_pScaler ? m_pScaler : (g_pEngine ? g_pEngine->m_pScreenScaler : nullptr);
  return s ? s->ToRenderY(value) : value;
}

namespace {

// The virtual length covering `pixels`, given the render length of 1000
// virtual units.
int32_t VirtualLengthOf(int32_t pixels, int32_t renderOf1000) {
  // A zero or negative scale has no inverse; the pixel count is returned as it is and the division
  // below is never reached.
  if (renderOf1000 <= 0) return pixels;
  // Rounds up, so the virtual length never falls short of the pixels. With 1000 units mapped to
  // 1500 pixels, 10 pixels give (10000 + 1499) / 1500 = 7 units, where plain division would give
  // 6. The product is taken in 64 bits because pixels * 1000 leaves the 32-bit range above about
  // 2.1 million.
  return static_cast<int32_t>((static_cast<int64_t>(pixels) * 1000 + renderOf1000 - 1) / renderOf1000);
}

}  // namespace

// Mapping 1000 units rather than one keeps three decimal places of the scale, which the integer
// result of MapX would otherwise lose.
int32_t CBitmapControler::VirtualLengthX(int32_t pixels) const { return VirtualLengthOf(pixels, MapX(1000)); }
int32_t CBitmapControler::VirtualLengthY(int32_t pixels) const { return VirtualLengthOf(pixels, MapY(1000)); }

// ---------------------------------------------------------------------------
// Quads and lines of given vertices

void CBitmapControler::DrawRectangle2D(const RenderStateBlock& block, const CTLVertexes& vertices,
                                       gfx::BaseTexture* texture) {
  // The four vertices are read as a strip of two triangles, so they must come in the order top
  // left, top right, bottom left, bottom right, as DrawFrameRect supplies them. A list running
  // around the outline would fold the quad.
  if (vertices.GetCount() != 4) GetStdUtils().Assert("DrawRectangle2D - vs->GetCount()!=4");
  ApplyRenderState(block);
  if (texture)
    SetTexture(texture, 1, 1);
  else
    SetTextureStage(-1, nullptr, 1, 1);
  SetVertexSource(m_pTLVertexDeclaration, 0);
  SetShaders(nullptr, nullptr);
  DrawStrip(vertices.m_pVertexes, vertices.GetStride(), 2);
}

// Draws one connected line: n vertices give n - 1 segments, and the last point is not joined to
// the first. A closed shape has to repeat its first vertex at the end.
void CBitmapControler::DrawLine2D(const RenderStateBlock& block, const CTLVertexes& vertices) {
  if (vertices.GetCount() < 2) GetStdUtils().Assert("DrawLine2D - vs->GetCount()<2");
  ApplyRenderState(block);
  SetTextureStage(-1, nullptr, 1, 1);
  SetVertexSource(nullptr, vertices.GetFVF());
  SetShaders(nullptr, m_Shaders.PixelShader(PS_NOOP_COPYV0));
  if (m_pDevice)
    m_pDevice->DrawPrimitiveUP(gfx::PrimitiveType::LineStrip, vertices.GetCount() - 1, vertices.m_pVertexes,
                               vertices.GetStride());
}

// Takes the same steps as DrawLine2D for the general vertex type, with the vertex layout taken
// from the container's own format code. The result is that of the device's draw call, or 0 when
// there is no device.
int32_t CBitmapControler::DrawLine(const RenderStateBlock& block, const CVertexes& vertices) {
  if (vertices.GetCount() < 2) GetStdUtils().Assert("DrawLine - vs->GetCount()<2");
  ApplyRenderState(block);
  SetTextureStage(-1, nullptr, 1, 1);
  SetVertexSource(nullptr, vertices.GetFVF());
  SetShaders(nullptr, m_Shaders.PixelShader(PS_NOOP_COPYV0));
  if (!m_pDevice) return 0;
  return m_pDevice->DrawPrimitiveUP(gfx::PrimitiveType::LineStrip, vertices.GetCount() - 1, vertices.m_pVertexes,
                                    vertices.GetStride());
}

// ---------------------------------------------------------------------------
// Outlines and sprites

void CBitmapControler::DrawRectangleOutline2D(int32_t x, int32_t y, int32_t width, int32_t height, float angle,
                                              float alpha, float red, float green, float blue, int32_t centred) {
  // Lighting is switched off for the outline and on again at the end, whatever it was before the
  // call. An early return added between the two would leave it off.
  SetLighting(0);
  const int32_t px = MapX(x), py = MapY(y);
  const float w = static_cast<float>(MapX(width)), h = static_cast<float>(MapY(height));
  d3dx::Vector2 corners[4];
  // The corners are built relative to (x, y) because the rotation below turns them about that
  // point. Centred, the rectangle spins around its middle; otherwise (x, y) is its top left corner
  // and the pivot.
  if (centred) {
    corners[0] = {-w / 2, -h / 2}, corners[1] = {w / 2, -h / 2}, corners[2] = {w / 2, h / 2},
    corners[3] = {-w / 2, h / 2};
  } else {
    corners[0] = {0, 0}, corners[1] = {w, 0}, corners[2] = {w, h}, corners[3] = {0, h};
  }
  if (angle != 0.0f)
    for (d3dx::Vector2& c : corners) RotateVector2D(c, angle);
  ApplyRenderState(MakeStates(0, 1, 1, 0, 0, 1));
  const uint32_t diffuse = PackTruncated(alpha, red, green, blue);
  QuadVertex line[5];
  // Five vertices for four corners: index 4 wraps to corner 0 and closes the outline.
  for (int i = 0; i < 5; ++i) {
    const d3dx::Vector2& c = corners[i % 4];
    // The corner is truncated toward zero before the position is added, so opposite corners of an
    // unrotated centred rectangle stay symmetric about it. A width of 5 gives -2.5 and 2.5, which
    // become -2 and 2.
    line[i] = MakeQuadVertex(static_cast<int32_t>(c.x) + px, static_cast<int32_t>(c.y) + py, diffuse, 0.0f, 0.0f);
  }
  SetTextureStage(-1, nullptr, 1, 1);
  SetVertexFormat(2);
  if (m_pDevice) m_pDevice->DrawPrimitiveUP(gfx::PrimitiveType::LineStrip, 4, line, sizeof(QuadVertex));
  SetLighting(1);
}

// Turns a request into one screen quad in render pixels and hands it on, either to
// DrawSpriteAroundHole or whole to DrawSpritePieces. A missing request or texture draws nothing.
void CBitmapControler::DrawSprite(const SpriteRequest* request) {
  if (!request || !request->texture) return;
  const SpriteRequest& r = *request;

  // A texture without a size samples at its origin rather than at infinity.
  const float itw = r.textureWidth != 0 ? 1.0f / static_cast<float>(r.textureWidth) : 0.0f;
  const float ith = r.textureHeight != 0 ? 1.0f / static_cast<float>(r.textureHeight) : 0.0f;
  // Half a texel moves each coordinate from a texel's edge to its centre. For a texture 64 wide
  // and a source starting at 32, u0 is 0.5 + 0.0078 = 0.5078. Explicit coordinates get the same
  // shift, so callers pass plain edges.
  const float hu = 0.5f * itw, hv = 0.5f * ith;
  float u0, v0, u1, v1;
  if (r.explicitCoordinates) {
    u0 = r.u0 + hu, v0 = r.v0 + hv, u1 = r.u1 + hu, v1 = r.v1 + hv;
  } else {
    u0 = r.source.left * itw + hu, v0 = r.source.top * ith + hv;
    u1 = r.source.right * itw + hu, v1 = r.source.bottom * ith + hv;
  }
  // The source rectangle decides the size, and the request's own width and height count where its
  // extent is 0. The two axes are judged separately. This holds with explicit coordinates too, so
  // a source left filled in still sets the size.
  int32_t w = r.source.right - r.source.left, h = r.source.bottom - r.source.top;
  if (w == 0) w = r.width;
  if (h == 0) h = r.height;
  int32_t px, py;
  // The offsets are render pixels in both cases and are never scaled; positionInPixels concerns x
  // and y alone.
  if (r.positionInPixels) {
    px = r.x + r.xOffset, py = r.y + r.yOffset;
  } else {
    px = MapX(r.x) + r.xOffset, py = MapY(r.y) + r.yOffset;
  }
  // Independent of positionInPixels: a sprite may have a virtual position and a pixel size, or the
  // reverse.
  if (!r.sizeInPixels) w = MapX(w), h = MapY(h);

  SpritePiece piece;
  // Rotation is about the middle of the sprite, not its position. The corners are set around the
  // origin, turned, then moved to the centre (mx, my). Their order is top left, top right, bottom
  // left, bottom right, which must match the us and vs tables below.
  if (r.rotation != 0.0f) {
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    d3dx::Vector2 c[4] = {{-fw / 2, -fh / 2}, {fw / 2, -fh / 2}, {-fw / 2, fh / 2}, {fw / 2, fh / 2}};
    const float mx = static_cast<float>(px) + fw / 2, my = static_cast<float>(py) + fh / 2;
    for (int i = 0; i < 4; ++i) {
      RotateVector2D(c[i], r.rotation);
      piece.x[i] = static_cast<int32_t>(c[i].x + mx), piece.y[i] = static_cast<int32_t>(c[i].y + my);
    }
  } else {
    piece.x[0] = piece.x[2] = px, piece.x[1] = piece.x[3] = px + w;
    piece.y[0] = piece.y[1] = py, piece.y[2] = piece.y[3] = py + h;
  }
  const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
  for (int i = 0; i < 4; ++i) piece.u[i] = us[i], piece.v[i] = vs[i];
  // A rotated sprite goes straight to the plain draw, because the hole logic takes corners 0 to 2
  // as the edges of an upright rectangle.
  if (r.rotation == 0.0f && DrawSpriteAroundHole(r, piece)) return;
  DrawSpritePieces(r, &piece, 1);
}

// Skips the fully transparent inside of a large sprite to save fill. False means that nothing has
// been drawn and no state changed, so the caller must draw the whole sprite; each such return
// therefore has to stay above the first SendRenderState. True means the sprite is done.
bool CBitmapControler::DrawSpriteAroundHole(const SpriteRequest& r, const SpritePiece& piece) {
  // Only a pass that leaves a pixel as it was where the texel's alpha is 0:
  // one alpha-blended draw, solid, writing no depth.
  if (r.transparent.Empty() || r.flags != 0 || r.states.blend != bitmap_controler::kBlendAlpha ||
      r.states.fill != 0 || r.states.z == 1 || r.states.z == 3 || !m_pDevice)
    return false;
  // A scissor already in use would be overwritten by the bands, and a stencil pass could leave
  // marks even at transparent pixels. A state that cannot be read counts as in use.
  uint32_t stencil = 0, scissor = 0;
  if (gfx::Failed(m_pDevice->GetRenderState(gfx::RenderState::StencilEnable, stencil)) || stencil ||
      gfx::Failed(m_pDevice->GetRenderState(gfx::RenderState::ScissorTestEnable, scissor)) || scissor)
    return false;
  const float x0 = static_cast<float>(piece.x[0]), x1 = static_cast<float>(piece.x[1]);
  const float y0 = static_cast<float>(piece.y[0]), y1 = static_cast<float>(piece.y[2]);
  // The mapping from texels to pixels below divides by these extents and assumes that both grow in
  // the same direction, so empty and mirrored sprites are refused.
  const float du = piece.u[1] - piece.u[0], dv = piece.v[2] - piece.v[0];
  if (x1 <= x0 || y1 <= y0 || du <= 0.0f || dv <= 0.0f) return false;
  // The pixels whose read lies inside the transparent part wherever in the
  // pixel the sample falls (half a pixel before its corner to one past it).
  auto inner = [](float p0, float p1, float t0, float dt, float lo, float hi, int32_t& first, int32_t& end) {
    // Example: a sprite from pixel 100 to 164 shows coordinates 0 to 1, with the hole at 0.25 to
    // 0.75, so one pixel spans 1/64. Then first = ceil(100.5 + 16) = 117 and end = floor(99 + 48)
    // + 1 = 148, exclusive: pixels 117 to 147 may be skipped. Rounding goes inward at both ends,
    // since a pixel wrongly skipped would show as a gap.
    const float perPixel = dt / (p1 - p0);
    first = static_cast<int32_t>(std::ceil(p0 + 0.5f + (lo - t0) / perPixel));
    end = static_cast<int32_t>(std::floor(p0 - 1.0f + (hi - t0) / perPixel)) + 1;
    // The hole is cut to the sprite's own rectangle, so no band can reach outside it.
    first = std::max(first, static_cast<int32_t>(p0));
    end = std::min(end, static_cast<int32_t>(p1));
  };
  // The levels a minified read may take: the level of the texels per pixel,
  // the one after it (mip filtering between the two), one more to spare.
  const float texelsPerPixel = std::max(du * static_cast<float>(r.transparent.width) / (x1 - x0),
                                        dv * static_cast<float>(r.transparent.height) / (y1 - y0));
  // Example: 256 texels across 64 pixels are 4 per pixel, log2 gives 2, and the level asked for is
  // 4. At one texel per pixel or fewer it is 2. The more strongly minified axis decides.
  const uint32_t level =
      texelsPerPixel > 1.0f ? static_cast<uint32_t>(std::floor(std::log2(texelsPerPixel))) + 2 : 2;
  const TransparentArea::Part hole = r.transparent.UpToLevel(level);
  if (hole.Empty()) return false;
  int32_t hl, hr, ht, hb;
  inner(x0, x1, piece.u[0], du, hole.left, hole.right, hl, hr);
  inner(y0, y1, piece.v[0], dv, hole.top, hole.bottom, ht, hb);
  if (hr <= hl || hb <= ht) return false;
  // Left and top are held at 0, so no band begins before the target's edge. The quad's vertices
  // are not cut, so its texture mapping is unaffected.
  const int32_t l = std::max(piece.x[0], 0), t = std::max(piece.y[0], 0), rt = piece.x[1], b = piece.y[2];
  // The same quad under four scissors around the hole: every pixel drawn is
  // shaded from the same vertices as by one draw.
  const gfx::Rect bands[4] = {{l, t, rt, ht}, {l, hb, rt, b}, {l, ht, hl, hb}, {hr, ht, rt, hb}};
  SendRenderState(gfx::RenderState::ScissorTestEnable, gfx::value::kTrue);
  // The top and bottom bands run the full width, the left and right ones cover the hole's height
  // alone. As they do not overlap, no pixel is blended twice. A band that the hole or the clamp
  // leaves without area is skipped.
  for (const gfx::Rect& band : bands) {
    if (band.right <= band.left || band.bottom <= band.top) continue;
    m_pDevice->SetScissorRect(band);
    DrawSpritePieces(r, &piece, 1);
  }
  // Switching the test off restores the state on entry, because the function goes on past its
  // first checks only with the scissor test disabled. The scissor rectangle itself keeps the last
  // band.
  SendRenderState(gfx::RenderState::ScissorTestEnable, gfx::value::kFalse);
  return true;
}

// Draws all pieces in passes from back to front: outline, shadow, then the picture in its own
// colour. With several pieces each pass covers every piece before the next begins, so one piece's
// outline cannot fall on another's ink.
void CBitmapControler::DrawSpritePieces(const SpriteRequest& r, const SpritePiece* pieces, size_t count) {
  if (!r.texture || !pieces || count == 0) return;
  ApplyRenderState(r.states);
  SetVertexFormat(2);
  static const int32_t kShaderOfKind[3] = {PS_NOOP_COPYV0T0, PS_NOOP_COPYV0RGBV0T0A, PS_NOOP_COPYV0T0A};
  // A kind outside 0 to 2 sets no shader here, and the pass runs with whatever is bound.
  if (r.pixelShaderKind >= 0 && r.pixelShaderKind <= 2)
    SetShaders(nullptr, m_Shaders.PixelShader(kShaderOfKind[r.pixelShaderKind]));
  SetTexture(r.texture, 1, 1);

  // One piece is a strip of four vertices; several are one list of two
  // triangles each, so every pass is one draw whatever the count.
  std::vector<QuadVertex> list;
  // One pass: every piece shifted by (dx, dy) in pixels and drawn in a single colour.
  auto draw = [&](int32_t dx, int32_t dy, uint32_t diffuse) {
    if (count == 1) {
      QuadVertex q[4];
      for (int i = 0; i < 4; ++i)
        q[i] = MakeQuadVertex(pieces->x[i] + dx, pieces->y[i] + dy, diffuse, pieces->u[i], pieces->v[i]);
      DrawStrip(q, sizeof(QuadVertex), 2);
      return;
    }
    // Clearing keeps the capacity, so later passes refill the same memory. Corners 0, 1, 2 and 2,
    // 1, 3 make the two triangles of a piece, with 1 and 2 as the shared diagonal.
    list.clear();
    for (size_t p = 0; p < count; ++p)
      for (int i : {0, 1, 2, 2, 1, 3})
        list.push_back(MakeQuadVertex(pieces[p].x[i] + dx, pieces[p].y[i] + dy, diffuse, pieces[p].u[i],
                                      pieces[p].v[i]));
    if (m_pDevice)
      m_pDevice->DrawPrimitiveUP(gfx::PrimitiveType::TriangleList, static_cast<uint32_t>(2 * count), list.data(),
                                 sizeof(QuadVertex));
  };
  constexpr uint32_t kBlack = 0xFF000000u;
  // Four black copies, each one pixel up, left, right or down, together form the outline. They
  // also cover most of the sprite's own area, which is the dark ground the ink is later added to.
  if (r.flags & kSpriteOutline) {
    draw(0, -1, kBlack);
    draw(-1, 0, kBlack);
    draw(1, 0, kBlack);
    draw(0, 1, kBlack);
  }
  // The shadow lies two pixels right and down, under the ink. Its shader stays bound afterwards,
  // so without an outline the ink pass uses it too, in place of the one chosen by pixelShaderKind.
  if (r.flags & kSpriteDropShadow) {
    SetShaders(nullptr, m_Shaders.PixelShader(PS_NOOP_COPYV0RGBV0T0A));
    draw(2, 2, kBlack);
  }
  if (r.flags & kSpriteOutline) {
    // The ink is added over the outline in the sprite's colour, weighted
    // by its alpha and the picture's, so a tinted or fading text shows
    // tinted and fading.
    RenderStateBlock additive = r.states;
    // Only the blend differs from the request's states, and it is changed in a copy. Adding to
    // black leaves the ink's own colour, whereas over a bright ground it would wash out; the
    // outline passes must therefore come first.
    additive.blend = bitmap_controler::kBlendAdd;
    ApplyRenderState(additive);
    SetShaders(nullptr, OutlinedInkShader(RenderWidth() == 640));
  }
  draw(0, 0, PackTruncated(r.alpha, r.red, r.green, r.blue));
}

// ---------------------------------------------------------------------------
// Window backgrounds

void CBitmapControler::DrawFrameRect(int32_t x, int32_t y, int32_t width, int32_t height, float alpha, float red,
                                     float green, float blue) {
  // Position and size are mapped separately and then added, so r and b come from the mapped size
  // and not from mapping x + width.
  const int32_t l = MapX(x), t = MapY(y);
  const int32_t r = l + MapX(width), b = t + MapY(height);
  const uint32_t diffuse = PackTruncated(alpha, red, green, blue);
  const RenderStateBlock defaults;
  CTLVertexes quad;
  quad.Resize(4);
  // The body, then a strip four pixels thick outside each side: left, right, top, bottom. With l =
  // 100 the left strip spans 96 to 100. The thickness is in render pixels and does not scale. The
  // 4 by 4 squares at the corners stay empty here, and the strips do not overlap, so a translucent
  // colour is not blended twice.
  const int32_t strips[5][4] = {{l, t, r, b}, {l - 4, t, l, b}, {r, t, r + 4, b}, {l, t - 4, r, t}, {l, b, r, b + 4}};
  for (const auto& s : strips) {
    const float xs[4] = {float(s[0]), float(s[2]), float(s[0]), float(s[2])};
    const float ys[4] = {float(s[1]), float(s[1]), float(s[3]), float(s[3])};
    for (uint32_t i = 0; i < 4; ++i) *quad.Get(i) = TLVertex{xs[i], ys[i], 0.0f, 1.0f, diffuse, 0, 0, 0, 0, 0, 0, 0, 0};
    DrawRectangle2D(defaults, quad, nullptr);
  }

  gfx::BaseTexture* edge = g_pWindowEdgeTexture && g_pRendererResources
                               ? g_pRendererResources->GetTexture(g_pWindowEdgeTexture)
                               : nullptr;
  // Without the edge texture the background is complete except for its four corner squares.
  if (!edge) return;
  SpriteRequest corner;
  corner.texture = edge;
  // The texture is taken as 8 by 8 texels, one 4 by 4 quarter for each corner. The source
  // rectangle is not set here; the size comes from width and height.
  corner.textureWidth = corner.textureHeight = 8;
  corner.width = corner.height = 4;
  corner.sizeInPixels = corner.positionInPixels = 1;
  corner.explicitCoordinates = 1;
  corner.red = red, corner.green = green, corner.blue = blue, corner.alpha = alpha;
  corner.states = MakeStates(0, 0, 1, 0, 0, 0);
  corner.pixelShaderKind = 0;
  // Each row holds the pixel position and the texel offset of the quarter. The top right corner
  // has offset (4, 0), so u runs from 4/8 = 0.5 to 1 and v from 0 to 0.5.
  const int32_t places[4][4] = {{l - 4, t - 4, 0, 0}, {r, t - 4, 4, 0}, {l - 4, b, 0, 4}, {r, b, 4, 4}};
  for (const auto& p : places) {
    corner.x = p[0], corner.y = p[1];
    corner.u0 = p[2] / 8.0f, corner.v0 = p[3] / 8.0f;
    corner.u1 = (p[2] + 4) / 8.0f, corner.v1 = (p[3] + 4) / 8.0f;
    DrawSprite(&corner);
  }
}

// Null is an ordinary result: the key is still built from it, and ComposeWindowFrame then adds
// nothing to the target.
gfx::BaseTexture* CBitmapControler::WindowFrameSkin() const {
  if (!g_pRendererResources) return nullptr;
  CResource* res = g_pRendererResources->GetResource(kResourceKindTexture, "uiwindowedge");
  return res ? g_pRendererResources->GetTexture(res) : nullptr;
}

std::string CBitmapControler::WindowFrameKey(gfx::BaseTexture* skin, int32_t width, int32_t height) const {
  // The window of this size has a picture of its own, composed once.
  std::string key(1, 'W');
  // Everything that changes the composed picture must be part of the key, or a stale picture would
  // be found. PrepareWindowFrame and DrawWindowFrame both build it here, so a prepared window is
  // found again by the later draw.
  AppendTextureKey(key, skin);
  for (const uint32_t v : {static_cast<uint32_t>(width), static_cast<uint32_t>(height), m_BackColor})
    AppendKey(key, v);
  return key;
}

// Composes the picture of a window ahead of its first DrawWindowFrame, so that draw finds it
// ready. It is optional work: without a device or double buffer, or in a late frame, it does
// nothing and the draw composes for itself.
void CBitmapControler::PrepareWindowFrame(int32_t width, int32_t height) {
  if (!m_pDevice || IsLateFrame() || !DoubleBuffer(nullptr, nullptr)) return;
  gfx::BaseTexture* skin = WindowFrameSkin();
  const std::string key = WindowFrameKey(skin, width, height);
  // Composed as the first draw would compose it, then every target and
  // viewport as it was: nothing is drawn where anybody sees it.
  gfx::Viewport viewport;
  // Read before the render target can change, and written back last, after the old target is in
  // place again. If it cannot be read, none is restored.
  const bool hadViewport = gfx::Succeeded(m_pDevice->GetViewport(viewport));
  ApplyRenderState(RenderStateBlock());
  SetVertexFormat(2);
  bool composing = false;
  gfx::Surface* remembered = nullptr;
  // Goes on only for a picture that is new and still has to be composed; one already composed
  // needs no work.
  if (!FindTextPicture(key, width, height, composing, remembered) || !composing) return;
  ComposeWindowFrame(skin, width, height);
  // The remembered surface carries a reference that is given up here, after it has been set as the
  // target again and not before.
  if (remembered) {
    SetRenderTarget(remembered, nullptr, 0, 0, nullptr);
    remembered->Release();
  }
  if (hadViewport) m_pDevice->SetViewport(viewport);
}

// Paints the nine pieces of the frame into the current render target, so the caller must have
// bound the picture or buffer to compose into. A skin that is null or not a plain 2D texture
// paints nothing, since the cast below holds for that type alone.
void CBitmapControler::ComposeWindowFrame(gfx::BaseTexture* skin, int32_t W, int32_t H) {
  if (skin && skin->GetType() == gfx::ResourceType::Texture) {
    gfx::Surface* target = m_pCurrentTarget;
    // Each row is a source in the 64 by 64 skin and its destination. The corners come first at
    // about their own size; centre and edges stretch a single texel row or column. They start at
    // 30 and so overlap the 32-pixel corners by two: with W = 200 the top edge spans 30 to 170 and
    // the right corner begins at 168. The stretched pieces have an extent only when W and H exceed
    // 60.
    const gfx::Rect pieces[9][2] = {
        {{0, 0, 32, 32}, {0, 0, 32, 32}},
        {{32, 0, 64, 32}, {W - 32, 0, W, 32}},
        {{0, 32, 32, 63}, {0, H - 32, 32, H}},
        {{32, 32, 63, 63}, {W - 32, H - 32, W, H}},
        {{32, 32, 33, 33}, {30, 30, W - 30, H - 30}},
        {{32, 0, 33, 32}, {30, 0, W - 30, 32}},
        {{32, 32, 33, 63}, {30, H - 32, W - 30, H}},
        {{0, 32, 32, 33}, {0, 30, 32, H - 30}},
        {{32, 32, 63, 33}, {W - 32, 30, W, H - 30}},
    };
    for (const auto& p : pieces)
      DrawRasterEffect(static_cast<gfx::Texture*>(skin), &p[0], 64, 64, target, &p[1], nullptr, 0, nullptr);
  }
}

void CBitmapControler::DrawWindowFrame(const WindowFrameRequest* request) {
  // Without a double buffer the whole window is left out, its text included.
  uint32_t bufferWidth = 0, bufferHeight = 0;
  gfx::Texture* buffer = request ? DoubleBuffer(&bufferWidth, &bufferHeight) : nullptr;
  if (!buffer) return;
  const WindowFrameRequest& q = *request;
  ApplyRenderState(RenderStateBlock());
  SetVertexFormat(2);

  gfx::BaseTexture* skin = WindowFrameSkin();
  const std::string key = WindowFrameKey(skin, q.width, q.height);
  bool composing = false;
  gfx::Surface* remembered = nullptr;
  ComposedPicture* picture = FindTextPicture(key, q.width, q.height, composing, remembered);
  // A stored picture replaces the double buffer as the source. With none to be had, the frame is
  // composed in the double buffer itself, and if that cannot begin nothing is drawn. A picture
  // just created comes back with composing set and still has to be filled.
  if (picture) {
    buffer = PictureToDraw(*picture), bufferWidth = picture->width, bufferHeight = picture->height;
  } else if (!BeginCompose(remembered)) {
    return;
  } else {
    composing = true;
  }
  if (composing) ComposeWindowFrame(skin, q.width, q.height);
  // Exactly one branch runs. The remembered target is handed back only when this call composed,
  // and this must happen before the frame is drawn to the screen below.
  if (composing) {
    EndCompose(remembered);
  } else {
    SettleAsAfterCompose();
  }

  // The composed region as a 2D sprite at (x, y) of its own size.
  ApplyRenderState(MakeStates(0, 0, 1, 0, 0, 0));
  // The frame occupies the top left of a buffer that may be larger than the window, so the region
  // and the buffer's full size are passed separately.
  const gfx::Rect region{0, 0, q.width, q.height};
  SpriteOptions options;
  DrawTextureRect(buffer, q.x, q.y, &region, q.alpha, q.red, q.green, q.blue, q.width, q.height,
                  static_cast<int32_t>(bufferWidth), static_cast<int32_t>(bufferHeight), options);

  // One request serves both texts, drawn after the frame so that they lie on top. A window at
  // (100, 60) has its title at (128, 68) and its body at (128, 108). Either may be null and is
  // then skipped.
  TextRequest text;
  text.flags = kSpriteOutline;
  text.font = 0;
  text.alignment = 0;
  if (q.title) {
    text.x = q.x + 28, text.y = q.y + 8, text.pair = q.title;
    DrawAsciiText(&text);
  }
  if (q.body) {
    text.x = q.x + 28, text.y = q.y + 48, text.pair = q.body;
    DrawAsciiText(&text);
  }
}
