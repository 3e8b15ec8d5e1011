// How the GL device starts textures: a colour render target gets its
// storage when first used and must then be black whatever that use is; a
// picture made from an image is not cleared first, so every byte of it must
// come from the image (or be zero where the image is short).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "platform/d3dx/Image.h"
#include "platform/d3dx/TextureCreate.h"
#include "platform/gfx/device.h"
#include "tests/support/GfxTestDevice.h"

namespace {

using kelvo_test::ColorNear;
using kelvo_test::GfxTestDevice;

// Creates textures in two ways and checks their first contents: fresh render targets, each put to
// a different first use, and textures made from images whose data may be cut short. DrawTextured
// is the common way to see what the GPU samples, since it draws the texture over a white back
// buffer for a pixel to be read afterwards. Image textures are also locked, so the copy in memory
// and the one in GL are both compared. Targets and depth are bound again after each use, because
// the cases share one device.
constexpr uint32_t kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000;

// The field order must match the FVF given in DrawTextured: position with rhw, diffuse colour,
// then one pair of texture coordinates. That is 16 + 4 + 8 = 28 bytes, which is also the stride
// passed to the draw.
struct TexVertex {
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};

// Holds its own references to the back buffer and depth surface, so they can be bound again after
// a case has drawn elsewhere.
class GfxTextureStartGl : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(gpu.ok()) << "no OpenGL device";
    d = gpu.device();
    d->SetRenderState(gfx::RenderState::Lighting, 0);
    d->GetRenderTarget(0, &back);
    d->GetDepthStencilSurface(&depth);
  }
  void TearDown() override {
    if (back) back->Release();
    if (depth) depth->Release();
  }
  // The back buffer white, then `texture` drawn over its top-left 64 x 64.
  void DrawTextured(gfx::BaseTexture* texture) {
    d->SetRenderTarget(0, back);
    d->SetDepthStencilSurface(depth);
    // White makes a missing draw visible: a black result has to come from the texture.
    d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, kWhite, 1.0f, 0);
    d->SetTexture(0, texture);
    // Selecting the texture argument alone leaves the vertex colour out, so the sampled colour is
    // written as it is.
    d->SetTextureStageState(0, gfx::TextureStageState::ColorOp, gfx::value::kTopSelectArg1);
    d->SetTextureStageState(0, gfx::TextureStageState::ColorArg1, gfx::value::kTaTexture);
    TexVertex q[4] = {{0, 0, 0.5f, 1, kWhite, 0, 0}, {64, 0, 0.5f, 1, kWhite, 1, 0},
                      {0, 64, 0.5f, 1, kWhite, 0, 1}, {64, 64, 0.5f, 1, kWhite, 1, 1}};
    d->SetFVF(gfx::kFvfXyzRhw | gfx::kFvfDiffuse | gfx::FvfTex(1));
    d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(TexVertex));
    // The binding holds a reference, so it is cleared to let the caller's Release free the
    // texture.
    d->SetTexture(0, nullptr);
  }

  GfxTestDevice gpu;
  gfx::Device* d = nullptr;
  gfx::Surface* back = nullptr;
  gfx::Surface* depth = nullptr;
};

