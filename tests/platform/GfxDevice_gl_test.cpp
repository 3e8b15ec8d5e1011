// Read-back tests of the OpenGL device: each draws into the back buffer (or
// a render target) and compares centre pixels with a small tolerance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/d3dx/ShaderAssembler.h"
#include "platform/gfx/FormatInfo.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gl/GlDevice.h"
#include "platform/gfx/gl/GlVideoMemory.h"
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

// A shader from assembly text, as the resource loader makes them.
d3dx::ShaderProgram Assemble(const char* text) {
  d3dx::ShaderProgram program;
  std::string messages;
  EXPECT_TRUE(d3dx::AssembleShader(text, d3dx::AssembleOptions{}, program, messages)) << messages;
  return program;
}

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

// 32-bit colour images are stored in the upload byte order: every level
// and face keeps all eight bits of every channel through GL, render
// targets included, and a copy between two targets keeps them too.
TEST_F(GfxDeviceGl, ThirtyTwoBitImagesKeepEveryBitOfEveryLevelAndFace) {
  auto word = [](uint32_t i, uint32_t salt) {
    return ((i * 0x9E3779B1u) ^ (salt * 0x85EBCA77u)) | 0x01000000u;  // alpha never 0
  };
  auto fill = [&](gfx::LockedRect& lr, uint32_t w, uint32_t h, uint32_t salt, bool opaque) {
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        uint32_t v = word(y * w + x, salt);
        if (opaque) v |= 0xFF000000u;
        std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch + x * 4, &v, 4);
      }
  };
  auto same = [&](const gfx::LockedRect& lr, uint32_t w, uint32_t h, uint32_t salt, bool opaque) {
    int wrong = 0;
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        uint32_t v = word(y * w + x, salt), got = 0;
        std::memcpy(&got, static_cast<const uint8_t*>(lr.bits) + y * lr.pitch + x * 4, 4);
        if (opaque) v |= 0xFF000000u, got |= 0xFF000000u;
        wrong += got != v;
      }
    return wrong;
  };
  for (gfx::Format f : {gfx::Format::A8R8G8B8, gfx::Format::X8R8G8B8}) {
    SCOPED_TRACE(static_cast<int>(f));
    const bool opaque = f == gfx::Format::X8R8G8B8;
    // A render target: written by a lock, read back from GL by the next.
    gfx::Texture* target = nullptr;
    ASSERT_EQ(d->CreateTexture(64, 32, 1, gfx::kUsageRenderTarget, f, gfx::Pool::Default, &target), gfx::kOk);
    gfx::LockedRect lr;
    ASSERT_EQ(target->LockRect(0, lr, nullptr, 0), gfx::kOk);
    fill(lr, 64, 32, 1, opaque);
    target->UnlockRect(0);
    ASSERT_EQ(target->LockRect(0, lr, nullptr, gfx::kLockReadOnly), gfx::kOk);
    EXPECT_EQ(same(lr, 64, 32, 1, opaque), 0);
    target->UnlockRect(0);
    // Copied into a second target and read from there.
    gfx::Texture* copy = nullptr;
    ASSERT_EQ(d->CreateTexture(64, 32, 1, gfx::kUsageRenderTarget, f, gfx::Pool::Default, &copy), gfx::kOk);
    gfx::Surface *from = nullptr, *to = nullptr;
    target->GetSurfaceLevel(0, &from);
    copy->GetSurfaceLevel(0, &to);
    ASSERT_EQ(d->StretchRect(from, nullptr, to, nullptr, gfx::value::kFilterNone), gfx::kOk);
    ASSERT_EQ(copy->LockRect(0, lr, nullptr, gfx::kLockReadOnly), gfx::kOk);
    EXPECT_EQ(same(lr, 64, 32, 1, opaque), 0) << "after the copy";
    copy->UnlockRect(0);
    from->Release(), to->Release(), copy->Release(), target->Release();

    // Every level of a mipmapped texture and every face of a cube, as GL
    // holds them (a render target's lock reads GL).
    gfx::Texture* levels = nullptr;
    ASSERT_EQ(d->CreateTexture(16, 8, 0, gfx::kUsageRenderTarget, f, gfx::Pool::Default, &levels), gfx::kOk);
    ASSERT_EQ(levels->GetLevelCount(), 5u);
    for (uint32_t l = 0; l < 5; ++l) {
      const uint32_t w = std::max(16u >> l, 1u), h = std::max(8u >> l, 1u);
      ASSERT_EQ(levels->LockRect(l, lr, nullptr, 0), gfx::kOk);
      fill(lr, w, h, 10 + l, opaque);
      levels->UnlockRect(l);
    }
    for (uint32_t l = 0; l < 5; ++l) {
      const uint32_t w = std::max(16u >> l, 1u), h = std::max(8u >> l, 1u);
      ASSERT_EQ(levels->LockRect(l, lr, nullptr, gfx::kLockReadOnly), gfx::kOk);
      EXPECT_EQ(same(lr, w, h, 10 + l, opaque), 0) << "level " << l;
      levels->UnlockRect(l);
    }
    levels->Release();
    gfx::CubeTexture* cube = nullptr;
    ASSERT_EQ(d->CreateCubeTexture(8, 2, gfx::kUsageRenderTarget, f, gfx::Pool::Default, &cube), gfx::kOk);
    for (uint32_t face = 0; face < 6; ++face)
      for (uint32_t l = 0; l < 2; ++l) {
        ASSERT_EQ(cube->LockRect(static_cast<gfx::CubeFace>(face), l, lr, nullptr, 0), gfx::kOk);
        fill(lr, 8 >> l, 8 >> l, 20 + face * 2 + l, opaque);
        cube->UnlockRect(static_cast<gfx::CubeFace>(face), l);
      }
    for (uint32_t face = 0; face < 6; ++face)
      for (uint32_t l = 0; l < 2; ++l) {
        ASSERT_EQ(cube->LockRect(static_cast<gfx::CubeFace>(face), l, lr, nullptr, gfx::kLockReadOnly), gfx::kOk);
        EXPECT_EQ(same(lr, 8 >> l, 8 >> l, 20 + face * 2 + l, opaque), 0) << "face " << face << " level " << l;
        cube->UnlockRect(static_cast<gfx::CubeFace>(face), l);
      }
    cube->Release();
  }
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

