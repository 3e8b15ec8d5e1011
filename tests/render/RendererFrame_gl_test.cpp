// The renderer on the OpenGL device, headless: frames drawn through its
// state setters are read back and compared at their centre pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "foundation/StdUtils.h"
#include "platform/window/Window.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"
#include "render/VertexRecords.h"
#include "tests/support/GfxTestDevice.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::ColorNear;

// The frame keeps the 4:3 shape that WorldQuad gives its projection. Pixel coordinates in the
// tests are exact, so the rectangles, triangles and sample points below all depend on 64 x 48.
constexpr int kWidth = 64, kHeight = 48;

// Each test gets its own window, renderer and device. Members are destroyed in reverse order, but
// TearDown drops the renderer earlier, while the window and context it was set up with still
// exist. `d` is borrowed from the renderer and must not be used after that.
class RendererGl : public ::testing::Test {
 protected:
  void SetUp() override {
    log = std::make_unique<CStdUtils>();
    log->SetEnabled(true);
    // The global is set before the renderer is constructed and cleared only after it is destroyed,
    // so it points at a live context for the renderer's whole life.
    g_pRenderContext = &context;
    ASSERT_TRUE(window.Create("renderer test", 0, 0, kWidth, kHeight, false, true));
    bc = std::make_unique<CBitmapControler>();
    ASSERT_TRUE(bc->Initialize(&window, kWidth, kHeight, false, false));
    d = bc->GetDevice();
    ASSERT_NE(d, nullptr);
  }
  void TearDown() override {
    bc.reset();
    g_pRenderContext = nullptr;
  }

  // Goes straight to the device with an explicit colour, so the renderer's back colour plays no
  // part. Depth returns to 1.0, the far end, and a later quad at any smaller z passes the depth
  // test.
  void Clear(uint32_t color) { d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, color, 1.0f, 0); }
  // Alpha is masked off, so expected values are written as 0xRRGGBB.
  uint32_t At(int x, int y) { return kelvo_test::SurfacePixel(d, x, y) & 0x00FFFFFF; }
  uint32_t Centre() { return At(kWidth / 2, kHeight / 2); }

  // A screen quad of QuadVertex through the renderer's filler and format.
  void Quad(float r, float g, float b, float a, int32_t z100 = 50, float u0 = 0, float v0 = 0, float u1 = 1,
            float v1 = 1) {
    // The corners run top left, top right, bottom left, bottom right, the order in which a strip
    // of two triangles fills the rectangle. Depth arrives in hundredths (50 becomes 0.5) and is
    // written over the zero given to SetTLVertex.
    QuadVertex q[4];
    const int32_t xs[4] = {0, kWidth, 0, kWidth}, ys[4] = {0, 0, kHeight, kHeight};
    const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
      bc->SetTLVertex(&q[i], xs[i], ys[i], 0, 1.0f, r, g, b, a, us[i], vs[i]);
      q[i].z = static_cast<float>(z100) / 100.0f;
    }
    bc->SetVertexFormat(2);
    d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(QuadVertex));
  }
  // A world-space quad at depth z, 40 units wide, facing the camera (or
  // away with `away`), with a projection that makes it fill the screen.
  void WorldQuad(uint32_t color, bool away = false) {
    // With a field of view of 1 radian, the visible half height at z = 5 is 5 x tan(0.5), about
    // 2.7, and the half width about 3.6. Corners at 20 therefore cover every pixel. World and view
    // transforms are not set here; the quad relies on those already in force.
    d->SetTransform(gfx::TransformState::Projection, d3dx::MatrixPerspectiveFovLH(1.0f, 4.0f / 3.0f, 1.0f, 100.0f));
    const float nz = away ? 1.0f : -1.0f;
    Vertex3D q[4] = {{-20, 20, 5, 0, 0, nz, color, 0, 0},
                     {20, 20, 5, 0, 0, nz, color, 1, 0},
                     {-20, -20, 5, 0, 0, nz, color, 0, 1},
                     {20, -20, 5, 0, 0, nz, color, 1, 1}};
    bc->SetVertexFormat(0);
    d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(Vertex3D));
  }

  kelvo_test::TempGameFolder folder;
  std::unique_ptr<CStdUtils> log;
  CRenderContext context;
  platform::window::Window window;
  std::unique_ptr<CBitmapControler> bc;
  gfx::Device* d = nullptr;
};

