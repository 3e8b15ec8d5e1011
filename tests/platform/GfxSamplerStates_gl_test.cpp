// The sampler states a draw reads with, when draws before it on the same
// device used others: each draw of a sequence, where every step changes one
// state (filter, addressing, border colour, the first mip level, the level
// bias) or only the texture, gives the pixels a new device gives for that
// draw alone.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gfx/device.h"
#include "tests/support/GfxTestDevice.h"

namespace {

namespace v = gfx::value;
using gfx::SamplerState;
using kelvo_test::GfxTestDevice;

constexpr uint32_t kSize = 24;

struct TexVertex {
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};

struct Sampling {
  const char* what;
  int texture;  // 0: four by four texels; 1: the same size, with a second level
  uint32_t filter, mip, address, border;
  uint32_t maxMipLevel;
  float lodBias;
  bool differs = true;  // from the step before, in what it draws
  uint32_t addressV = 0;  // the rows' addressing where it is not `address`'s
};

// A 4 x 4 texture of distinct texels; the second one's level 1 is one colour.
gfx::Texture* MakeTexture(gfx::Device* d, int which) {
  gfx::Texture* t = nullptr;
  const uint32_t levels = which == 1 ? 2 : 1;
  EXPECT_EQ(d->CreateTexture(4, 4, levels, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, &t), gfx::kOk);
  if (!t) return nullptr;
  gfx::LockedRect lr;
  EXPECT_EQ(t->LockRect(0, lr, nullptr, 0), gfx::kOk);
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 4; ++x) {
      const uint32_t i = y * 4 + x + 1;
      const uint32_t texel = which == 1 ? 0xFF000000u | (i * 0x0F0000u) | (0xF0u - i * 0x0Fu)
                                        : 0xFF000000u | (i * 0x000F00u) | (i * 0x0Fu);
      std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch + x * 4, &texel, 4);
    }
  t->UnlockRect(0);
  if (levels == 2) {
    EXPECT_EQ(t->LockRect(1, lr, nullptr, 0), gfx::kOk);
    const uint32_t one = 0xFF20C060u;
    for (uint32_t y = 0; y < 2; ++y)
      for (uint32_t x = 0; x < 2; ++x) std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch + x * 4, &one, 4);
    t->UnlockRect(1);
  }
  return t;
}

// One draw with these states, texture coordinates -0.75 .. 1.75 over the
// whole target (the texture magnified, repeated or clamped at the edges),
// read back.
std::vector<uint32_t> Draw(gfx::Device* d, gfx::Texture* const textures[2], const Sampling& s) {
  d->SetRenderState(gfx::RenderState::Lighting, 0);
  d->SetRenderState(gfx::RenderState::ZEnable, 0);
  d->SetRenderState(gfx::RenderState::CullMode, v::kCullNone);
  d->SetTextureStageState(0, gfx::TextureStageState::ColorOp, v::kTopSelectArg1);
  d->SetTextureStageState(0, gfx::TextureStageState::ColorArg1, v::kTaTexture);
  d->SetTexture(0, textures[s.texture]);
  d->SetSamplerState(0, SamplerState::MagFilter, s.filter);
  d->SetSamplerState(0, SamplerState::MinFilter, s.filter);
  d->SetSamplerState(0, SamplerState::MipFilter, s.mip);
  d->SetSamplerState(0, SamplerState::AddressU, s.address);
  d->SetSamplerState(0, SamplerState::AddressV, s.addressV ? s.addressV : s.address);
  d->SetSamplerState(0, SamplerState::AddressW, s.address);
  d->SetSamplerState(0, SamplerState::BorderColor, s.border);
  d->SetSamplerState(0, SamplerState::MaxMipLevel, s.maxMipLevel);
  d->SetSamplerState(0, SamplerState::MipMapLodBias, gfx::FloatBits(s.lodBias));
  d->Clear(0, nullptr, gfx::kClearTarget, 0xFF000000u, 1.0f, 0);
  const float e = static_cast<float>(kSize);
  const TexVertex q[4] = {{0, 0, 0.5f, 1, 0xFFFFFFFFu, -0.75f, -0.75f},
                          {e, 0, 0.5f, 1, 0xFFFFFFFFu, 1.75f, -0.75f},
                          {0, e, 0.5f, 1, 0xFFFFFFFFu, -0.75f, 1.75f},
                          {e, e, 0.5f, 1, 0xFFFFFFFFu, 1.75f, 1.75f}};
  d->SetFVF(gfx::kFvfXyzRhw | gfx::kFvfDiffuse | gfx::FvfTex(1));
  EXPECT_EQ(d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(TexVertex)), gfx::kOk);
  return kelvo_test::SurfacePixels(d, 0, 0, kSize, kSize);
}