// A depth clear may clear the stencil along where all of it holds one
// value; wherever it does not, the stencil must come out of a depth clear
// as it went in. Each case leaves stencil values behind, clears the depth
// alone, and then shows where the stencil equals `ref` by drawing green
// through an equal test.
TEST_F(GfxDeviceGl, ADepthClearKeepsTheStencil) {
  auto stencilTest = [&](uint32_t ref) {
    d->SetRenderState(RenderState::StencilEnable, 1);
    d->SetRenderState(RenderState::StencilFunc, v::kCmpEqual);
    d->SetRenderState(RenderState::StencilRef, ref);
    d->SetRenderState(RenderState::StencilPass, v::kStencilKeep);
  };
  auto equalTo = [&](uint32_t ref) {
    d->Clear(0, nullptr, gfx::kClearTarget, kBlack, 1.0f, 0);
    stencilTest(ref);
    d->SetRenderState(RenderState::ZEnable, 0);
    gpu.FillRect(0, 0, 64, 64, kGreen);
    d->SetRenderState(RenderState::StencilEnable, 0);
    d->SetRenderState(RenderState::ZEnable, 1);
  };
  auto depthOnly = [&] { d->Clear(0, nullptr, gfx::kClearZBuffer, 0, 1.0f, 0); };
  const uint32_t g = Rgb(kGreen);

  // A new depth surface: 0 everywhere.
  depthOnly();
  equalTo(0);
  EXPECT_EQ(At(5, 5), g);
  EXPECT_EQ(At(60, 60), g);

  // Drawn with the stencil test: 7 on the left half only.
  d->SetRenderState(RenderState::StencilEnable, 1);
  d->SetRenderState(RenderState::StencilFunc, v::kCmpAlways);
  d->SetRenderState(RenderState::StencilRef, 7);
  d->SetRenderState(RenderState::StencilPass, v::kStencilReplace);
  gpu.FillRect(0, 0, 32, 64, kRed);
  d->SetRenderState(RenderState::StencilEnable, 0);
  depthOnly();
  equalTo(7);
  EXPECT_EQ(At(5, 30), g);
  EXPECT_EQ(At(60, 30), 0u);

  // Cleared whole to 3, then 9 in one rectangle.
  d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, kBlack, 1.0f, 3);
  depthOnly();
  equalTo(3);
  EXPECT_EQ(At(5, 5), g);
  EXPECT_EQ(At(60, 60), g);
  const gfx::Rect corner{40, 40, 64, 64};
  d->Clear(1, &corner, gfx::kClearStencil, 0, 1.0f, 9);
  depthOnly();
  equalTo(9);
  EXPECT_EQ(At(50, 50), g);
  EXPECT_EQ(At(10, 10), 0u);
  equalTo(3);
  EXPECT_EQ(At(10, 10), g);

  // Cleared whole to 4 through a target smaller than the depth surface:
  // only its 32 x 16 pixels hold 4.
  d->Clear(0, nullptr, gfx::kClearZBuffer | gfx::kClearStencil, 0, 1.0f, 2);
  gfx::Surface* small = nullptr;
  gfx::Surface* back = nullptr;
  ASSERT_EQ(d->CreateRenderTarget(32, 16, gfx::Format::A8R8G8B8, 0, 0, false, &small), gfx::kOk);
  d->GetRenderTarget(0, &back);
  d->SetRenderTarget(0, small);
  d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer | gfx::kClearStencil, kBlack, 1.0f, 4);
  d->SetRenderTarget(0, back);
  depthOnly();
  equalTo(4);
  EXPECT_EQ(At(10, 10), g);
  EXPECT_EQ(At(10, 40), 0u);
  EXPECT_EQ(At(50, 10), 0u);
  equalTo(2);
  EXPECT_EQ(At(50, 40), g);
  back->Release();
  small->Release();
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

// A level's surface is one object that lives with its texture and counts
// on the texture's references: a surface let go at once (as the renderer
// does after binding it) is still the target that a later restore binds.
TEST_F(GfxDeviceGl, ATexturesSurfaceLivesWithTheTexture) {
  gfx::Texture* rt = nullptr;
  ASSERT_EQ(d->CreateTexture(16, 16, 1, gfx::kUsageRenderTarget, gfx::Format::A8R8G8B8, gfx::Pool::Default, &rt),
            gfx::kOk);
  gfx::Surface* first = nullptr;
  ASSERT_EQ(rt->GetSurfaceLevel(0, &first), gfx::kOk);
  EXPECT_EQ(rt->RefCount(), 2u);
  gfx::Surface* back = nullptr;
  d->GetRenderTarget(0, &back);
  ASSERT_EQ(d->SetRenderTarget(0, first), gfx::kOk);
  first->Release();
  d->SetRenderTarget(0, back);
  gfx::Surface* again = nullptr;
  ASSERT_EQ(rt->GetSurfaceLevel(0, &again), gfx::kOk);
  EXPECT_EQ(again, first);
  again->Release();
  // The surface let go is bound and drawn into again.
  ASSERT_EQ(d->SetRenderTarget(0, first), gfx::kOk);
  d->SetDepthStencilSurface(nullptr);
  d->Clear(0, nullptr, gfx::kClearTarget, kGreen, 1.0f, 0);
  EXPECT_TRUE(ColorNear(gpu.Pixel(8, 8, first), kGreen));
  d->SetRenderTarget(0, back);
  back->Release();
  EXPECT_EQ(rt->Release(), 0u);
}