// No Clear is called here: the blue around the rectangle has to come from BeginScene and the back
// colour. The rectangle spans x 16 to 48 and y 12 to 36 with the far edges excluded, so pixel 16
// is yellow, 47 is the last yellow column and 48 is blue again. A half-pixel shift in the vertex
// positions would break one of these edge checks.
TEST_F(RendererGl, AFrameClearedAndDrawnReadsBack) {
  bc->SetBackColor(0.0f, 0.0f, 1.0f, 1.0f);
  bc->BeginScene();
  RenderStateBlock block;
  block.z = 0;
  bc->ApplyRenderState(block);
  bc->SetTexture(nullptr, 1, 1);
  QuadVertex q[4];
  const int32_t xs[4] = {16, 48, 16, 48}, ys[4] = {12, 12, 36, 36};
  for (int i = 0; i < 4; ++i) bc->SetTLVertex(&q[i], xs[i], ys[i], 0, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0, 0);
  bc->SetVertexFormat(2);
  d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(QuadVertex));
  bc->End3DScene();
  bc->EndScene();
  EXPECT_TRUE(bc->Present());
  EXPECT_EQ(Centre(), 0xFFFF00u);
  EXPECT_EQ(At(2, 2), 0x0000FFu);
  EXPECT_EQ(At(15, 24), 0x0000FFu);
  EXPECT_EQ(At(16, 24), 0xFFFF00u);
  EXPECT_EQ(At(47, 35), 0xFFFF00u);
  EXPECT_EQ(At(48, 24), 0x0000FFu);
}

// With the background at 64 of 255, kind 0 mixes by alpha: red 0.5 x 255 + 0.5 x 64 = 0xA0. Kind 1
// adds and clamps: green 128 + 64 = 0xC0, red stays at 0xFF. Kind 2 scales the source by one minus
// the background: 255 x 0.75 = 0xBF. Kind 3 multiplies the two: 128 x 0.25 = 0x20. Kind 7 shows
// the source alone.
TEST_F(RendererGl, EachBlendKindOnAFullScreenQuad) {
  // Source (1, 0.5, 0, 0.5) over a background of 0x40 grey.
  struct Case {
    int32_t kind;
    uint32_t expected;
  } cases[] = {{0, 0xA06020}, {1, 0xFFC040}, {2, 0xBF6000}, {3, 0x402000}, {7, 0xFF8000}};
  RenderStateBlock block;
  block.z = 0;
  block.cull = 0;
  for (const Case& c : cases) {
    block.blend = c.kind;
    bc->ApplyRenderState(block);
    Clear(0xFF404040);
    Quad(1.0f, 0.5f, 0.0f, 0.5f);
    EXPECT_TRUE(ColorNear(Centre(), c.expected, 2)) << "kind " << c.kind << ": " << std::hex << Centre();
  }
}

// The colour after the red quad tells whether the depth test ran; the blue probe tells which depth
// was stored. In the third row red at 0.3 is drawn without writing, so the probe at 0.4 still
// beats the stored 0.5 and shows blue. Had red written 0.3, the probe would be hidden, as in the
// second row.
TEST_F(RendererGl, EachZKind) {
  // A green quad at depth 0.5 (test and write), then a red one at zB with
  // the kind under test, then a blue probe with test only at zProbe.
  struct Case {
    int32_t kind;
    int32_t zB;
    uint32_t afterB;
    int32_t zProbe;
    uint32_t afterProbe;
  } cases[] = {
      {1, 70, 0x00FF00, 40, 0x0000FF},  // behind: hidden; nothing written
      {1, 30, 0xFF0000, 40, 0xFF0000},  // in front: drawn and written
      {2, 30, 0xFF0000, 40, 0x0000FF},  // test only: drawn, depth stays 0.5
      {0, 70, 0xFF0000, 60, 0xFF0000},  // off: drawn behind, depth stays 0.5
      {3, 70, 0xFF0000, 60, 0xFF0000},  // write only: Z off, so nothing is written either
  };
  RenderStateBlock block;
  block.blend = 9;
  block.cull = 0;
  for (const Case& c : cases) {
    // From the second case on, this clear runs with z kind 2 still applied, and must reset depth
    // although that kind writes none. Otherwise the 0.3 written by the second row would hide the
    // third row's probe at 0.4.
    Clear(0xFF000000);
    block.z = 1;
    bc->ApplyRenderState(block);
    Quad(0, 1, 0, 1, 50);
    block.z = c.kind;
    bc->ApplyRenderState(block);
    Quad(1, 0, 0, 1, c.zB);
    EXPECT_EQ(Centre(), c.afterB) << "kind " << c.kind;
    block.z = 2;
    bc->ApplyRenderState(block);
    Quad(0, 0, 1, 1, c.zProbe);
    EXPECT_EQ(Centre(), c.afterProbe) << "kind " << c.kind;
  }
}

