// The renderer's small services: textured and filled 2D quads, a 2D
// triangle and line, viewports, point lights, the vertex shader matrix
// registers and a vertex buffer filled from memory.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/StdUtils.h"
#include "render/BitmapControler.h"
#include "render/RenderHelpers.h"

int32_t CBitmapControler::DrawTexture(gfx::BaseTexture* texture, int32_t x, int32_t y, const gfx::Rect* source,
                                      float alpha, float red, float green, float blue, int32_t width, int32_t height,
                                      int32_t textureWidth, int32_t textureHeight, uint8_t keepSize, uint8_t outline,
                                      uint8_t keepPosition, uint8_t copyShader) {
  // Rotation and ink are left at their defaults. The copyShader flag becomes singleColor, which
  // also suppresses the outline in DrawTextureRect.
  SpriteOptions options;
  options.outline = outline;
  options.keepSize = keepSize;
  options.keepPosition = keepPosition;
  options.singleColor = copyShader;
  return DrawTextureRect(texture, x, y, source, alpha, red, green, blue, width, height, textureWidth, textureHeight,
                         options);
}

int32_t CBitmapControler::DrawTextureRect(gfx::BaseTexture* texture, int32_t x, int32_t y, const gfx::Rect* source,
                                          float alpha, float red, float green, float blue, int32_t width,
                                          int32_t height, int32_t textureWidth, int32_t textureHeight,
                                          const SpriteOptions& options) {
  // A null texture is the one case that returns 0; past this point the result is 1, whether or not
  // a device took the draw.
  if (!texture) return 0;
  // A texture without a size samples at its origin rather than at infinity.
  const float itw = textureWidth != 0 ? 1.0f / static_cast<float>(textureWidth) : 0.0f;
  const float ith = textureHeight != 0 ? 1.0f / static_cast<float>(textureHeight) : 0.0f;
  // Shifts the sampling by half a texel. In a texture 64 wide, a source starting at column 16 gets
  // u0 = 16.5 / 64, the centre of that column.
  const float hu = 0.5f * itw, hv = 0.5f * ith;
  float u0, v0, u1, v1;
  if (source) {
    u0 = source->left * itw + hu, v0 = source->top * ith + hv;
    u1 = source->right * itw + hu, v1 = source->bottom * ith + hv;
    // A zero width or height asks for the natural size of the source. It is filled in before the
    // mapping below, so it is scaled like a given size unless keepSize is set.
    if (width == 0) width = source->right - source->left;
    if (height == 0) height = source->bottom - source->top;
  } else {
    u0 = hu, v0 = hv, u1 = 1.0f + hu, v1 = 1.0f + hv;
    if (width == 0) width = textureWidth;
    if (height == 0) height = textureHeight;
  }
  // Position and size are mapped independently, so a sprite can keep its pixel size at a mapped
  // position, or the reverse.
  if (!options.keepPosition) x = MapX(x), y = MapY(y);
  if (!options.keepSize) width = MapX(width), height = MapY(height);

  int32_t cx[4], cy[4];
  if (options.rotation != 0.0f) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Corners go top left, top right, bottom left, bottom right. The strip, the texture
    // coordinates and the shadow triangles all depend on this order.
    d3dx::Vector2 c[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}};
    const float mx = static_cast<float>(x) + w / 2, my = static_cast<float>(y) + h / 2;
    for (int i = 0; i < 4; ++i) {
      RotateVector2D(c[i], options.rotation);
      // The corners turn about the quad's centre and are then truncated to whole pixels, so a
      // rotated quad can be slightly out of square.
      cx[i] = static_cast<int32_t>(c[i].x + mx), cy[i] = static_cast<int32_t>(c[i].y + my);
    }
  } else {
    cx[0] = cx[2] = x, cx[1] = cx[3] = x + width;
    cy[0] = cy[1] = y, cy[2] = cy[3] = y + height;
  }

  SetVertexFormat(2);
  const uint32_t stages = StageCount();
  // Unbinds the stages above the first, so that textures left there by an earlier pass do not mix
  // into the sprite.
  for (uint32_t s = 1; s < stages; ++s) SetTextureStage(static_cast<int32_t>(s), nullptr, 1, 1);
  SetTextureStage(0, texture, 1, 1);
  SetShaders(nullptr, options.singleColor ? m_Shaders.PixelShader(PS_NOOP_COPYV0RGBV0T0A) : nullptr);

  const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
  // With the ink known, the same quads are scissored to the pixels whose
  // filtered texels can hold it: the quad maps the texture's coordinates
  // linearly onto the screen, the filter reads a texel up to a texel and a
  // half from where it samples, and the shadow copies lie a pixel aside.
  const bool scissored = options.ink && options.rotation == 0.0f && u1 != u0 && v1 != v0;
  if (scissored) {
    const gfx::Rect& ink = *options.ink;
    // Stays empty when the ink rectangle is empty, and the draws below then reach no pixel.
    gfx::Rect reach{0, 0, 0, 0};
    if (ink.right > ink.left && ink.bottom > ink.top) {
      const float dx = static_cast<float>(cx[1] - cx[0]), dy = static_cast<float>(cy[2] - cy[0]);
      auto atX = [&](int32_t t) {
        // Inverts the quad's mapping from screen to texture. A 64-wide texture drawn unscaled at x
        // = 100 puts column t at 99.5 + t. The divisor is not zero, because scissored requires u1
        // and u0 to differ.
        return static_cast<float>(cx[0]) + (static_cast<float>(t) * itw - u0) / (u1 - u0) * dx;
      };
      auto atY = [&](int32_t t) {
        return static_cast<float>(cy[0]) + (static_cast<float>(t) * ith - v0) / (v1 - v0) * dy;
      };
      // One texel is added around the ink for the filter. With ink from column 10 to 20 in that
      // example, x0 is 108.5 and x1 is 120.5.
      const float x0 = atX(ink.left - 1), x1 = atX(ink.right + 1), y0 = atY(ink.top - 1), y1 = atY(ink.bottom + 1);
      constexpr int32_t kShadowAndRounding = 3;
      // The minimum and maximum keep the order right for a mirrored quad. Rounding outwards and
      // adding 3 turns 108.5 and 120.5 into 105 and 124.
      reach = gfx::Rect{static_cast<int32_t>(std::floor(std::min(x0, x1))) - kShadowAndRounding,
                        static_cast<int32_t>(std::floor(std::min(y0, y1))) - kShadowAndRounding,
                        static_cast<int32_t>(std::ceil(std::max(x0, x1))) + kShadowAndRounding,
                        static_cast<int32_t>(std::ceil(std::max(y0, y1))) + kShadowAndRounding};
      reach.left = std::max(reach.left, 0), reach.top = std::max(reach.top, 0);
      // Clamping left and top to 0 can invert a rectangle that lies wholly off the screen; it is
      // made empty before it goes to the device.
      if (reach.right <= reach.left || reach.bottom <= reach.top) reach = gfx::Rect{0, 0, 0, 0};
    }
    SetScissor(&reach);
  }
  QuadVertex q[4];
  if (options.outline && !options.singleColor) {
    // The eight shadow copies in one draw: each quad as the two triangles
    // its strip makes with the first vertex leading (the device's
    // convention), so every pixel is shaded and blended as by eight
    // draws, in the same order.
    QuadVertex shadow[8 * 6];
    int32_t n = 0;
    for (int32_t dy = -1; dy <= 1; ++dy) {
      for (int32_t dx = -1; dx <= 1; ++dx) {
        // The centre position is left out, since the sprite itself is drawn there afterwards.
        if (dx == 0 && dy == 0) continue;
        for (int i = 0; i < 4; ++i) {
          SetTLVertex(&q[i], cx[i] + dx, cy[i] + dy, 0, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, us[i], vs[i]);
          // Replaces the packed colour with black at about half alpha, so the shadow does not
          // follow the sprite's own alpha when that fades.
          q[i].diffuse = 0x7F000000u;
        }
        // Both triangles keep the strip's winding and diagonal. Eight copies of six vertices fill
        // the array exactly: 48 vertices, 16 triangles.
        for (const int i : {0, 1, 2, 1, 3, 2}) shadow[n++] = q[i];
      }
    }
    if (m_pDevice) m_pDevice->DrawPrimitiveUP(gfx::PrimitiveType::TriangleList, 16, shadow, sizeof(QuadVertex));
  }
  // Drawn after the shadow copies, so that the sprite covers them.
  for (int i = 0; i < 4; ++i) SetTLVertex(&q[i], cx[i], cy[i], 0, 1.0f, red, green, blue, alpha, us[i], vs[i]);
  DrawStrip(q, sizeof(QuadVertex), 2);
  // The scissor must be lifted here, or later draws would be cut to this sprite's ink.
  if (scissored) SetScissor(nullptr);
  return 1;
}

