// A sprite whose texture has a transparent middle (TransparentInside) is
// drawn around that middle under scissors: the picture must be the one
// draw's, pixel for pixel, over a busy background, at 1:1, minified (a mip
// level read) and magnified, at odd places and at part opacity; the
// middle's pixels are really left out, and the scissor is off again after.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/EngineRendererHooks.h"
#include "render/BitmapControler.h"
#include "render/BitmapControlerInternal.h"
#include "render/RendererEngineHooks.h"
#include "render/SpriteRequest.h"
#include "render/TransparentInside.h"
#include "tests/support/GfxTestDevice.h"
#include "tests/support/GlRenderer.h"

namespace {

constexpr int kHoleScreenW = 640, kHoleScreenH = 480;
constexpr uint32_t kHoleTexW = 200, kHoleTexH = 64, kHoleLevels = 8;

class SpriteHoleGl : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallRendererEngineHooks();
    ASSERT_TRUE(gl.Start("sprite hole", kHoleScreenW, kHoleScreenH));
    bc = gl.renderer.get();
    d = bc->GetDevice();
    ASSERT_NE(d, nullptr);
  }
  void TearDown() override {
    if (frame) frame->Release();
    RemoveRendererEngineHooks();
  }

  // A frame picture with its mip levels: a border of varied colours and
  // alphas (6 texels wide at level 0, halving, at least 1) round a middle of
  // alpha 0 with colour in it. `middleAlpha` above 0 fills the middle too.
  gfx::Texture* MakeFrame(uint8_t middleAlpha) {
    gfx::Texture* t = nullptr;
    if (gfx::Failed(d->CreateTexture(kHoleTexW, kHoleTexH, kHoleLevels, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, &t)))
      return nullptr;
    for (uint32_t level = 0; level < t->GetLevelCount(); ++level) {
      gfx::SurfaceDesc desc;
      t->GetLevelDesc(level, desc);
      gfx::LockedRect locked;
      if (gfx::Failed(t->LockRect(level, locked, nullptr, 0))) return t;
      const uint32_t border = std::max(1u, 6u >> level);
      for (uint32_t y = 0; y < desc.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
        for (uint32_t x = 0; x < desc.width; ++x) {
          const bool edge = x < border || y < border || x + border >= desc.width || y + border >= desc.height;
          const uint32_t alpha = edge ? 40u + (x * 7 + y * 13) % 216u : middleAlpha;
          row[x] = alpha << 24 | ((x * 29) & 0xFF) << 16 | ((y * 53) & 0xFF) << 8 | ((x + y) * 17 & 0xFF);
        }
      }
      t->UnlockRect(level);
    }
    return t;
  }

  std::vector<uint32_t> Picture(const std::function<void()>& sprites) {
    bc->BeginScene();
    for (int i = 0; i < 30; ++i)
      gl.DrawSceneRect(i * 21, (i * 53) % 420, i * 21 + 17, (i * 53) % 420 + 90, (i % 4) * 0.3f, 0.5f,
                       1.0f - (i % 3) * 0.4f);
    sprites();
    bc->End3DScene(1);
    std::vector<uint32_t> out = kelvo_test::SurfacePixels(d, 0, 0, kHoleScreenW, kHoleScreenH);
    bc->EndScene();
    bc->Present();
    bc->FinishPresent();
    return out;
  }

  void DrawFrame(gfx::Texture* t, const TransparentArea& area, int32_t x, int32_t y, int32_t w, int32_t h,
                 float alpha) {
    SpriteRequest s;
    s.texture = t;
    s.x = x, s.y = y, s.width = w, s.height = h;
    s.positionInPixels = s.sizeInPixels = 1;
    s.source = gfx::Rect{0, 0, static_cast<int32_t>(kHoleTexW), static_cast<int32_t>(kHoleTexH)};
    s.textureWidth = kHoleTexW, s.textureHeight = kHoleTexH;
    s.alpha = alpha;
    s.states.z = 0;
    s.transparent = area;
    bc->DrawSprite(&s);
  }

  static size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, size_t& first) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
      if (a[i] != b[i] && n++ == 0) first = i;
    return n;
  }

  kelvo_test::GlRenderer gl;
  CBitmapControler* bc = nullptr;
  gfx::Device* d = nullptr;
  gfx::Texture* frame = nullptr;
};