// Kind 0 keeps both windings, kind 1 only the clockwise triangle and kind 2 only the
// counter-clockwise one. Winding is judged on the screen, where y grows downwards.
TEST_F(RendererGl, EachCullKind) {
  struct Case {
    int32_t kind;
    bool clockwise, counterClockwise;
  } cases[] = {{0, true, true}, {1, true, false}, {2, false, true}};
  RenderStateBlock block;
  block.z = 0;
  block.blend = 9;
  for (const Case& c : cases) {
    block.cull = c.kind;
    bc->ApplyRenderState(block);
    Clear(0xFF000000);
    QuadVertex t[3];
    // Left half: clockwise on the screen; right half: counter-clockwise.
    bc->SetTLVertex(&t[0], 2, 2, 0, 1, 1, 0, 0, 1, 0, 0);
    bc->SetTLVertex(&t[1], 30, 2, 0, 1, 1, 0, 0, 1, 0, 0);
    bc->SetTLVertex(&t[2], 2, 46, 0, 1, 1, 0, 0, 1, 0, 0);
    bc->SetVertexFormat(2);
    d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleList, 1, t, sizeof(QuadVertex));
    bc->SetTLVertex(&t[0], 34, 2, 0, 1, 0, 1, 0, 1, 0, 0);
    bc->SetTLVertex(&t[1], 34, 46, 0, 1, 0, 1, 0, 1, 0, 0);
    bc->SetTLVertex(&t[2], 62, 2, 0, 1, 0, 1, 0, 1, 0, 0);
    d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleList, 1, t, sizeof(QuadVertex));
    // Both sample points lie 6 pixels in from the right-angled corner of their triangle, well
    // inside it, so a black pixel there means the triangle was culled.
    EXPECT_EQ(At(8, 8) != 0, c.clockwise) << "kind " << c.kind;
    EXPECT_EQ(At(40, 8) != 0, c.counterClockwise) << "kind " << c.kind;
  }
}

// Lighting is off so that the vertex red reaches the fog unchanged. The quad lies at depth 5,
// halfway through the range 0 to 10, which gives half red and half back-colour blue: 0x800080. The
// target is cleared to black, so blue can only come from the fog.
TEST_F(RendererGl, FogRangeFromTheRendererInTheBackColour) {
  bc->SetBackColor(0.0f, 0.0f, 1.0f, 1.0f);
  bc->SetLighting(0);
  RenderStateBlock block;
  block.z = 0;
  block.cull = 0;
  block.blend = 9;
  block.fogStart = 0;
  block.fogEnd = 10;
  bc->ApplyRenderState(block);
  Clear(0xFF000000);
  WorldQuad(0xFFFF0000);
  EXPECT_TRUE(ColorNear(Centre(), 0x800080, 3)) << std::hex << Centre();
  // Start equal to end: a hard edge, not a division by zero.
  block.fogStart = block.fogEnd = 8;
  bc->ApplyRenderState(block);
  Clear(0xFF000000);
  WorldQuad(0xFFFF0000);
  EXPECT_EQ(Centre(), 0xFF0000u);
  // Depth 5 is now beyond the edge at 3, so the fog covers the quad completely; with the edge at 8
  // it was untouched.
  block.fogStart = block.fogEnd = 3;
  bc->ApplyRenderState(block);
  Clear(0xFF000000);
  WorldQuad(0xFFFF0000);
  EXPECT_EQ(Centre(), 0x0000FFu);
}

// For the vertex grey 0x40 (64), emissive 64 plus ambient 32 gives 96, or 0x60, on the side turned
// away. Facing the light adds 48, giving 144, or 0x90. A grey of 0x80 would reach 288 and clamp,
// hiding an error in the sum.
TEST_F(RendererGl, OneLitQuadWithTheRenderersLight) {
  // The renderer's light 0: diffuse 0.75 shining along -z; the material
  // colours come from the vertex colour.
  RenderStateBlock block;
  block.z = 0;
  block.cull = 0;
  block.blend = 9;
  bc->ApplyRenderState(block);
  bc->SetLighting(1);
  Clear(0xFF000000);
  WorldQuad(0xFF404040, true);  // normal +z, towards the light
  const uint32_t lit = Centre();
  Clear(0xFF000000);
  WorldQuad(0xFF404040, false);
  const uint32_t dark = Centre();
  // Emissive (the vertex colour), the light's ambient 0.5 x the vertex
  // colour, and when facing the light 0.75 x the vertex colour.
  EXPECT_TRUE(ColorNear(lit, 0x909090, 3)) << std::hex << lit;
  EXPECT_TRUE(ColorNear(dark, 0x606060, 3)) << std::hex << dark;
}

