// Read-back tests of the OpenGL device: each draws into the back buffer (or
// a render target) and compares centre pixels with a small tolerance.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gfx/device.h"
#include "tests/support/GfxTestDevice.h"

namespace {

using kelvo_test::ColorNear;
using kelvo_test::GfxTestDevice;
using gfx::RenderState;
using gfx::TextureStageState;
namespace v = gfx::value;

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000,
                   kWhite = 0xFFFFFFFF;

// The colour channels only: an X8R8G8B8 back buffer has no alpha to compare.
uint32_t Rgb(uint32_t c) { return c & 0x00FFFFFF; }

struct PlainVertex {
  float x, y, z, rhw;
  uint32_t color;
};

struct TexVertex {
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};

class GfxDeviceGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gpu.ok()) << "no OpenGL device";
    d = gpu.device();
    d->SetRenderState(RenderState::Lighting, 0);
  }
  void ClearTo(uint32_t color) { d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, color, 1.0f, 0); }
  uint32_t At(int x, int y) { return Rgb(gpu.Pixel(x, y)); }

  // A triangle in screen pixels, wound as given.
  void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, uint32_t color) {
    PlainVertex t[3] = {{x0, y0, 0.5f, 1, color}, {x1, y1, 0.5f, 1, color}, {x2, y2, 0.5f, 1, color}};
    d->SetFVF(gfx::kFvfXyzRhw | gfx::kFvfDiffuse);
    d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleList, 1, t, sizeof(PlainVertex));
  }

  GfxTestDevice gpu;
  gfx::Device* d = nullptr;
};

TEST_F(GfxDeviceGl, ClearFillsTheTargetWithTheColourWord) {
  ClearTo(0xFF336699);
  EXPECT_TRUE(ColorNear(At(32, 32), 0x336699)) << std::hex << At(32, 32);
  EXPECT_TRUE(ColorNear(At(0, 0), 0x336699));
  EXPECT_TRUE(ColorNear(At(63, 63), 0x336699));
}

TEST_F(GfxDeviceGl, ClearClearsTheViewportOnly) {
  ClearTo(kBlack);
  gfx::Viewport vp{16, 8, 16, 16, 0, 1};
  d->SetViewport(vp);
  ClearTo(kGreen);
  EXPECT_TRUE(ColorNear(At(20, 12), Rgb(kGreen)));
  EXPECT_TRUE(ColorNear(At(8, 12), 0));
  EXPECT_TRUE(ColorNear(At(20, 30), 0));
  EXPECT_TRUE(ColorNear(At(40, 12), 0));
}

TEST_F(GfxDeviceGl, ColourWordsAreReadAsBlueGreenRedAlphaBytes) {
  ClearTo(kBlack);
  // Each channel a different value, every bit pattern distinct.
  gpu.FillRect(0, 0, 64, 64, 0xFF1080F0);
  const uint32_t px = At(32, 32);
  EXPECT_TRUE(ColorNear(px, 0x1080F0)) << std::hex << px;
  // The lock gives the bytes in memory order B, G, R.
  gfx::Surface* bb = nullptr;
  ASSERT_EQ(d->GetBackBuffer(0, 0, &bb), gfx::kOk);
  gfx::LockedRect lr;
  ASSERT_EQ(bb->LockRect(lr, nullptr, gfx::kLockReadOnly), gfx::kOk);
  const uint8_t* p = static_cast<const uint8_t*>(lr.bits) + 32 * lr.pitch + 32 * 4;
  EXPECT_NEAR(p[0], 0xF0, 2);
  EXPECT_NEAR(p[1], 0x80, 2);
  EXPECT_NEAR(p[2], 0x10, 2);
  bb->UnlockRect();
  bb->Release();
}

