// How a texture puts itself on the screen or in the world: 2D sprites on
// the virtual screen, textured world quads and quads in screen pixels. The
// renderer does the drawing; these set its states and build the vertices.
#include "platform/gfx/device.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"
#include "render/SpriteRequest.h"
#include "render/VertexRecords.h"
#include "resources/Texture.h"

namespace {

// Without a render context no frame counts as late.
bool LateFrame() { return g_pRenderContext && g_pRenderContext->m_LateFrame; }

// A channel times 255, truncated, kept to a byte.
uint32_t Channel(float c) {
  // The limits are applied before the cast because converting a negative or too large float to an
  // unsigned integer is undefined. A NaN fails both tests and gives 0; 0.5 gives 127.
  const float v = c * 255.0f;
  return v >= 255.0f ? 255u : (v > 0.0f ? static_cast<uint32_t>(v) : 0u);
}

// Packs 0xAARRGGBB: alpha 1, red 0.5, green 0, blue 1 give 0xFF7F00FF. Channel never exceeds 255,
// so no channel spills into its neighbour.
uint32_t PackArgb(float alpha, float red, float green, float blue) {
  return Channel(alpha) << 24 | Channel(red) << 16 | Channel(green) << 8 | Channel(blue);
}

}  // namespace

void CTexture::Draw2D(int32_t blend, int32_t x, int32_t y, int32_t width, int32_t height, const gfx::Rect* source,
                      float alpha, float red, float green, float blue, const SpriteOptions* options, float scale,
                      uint8_t centre) {
  CBitmapControler* bc = g_pBitmapControler;
  // Leaves before any state is set, unlike DrawQuad3D.
  if (LateFrame() || !bc) return;
  bc->SetBlendMode(blend);
  bc->SetZMode(0);
  bc->SetCullMode(1);
  bc->SetFillMode(0);
  bc->SetFog(0.0f, 0.0f);
  bc->SetShadeMode(0);
  bc->SetMipFilter(0);
  // Only a size passed in is scaled here. A width or height of 0 stays 0 at any scale, and
  // centring then moves nothing along that axis.
  const int32_t drawnWidth = static_cast<int32_t>(static_cast<float>(width) * scale);
  const int32_t drawnHeight = static_cast<int32_t>(static_cast<float>(height) * scale);
  if (centre) {
    // Works from the unrounded size, so the fraction is dropped once: x 100, width 33 and scale
    // 1.5 give 75.25, drawn at 75, while the drawn width is 49.
    x = static_cast<int32_t>(static_cast<float>(x) - 0.5f * static_cast<float>(width) * scale);
    y = static_cast<int32_t>(static_cast<float>(y) - 0.5f * static_cast<float>(height) * scale);
  }
  // A local copy, so that keepSize can be forced below without changing the caller's options; null
  // options leave the defaults.
  SpriteOptions o;
  if (options) {
    o.rotation = options->rotation;
    o.outline = options->outline;
    o.keepSize = options->keepSize;
    o.keepPosition = options->keepPosition;
    o.singleColor = options->singleColor;
    o.ink = options->ink;
  }
  // An image found under the current width's suffix is drawn at its size.
  if (m_ResolutionVariant) o.keepSize = 1;
  bc->DrawTextureRect(m_pTexture, x, y, source, alpha, red, green, blue, drawnWidth, drawnHeight, m_Width, m_Height,
                      o);
}

void CTexture::Draw2DWithOptions(int32_t blend, int32_t x, int32_t y, int32_t width, int32_t height,
                                 const gfx::Rect* source, float alpha, float red, float green, float blue, float scale,
                                 uint8_t centre, uint8_t keepSize, uint8_t outline, uint8_t keepPosition,
                                 uint8_t shader) {
  SpriteOptions o;
  o.keepSize = keepSize;
  o.outline = outline;
  o.keepPosition = keepPosition;
  // The shader argument travels as singleColor; rotation and ink keep their defaults.
  o.singleColor = shader;
  Draw2D(blend, x, y, width, height, source, alpha, red, green, blue, &o, scale, centre);
}

void CTexture::Draw2DRegion(int32_t x, int32_t y, const gfx::Rect* source, float alpha, float red, float green,
                            float blue) {
  const SpriteOptions none;
  Draw2D(0, x, y, 0, 0, source, alpha, red, green, blue, &none, 1.0f, 0);
}

void CTexture::Draw2DAt(int32_t x, int32_t y, float alpha, float red, float green, float blue) {
  Draw2DRegion(x, y, nullptr, alpha, red, green, blue);
}