// Each sample point sits a quarter or three quarters along the quad, at the centre of one of the
// four texels. The quad colour (0.5, 1, 1) halves only red: the red texel becomes 0x800000, white
// becomes 0x80FFFF, and green and blue stay as they are.
TEST_F(RendererGl, TextureStageModulateThroughTheDefaultStages) {
  gfx::Texture* t = nullptr;
  ASSERT_EQ(d->CreateTexture(2, 2, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, &t), gfx::kOk);
  gfx::LockedRect lr;
  ASSERT_EQ(t->LockRect(0, lr, nullptr, 0), gfx::kOk);
  const uint32_t rows[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}};
  // Rows are copied one at a time because the pitch may be larger than the 8 bytes of two pixels.
  for (int y = 0; y < 2; ++y) std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch, rows[y], 8);
  t->UnlockRect(0);
  RenderStateBlock block;
  block.z = 0;
  block.cull = 0;
  block.blend = 9;
  block.mipFilter = 0;
  bc->ApplyRenderState(block);
  bc->SetDefaultTextureStages();
  bc->SetTexture(t, 0, 1);
  Clear(0xFF000000);
  Quad(0.5f, 1.0f, 1.0f, 1.0f);
  EXPECT_TRUE(ColorNear(At(16, 12), 0x800000)) << std::hex << At(16, 12);
  EXPECT_TRUE(ColorNear(At(48, 12), 0x00FF00));
  EXPECT_TRUE(ColorNear(At(16, 36), 0x0000FF));
  EXPECT_TRUE(ColorNear(At(48, 36), 0x80FFFF));
  // The texture is unbound before the test gives up its own reference.
  bc->SetTexture(nullptr, 1, 1);
  t->Release();
}

TEST_F(RendererGl, ARenderTargetDrawnByTheRendererReadsBack) {
  gfx::Texture* rt = nullptr;
  ASSERT_EQ(d->CreateTexture(32, 32, 1, gfx::kUsageRenderTarget, gfx::Format::A8R8G8B8, gfx::Pool::Default, &rt),
            gfx::kOk);
  gfx::Surface* surface = nullptr;
  rt->GetSurfaceLevel(0, &surface);
  gfx::Surface* back = nullptr;
  // The current target is kept so that it can be put back before the test's surfaces are released.
  d->GetRenderTarget(0, &back);
  d->SetRenderTarget(0, surface);
  d->Clear(0, nullptr, gfx::kClearTarget, 0xFF00FF00, 1.0f, 0);
  RenderStateBlock block;
  block.z = 0;
  block.blend = 9;
  bc->ApplyRenderState(block);
  QuadVertex q[4];
  const int32_t xs[4] = {0, 16, 0, 16}, ys[4] = {0, 0, 32, 32};
  for (int i = 0; i < 4; ++i) bc->SetTLVertex(&q[i], xs[i], ys[i], 0, 1.0f, 1, 0, 0, 1, 0, 0);
  bc->SetVertexFormat(2);
  d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(QuadVertex));
  gfx::Surface* plain = nullptr;
  // A render target in the default pool is not locked directly. Its pixels are copied into a
  // system-memory surface, which must have the same size and format.
  ASSERT_EQ(d->CreateOffscreenPlainSurface(32, 32, gfx::Format::A8R8G8B8, gfx::Pool::SystemMem, &plain), gfx::kOk);
  ASSERT_EQ(d->GetRenderTargetData(surface, plain), gfx::kOk);
  gfx::LockedRect lr;
  ASSERT_EQ(plain->LockRect(lr, nullptr, gfx::kLockReadOnly), gfx::kOk);
  const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(lr.bits) + 16 * lr.pitch);
  // Red covers x 0 to 16 and the clear colour the rest, so columns 8 and 24 are the middles of the
  // two halves. Alpha is compared here too.
  EXPECT_EQ(row[8], 0xFFFF0000u);
  EXPECT_EQ(row[24], 0xFF00FF00u);
  plain->UnlockRect();
  d->SetRenderTarget(0, back);
  plain->Release();
  back->Release();
  surface->Release();
  rt->Release();
}

}  // namespace