// The free texture memory is what the driver tells (its own query, capped
// at 32 bits), or 0 when it tells nothing; never a figure of our own.
TEST_F(GfxDeviceGl, TheTextureMemoryIsTheDriversFigureOrNone) {
  uint64_t told = 0;
  const bool known = gfx::gl::QueryVideoMemory(told);
  const uint32_t reported = d->GetAvailableTextureMem();
  if (!known) {
    EXPECT_EQ(reported, 0u);
  } else {
    EXPECT_EQ(reported, told > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(told));
    EXPECT_GT(reported, 0u);
  }
  // Headless Mesa without GLX has no renderer query: the old fixed figure
  // would show here.
  if (!known) { EXPECT_NE(reported, 512u << 20); }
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

// A point light is lit from its place in the world: moved, the next draw
// shows it moved; with the camera moved instead (the light and the quad
// where they were), the quad's colour stays.
TEST_F(GfxDeviceGl, APointLightMovedOrSeenFromElsewhereLightsTheNextDrawFromWhereItIs) {
  d->SetTransform(gfx::TransformState::Projection, d3dx::MatrixPerspectiveFovLH(1.0f, 1.0f, 1.0f, 100.0f));
  d->SetRenderState(RenderState::Lighting, 1);
  d->SetRenderState(RenderState::Ambient, 0);
  gfx::Light light;
  light.type = gfx::LightType::Point;
  light.diffuse = {1, 1, 1, 0};
  light.range = 50;
  light.attenuation1 = 0.25f;
  light.position = {0, 0, 2};
  d->SetLight(0, light);
  d->LightEnable(0, true);
  d->SetMaterial(gfx::Material{});
  struct V {
    float x, y, z, nx, ny, nz;
    uint32_t c;
  } q[4] = {{-2, 2, 5, 0, 0, -1, kWhite}, {2, 2, 5, 0, 0, -1, kWhite},
            {-2, -2, 5, 0, 0, -1, kWhite}, {2, -2, 5, 0, 0, -1, kWhite}};
  d->SetFVF(gfx::kFvfXyz | gfx::kFvfNormal | gfx::kFvfDiffuse);
  auto drawn = [&] {
    ClearTo(kBlack);
    d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(V));
    return At(32, 32);
  };
  const uint32_t near = drawn();
  light.position = {0, 0, 0};
  d->SetLight(0, light);
  const uint32_t far = drawn();
  EXPECT_FALSE(ColorNear(near, far, 10)) << std::hex << near << " " << far;
  light.position = {0, 0, 2};
  d->SetLight(0, light);
  EXPECT_EQ(drawn(), near);
  // The camera two units back: the quad looks smaller, lit as before.
  d->SetTransform(gfx::TransformState::View, d3dx::MatrixTranslation(0, 0, 2));
  EXPECT_TRUE(ColorNear(drawn(), near, 2)) << std::hex << At(32, 32) << " " << near;
  d->SetTransform(gfx::TransformState::View, d3dx::Matrix());
  EXPECT_EQ(drawn(), near);
}

TEST_F(GfxDeviceGl, LostDeviceHookReportsAtPresentUntilReset) {
  EXPECT_EQ(d->Present(nullptr, nullptr), gfx::kOk);
  d->LoseDeviceAtNextPresent();
  EXPECT_EQ(d->TestCooperativeLevel(), gfx::kOk);
  EXPECT_EQ(d->Present(nullptr, nullptr), gfx::kDeviceLost);
  EXPECT_EQ(d->TestCooperativeLevel(), gfx::kDeviceNotReset);
  EXPECT_EQ(d->Present(nullptr, nullptr), gfx::kDeviceLost);
  gfx::PresentParameters pp = kelvo_test::TestPresentParameters(48, 32);
  ASSERT_EQ(d->Reset(pp), gfx::kOk);
  EXPECT_EQ(d->TestCooperativeLevel(), gfx::kOk);
  EXPECT_EQ(d->Present(nullptr, nullptr), gfx::kOk);
  gfx::Surface* bb = nullptr;
  d->GetBackBuffer(0, 0, &bb);
  EXPECT_EQ(bb->GetDesc().width, 48u);
  bb->Release();
}

TEST_F(GfxDeviceGl, AResetOfTheSameBackBufferKeepsItAndEveryPictureButNotTheStates) {
  // A switch between windowed and full screen: the back buffer, its depth
  // surface and a render target's picture stay; the states start over. A
  // new size makes the back buffer again.
  gfx::Texture* rt = nullptr;
  ASSERT_EQ(d->CreateTexture(32, 16, 1, gfx::kUsageRenderTarget, gfx::Format::A8R8G8B8, gfx::Pool::Default, &rt),
            gfx::kOk);
  gfx::Surface* surface = nullptr;
  ASSERT_EQ(rt->GetSurfaceLevel(0, &surface), gfx::kOk);
  gfx::Surface *back = nullptr, *depth = nullptr;
  d->GetRenderTarget(0, &back);
  d->GetDepthStencilSurface(&depth);
  d->SetRenderTarget(0, surface);
  d->SetDepthStencilSurface(nullptr);
  d->Clear(0, nullptr, gfx::kClearTarget, 0xFF00FF00u, 1.0f, 0);
  ASSERT_TRUE(ColorNear(gpu.Pixel(8, 8, surface), 0xFF00FF00u));
  struct Step {
    uint32_t width;
    bool windowed;
    bool kept;
  };
  for (const Step step : {Step{64, false, true}, Step{64, true, true}, Step{48, true, false}}) {
    gfx::PresentParameters pp = kelvo_test::TestPresentParameters(step.width, 64);
    pp.windowed = step.windowed;
    ASSERT_EQ(d->Reset(pp), gfx::kOk) << step.width;
    gfx::Surface *nowBack = nullptr, *nowDepth = nullptr;
    d->GetRenderTarget(0, &nowBack);
    d->GetDepthStencilSurface(&nowDepth);
    EXPECT_EQ(nowBack == back, step.kept) << step.width;
    EXPECT_EQ(nowDepth == depth, step.kept) << step.width;
    EXPECT_EQ(nowBack->GetDesc().width, step.width);
    nowBack->Release();
    nowDepth->Release();
    uint32_t lighting = 0;
    d->GetRenderState(RenderState::Lighting, lighting);
    EXPECT_EQ(lighting, 1u) << "the default again";
    gfx::Viewport vp;
    d->GetViewport(vp);
    EXPECT_EQ(vp.width, step.width);
    EXPECT_TRUE(ColorNear(gpu.Pixel(8, 8, surface), 0xFF00FF00u)) << step.width;
    d->SetRenderState(RenderState::Lighting, 0);
  }
  back->Release();
  depth->Release();
  surface->Release();
  rt->Release();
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
  d3dx::ShaderProgram broken;
  broken.stage = d3dx::ShaderStage::Pixel;
  broken.glsl = "#version 330 compatibility\nvoid main() { gl_FragData[0] = undefined_name; }\n";
  gfx::PixelShader* ps = nullptr;
  EXPECT_EQ(d->CreatePixelShader(broken, &ps), gfx::kInvalidCall);
  EXPECT_EQ(ps, nullptr);
  gfx::VertexShader* vs = nullptr;
  EXPECT_EQ(d->CreateVertexShader(broken, &vs), gfx::kInvalidCall);
}