void CBitmapControler::FillRectUV(int32_t x, int32_t y, int32_t width, int32_t height, float alpha, float red,
                                  float green, float blue, float u0, float v0, float u1, float v1) {
  // The width is mapped by itself, so the right edge is MapX(x) + MapX(width). Where the mapping
  // rounds, this can differ from MapX(x + width), which matters for rectangles that should meet.
  const int32_t X = MapX(x), Y = MapY(y), W = MapX(width), H = MapY(height);
  QuadVertex q[4];
  SetTLVertex(&q[0], X, Y, 0, 1.0f, red, green, blue, alpha, u0, v0);
  SetTLVertex(&q[1], X + W, Y, 0, 1.0f, red, green, blue, alpha, u1, v0);
  SetTLVertex(&q[2], X, Y + H, 0, 1.0f, red, green, blue, alpha, u0, v1);
  SetTLVertex(&q[3], X + W, Y + H, 0, 1.0f, red, green, blue, alpha, u1, v1);
  SetTextureStage(-1, nullptr, 1, 1);
  SetVertexFormat(2);
  DrawStrip(q, sizeof(QuadVertex), 2);
}

void CBitmapControler::FillRect(int32_t x, int32_t y, int32_t width, int32_t height, float alpha, float red,
                                float green, float blue) {
  FillRectUV(x, y, width, height, alpha, red, green, blue, 0.0f, 0.0f, 1.0f, 1.0f);
}

