// A texture whose texels are all opaque (IsOpaqueTexture), drawn at full
// opacity without blending, gives the picture of its alpha-blended draw
// pixel for pixel over a busy background, at 1:1, minified and magnified;
// one texel below 255 at any level, a render target or another format is
// not taken for opaque.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/EngineRendererHooks.h"
#include "render/BitmapControler.h"
#include "render/BitmapControlerInternal.h"
#include "render/OpaqueTexture.h"
#include "render/RendererEngineHooks.h"
#include "render/SpriteRequest.h"
#include "tests/support/GfxTestDevice.h"
#include "tests/support/GlRenderer.h"

namespace {

// Builds textures with known alpha at each mip level, checks which ones IsOpaqueTexture accepts,
// and then draws an accepted one with alpha blending on and off over the same background. The
// fixture starts an OpenGL renderer for each test, MakePicture fills the textures, and Picture
// renders one whole frame and returns its pixels. The two frames must be equal because alpha 255
// weighs the source by one and the background by zero.
constexpr int kOpaqueScreenW = 640, kOpaqueScreenH = 480;
constexpr uint32_t kOpaqueTexW = 128, kOpaqueTexH = 256;

class OpaqueTextureGl : public ::testing::Test {
 protected:
  // The hooks go in before the renderer starts. TearDown runs even when an assertion here fails,
  // so they are taken out again in that case too.
  void SetUp() override {
    InstallRendererEngineHooks();
    ASSERT_TRUE(gl.Start("opaque texture", kOpaqueScreenW, kOpaqueScreenH));
    bc = gl.renderer.get();
    d = bc->GetDevice();
    ASSERT_NE(d, nullptr);
  }
  void TearDown() override { RemoveRendererEngineHooks(); }

  // Colours that change from texel to texel; alpha 255 but at one texel of
  // `weakLevel` (none past the last level).
  gfx::Texture* MakePicture(gfx::Format format, uint32_t weakLevel) {
    gfx::Texture* t = nullptr;
    // Zero levels asks for the full mip chain, down to 1 x 1.
    if (gfx::Failed(d->CreateTexture(kOpaqueTexW, kOpaqueTexH, 0, 0, format, gfx::Pool::Managed, &t))) return nullptr;
    for (uint32_t level = 0; level < t->GetLevelCount(); ++level) {
      gfx::SurfaceDesc desc;
      t->GetLevelDesc(level, desc);
      gfx::LockedRect locked;
      if (gfx::Failed(t->LockRect(level, locked, nullptr, 0))) return t;
      for (uint32_t y = 0; y < desc.height; ++y) {
        // The pitch is in bytes and may exceed the row's own size, so the row is found by byte
        // arithmetic before the cast to texels.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
        for (uint32_t x = 0; x < desc.width; ++x)
          row[x] = 0xFF000000u | ((x * 37 + level * 50) & 0xFF) << 16 | ((y * 11) & 0xFF) << 8 | ((x ^ y) * 5 & 0xFF);
      }
      // Done after the fill, which would overwrite it. The column is half the level's width, still
      // valid at width 1, and ~0u matches no level, which leaves the texture fully opaque.
      if (level == weakLevel) row0(locked)[desc.width / 2] = 0xFE102030u;
      t->UnlockRect(level);
    }
    return t;
  }
  static uint32_t* row0(const gfx::LockedRect& locked) { return static_cast<uint32_t*>(locked.bits); }

  std::vector<uint32_t> Picture(const std::function<void()>& sprites) {
    bc->BeginScene();
    // Thirty bars, 17 pixels wide and 21 apart, the last ending at x 626. They depend on i alone,
    // so every picture gets the same background, and a sprite that let it through would show a
    // difference.
    for (int i = 0; i < 30; ++i)
      gl.DrawSceneRect(i * 21, (i * 53) % 420, i * 21 + 17, (i * 53) % 420 + 90, (i % 4) * 0.3f, 0.5f,
                       1.0f - (i % 3) * 0.4f, i % 2 ? 0.5f : 1.0f);
    sprites();
    bc->End3DScene(1);
    // The pixels are read before Present, while the frame just drawn is still there to read.
    std::vector<uint32_t> out = kelvo_test::SurfacePixels(d, 0, 0, kOpaqueScreenW, kOpaqueScreenH);
    bc->EndScene();
    bc->Present();
    bc->FinishPresent();
    return out;
  }