TEST_F(GfxDeviceGl, TranslatedPretransformedShaderHitsTheSamePixels) {
  // The renderer's "tlvertex" kind of shader: the position as it is.
  gfx::VertexShader* vsh = nullptr;
  ASSERT_EQ(d->CreateVertexShader(Assemble("vs_1_1\ndcl_positiont v0\ndcl_color v1\nmov oPos, v0\nmov oD0, v1\n"),
                                  &vsh),
            gfx::kOk);
  d->SetVertexShader(vsh);
  ClearTo(kBlack);
  gpu.FillRect(10, 20, 30, 40, kWhite);
  EXPECT_EQ(At(10, 20), 0xFFFFFFu);
  EXPECT_EQ(At(29, 39), 0xFFFFFFu);
  EXPECT_EQ(At(9, 25), 0u);
  EXPECT_EQ(At(30, 25), 0u);
  EXPECT_EQ(At(15, 19), 0u);
  EXPECT_EQ(At(15, 40), 0u);
  d->SetVertexShader(nullptr);
  vsh->Release();
}

TEST_F(GfxDeviceGl, TranslatedShadersShareTheConstantRegisters) {
  gfx::VertexShader* vsh = nullptr;
  gfx::PixelShader* psh = nullptr;
  ASSERT_EQ(d->CreateVertexShader(Assemble("vs_1_1\n"
                                           "dcl_position v0\n"
                                           "mov oPos, v0\n"
                                           "mov oD0, c7\n"),
                                  &vsh),
            gfx::kOk);
  ASSERT_EQ(d->CreatePixelShader(Assemble("ps_1_1\n"
                                          "mul r0, v0, c3\n"),
                                 &psh),
            gfx::kOk);
  // Constants set before the shaders are bound stay in the registers; a
  // ps_1_1 register holds at most 1.
  const float c7[4] = {1, 0.5f, 0.25f, 1}, c3[4] = {2, 1, 0, 1};
  d->SetVertexShaderConstantF(7, c7, 1);
  d->SetPixelShaderConstantF(3, c3, 1);
  d->SetVertexShader(vsh);
  d->SetPixelShader(psh);
  // A quad given in clip space (the shader does not transform it).
  struct V {
    float x, y, z;
  } q[4] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};
  d->SetFVF(gfx::kFvfXyz);
  ClearTo(kBlack);
  d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(V));
  EXPECT_TRUE(ColorNear(At(32, 32), 0xFF8000)) << std::hex << At(32, 32);
  // The translated pixel half pairs with the fixed-function vertex half.
  d->SetVertexShader(nullptr);
  const float green[4] = {0, 1, 1, 1};
  d->SetPixelShaderConstantF(3, green, 1);
  ClearTo(kBlack);
  gpu.FillRect(0, 0, 64, 64, 0xFFFF8040);
  EXPECT_TRUE(ColorNear(At(32, 32), 0x008040)) << std::hex << At(32, 32);
  d->SetPixelShader(nullptr);
  vsh->Release();
  psh->Release();
}

// Draws with two translated shaders read none of the fixed-function values,
// so the device may leave them unsent; what changed meanwhile (the fog, the
// viewport) must still reach the next fixed-function draw.
TEST_F(GfxDeviceGl, FixedValuesChangedDuringTranslatedDrawsReachTheNextFixedDraw) {
  gfx::VertexShader* vsh = nullptr;
  gfx::PixelShader* psh = nullptr;
  ASSERT_EQ(d->CreateVertexShader(Assemble("vs_1_1\ndcl_position v0\nmov oPos, v0\nmov oD0, c0\n"), &vsh), gfx::kOk);
  ASSERT_EQ(d->CreatePixelShader(Assemble("ps_1_1\nmov r0, v0\n"), &psh), gfx::kOk);
  struct Clip {
    float x, y, z;
  } clip[4] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};
  struct V {
    float x, y, z;
    uint32_t c;
  } fogged[4] = {{-20, 20, 5, kRed}, {20, 20, 5, kRed}, {-20, -20, 5, kRed}, {20, -20, 5, kRed}};
  auto drawFogged = [&] {
    d->SetFVF(gfx::kFvfXyz | gfx::kFvfDiffuse);
    d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, fogged, sizeof(V));
  };
  auto drawTranslated = [&] {
    const float green[4] = {0, 1, 0, 1};
    d->SetVertexShaderConstantF(0, green, 1);
    d->SetVertexShader(vsh);
    d->SetPixelShader(psh);
    d->SetFVF(gfx::kFvfXyz);
    d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, clip, sizeof(Clip));
    d->SetVertexShader(nullptr);
    d->SetPixelShader(nullptr);
  };
  // Each draw covers the last (no depth test). Linear fog from 0 to 10
  // over a quad at depth 5: half way to blue.
  d->SetRenderState(RenderState::ZEnable, 0);
  d->SetTransform(gfx::TransformState::Projection, d3dx::MatrixPerspectiveFovLH(1.0f, 1.0f, 1.0f, 100.0f));
  d->SetRenderState(RenderState::FogEnable, 1);
  d->SetRenderState(RenderState::FogVertexMode, v::kFogLinear);
  d->SetRenderState(RenderState::FogColor, 0xFF0000FF);
  d->SetRenderState(RenderState::FogStart, gfx::FloatBits(0.0f));
  d->SetRenderState(RenderState::FogEnd, gfx::FloatBits(10.0f));
  ClearTo(kBlack);
  drawFogged();
  ASSERT_TRUE(ColorNear(At(32, 32), 0x800080, 3)) << std::hex << At(32, 32);

  // The fog moves past the quad and the world turns between translated
  // draws; the fixed draw after them sees the quad unfogged.
  d->SetRenderState(RenderState::FogStart, gfx::FloatBits(6.0f));
  d->SetRenderState(RenderState::FogEnd, gfx::FloatBits(8.0f));
  d->SetTransform(gfx::TransformState::World, d3dx::MatrixTranslation(0.0f, 0.0f, 1.0f));
  ClearTo(kBlack);
  drawTranslated();
  EXPECT_EQ(At(32, 32), Rgb(kGreen));
  d->SetTransform(gfx::TransformState::World, d3dx::MatrixIdentity());
  drawTranslated();
  drawFogged();
  EXPECT_EQ(At(32, 32), Rgb(kRed)) << std::hex << At(32, 32);

  // A viewport set for a translated draw: a pre-transformed quad drawn
  // after it by the fixed stage still covers its own pixels.
  d->SetRenderState(RenderState::FogEnable, 0);
  ClearTo(kBlack);
  d->SetViewport(gfx::Viewport{16, 16, 32, 32, 0.0f, 1.0f});
  drawTranslated();
  EXPECT_EQ(At(16, 16), Rgb(kGreen));
  EXPECT_EQ(At(15, 16), 0u);
  gpu.FillRect(20, 24, 30, 34, kWhite);
  EXPECT_EQ(At(20, 24), 0xFFFFFFu);
  EXPECT_EQ(At(29, 33), 0xFFFFFFu);
  EXPECT_EQ(At(19, 28), Rgb(kGreen));
  EXPECT_EQ(At(30, 28), Rgb(kGreen));
  EXPECT_EQ(At(25, 23), Rgb(kGreen));
  EXPECT_EQ(At(25, 34), Rgb(kGreen));
  vsh->Release();
  psh->Release();
}