void CBitmapControler::DrawTriangle2D(const float points[6], float alpha, float red, float green, float blue) {
  SetLighting(0);
  QuadVertex t[3];
  // The points are x and y in turn. Fractions are dropped before the mapping, so 10.9 counts as 10
  // even if the mapping enlarges.
  for (int i = 0; i < 3; ++i)
    SetTLVertex(&t[i], MapX(static_cast<int32_t>(points[2 * i])), MapY(static_cast<int32_t>(points[2 * i + 1])), 0,
                1.0f, red, green, blue, alpha, 0.0f, 0.0f);
  SetVertexFormat(2);
  if (m_pDevice) m_pDevice->DrawPrimitiveUP(gfx::PrimitiveType::TriangleList, 1, t, sizeof(QuadVertex));
  SetLighting(1);
}

void CBitmapControler::DrawLineSegment2D(int32_t x1, int32_t y1, int32_t x2, int32_t y2, float alpha, float red,
                                         float green, float blue) {
  QuadVertex l[2];
  SetTLVertex(&l[0], MapX(x1), MapY(y1), 0, 1.0f, red, green, blue, alpha, 0.0f, 0.0f);
  SetTLVertex(&l[1], MapX(x2), MapY(y2), 0, 1.0f, red, green, blue, alpha, 1.0f, 0.0f);
  SetTextureStage(-1, nullptr, 1, 1);
  SetVertexFormat(2);
  if (m_pDevice) m_pDevice->DrawPrimitiveUP(gfx::PrimitiveType::LineList, 1, l, sizeof(QuadVertex));
}

// Takes device pixels: unlike the 2D draws here, it does not pass its arguments through MapX and
// MapY.
void CBitmapControler::SetViewport(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
  if (!m_pDevice) return;
  gfx::Viewport viewport;
  viewport.x = x, viewport.y = y, viewport.width = width, viewport.height = height;
  viewport.minZ = 0.0f, viewport.maxZ = 1.0f;
  m_pDevice->SetViewport(viewport);
}