TEST_F(GfxDeviceGl, PretransformedQuadCoversExactlyItsPixels) {
  ClearTo(kBlack);
  // Pixel centres lie on integer coordinates: the quad (10, 20) - (30, 40)
  // covers columns 10..29 and rows 20..39 and nothing else.
  gpu.FillRect(10, 20, 30, 40, kWhite);
  EXPECT_EQ(At(10, 20), 0xFFFFFFu & kWhite);
  EXPECT_EQ(At(29, 39), 0xFFFFFFu);
  EXPECT_EQ(At(9, 25), 0u);
  EXPECT_EQ(At(30, 25), 0u);
  EXPECT_EQ(At(15, 19), 0u);
  EXPECT_EQ(At(15, 40), 0u);
  // Half a pixel further the edges move by one.
  ClearTo(kBlack);
  gpu.FillRect(10.5f, 20.5f, 30.5f, 40.5f, kWhite);
  EXPECT_EQ(At(10, 25), 0u);
  EXPECT_EQ(At(11, 25), 0xFFFFFFu);
  EXPECT_EQ(At(30, 25), 0xFFFFFFu);
}

TEST_F(GfxDeviceGl, CullingRemovesCounterClockwiseTrianglesByDefault) {
  uint32_t mode = 0;
  ASSERT_EQ(d->GetRenderState(RenderState::CullMode, mode), gfx::kOk);
  EXPECT_EQ(mode, v::kCullCCW);
  struct Case {
    uint32_t cull;
    bool clockwiseDrawn, counterClockwiseDrawn;
  } cases[] = {{v::kCullCCW, true, false}, {v::kCullCW, false, true}, {v::kCullNone, true, true}};
  for (const Case& c : cases) {
    d->SetRenderState(RenderState::CullMode, c.cull);
    ClearTo(kBlack);
    // Left: clockwise on the screen (y grows downwards); right: the other way.
    Triangle(2, 2, 30, 2, 2, 60, kRed);
    Triangle(34, 2, 34, 60, 62, 2, kGreen);
    EXPECT_EQ(At(8, 10) != 0, c.clockwiseDrawn) << "cull " << c.cull;
    EXPECT_EQ(At(40, 10) != 0, c.counterClockwiseDrawn) << "cull " << c.cull;
  }
}

TEST_F(GfxDeviceGl, DepthTestIsLessOrEqual) {
  uint32_t func = 0;
  d->GetRenderState(RenderState::ZFunc, func);
  EXPECT_EQ(func, v::kCmpLessEqual);
  ClearTo(kBlack);
  gpu.FillRect(0, 0, 64, 64, kRed, 0.5f);
  // The same depth passes a less-or-equal test; farther fails.
  gpu.FillRect(0, 0, 64, 64, kGreen, 0.5f);
  EXPECT_EQ(At(32, 32), Rgb(kGreen));
  gpu.FillRect(0, 0, 64, 64, kBlue, 0.7f);
  EXPECT_EQ(At(32, 32), Rgb(kGreen));
}

TEST_F(GfxDeviceGl, ZOffAlsoStopsDepthWrites) {
  ClearTo(kBlack);
  gpu.FillRect(0, 0, 64, 64, kRed, 0.5f);
  // With Z off the quad draws and leaves the depth buffer alone, even when
  // Z writes are asked for.
  d->SetRenderState(RenderState::ZEnable, 0);
  d->SetRenderState(RenderState::ZWriteEnable, 1);
  gpu.FillRect(0, 0, 64, 64, kBlue, 0.9f);
  EXPECT_EQ(At(32, 32), Rgb(kBlue));
  d->SetRenderState(RenderState::ZEnable, 1);
  gpu.FillRect(0, 0, 64, 64, kGreen, 0.6f);
  EXPECT_EQ(At(32, 32), Rgb(kBlue)) << "the depth of 0.5 must still be there";
  gpu.FillRect(0, 0, 64, 64, kGreen, 0.4f);
  EXPECT_EQ(At(32, 32), Rgb(kGreen));
}