// A released shader takes its linked programs with it: the device keeps no
// program of a shader that is gone, however many levels make and release
// their shaders, and a shader made later (GL may give it the old name) draws
// with its own code.
TEST_F(GfxDeviceGl, AReleasedShaderTakesItsProgramsWithIt) {
  auto* device = static_cast<gfx::gl::GlDevice*>(d);
  const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1};
  d->SetPixelShaderConstantF(0, red, 1);
  d->SetPixelShaderConstantF(1, green, 1);
  const size_t programs = device->ProgramCount();
  for (int round = 0; round < 3; ++round) {
    const struct {
      const char* source;
      uint32_t color;
    } shaders[] = {{"ps_1_1\nmov r0, c0\n", 0xFF0000}, {"ps_1_1\nmov r0, c1\n", 0x00FF00}};
    for (const auto& s : shaders) {
      gfx::PixelShader* ps = nullptr;
      ASSERT_EQ(d->CreatePixelShader(Assemble(s.source), &ps), gfx::kOk);
      d->SetPixelShader(ps);
      ClearTo(kBlack);
      gpu.FillRect(0, 0, 64, 64, 0xFFFFFFFF);
      EXPECT_TRUE(ColorNear(At(32, 32), s.color)) << s.source << " round " << round << std::hex << " " << At(32, 32);
      EXPECT_EQ(device->ProgramCount(), programs + 1);
      d->SetPixelShader(nullptr);
      ps->Release();
      EXPECT_EQ(device->ProgramCount(), programs) << s.source;
    }
  }
}

}  // namespace

namespace {

class FixedFunctionGl : public TexturedGl {
 protected:
  struct TwoSetVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u0, v0, u1, v1;
  };
  // A one-texel texture of any 4- or 2-byte format.
  gfx::Texture* Texel(gfx::Format f, const void* bytes, uint32_t size, uint32_t width = 1) {
    gfx::Texture* t = nullptr;
    EXPECT_EQ(d->CreateTexture(width, 1, 1, 0, f, gfx::Pool::Managed, &t), gfx::kOk);
    gfx::LockedRect lr;
    EXPECT_EQ(t->LockRect(0, lr, nullptr, 0), gfx::kOk);
    std::memcpy(lr.bits, bytes, size);
    t->UnlockRect(0);
    return t;
  }
  void TwoSetQuad() {
    // Both texture sets at u 0.1 .. 0.2: the left half of a two-texel map.
    TwoSetVertex q[4] = {{0, 0, 0.5f, 1, kWhite, 0.1f, 0, 0.1f, 0}, {64, 0, 0.5f, 1, kWhite, 0.2f, 0, 0.2f, 0},
                         {0, 64, 0.5f, 1, kWhite, 0.1f, 1, 0.1f, 1}, {64, 64, 0.5f, 1, kWhite, 0.2f, 1, 0.2f, 1}};
    d->SetFVF(gfx::kFvfXyzRhw | gfx::kFvfDiffuse | gfx::FvfTex(2));
    d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(TwoSetVertex));
  }
};

