// The device's upload ring: where blocks land in it, and draws from memory
// that go round it several times (vertices, indices and the fixed-function
// block each in their own ring) still draw what each was given.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/gl/StreamRing.h"
#include "tests/support/GfxTestDevice.h"

namespace {

using kelvo_test::GfxTestDevice;

TEST(UploadRingGl, BlocksAreAlignedWrapToTheStartAndGrowTheRingWhenLarge) {
  GfxTestDevice gpu;  // a current context
  ASSERT_TRUE(gpu.ok());
  gfx::gl::StreamRing ring;
  ASSERT_TRUE(ring.Create(GL_ARRAY_BUFFER, 4096, 256));
  EXPECT_EQ(ring.size(), 4096u);
  std::vector<uint8_t> block(3000, 7);
  EXPECT_EQ(ring.Write(block.data(), 100), 0u);
  EXPECT_EQ(ring.Write(block.data(), 100), 256u);  // aligned
  EXPECT_EQ(ring.Write(block.data(), 1000), 512u);
  EXPECT_EQ(ring.Write(block.data(), 1000), 1536u);
  EXPECT_EQ(ring.Write(block.data(), 1000), 2560u);
  EXPECT_EQ(ring.Write(block.data(), 1000), 0u);  // 3584 + 1000 would not fit
  const GLuint before = ring.buffer();
  EXPECT_EQ(ring.Write(block.data(), 3000), 0u);  // more than half: a new, larger ring
  EXPECT_GE(ring.size(), 6000u);
  EXPECT_NE(ring.buffer(), before);
  EXPECT_EQ(ring.Write(nullptr, 0), 3072u);
}

TEST(UploadRingGl, ARingWithALimitGrowsOnlyUpToItAndKeepsEveryBlockInside) {
  GfxTestDevice gpu;
  ASSERT_TRUE(gpu.ok());
  gfx::gl::StreamRing ring;
  ASSERT_TRUE(ring.Create(GL_ARRAY_BUFFER, 4096, 16, 16384));
  EXPECT_EQ(ring.size(), 4096u);  // the limit is not taken up front
  std::vector<uint8_t> block(1000, 3);
  for (int i = 0; i < 400; ++i) {
    const uint32_t at = ring.Write(block.data(), 1000);
    ASSERT_LE(at + 1000, ring.size());
    ASSERT_LE(ring.size(), 16384u);
    ASSERT_EQ(at % 16, 0u);
  }
  // A block above half the limit still gets a ring of its own size.
  std::vector<uint8_t> large(20000, 5);
  EXPECT_EQ(ring.Write(large.data(), 20000), 0u);
  EXPECT_GE(ring.size(), 40000u);
}

struct PlainVertex {
  float x, y, z, rhw;
  uint32_t color;
};

uint32_t ColorOf(uint32_t i) { return 0xFF000000u | ((i * 2654435761u) >> 8); }

TEST(UploadRingGl, DrawsFromMemoryKeepTheirDataOverSeveralLapsOfTheRings) {
  GfxTestDevice gpu(64, 64);
  ASSERT_TRUE(gpu.ok());
  gfx::Device* d = gpu.device();
  d->SetRenderState(gfx::RenderState::Lighting, 0);
  d->SetRenderState(gfx::RenderState::ZEnable, 0);
  d->SetFVF(gfx::kFvfXyzRhw | gfx::kFvfDiffuse);
  d->Clear(0, nullptr, gfx::kClearTarget, 0xFF000000u, 1.0f, 0);
  // One pixel per draw, every pixel drawn many times over; the rings grow
  // to their limits when draws still read them, and the vertex ring (8 MB)
  // goes round twice, the index ring (2 MB) and the fixed block's ring
  // (16 MB, one block per draw here) more often.
  constexpr uint32_t kDraws = 220000;
  const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
  for (uint32_t i = 0; i < kDraws; ++i) {
    const float x = static_cast<float>(i % 64), y = static_cast<float>((i / 64) % 64);
    const uint32_t c = ColorOf(i);
    const PlainVertex q[4] = {{x, y, 0.5f, 1, c}, {x + 1, y, 0.5f, 1, c}, {x, y + 1, 0.5f, 1, c},
                              {x + 1, y + 1, 0.5f, 1, c}};
    // A state that the fixed block holds, so each draw writes a new block.
    d->SetRenderState(gfx::RenderState::TextureFactor, i);
    if (i % 2) {
      ASSERT_EQ(d->DrawIndexedPrimitiveUP(gfx::PrimitiveType::TriangleList, 0, 4, 2, indices,
                                          gfx::IndexFormat::Index16, q, sizeof(PlainVertex)),
                gfx::kOk);
    } else {
      ASSERT_EQ(d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(PlainVertex)), gfx::kOk);
    }
  }
  gfx::Surface* back = nullptr;
  ASSERT_EQ(d->GetBackBuffer(0, 0, &back), gfx::kOk);
  gfx::LockedRect locked;
  ASSERT_EQ(back->LockRect(locked, nullptr, gfx::kLockReadOnly), gfx::kOk);
  int wrong = 0;
  for (uint32_t p = 0; p < 64 * 64; ++p) {
    // The last draw of each pixel.
    uint32_t last = kDraws - 1 - ((kDraws - 1 - p) % 4096);
    uint32_t got = 0;
    std::memcpy(&got, static_cast<const uint8_t*>(locked.bits) + (p / 64) * locked.pitch + (p % 64) * 4, 4);
    if ((got & 0xFFFFFF) != (ColorOf(last) & 0xFFFFFF) && ++wrong <= 5)
      ADD_FAILURE() << "pixel " << p << ": " << std::hex << got << " instead of " << ColorOf(last);
  }
  back->UnlockRect();
  back->Release();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