TEST_F(GfxDeviceGl, SetRenderTargetResetsTheViewport) {
  gfx::Surface* rt = nullptr;
  ASSERT_EQ(d->CreateRenderTarget(32, 16, gfx::Format::A8R8G8B8, 0, 0, false, &rt), gfx::kOk);
  gfx::Surface* back = nullptr;
  d->GetRenderTarget(0, &back);
  d->SetViewport(gfx::Viewport{4, 4, 8, 8, 0.25f, 0.5f});
  ASSERT_EQ(d->SetRenderTarget(0, rt), gfx::kOk);
  gfx::Viewport vp;
  d->GetViewport(vp);
  EXPECT_EQ(vp.x, 0u);
  EXPECT_EQ(vp.y, 0u);
  EXPECT_EQ(vp.width, 32u);
  EXPECT_EQ(vp.height, 16u);
  EXPECT_EQ(vp.minZ, 0.0f);
  EXPECT_EQ(vp.maxZ, 1.0f);
  // And the whole new target is drawn and cleared.
  d->SetDepthStencilSurface(nullptr);
  d->Clear(0, nullptr, gfx::kClearTarget, kRed, 1.0f, 0);
  EXPECT_TRUE(ColorNear(gpu.Pixel(31, 15, rt), kRed));
  d->SetRenderTarget(0, back);
  d->GetViewport(vp);
  EXPECT_EQ(vp.width, 64u);
  back->Release();
  rt->Release();
}

TEST_F(GfxDeviceGl, ARenderTargetTextureReadsBack) {
  gfx::Texture* rt = nullptr;
  ASSERT_EQ(d->CreateTexture(32, 16, 1, gfx::kUsageRenderTarget, gfx::Format::A8R8G8B8, gfx::Pool::Default, &rt),
            gfx::kOk);
  gfx::Surface* surface = nullptr;
  ASSERT_EQ(rt->GetSurfaceLevel(0, &surface), gfx::kOk);
  gfx::Surface* back = nullptr;
  d->GetRenderTarget(0, &back);
  ASSERT_EQ(d->SetRenderTarget(0, surface), gfx::kOk);
  d->SetDepthStencilSurface(nullptr);
  d->Clear(0, nullptr, gfx::kClearTarget, 0x80FF0000, 1.0f, 0);
  gpu.FillRect(16, 0, 32, 16, kBlue);
  EXPECT_TRUE(ColorNear(gpu.Pixel(4, 8, surface), 0x80FF0000));
  EXPECT_TRUE(ColorNear(gpu.Pixel(24, 8, surface), kBlue));
  // GetRenderTargetData copies the target into memory.
  gfx::Surface* plain = nullptr;
  ASSERT_EQ(d->CreateOffscreenPlainSurface(32, 16, gfx::Format::A8R8G8B8, gfx::Pool::SystemMem, &plain), gfx::kOk);
  ASSERT_EQ(d->GetRenderTargetData(surface, plain), gfx::kOk);
  EXPECT_TRUE(ColorNear(gpu.Pixel(24, 8, plain), kBlue));
  // The target, drawn into, samples as a texture with row 0 on top.
  d->SetRenderTarget(0, back);
  d->SetTexture(0, rt);
  TexVertex q[4] = {{0, 0, 0.5f, 1, kWhite, 0, 0}, {64, 0, 0.5f, 1, kWhite, 1, 0},
                    {0, 64, 0.5f, 1, kWhite, 0, 1}, {64, 64, 0.5f, 1, kWhite, 1, 1}};
  d->SetFVF(gfx::kFvfXyzRhw | gfx::kFvfDiffuse | gfx::FvfTex(1));
  ClearTo(kBlack);
  d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(TexVertex));
  EXPECT_TRUE(ColorNear(At(10, 10), 0xFF0000));
  EXPECT_TRUE(ColorNear(At(50, 50), 0x0000FF));
  d->SetTexture(0, nullptr);
  plain->Release();
  back->Release();
  surface->Release();
  rt->Release();
}