struct Textures {
  gfx::Texture* t[2] = {};
  explicit Textures(gfx::Device* d) {
    for (int i = 0; i < 2; ++i) t[i] = MakeTexture(d, i);
  }
  ~Textures() {
    for (gfx::Texture* x : t)
      if (x) x->Release();
  }
};

TEST(SamplerStatesGl, EachDrawReadsWithItsOwnStatesWhateverTheDrawsBeforeItUsed) {
  const uint32_t red = 0xFFFF0000u, blue = 0xFF0000FFu;
  // Each step changes one thing from the one before.
  const Sampling steps[] = {
      {"point, wrap", 0, v::kFilterPoint, v::kFilterNone, v::kAddressWrap, red, 0, 0.0f},
      {"linear", 0, v::kFilterLinear, v::kFilterNone, v::kAddressWrap, red, 0, 0.0f},
      {"the other texture", 1, v::kFilterLinear, v::kFilterNone, v::kAddressWrap, red, 0, 0.0f},
      {"clamp", 1, v::kFilterLinear, v::kFilterNone, v::kAddressClamp, red, 0, 0.0f},
      {"rows wrapped", 1, v::kFilterLinear, v::kFilterNone, v::kAddressClamp, red, 0, 0.0f, true, v::kAddressWrap},
      {"rows clamped", 1, v::kFilterLinear, v::kFilterNone, v::kAddressClamp, red, 0, 0.0f},
      {"point again", 1, v::kFilterPoint, v::kFilterNone, v::kAddressClamp, red, 0, 0.0f},
      {"border", 1, v::kFilterPoint, v::kFilterNone, v::kAddressBorder, red, 0, 0.0f},
      {"another border colour", 1, v::kFilterPoint, v::kFilterNone, v::kAddressBorder, blue, 0, 0.0f},
      {"mirror", 1, v::kFilterPoint, v::kFilterNone, v::kAddressMirror, blue, 0, 0.0f},
      // Magnified, the level filter alone changes nothing drawn.
      {"mip levels", 1, v::kFilterPoint, v::kFilterPoint, v::kAddressMirror, blue, 0, 0.0f, false},
      {"the first level 1", 1, v::kFilterPoint, v::kFilterPoint, v::kAddressMirror, blue, 1, 0.0f},
      {"level 0 again", 1, v::kFilterPoint, v::kFilterPoint, v::kAddressMirror, blue, 0, 0.0f},
      {"a level bias", 1, v::kFilterPoint, v::kFilterPoint, v::kAddressMirror, blue, 0, 4.0f},
      {"no bias", 1, v::kFilterPoint, v::kFilterPoint, v::kAddressMirror, blue, 0, 0.0f},
      {"the first texture", 0, v::kFilterPoint, v::kFilterPoint, v::kAddressMirror, blue, 0, 0.0f},
      {"as at the start", 0, v::kFilterPoint, v::kFilterNone, v::kAddressWrap, red, 0, 0.0f},
  };
  GfxTestDevice warm(kSize, kSize);
  ASSERT_TRUE(warm.ok());
  Textures warmTextures(warm.device());
  std::vector<std::vector<uint32_t>> drawn;
  for (const Sampling& s : steps) {
    drawn.push_back(Draw(warm.device(), warmTextures.t, s));
    // The other texture drawn between: a texture change with the same
    // states.
    Sampling other = s;
    other.texture = 1 - s.texture;
    Draw(warm.device(), warmTextures.t, other);
  }
  std::vector<uint32_t> first;
  for (size_t i = 0; i < std::size(steps); ++i) {
    GfxTestDevice cold(kSize, kSize);
    ASSERT_TRUE(cold.ok());
    Textures coldTextures(cold.device());
    const std::vector<uint32_t> alone = Draw(cold.device(), coldTextures.t, steps[i]);
    ASSERT_EQ(alone.size(), static_cast<size_t>(kSize * kSize));
    if (i == 0) first = alone;
    // Each step shows something the one before did not.
    if (i > 0 && steps[i].differs) {
      EXPECT_NE(drawn[i], drawn[i - 1]) << steps[i].what << " changed nothing drawn";
    }
    int wrong = 0;
    for (size_t p = 0; p < alone.size(); ++p)
      if (drawn[i][p] != alone[p] && ++wrong <= 3) {
        ADD_FAILURE() << steps[i].what << ", pixel " << p % kSize << ", " << p / kSize << ": " << std::hex
                      << drawn[i][p] << " instead of " << alone[p];
      }
    EXPECT_EQ(wrong, 0) << steps[i].what;
  }
  EXPECT_EQ(drawn.back(), first);
}

}  // namespace