  kelvo_test::GlRenderer gl;
  // Borrowed from gl, as is the device below; the tests release only the textures they create.
  CBitmapControler* bc = nullptr;
  gfx::Device* d = nullptr;
};

TEST_F(OpaqueTextureGl, OnlyATextureOpaqueAtEveryLevelIsTakenForOpaque) {
  gfx::Texture* opaque = MakePicture(gfx::Format::A8R8G8B8, ~0u);
  ASSERT_NE(opaque, nullptr);
  // Makes sure that level 3, used for the weak texel below, exists.
  EXPECT_GT(opaque->GetLevelCount(), 3u);
  EXPECT_TRUE(IsOpaqueTexture(opaque));
  opaque->Release();
  // Level 3 shows that the smaller levels are examined too: a minified draw may sample them even
  // when the top level is opaque.
  for (const uint32_t level : {0u, 3u}) {
    gfx::Texture* weak = MakePicture(gfx::Format::A8R8G8B8, level);
    ASSERT_NE(weak, nullptr);
    EXPECT_FALSE(IsOpaqueTexture(weak)) << "a texel of alpha 254 at level " << level;
    weak->Release();
  }
  // The texel at level 0 gets 0xFE in its top byte here too, but this format has no alpha, so the
  // byte must not count.
  gfx::Texture* noAlpha = MakePicture(gfx::Format::X8R8G8B8, 0);
  ASSERT_NE(noAlpha, nullptr);
  EXPECT_TRUE(IsOpaqueTexture(noAlpha));
  noAlpha->Release();
  gfx::Texture* target = nullptr;
  ASSERT_TRUE(gfx::Succeeded(
      d->CreateTexture(64, 64, 1, gfx::kUsageRenderTarget, gfx::Format::A8R8G8B8, gfx::Pool::Default, &target)));
  // A render target is refused whatever it holds, although its format is the one accepted above.
  EXPECT_FALSE(IsOpaqueTexture(target));
  target->Release();
  EXPECT_FALSE(IsOpaqueTexture(nullptr));
}

TEST_F(OpaqueTextureGl, UnblendedThePictureIsTheBlendedDrawsPixelForPixel) {
  gfx::Texture* picture = MakePicture(gfx::Format::A8R8G8B8, ~0u);
  ASSERT_NE(picture, nullptr);
  ASSERT_TRUE(IsOpaqueTexture(picture));
  struct Case {
    const char* what;
    int32_t x, y, w, h;
    int32_t mipFilter;
  };
  // The texture is 128 x 256. At 80 x 160 a pixel steps 1.6 texels, at 333 x 470 less than one,
  // and 600 x 171 magnifies across while it shrinks down. All four rectangles fit on the screen.
  const Case cases[] = {
      {"at 1:1", 10, 20, 128, 256, 0},
      {"minified, mip filtered", 201, 33, 80, 160, 1},
      {"magnified", 300, 7, 333, 470, 0},
      {"stretched one way, point mips", 5, 300, 600, 171, 2},
  };
  for (const Case& c : cases) {
    // Only the blend mode differs between the two calls. The sprite's colour and opacity stay at
    // 1, since a lower opacity would let the background through in the blended picture alone.
    auto draw = [&](int32_t blend) {
      return Picture([&] {
        bc->SetBlendMode(blend);
        bc->SetZMode(0);
        bc->SetMipFilter(c.mipFilter);
        SpriteOptions o;
        o.keepSize = o.keepPosition = 1;
        bc->DrawTextureRect(picture, c.x, c.y, nullptr, 1.0f, 1.0f, 1.0f, 1.0f, c.w, c.h, kOpaqueTexW, kOpaqueTexH, o);
      });
    };
    const std::vector<uint32_t> blended = draw(bitmap_controler::kBlendAlpha);
    const std::vector<uint32_t> unblended = draw(bitmap_controler::kBlendOff);
    // Both sizes are settled first because the loop below indexes the two pictures with one
    // counter.
    ASSERT_EQ(blended.size(), static_cast<size_t>(kOpaqueScreenW * kOpaqueScreenH)) << c.what;
    ASSERT_EQ(unblended.size(), blended.size()) << c.what;
    // Counts all differing pixels but keeps the index of the first, which the message turns into a
    // position: index 1290 is (10, 2) at 640 pixels a row.
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < blended.size(); ++i)
      if (blended[i] != unblended[i] && differing++ == 0) first = i;
    EXPECT_EQ(differing, 0u) << c.what << ": first at (" << first % kOpaqueScreenW << ", " << first / kOpaqueScreenW
                             << ") " << std::hex << unblended[first] << " against " << blended[first];
  }
  picture->Release();
}

}  // namespace