TEST_F(GfxDeviceGl, DriverReportsModesInBothDisplayFormatsAndTheDepthFormat) {
  gfx::Driver* driver = gpu.driver();
  for (gfx::Format f : {gfx::Format::X8R8G8B8, gfx::Format::R5G6B5}) {
    ASSERT_GT(driver->GetAdapterModeCount(0, f), 0u);
    gfx::DisplayMode m;
    ASSERT_EQ(driver->EnumAdapterModes(0, f, 0, m), gfx::kOk);
    EXPECT_GT(m.width, 0u);
    EXPECT_EQ(m.format, f);
  }
  EXPECT_EQ(driver->GetAdapterModeCount(0, gfx::Format::A8R8G8B8), 0u);
  EXPECT_EQ(driver->CheckDeviceFormat(0, gfx::DeviceType::Hal, gfx::Format::X8R8G8B8, 0, gfx::ResourceType::Texture,
                                      gfx::Format::D24S8),
            gfx::kOk);
  EXPECT_EQ(driver->CheckDeviceFormat(0, gfx::DeviceType::Hal, gfx::Format::X8R8G8B8, gfx::kUsageRenderTarget,
                                      gfx::ResourceType::Texture, gfx::Format::DXT1),
            gfx::kNotAvailable);
}

class TexturedGl : public GfxDeviceGl {
 protected:
  // A 2 x 2 texture: top row red, green; bottom row blue, white.
  gfx::Texture* MakeTexture() {
    gfx::Texture* t = nullptr;
    EXPECT_EQ(d->CreateTexture(2, 2, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, &t), gfx::kOk);
    gfx::LockedRect lr;
    EXPECT_EQ(t->LockRect(0, lr, nullptr, 0), gfx::kOk);
    const uint32_t rows[2][2] = {{kRed, kGreen}, {kBlue, kWhite}};
    for (int y = 0; y < 2; ++y) std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch, rows[y], 8);
    t->UnlockRect(0);
    return t;
  }
  void TexturedQuad(uint32_t color) {
    TexVertex q[4] = {{0, 0, 0.5f, 1, color, 0, 0},
                      {64, 0, 0.5f, 1, color, 1, 0},
                      {0, 64, 0.5f, 1, color, 0, 1},
                      {64, 64, 0.5f, 1, color, 1, 1}};
    d->SetFVF(gfx::kFvfXyzRhw | gfx::kFvfDiffuse | gfx::FvfTex(1));
    d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(TexVertex));
  }
};

TEST_F(TexturedGl, TextureRowZeroIsTheTop) {
  gfx::Texture* t = MakeTexture();
  d->SetTexture(0, t);
  d->SetTextureStageState(0, TextureStageState::ColorOp, v::kTopSelectArg1);
  d->SetTextureStageState(0, TextureStageState::ColorArg1, v::kTaTexture);
  ClearTo(kBlack);
  TexturedQuad(0xFF000000);
  EXPECT_TRUE(ColorNear(At(16, 16), Rgb(kRed)));
  EXPECT_TRUE(ColorNear(At(48, 16), Rgb(kGreen)));
  EXPECT_TRUE(ColorNear(At(16, 48), Rgb(kBlue)));
  EXPECT_TRUE(ColorNear(At(48, 48), Rgb(kWhite)));
  d->SetTexture(0, nullptr);
  t->Release();
}

TEST_F(TexturedGl, ModulateMultipliesTextureAndDiffuse) {
  gfx::Texture* t = MakeTexture();
  d->SetTexture(0, t);
  d->SetTextureStageState(0, TextureStageState::ColorOp, v::kTopModulate);
  d->SetTextureStageState(0, TextureStageState::ColorArg1, v::kTaTexture);
  d->SetTextureStageState(0, TextureStageState::ColorArg2, v::kTaDiffuse);
  ClearTo(kBlack);
  TexturedQuad(0xFF808040);
  EXPECT_TRUE(ColorNear(At(48, 48), 0x808040));
  EXPECT_TRUE(ColorNear(At(16, 16), 0x800000));
  EXPECT_TRUE(ColorNear(At(16, 48), 0x000040));
  d->SetTexture(0, nullptr);
  t->Release();
}

TEST_F(TexturedGl, AStageWithoutTextureAndTheStagesAfterItPassTheirInputThrough) {
  // The modulate of stage 0 and stage 1 read TEXTURE, but no texture is
  // bound anywhere: the diffuse colour comes through unchanged.
  d->SetTextureStageState(0, TextureStageState::ColorOp, v::kTopModulate);
  d->SetTextureStageState(0, TextureStageState::ColorArg2, v::kTaDiffuse);
  d->SetTextureStageState(1, TextureStageState::ColorOp, v::kTopModulate);
  d->SetTextureStageState(1, TextureStageState::ColorArg1, v::kTaTexture);
  d->SetTextureStageState(1, TextureStageState::ColorArg2, v::kTaCurrent);
  ClearTo(kBlack);
  TexturedQuad(0xFF4080C0);
  EXPECT_TRUE(ColorNear(At(32, 32), 0x4080C0));
}