TEST_F(SpriteHoleGl, TheMiddleIsFoundAtEachLevelWithItsMargin) {
  frame = MakeFrame(0);
  ASSERT_NE(frame, nullptr);
  const TransparentArea area = TransparentInside(frame);
  ASSERT_FALSE(area.Empty());
  EXPECT_EQ(area.width, kHoleTexW);
  EXPECT_EQ(area.height, kHoleTexH);
  // Level 0: texels 6 to 193 across, 6 to 57 down, less a texel and a half.
  EXPECT_FLOAT_EQ(area.upTo[0].left, 7.5f / kHoleTexW);
  EXPECT_FLOAT_EQ(area.upTo[0].right, 192.5f / kHoleTexW);
  EXPECT_FLOAT_EQ(area.upTo[0].top, 7.5f / kHoleTexH);
  EXPECT_FLOAT_EQ(area.upTo[0].bottom, 56.5f / kHoleTexH);
  // Level 2 (50 x 16, a border of 1) narrows the part to its own margin.
  EXPECT_FLOAT_EQ(area.upTo[2].left, 2.5f / 50.0f);
  EXPECT_FLOAT_EQ(area.upTo[2].top, 2.5f / 16.0f);
  // Level 4 (12 x 4) has no middle left: neither has any level after it.
  ASSERT_EQ(area.levels, 5u);
  EXPECT_TRUE(area.upTo[4].Empty());
  EXPECT_TRUE(area.UpToLevel(7).Empty());

  gfx::Texture* solid = MakeFrame(1);
  ASSERT_NE(solid, nullptr);
  EXPECT_TRUE(TransparentInside(solid).Empty());
  solid->Release();
  gfx::Texture* target = nullptr;
  ASSERT_TRUE(gfx::Succeeded(
      d->CreateTexture(64, 64, 1, gfx::kUsageRenderTarget, gfx::Format::A8R8G8B8, gfx::Pool::Default, &target)));
  EXPECT_TRUE(TransparentInside(target).Empty());
  target->Release();
  EXPECT_TRUE(TransparentInside(nullptr).Empty());
}

TEST_F(SpriteHoleGl, AroundTheMiddleThePictureIsTheOneDrawsPixelForPixel) {
  frame = MakeFrame(0);
  ASSERT_NE(frame, nullptr);
  const TransparentArea area = TransparentInside(frame);
  ASSERT_FALSE(area.Empty());
  struct Case {
    const char* what;
    int32_t x, y, w, h;
    float alpha;
  };
  const Case cases[] = {
      {"at 1:1", 20, 30, 200, 64, 1.0f},
      {"minified as the message frame (a mip level read)", 101, 157, 125, 40, 0.75f},
      {"minified to a third", 333, 41, 67, 21, 1.0f},
      {"magnified", 217, 263, 403, 131, 1.0f},
      {"stretched one way", 3, 400, 611, 75, 0.5f},
  };
  for (const Case& c : cases) {
    const std::vector<uint32_t> whole = Picture([&] { DrawFrame(frame, TransparentArea(), c.x, c.y, c.w, c.h, c.alpha); });
    const std::vector<uint32_t> around = Picture([&] { DrawFrame(frame, area, c.x, c.y, c.w, c.h, c.alpha); });
    ASSERT_EQ(whole.size(), static_cast<size_t>(kHoleScreenW * kHoleScreenH)) << c.what;
    size_t first = 0;
    const size_t n = Differing(whole, around, first);
    EXPECT_EQ(n, 0u) << c.what << ": first at (" << first % kHoleScreenW << ", " << first / kHoleScreenW << ") " << std::hex
                     << around[first] << " against " << whole[first];
  }
  uint32_t scissor = 1;
  d->GetRenderState(gfx::RenderState::ScissorTestEnable, scissor);
  EXPECT_EQ(scissor, 0u);
}

TEST_F(SpriteHoleGl, TheMiddlesPixelsAreLeftOut) {
  // The area of a frame with a transparent middle given for one whose
  // middle shows: the middle stays as the background had it.
  gfx::Texture* clear = MakeFrame(0);
  ASSERT_NE(clear, nullptr);
  const TransparentArea area = TransparentInside(clear);
  clear->Release();
  frame = MakeFrame(255);
  ASSERT_NE(frame, nullptr);
  const std::vector<uint32_t> background = Picture([] {});
  const std::vector<uint32_t> around = Picture([&] { DrawFrame(frame, area, 20, 30, 200, 64, 1.0f); });
  const std::vector<uint32_t> whole = Picture([&] { DrawFrame(frame, TransparentArea(), 20, 30, 200, 64, 1.0f); });
  ASSERT_EQ(around.size(), static_cast<size_t>(kHoleScreenW * kHoleScreenH));
  const size_t middle = static_cast<size_t>(62 * kHoleScreenW + 120);
  EXPECT_EQ(around[middle], background[middle]);
  EXPECT_NE(whole[middle], background[middle]);
  // The border is drawn as ever.
  const size_t corner = static_cast<size_t>(31 * kHoleScreenW + 21);
  EXPECT_EQ(around[corner], whole[corner]);
}

}  // namespace