TEST_F(FixedFunctionGl, EachTextureFormatReadsItsChannelsThroughAShader) {
  // What a pixel shader's "tex t0" reads of one texel: the colour through
  // "mov r0, t0", the alpha through "mov r0, t0.a" (as the texture fonts'
  // A8 glyphs are drawn). A format GL lacks reads through its swizzle, a
  // missing colour as black and a missing alpha as 1.
  gfx::PixelShader* colour = nullptr;
  gfx::PixelShader* alpha = nullptr;
  ASSERT_EQ(d->CreatePixelShader(Assemble("ps_1_1\ntex t0\nmov r0, t0\n"), &colour), gfx::kOk);
  ASSERT_EQ(d->CreatePixelShader(Assemble("ps_1_1\ntex t0\nmov r0, t0.a\n"), &alpha), gfx::kOk);
  const struct {
    gfx::Format format;
    uint32_t bytes;  // little-endian, the texel's first bytes
    uint32_t size;
    uint32_t rgb, a;
  } cases[] = {
      {gfx::Format::A8, 0x80, 1, 0x000000, 0x80},
      {gfx::Format::L8, 0x64, 1, 0x646464, 0xFF},
      {gfx::Format::A8L8, 0x8064, 2, 0x646464, 0x80},
      {gfx::Format::A8R8G8B8, 0x80102030, 4, 0x102030, 0x80},
      {gfx::Format::X8R8G8B8, 0x00345678, 4, 0x345678, 0xFF},
  };
  for (const auto& c : cases) {
    const char* name = gfx::FindFormat(c.format)->name;
    gfx::Texture* t = Texel(c.format, &c.bytes, c.size);
    d->SetTexture(0, t);
    d->SetPixelShader(colour);
    ClearTo(kBlack);
    TexturedQuad(kWhite);
    EXPECT_TRUE(ColorNear(At(32, 32), c.rgb)) << name << " colour " << std::hex << At(32, 32);
    d->SetPixelShader(alpha);
    ClearTo(kBlack);
    TexturedQuad(kWhite);
    EXPECT_TRUE(ColorNear(At(32, 32), c.a * 0x010101u)) << name << " alpha " << std::hex << At(32, 32);
    d->SetTexture(0, nullptr);
    t->Release();
  }
  d->SetPixelShader(nullptr);
  colour->Release();
  alpha->Release();
}

TEST_F(FixedFunctionGl, BumpEnvironmentMappingMovesTheNextStagesLookup) {
  const uint32_t map[2] = {kRed, kGreen};
  gfx::Texture* colours = Texel(gfx::Format::A8R8G8B8, map, 8, 2);
  const int8_t bump[2] = {64, 0};  // du about 0.5, dv 0
  gfx::Texture* offsets = Texel(gfx::Format::V8U8, bump, 2);
  d->SetTexture(0, offsets);
  d->SetTexture(1, colours);
  for (uint32_t s = 0; s < 2; ++s) {
    d->SetSamplerState(s, gfx::SamplerState::AddressU, v::kAddressClamp);
    d->SetSamplerState(s, gfx::SamplerState::AddressV, v::kAddressClamp);
  }
  d->SetTextureStageState(1, TextureStageState::ColorOp, v::kTopSelectArg1);
  d->SetTextureStageState(1, TextureStageState::ColorArg1, v::kTaTexture);
  ClearTo(kBlack);
  d->SetTextureStageState(0, TextureStageState::ColorOp, v::kTopSelectArg2);
  TwoSetQuad();
  EXPECT_TRUE(ColorNear(At(32, 32), Rgb(kRed))) << "without the bump stage";
  d->SetTextureStageState(0, TextureStageState::ColorOp, v::kTopBumpEnvMap);
  d->SetTextureStageState(0, TextureStageState::BumpEnvMat00, gfx::FloatBits(1.0f));
  TwoSetQuad();
  EXPECT_TRUE(ColorNear(At(32, 32), Rgb(kGreen))) << std::hex << At(32, 32);
  // With luminance: L (128 of 255) x scale 1 darkens the looked-up colour.
  const uint8_t lbump[4] = {64, 0, 128, 0};
  gfx::Texture* lum = Texel(gfx::Format::X8L8V8U8, lbump, 4);
  d->SetTexture(0, lum);
  d->SetTextureStageState(0, TextureStageState::ColorOp, v::kTopBumpEnvMapLuminance);
  d->SetTextureStageState(0, TextureStageState::BumpEnvLScale, gfx::FloatBits(1.0f));
  d->SetTextureStageState(0, TextureStageState::BumpEnvLOffset, gfx::FloatBits(0.0f));
  TwoSetQuad();
  EXPECT_TRUE(ColorNear(At(32, 32), 0x008000, 3)) << std::hex << At(32, 32);
  for (uint32_t s = 0; s < 2; ++s) d->SetTexture(s, nullptr);
  lum->Release();
  offsets->Release();
  colours->Release();
}

TEST_F(FixedFunctionGl, FlatShadingTakesTheFirstVertexColour) {
  d->SetRenderState(RenderState::ShadeMode, v::kShadeFlat);
  PlainVertex t[3] = {{0, 0, 0.5f, 1, kRed}, {64, 0, 0.5f, 1, kGreen}, {0, 64, 0.5f, 1, kBlue}};
  d->SetFVF(gfx::kFvfXyzRhw | gfx::kFvfDiffuse);
  ClearTo(kBlack);
  d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleList, 1, t, sizeof(PlainVertex));
  EXPECT_EQ(At(40, 4), Rgb(kRed));
  EXPECT_EQ(At(4, 40), Rgb(kRed));
  d->SetRenderState(RenderState::ShadeMode, v::kShadeGouraud);
  ClearTo(kBlack);
  d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleList, 1, t, sizeof(PlainVertex));
  EXPECT_NE(At(40, 4), Rgb(kRed));
}

TEST_F(FixedFunctionGl, AlphaTestAndTheUserClipPlane) {
  // The alpha of the diffuse colour (an unbound texture reads as white).
  d->SetTextureStageState(0, TextureStageState::AlphaArg1, v::kTaDiffuse);
  d->SetRenderState(RenderState::AlphaTestEnable, 1);
  d->SetRenderState(RenderState::AlphaFunc, v::kCmpGreater);
  d->SetRenderState(RenderState::AlphaRef, 0x80);
  ClearTo(kBlack);
  gpu.FillRect(0, 0, 64, 64, 0x80FF0000);  // alpha 0x80 is not greater
  EXPECT_EQ(At(32, 32), 0u);
  gpu.FillRect(0, 0, 64, 64, 0x81FF0000);
  EXPECT_EQ(At(32, 32), Rgb(kRed));
  d->SetRenderState(RenderState::AlphaTestEnable, 0);
  // A world-space plane keeps x >= 0 (the right half of the screen).
  d->SetTransform(gfx::TransformState::Projection, d3dx::MatrixPerspectiveFovLH(1.0f, 1.0f, 1.0f, 100.0f));
  const float plane[4] = {1, 0, 0, 0};
  d->SetClipPlane(0, plane);
  d->SetRenderState(RenderState::ClipPlaneEnable, 1);
  struct V {
    float x, y, z;
    uint32_t c;
  } q[4] = {{-20, 20, 5, kGreen}, {20, 20, 5, kGreen}, {-20, -20, 5, kGreen}, {20, -20, 5, kGreen}};
  d->SetFVF(gfx::kFvfXyz | gfx::kFvfDiffuse);
  ClearTo(kBlack);
  d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(V));
  EXPECT_EQ(At(48, 32), Rgb(kGreen));
  EXPECT_EQ(At(16, 32), 0u);
  d->SetRenderState(RenderState::ClipPlaneEnable, 0);
  ClearTo(kBlack);
  d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(V));
  EXPECT_EQ(At(16, 32), Rgb(kGreen));
  EXPECT_EQ(At(48, 32), Rgb(kGreen));
}