TEST_F(GfxDeviceGl, LinearVertexFogBlendsTowardsTheFogColour) {
  // A lit-free quad in view space at depth 5 with fog from 0 to 10: half.
  d->SetTransform(gfx::TransformState::Projection, d3dx::MatrixPerspectiveFovLH(1.0f, 1.0f, 1.0f, 100.0f));
  d->SetRenderState(RenderState::FogEnable, 1);
  d->SetRenderState(RenderState::FogVertexMode, v::kFogLinear);
  d->SetRenderState(RenderState::FogColor, 0xFF0000FF);
  d->SetRenderState(RenderState::FogStart, gfx::FloatBits(0.0f));
  d->SetRenderState(RenderState::FogEnd, gfx::FloatBits(10.0f));
  struct V {
    float x, y, z;
    uint32_t c;
  } q[4] = {{-20, 20, 5, kRed}, {20, 20, 5, kRed}, {-20, -20, 5, kRed}, {20, -20, 5, kRed}};
  d->SetFVF(gfx::kFvfXyz | gfx::kFvfDiffuse);
  ClearTo(kBlack);
  d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(V));
  EXPECT_TRUE(ColorNear(At(32, 32), 0x800080, 3)) << std::hex << At(32, 32);
  // An empty range does not divide by zero: nearer than its end is clear.
  d->SetRenderState(RenderState::FogStart, gfx::FloatBits(6.0f));
  d->SetRenderState(RenderState::FogEnd, gfx::FloatBits(6.0f));
  ClearTo(kBlack);
  d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(V));
  EXPECT_EQ(At(32, 32), Rgb(kRed));
}

TEST_F(GfxDeviceGl, DirectionalLightTakesTheDiffuseMaterialFromTheVertexColour) {
  d->SetTransform(gfx::TransformState::Projection, d3dx::MatrixPerspectiveFovLH(1.0f, 1.0f, 1.0f, 100.0f));
  d->SetRenderState(RenderState::Lighting, 1);
  d->SetRenderState(RenderState::Ambient, 0xFF202020);
  gfx::Light light;
  light.type = gfx::LightType::Directional;
  light.diffuse = {0.5f, 0.5f, 0.5f, 0};
  light.direction = {0, 0, 1};  // into the screen, onto the quad's face
  d->SetLight(0, light);
  d->LightEnable(0, true);
  gfx::Material m;
  m.ambient = {1, 1, 1, 1};
  d->SetMaterial(m);
  struct V {
    float x, y, z, nx, ny, nz;
    uint32_t c;
  } q[4] = {{-20, 20, 5, 0, 0, -1, 0xFFFFFF00}, {20, 20, 5, 0, 0, -1, 0xFFFFFF00},
            {-20, -20, 5, 0, 0, -1, 0xFFFFFF00}, {20, -20, 5, 0, 0, -1, 0xFFFFFF00}};
  d->SetFVF(gfx::kFvfXyz | gfx::kFvfNormal | gfx::kFvfDiffuse);
  ClearTo(kBlack);
  d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(V));
  // Diffuse (yellow x 0.5) plus ambient (material white x 0x20).
  EXPECT_TRUE(ColorNear(At(32, 32), 0x9F9F20, 3)) << std::hex << At(32, 32);
  // Turned away from the light only the ambient part stays.
  for (V& p : q) p.nz = 1;
  ClearTo(kBlack);
  d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(V));
  EXPECT_TRUE(ColorNear(At(32, 32), 0x202020, 3)) << std::hex << At(32, 32);
}