void CTexture::DrawQuad3D(int32_t blend, int32_t z, int32_t cull, int32_t fill, float fogStart, float fogEnd,
                          float width, float height, float alpha, float red, float green, float blue, float u0,
                          float v0, float u1, float v1, uint8_t anchored, uint8_t shader) {
  CBitmapControler* bc = g_pBitmapControler;
  if (!bc) return;
  bc->SetBlendMode(blend);
  bc->SetZMode(z);
  bc->SetCullMode(cull);
  bc->SetFillMode(fill);
  bc->SetFog(fogStart, fogEnd);
  bc->SetShadeMode(0);
  bc->SetMipFilter(0);
  // This test comes before lighting is switched off, so leaving here cannot skip the call that
  // switches it on again.
  if (LateFrame() || !m_pTexture) return;

  const float w = width, h = height;
  // Corners go in strip order, two along one edge and then two along the opposite one. For width 4
  // and height 2, centred gives (-2,1), (2,1), (-2,-1), (2,-1); anchored gives (0,-2), (-4,-2),
  // (0,0), (-4,0). The anchored quad thus lies on the negative side of both axes, and its image is
  // turned by half a turn relative to the centred one.
  const float xs[4] = {anchored ? 0.0f : -w / 2, anchored ? -w : w / 2, anchored ? 0.0f : -w / 2,
                       anchored ? -w : w / 2};
  const float ys[4] = {anchored ? -h : h / 2, anchored ? -h : h / 2, anchored ? 0.0f : -h / 2,
                       anchored ? 0.0f : -h / 2};
  const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
  bc->SetLighting(0);
  const uint32_t diffuse = PackArgb(alpha, red, green, blue);
  Vertex3D q[4];
  for (int i = 0; i < 4; ++i) q[i] = Vertex3D{xs[i], ys[i], 0.0f, 0.0f, 0.0f, -1.0f, diffuse, us[i], vs[i]};
  bc->SetTexture(m_pTexture, 1, 1);
  bc->SetVertexFormat(0);
  // The choice depends on the packed alpha byte, not the float: alpha 0.003 truncates to 0 and
  // selects VS_NOOP, while any visible alpha passes a null vertex shader. With the flag at 0 the
  // shaders already set stay in force.
  if (shader) bc->SetShaders((diffuse >> 24) != 0 ? nullptr : bc->Shaders().VertexShader(VS_NOOP), nullptr);
  bc->SetShaderMatrices();
  if (gfx::Device* d = bc->GetDevice()) d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(Vertex3D));
  // Lighting ends up on whatever it was before the call, and also when there is no device.
  bc->SetLighting(1);
}

void CTexture::DrawQuadVertices(const RenderStateBlock* states, const Vertex3D* vertices) {
  CBitmapControler* bc = g_pBitmapControler;
  // Here a missing input or a late frame leaves the render states untouched. The caller must
  // supply four vertices in strip order, since two strip triangles read exactly four.
  if (!bc || !states || !vertices || LateFrame() || !m_pTexture) return;
  bc->ApplyRenderState(*states);
  bc->SetTexture(m_pTexture, 1, 1);
  bc->SetVertexFormat(0);
  bc->SetShaders(bc->Shaders().VertexShader(VS_NOOP), nullptr);
  bc->SetShaderMatrices();
  if (gfx::Device* d = bc->GetDevice())
    d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, vertices, sizeof(Vertex3D));
}

void CTexture::DrawScreenRect(int32_t x, int32_t y, int32_t width, int32_t height, float alpha, float red,
                              float green, float blue, float u0, float v0, float u1, float v1, int32_t filter,
                              int32_t address) {
  CBitmapControler* bc = g_pBitmapControler;
  if (!bc || LateFrame()) return;
  const uint32_t diffuse = PackArgb(alpha, red, green, blue);
  // Right and bottom are position plus size: x 10 and width 20 put the corners at 10 and 30. No
  // blend, depth, cull or fog setter is called in this method, unlike in Draw2D.
  const int32_t xs[4] = {x, x + width, x, x + width}, ys[4] = {y, y, y + height, y + height};
  const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
  QuadVertex q[4] = {};
  for (int i = 0; i < 4; ++i) {
    bc->SetTLVertex(&q[i], xs[i], ys[i], 0, 1.0f, red, green, blue, alpha, us[i], vs[i]);
    // Written after SetTLVertex so that the final colour is the one PackArgb clamped and
    // truncated, the same for all four corners.
    q[i].diffuse = diffuse;
  }
  bc->SetTexture(m_pTexture, filter, address);
  bc->SetVertexFormat(2);
  if (gfx::Device* d = bc->GetDevice())
    d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(QuadVertex));
}