// Every state that shapes the generated shaders, in many combinations: each
// must compile and link (the device reports any failure to its sink).
TEST_F(FixedFunctionGl, EveryGeneratedPathCompiles) {
  std::vector<std::string> messages;
  d->SetMessageSink([&](const char* t) { messages.push_back(t); });
  gfx::Texture* t = MakeTexture();
  gfx::CubeTexture* cube = nullptr;
  ASSERT_EQ(d->CreateCubeTexture(4, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, &cube), gfx::kOk);
  struct Lit {
    float x, y, z, nx, ny, nz;
    uint32_t diffuse, specular;
    float u, v, s, w;
  } quad[4] = {{-1, 1, 5, 0, 0, -1, kRed, kBlue, 0, 0, 0, 0},
               {1, 1, 5, 0, 0, -1, kRed, kBlue, 1, 0, 1, 0},
               {-1, -1, 5, 0, 0, -1, kRed, kBlue, 0, 1, 0, 1},
               {1, -1, 5, 0, 0, -1, kRed, kBlue, 1, 1, 1, 1}};
  const uint32_t fvf = gfx::kFvfXyz | gfx::kFvfNormal | gfx::kFvfDiffuse | gfx::kFvfSpecular | gfx::FvfTex(2) |
                       gfx::FvfTexCoordSize3(1);
  d->SetTransform(gfx::TransformState::Projection, d3dx::MatrixPerspectiveFovLH(1.0f, 1.0f, 1.0f, 100.0f));
  auto draw = [&] {
    d->SetFVF(fvf);
    EXPECT_EQ(d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, quad, sizeof(Lit)), gfx::kOk);
    gpu.FillRect(0, 0, 8, 8, kWhite);  // the same states with pre-transformed vertices
  };
  gfx::Light lights[3];
  lights[0].type = gfx::LightType::Point;
  lights[0].range = 50;
  lights[0].attenuation1 = 0.1f;
  lights[1].type = gfx::LightType::Spot;
  lights[1].range = 50;
  lights[1].theta = 0.5f;
  lights[1].phi = 1.0f;
  lights[1].falloff = 1.0f;
  lights[2].type = gfx::LightType::Directional;
  for (uint32_t i = 0; i < 3; ++i) {
    d->SetLight(i, lights[i]);
    d->LightEnable(i, true);
  }
  d->SetRenderState(RenderState::Lighting, 1);
  for (uint32_t specular = 0; specular < 2; ++specular)
    for (uint32_t local = 0; local < 2; ++local)
      for (uint32_t source = 0; source < 3; ++source) {
        d->SetRenderState(RenderState::SpecularEnable, specular);
        d->SetRenderState(RenderState::LocalViewer, local);
        d->SetRenderState(RenderState::NormalizeNormals, local);
        d->SetRenderState(RenderState::DiffuseMaterialSource, source);
        d->SetRenderState(RenderState::SpecularMaterialSource, 2 - source);
        d->SetRenderState(RenderState::AmbientMaterialSource, source);
        d->SetRenderState(RenderState::EmissiveMaterialSource, source);
        draw();
      }
  d->SetRenderState(RenderState::FogEnable, 1);
  for (uint32_t mode = 0; mode <= 3; ++mode)
    for (uint32_t table = 0; table < 2; ++table) {
      d->SetRenderState(RenderState::FogVertexMode, table ? 0 : mode);
      d->SetRenderState(RenderState::FogTableMode, table ? mode : 0);
      d->SetRenderState(RenderState::RangeFogEnable, mode & 1);
      draw();
    }
  d->SetRenderState(RenderState::FogEnable, 0);
  d->SetRenderState(RenderState::ShadeMode, v::kShadeFlat);
  d->SetRenderState(RenderState::AlphaTestEnable, 1);
  d->SetRenderState(RenderState::ClipPlaneEnable, 3);
  for (uint32_t func = 1; func <= 8; ++func) {
    d->SetRenderState(RenderState::AlphaFunc, func);
    draw();
  }
  d->SetRenderState(RenderState::Lighting, 0);
  // Texture coordinate generation, transforms and projection.
  d->SetTexture(0, t);
  d->SetTexture(1, cube);
  d->SetTextureStageState(1, TextureStageState::ColorOp, v::kTopModulate);
  for (uint32_t gen = 0; gen <= 3; ++gen)
    for (uint32_t count : {0u, 2u, 3u, 4u | v::kTtfProjected}) {
      d->SetTextureStageState(0, TextureStageState::TexCoordIndex, (gen << 16) | 1);
      d->SetTextureStageState(0, TextureStageState::TextureTransformFlags, count);
      d->SetTextureStageState(1, TextureStageState::TexCoordIndex, 1);
      draw();
    }
  d->SetTextureStageState(0, TextureStageState::TexCoordIndex, 0);
  d->SetTextureStageState(0, TextureStageState::TextureTransformFlags, 0);
  d->SetTexture(1, nullptr);
  // Every operation with every argument and modifier, in colour and alpha,
  // into current and temp.
  const uint32_t args[] = {v::kTaDiffuse, v::kTaCurrent, v::kTaTexture, v::kTaTFactor, v::kTaSpecular, v::kTaTemp,
                           v::kTaConstant, v::kTaTexture | v::kTaComplement, v::kTaTexture | v::kTaAlphaReplicate};
  for (uint32_t op = v::kTopSelectArg1; op <= v::kTopLerp; ++op) {
    if (op == v::kTopBumpEnvMap || op == v::kTopBumpEnvMapLuminance) continue;
    const uint32_t a = args[op % 9], b = args[(op * 5) % 9];
    for (uint32_t stage = 0; stage < 2; ++stage) {
      d->SetTextureStageState(stage, TextureStageState::ColorOp, op);
      d->SetTextureStageState(stage, TextureStageState::ColorArg1, a);
      d->SetTextureStageState(stage, TextureStageState::ColorArg2, b);
      d->SetTextureStageState(stage, TextureStageState::ColorArg0, args[(op * 7) % 9]);
      d->SetTextureStageState(stage, TextureStageState::AlphaOp, op);
      d->SetTextureStageState(stage, TextureStageState::AlphaArg1, b);
      d->SetTextureStageState(stage, TextureStageState::AlphaArg2, a);
      d->SetTextureStageState(stage, TextureStageState::ResultArg, stage == 0 && (op & 1) ? v::kTaTemp : v::kTaCurrent);
    }
    draw();
  }
  // The caller's shaders with each fixed half and the wrappers' variants.
  gfx::VertexShader* vs = nullptr;
  gfx::PixelShader* ps = nullptr;
  ASSERT_EQ(d->CreateVertexShader(Assemble("vs_1_1\ndcl_position v0\nmov oPos, v0\nmov oFog, c0.x\n"), &vs),
            gfx::kOk);
  ASSERT_EQ(d->CreatePixelShader(Assemble("ps_2_0\ndcl t0\ndcl_2d s0\ntexld r0, t0, s0\nmov oC0, r0\n"), &ps),
            gfx::kOk);
  d->SetRenderState(RenderState::FogEnable, 1);
  for (uint32_t table = 0; table <= 3; ++table) {
    d->SetRenderState(RenderState::FogTableMode, table);
    d->SetVertexShader(vs);
    d->SetPixelShader(nullptr);
    draw();
    d->SetVertexShader(nullptr);
    d->SetPixelShader(ps);
    draw();
    d->SetVertexShader(vs);
    draw();
  }
  d->SetVertexShader(nullptr);
  d->SetPixelShader(nullptr);
  d->SetTexture(0, nullptr);
  vs->Release();
  ps->Release();
  cube->Release();
  t->Release();
  for (const std::string& m : messages) ADD_FAILURE() << m;
}

}  // namespace