TEST_F(GfxDeviceGl, LostDeviceHookReportsAtPresentUntilReset) {
  EXPECT_EQ(d->Present(nullptr, nullptr), gfx::kOk);
  d->LoseDeviceAtNextPresent();
  EXPECT_EQ(d->TestCooperativeLevel(), gfx::kOk);
  EXPECT_EQ(d->Present(nullptr, nullptr), gfx::kDeviceLost);
  EXPECT_EQ(d->TestCooperativeLevel(), gfx::kDeviceNotReset);
  EXPECT_EQ(d->Present(nullptr, nullptr), gfx::kDeviceLost);
  gfx::PresentParameters pp;
  pp.backBufferWidth = 48;
  pp.backBufferHeight = 32;
  pp.backBufferFormat = gfx::Format::X8R8G8B8;
  pp.windowed = true;
  pp.enableAutoDepthStencil = true;
  pp.autoDepthStencilFormat = gfx::Format::D24S8;
  ASSERT_EQ(d->Reset(pp), gfx::kOk);
  EXPECT_EQ(d->TestCooperativeLevel(), gfx::kOk);
  EXPECT_EQ(d->Present(nullptr, nullptr), gfx::kOk);
  gfx::Surface* bb = nullptr;
  d->GetBackBuffer(0, 0, &bb);
  EXPECT_EQ(bb->GetDesc().width, 48u);
  bb->Release();
}

TEST_F(GfxDeviceGl, BadInputIsRefusedWithAMessage) {
  std::vector<std::string> messages;
  d->SetMessageSink([&](const char* t) { messages.push_back(t); });
  gfx::Texture* t = nullptr;
  EXPECT_EQ(d->CreateTexture(16, 16, 1, 0, static_cast<gfx::Format>(12345), gfx::Pool::Managed, &t),
            gfx::kInvalidCall);
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(d->CreateTexture(100000, 4, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, &t), gfx::kInvalidCall);
  EXPECT_EQ(d->SetRenderState(static_cast<RenderState>(999), 1), gfx::kInvalidCall);
  EXPECT_EQ(d->SetFVF(0x40), gfx::kInvalidCall);
  // A value the device does not know draws with the default instead.
  d->SetRenderState(RenderState::CullMode, 7);
  ClearTo(kBlack);
  gpu.FillRect(0, 0, 64, 64, kGreen);
  EXPECT_EQ(At(32, 32), Rgb(kGreen));
  EXPECT_GE(messages.size(), 5u);
  // A shader that does not compile is a failed call.
  gfx::PixelShader* ps = nullptr;
  EXPECT_EQ(d->CreatePixelShader("vec4 PixelMain() { return undefined_name; }", &ps), gfx::kInvalidCall);
  EXPECT_EQ(ps, nullptr);
}

TEST_F(GfxDeviceGl, ShadersShareTheConstantRegisters) {
  const char* vs =
      "in vec4 a_POSITIONT0;\n"
      "void VertexMain() {\n"
      "  gl_Position = vec4(a_POSITIONT0.x / 32.0 - 1.0, 1.0 - a_POSITIONT0.y / 32.0, 0.5, 1.0);\n"
      "  v_Diffuse = vc[7];\n"
      "}\n";
  const char* ps = "vec4 PixelMain() { return v_Diffuse * pc[3]; }\n";
  gfx::VertexShader* vsh = nullptr;
  gfx::PixelShader* psh = nullptr;
  ASSERT_EQ(d->CreateVertexShader(vs, &vsh), gfx::kOk);
  ASSERT_EQ(d->CreatePixelShader(ps, &psh), gfx::kOk);
  const float c7[4] = {1, 0.5f, 0.25f, 1}, c3[4] = {1, 1, 0, 1};
  // Constants set before the shaders are bound stay in the registers.
  d->SetVertexShaderConstantF(7, c7, 1);
  d->SetPixelShaderConstantF(3, c3, 1);
  d->SetVertexShader(vsh);
  d->SetPixelShader(psh);
  ClearTo(kBlack);
  gpu.FillRect(0, 0, 64, 64, kWhite);
  EXPECT_TRUE(ColorNear(At(32, 32), 0xFF8000)) << std::hex << At(32, 32);
  d->SetVertexShader(nullptr);
  d->SetPixelShader(nullptr);
  vsh->Release();
  psh->Release();
}

}  // namespace