// Each first use of a fresh 16 x 16 target, and the colour it must show at
// (4, 4) of what it was read into.
TEST_F(GfxTextureStartGl, AFreshRenderTargetIsBlackWhateverItsFirstUse) {
  struct Case {
    const char* use;
    std::function<uint32_t(GfxTextureStartGl&, gfx::Texture*, gfx::Surface*)> read;
  };
  const Case cases[] = {
      {"sampled", [](GfxTextureStartGl& t, gfx::Texture* rt, gfx::Surface*) {
         t.DrawTextured(rt);
         // The 16 texels are stretched over 64 pixels, four to a texel, so pixel (8, 8) lies well
         // inside the quad.
         return t.gpu.Pixel(8, 8) & 0x00FFFFFF;
       }},
      {"read into memory", [](GfxTextureStartGl& t, gfx::Texture*, gfx::Surface* s) {
         gfx::Surface* plain = nullptr;
         EXPECT_EQ(t.d->CreateOffscreenPlainSurface(16, 16, gfx::Format::A8R8G8B8, gfx::Pool::SystemMem, &plain),
                   gfx::kOk);
         // The destination has the target's size and format, as this copy needs.
         EXPECT_EQ(t.d->GetRenderTargetData(s, plain), gfx::kOk);
         const uint32_t c = t.gpu.Pixel(4, 4, plain);
         plain->Release();
         return c;
       }},
      {"copied to the back buffer", [](GfxTextureStartGl& t, gfx::Texture*, gfx::Surface* s) {
         t.d->SetRenderTarget(0, t.back);
         // As in DrawTextured, white shows up a copy that wrote nothing.
         t.d->Clear(0, nullptr, gfx::kClearTarget, kWhite, 1.0f, 0);
         const gfx::Rect to{0, 0, 16, 16};
         EXPECT_EQ(t.d->StretchRect(s, nullptr, t.back, &to, gfx::value::kFilterNone), gfx::kOk);
         return t.gpu.Pixel(4, 4) & 0x00FFFFFF;
       }},
      {"drawn into beside the point", [](GfxTextureStartGl& t, gfx::Texture*, gfx::Surface* s) {
         t.d->SetRenderTarget(0, s);
         t.d->SetDepthStencilSurface(nullptr);
         const gfx::Rect right{8, 0, 16, 16};
         // Only columns 8 to 15 are cleared to red. The read at (12, 4) proves that the clear
         // worked, and (4, 4) lies in the half nobody wrote, which must still be black.
         t.d->Clear(1, &right, gfx::kClearTarget, kRed, 1.0f, 0);
         EXPECT_TRUE(ColorNear(t.gpu.Pixel(12, 4, s), kRed));
         return t.gpu.Pixel(4, 4, s);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.use);
    gfx::Texture* rt = nullptr;
    ASSERT_EQ(d->CreateTexture(16, 16, 1, gfx::kUsageRenderTarget, gfx::Format::A8R8G8B8, gfx::Pool::Default, &rt),
              gfx::kOk);
    gfx::Surface* surface = nullptr;
    ASSERT_EQ(rt->GetSurfaceLevel(0, &surface), gfx::kOk);
    const uint32_t seen = c.read(*this, rt, surface);
    EXPECT_TRUE(ColorNear(seen, 0x00000000)) << std::hex << seen;
    // A case may leave the target bound; binding the back buffer again lets go of it before it is
    // released.
    d->SetRenderTarget(0, back);
    d->SetDepthStencilSurface(depth);
    surface->Release();
    rt->Release();
  }
}

// A 4 x 4 picture with two levels; level 0 given `rows` rows of data.
d3dx::Image Picture(uint32_t rows) {
  d3dx::Image image;
  image.format = gfx::Format::A8R8G8B8;
  for (uint32_t side : {4u, 2u}) {
    d3dx::ImageLevel level;
    level.width = level.height = side;
    level.pitch = side * 4;
    for (uint32_t i = 0; i < side * side; ++i) {
      // Each texel names its level and place: texel 5 of the 4 x 4 level is 0xFF040006. None is
      // zero, so picture data can't be mistaken for the zero fill.
      const uint32_t c = 0xFF000000u | (side << 16) | (i + 1);
      const auto* b = reinterpret_cast<const uint8_t*>(&c);
      level.bytes.insert(level.bytes.end(), b, b + 4);
    }
    image.levels.push_back(level);
  }
  // A row is 4 * 4 = 16 bytes, so two rows leave 32 of 64. Width, height and pitch still describe
  // the full level, which is what makes the image short.
  image.levels[0].bytes.resize(size_t(rows) * 16);
  return image;
}

TEST_F(GfxTextureStartGl, APictureFromAnImageHoldsTheImageAndZeroWhereTheImageIsShort) {
  for (uint32_t rows : {4u, 2u, 0u}) {
    SCOPED_TRACE(rows);
    const d3dx::Image image = Picture(rows);
    gfx::Texture* t = nullptr;
    ASSERT_EQ(d3dx::CreateTextureFromImage(d, image, 0, gfx::Pool::Managed, &t), gfx::kOk);
    ASSERT_EQ(t->GetLevelCount(), 2u);
    for (uint32_t l = 0; l < 2; ++l) {
      SCOPED_TRACE(l);
      const d3dx::ImageLevel& level = image.levels[l];
      // Starts as zeros at full size and takes whatever bytes the image has: with two rows, 32
      // bytes of picture are followed by 32 zeros.
      std::vector<uint8_t> want(size_t(level.height) * level.pitch, 0);
      std::memcpy(want.data(), level.bytes.data(), level.bytes.size());
      // The kept copy...
      gfx::LockedRect lr;
      ASSERT_EQ(t->LockRect(l, lr, nullptr, gfx::kLockReadOnly), gfx::kOk);
      // Compared row by row because the lock's pitch may be larger than the image's.
      for (uint32_t y = 0; y < level.height; ++y)
        EXPECT_EQ(std::memcmp(static_cast<const uint8_t*>(lr.bits) + y * lr.pitch, want.data() + y * level.pitch,
                              level.pitch),
                  0)
            << "row " << y;
      t->UnlockRect(l);
    }
    // ...and what GL samples agree (level 0 drawn 1:16, a texel per 16 px).
    d->SetSamplerState(0, gfx::SamplerState::MinFilter, gfx::value::kFilterPoint);
    // Point sampling without a level filter makes each pixel show one texel of level 0, with no
    // blending between neighbours.
    d->SetSamplerState(0, gfx::SamplerState::MagFilter, gfx::value::kFilterPoint);
    d->SetSamplerState(0, gfx::SamplerState::MipFilter, gfx::value::kFilterNone);
    DrawTextured(t);
    for (uint32_t y = 0; y < 4; ++y) {
      // Column 1 is checked, whose texel index is y * 4 + 1 and whose low byte is one more: row 1
      // gives 0x040006. Rows the image lacks must be 0.
      const uint32_t want = y < rows ? ((4u << 16) | (y * 4 + 2)) : 0u;
      // Texels are 16 pixels wide, so x = 24 is the middle of column 1, and y = 40 the middle of
      // row 2.
      const uint32_t seen = gpu.Pixel(16 + 8, int(y) * 16 + 8) & 0x00FFFFFF;
      EXPECT_TRUE(ColorNear(seen, want)) << "row " << y << ": " << std::hex << seen;
    }
    t->Release();
  }
}

}  // namespace