void CBitmapControler::SetPointLight(uint32_t index, const d3dx::Vector3& diffuse, const d3dx::Vector3& specular,
                                     const d3dx::Vector3& ambient, const d3dx::Vector3& position, float range) {
  if (!m_pDevice) return;
  gfx::Light light;
  light.type = gfx::LightType::Point;
  light.diffuse = {diffuse.x, diffuse.y, diffuse.z, 0.0f};
  light.specular = {specular.x, specular.y, specular.z, 0.0f};
  light.ambient = {ambient.x, ambient.y, ambient.z, 0.0f};
  light.position = position;
  light.range = range;
  light.falloff = 1.0f;
  light.attenuation0 = 0.0f;
  // With the other two terms zero, the strength is 1 / (0.01 * distance): full at 100 units, half
  // at 200 and double at 50, up to the light's range. The falloff above has no effect on a point
  // light.
  light.attenuation1 = 0.01f;
  light.attenuation2 = 0.0f;
  m_pDevice->SetLight(index, light);
  // The light stays enabled after this call; switching it off is left to the caller.
  m_pDevice->LightEnable(index, true);
}

void CBitmapControler::SetShaderMatrices() {
  if (!m_pDevice) return;
  d3dx::Matrix w, v, p;
  // The transforms are read back from the device, so they must be set before this call, and the
  // call repeated after they change.
  m_pDevice->GetTransform(gfx::TransformState::World, w);
  m_pDevice->GetTransform(gfx::TransformState::View, v);
  m_pDevice->GetTransform(gfx::TransformState::Projection, p);
  d3dx::Matrix inverse;
  if (!d3dx::MatrixInverse(inverse, nullptr, w)) inverse = d3dx::Matrix();
  // Transposing lets a shader multiply a row vector with one dot product per register. The inverse
  // is deliberately not transposed: the same dot products then apply the inverse transpose, which
  // keeps normals perpendicular under uneven scaling.
  const d3dx::Matrix registers[5] = {
      d3dx::MatrixTranspose(w * v * p), d3dx::MatrixTranspose(w), inverse, d3dx::MatrixTranspose(w * v),
      d3dx::MatrixTranspose(w * m_ShadowMatrix * p),
  };
  // Matrix i fills registers 4 * i to 4 * i + 3, so the five take 0 to 19. The next constant sits
  // at 20, and a sixth matrix would overwrite it.
  for (uint32_t i = 0; i < 5; ++i) m_pDevice->SetVertexShaderConstantF(4 * i, registers[i].Data(), 4);
  const float depthScale[4] = {20.0f / 19.0f, -20.0f / 19.0f, 0.0f, 0.0f};
  m_pDevice->SetVertexShaderConstantF(20, depthScale, 1);
  const float texel[4] = {1.0f / 1024.0f, 1.0f / 1024.0f, 0.0f, 1.0f};
  m_pDevice->SetVertexShaderConstantF(38, texel, 1);
}

// On success the caller owns the buffer and must release it. The managed pool keeps a
// system-memory copy, so the contents survive a lost device.
gfx::Result CBitmapControler::CreateVertexBufferFrom(gfx::VertexBuffer** out, const void* bytes, uint32_t length) {
  if (!out) return gfx::kInvalidCall;
  *out = nullptr;
  if (!m_pDevice) return gfx::kInvalidCall;
  gfx::Result result = m_pDevice->CreateVertexBuffer(length, 0, kFVF_Vertex3D, gfx::Pool::Managed, out);
  if (gfx::Failed(result) || !*out) return result;
  void* data = nullptr;
  result = (*out)->Lock(0, 0, &data, 0);
  if (gfx::Failed(result) || !data) {
    // A buffer that cannot be filled is of no use to the caller.
    (*out)->Release();
    *out = nullptr;
    // A lock that reports success but gives no pointer is turned into a failure, so the caller
    // does not take a null buffer for a good one.
    return gfx::Failed(result) ? result : gfx::kFail;
  }
  // With null bytes the call still succeeds and returns a buffer whose contents were not written.
  if (bytes && length) std::memcpy(data, bytes, length);
  (*out)->Unlock();
  return result;
}