namespace {

TEST_F(TexturedGl, DrawsFromVertexAndIndexBuffers) {
  gfx::VertexBuffer* vb = nullptr;
  gfx::IndexBuffer* ib = nullptr;
  ASSERT_EQ(d->CreateVertexBuffer(8 * sizeof(PlainVertex), 0, 0, gfx::Pool::Managed, &vb), gfx::kOk);
  ASSERT_EQ(d->CreateIndexBuffer(6 * 2, 0, gfx::IndexFormat::Index16, gfx::Pool::Managed, &ib), gfx::kOk);
  void* p = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, &p, 0), gfx::kOk);
  // Four junk vertices, then the quad: the draw starts at base vertex 4.
  PlainVertex v[8] = {{}, {}, {}, {}, {0, 0, 0.5f, 1, kGreen}, {64, 0, 0.5f, 1, kGreen}, {0, 64, 0.5f, 1, kGreen},
                      {64, 64, 0.5f, 1, kGreen}};
  std::memcpy(p, v, sizeof v);
  vb->Unlock();
  ASSERT_EQ(ib->Lock(0, 0, &p, 0), gfx::kOk);
  const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
  std::memcpy(p, idx, sizeof idx);
  ib->Unlock();
  d->SetFVF(gfx::kFvfXyzRhw | gfx::kFvfDiffuse);
  d->SetStreamSource(0, vb, 0, sizeof(PlainVertex));
  d->SetIndices(ib);
  ClearTo(kBlack);
  ASSERT_EQ(d->DrawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 4, 0, 4, 0, 2), gfx::kOk);
  EXPECT_EQ(At(10, 50), Rgb(kGreen));
  EXPECT_EQ(At(50, 10), Rgb(kGreen));
  // The same vertices unindexed from the buffer, and indexed from memory.
  ClearTo(kBlack);
  ASSERT_EQ(d->DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 4, 2), gfx::kOk);
  EXPECT_EQ(At(32, 32), Rgb(kGreen));
  ClearTo(kBlack);
  // From the quad's own four vertices: the four junk ones lie before the pointer.
  ASSERT_EQ(d->DrawIndexedPrimitiveUP(gfx::PrimitiveType::TriangleList, 0, 4, 2, idx, gfx::IndexFormat::Index16, v + 4,
                                      sizeof(PlainVertex)),
            gfx::kOk);
  EXPECT_EQ(At(50, 50), Rgb(kGreen));
  d->SetStreamSource(0, nullptr, 0, 0);
  d->SetIndices(nullptr);
  vb->Release();
  ib->Release();
}

TEST_F(TexturedGl, ATextureRelockedWhileBoundShowsItsNewContent) {
  gfx::Texture* t = MakeTexture();
  d->SetTexture(0, t);
  d->SetTextureStageState(0, TextureStageState::ColorOp, v::kTopSelectArg1);
  ClearTo(kBlack);
  TexturedQuad(kWhite);
  EXPECT_TRUE(ColorNear(At(16, 16), Rgb(kRed)));
  gfx::LockedRect lr;
  const gfx::Rect texel{0, 0, 1, 1};
  ASSERT_EQ(t->LockRect(0, lr, &texel, 0), gfx::kOk);
  const uint32_t yellow = 0xFFFFFF00;
  std::memcpy(lr.bits, &yellow, 4);
  t->UnlockRect(0);
  TexturedQuad(kWhite);
  EXPECT_TRUE(ColorNear(At(16, 16), 0xFFFF00));
  EXPECT_TRUE(ColorNear(At(48, 16), Rgb(kGreen)));  // the rest of the copy is kept
  d->SetTexture(0, nullptr);
  t->Release();
}

}  // namespace
