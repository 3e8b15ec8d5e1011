// The device's upload ring: where blocks land in it, draws from memory
// that go round it several times (vertices, indices and the fixed-function
// block each in their own ring) still draw what each was given, and draws
// from memory between draws from buffers read their own vertices.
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

TEST(UploadRingGl, BlocksOfAStrideStartAtWholeStridesAndANewStorageIsANewGeneration) {
  GfxTestDevice gpu;
  ASSERT_TRUE(gpu.ok());
  gfx::gl::StreamRing ring;
  ASSERT_TRUE(ring.Create(GL_ARRAY_BUFFER, 4096, 16));
  const uint32_t first = ring.generation();
  std::vector<uint8_t> block(3000, 9);
  EXPECT_EQ(ring.Write(block.data(), 100, 56), 0u);
  EXPECT_EQ(ring.Write(block.data(), 100, 56), 112u);  // 100 rounded up to two strides
  EXPECT_EQ(ring.Write(block.data(), 10, 20), 220u);
  EXPECT_EQ(ring.Write(block.data(), 10), 240u);  // the ring's own alignment
  for (int i = 0; i < 20; ++i) {
    const uint32_t at = ring.Write(block.data(), 1000, 56);
    ASSERT_EQ(at % 56, 0u);
    ASSERT_LE(at + 1000, ring.size());
  }
  EXPECT_EQ(ring.generation(), first);  // gone round, in the same storage
  ring.Write(block.data(), 3000, 56);  // more than half: a new ring
  EXPECT_NE(ring.generation(), first);
}

// A fence makes the driver start drawing the frame's scene at once, so the
// first segment a frame leaves is fenced at the frame's end; one it comes
// back to in the same frame is fenced (and waited on) then, and the ones
// after the first as they are left.
TEST(UploadRingGl, TheFirstSegmentLeftInAFrameIsFencedAtTheFramesEnd) {
  GfxTestDevice gpu;
  ASSERT_TRUE(gpu.ok());
  gfx::gl::StreamRing ring;
  ASSERT_TRUE(ring.Create(GL_ARRAY_BUFFER, 4096, 16));  // segments of 1024 bytes
  std::vector<uint8_t> block(1024, 1);
  EXPECT_EQ(ring.Write(block.data(), 1024), 0u);
  EXPECT_EQ(ring.Write(block.data(), 1024), 1024u);  // into the second segment
  EXPECT_EQ(ring.fencesMade(), 0u);
  ring.EndFrame();
  EXPECT_EQ(ring.fencesMade(), 1u);
  ring.EndFrame();  // nothing left since
  EXPECT_EQ(ring.fencesMade(), 1u);
  // Two segments left in one frame: the second is fenced as it is left.
  EXPECT_EQ(ring.Write(block.data(), 1024), 2048u);
  EXPECT_EQ(ring.Write(block.data(), 1024), 3072u);
  EXPECT_EQ(ring.fencesMade(), 2u);
  ring.EndFrame();
  EXPECT_EQ(ring.fencesMade(), 3u);
  // Round the ring within one frame, back to the segment it left first
  // without a fence: at its limit it fences that segment and waits.
  gfx::gl::StreamRing tight;
  ASSERT_TRUE(tight.Create(GL_ARRAY_BUFFER, 4096, 16, 4096));  // at its limit
  for (int i = 0; i < 5; ++i) EXPECT_EQ(tight.Write(block.data(), 1024), static_cast<uint32_t>(i % 4) * 1024u);
  EXPECT_EQ(tight.size(), 4096u);
  EXPECT_GE(tight.fencesMade(), 4u);  // the first one too, as it was entered again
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

// A pre-transformed vertex padded to a stride of its own.
struct PaddedVertex {
  float x, y, z, rhw;
  uint32_t color;
  uint32_t pad[2];
};

template <class V>
void Quad(V (&q)[4], float x, float y, uint32_t c) {
  const float xs[4] = {x, x + 1, x, x + 1}, ys[4] = {y, y, y + 1, y + 1};
  for (int k = 0; k < 4; ++k) {
    q[k] = V{};
    q[k].x = xs[k], q[k].y = ys[k], q[k].z = 0.5f, q[k].rhw = 1.0f, q[k].color = c;
  }
}

// Unlit quads of pre-transformed vertices, without depth or culling, on a
// black target.
void PlainQuadStates(gfx::Device* d) {
  d->SetRenderState(gfx::RenderState::Lighting, 0);
  d->SetRenderState(gfx::RenderState::ZEnable, 0);
  d->SetRenderState(gfx::RenderState::CullMode, gfx::value::kCullNone);
  d->Clear(0, nullptr, gfx::kClearTarget, 0xFF000000u, 1.0f, 0);
}

// Draws from memory keep the vertex ring bound between them: one after a
// draw from a vertex buffer, or of another stride, binds it again.
TEST(UploadRingGl, DrawsFromMemoryAndFromBuffersInTurnEachReadTheirOwnVertices) {
  GfxTestDevice gpu(16, 16);
  ASSERT_TRUE(gpu.ok());
  gfx::Device* d = gpu.device();
  PlainQuadStates(d);
  d->SetFVF(gfx::kFvfXyzRhw | gfx::kFvfDiffuse);
  // A vertex buffer of one quad, drawn at pixel 15, 15 in white.
  gfx::VertexBuffer* buffer = nullptr;
  ASSERT_EQ(d->CreateVertexBuffer(4 * sizeof(PlainVertex), 0, gfx::kFvfXyzRhw | gfx::kFvfDiffuse,
                                  gfx::Pool::Managed, &buffer),
            gfx::kOk);
  PlainVertex fixed[4];
  Quad(fixed, 15, 15, 0xFFFFFFFFu);
  void* into = nullptr;
  ASSERT_EQ(buffer->Lock(0, 0, &into, 0), gfx::kOk);
  std::memcpy(into, fixed, sizeof fixed);
  buffer->Unlock();

  const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
  // Pixel i of the first rows: draw i, of the kind i % 5 names.
  constexpr int kDraws = 60;
  for (int i = 0; i < kDraws; ++i) {
    const float x = static_cast<float>(i % 16), y = static_cast<float>(i / 16);
    const uint32_t c = ColorOf(static_cast<uint32_t>(i) + 1);
    PlainVertex plain[4];
    PaddedVertex padded[4];
    Quad(plain, x, y, c);
    Quad(padded, x, y, c);
    switch (i % 5) {
      case 0:
        ASSERT_EQ(d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, plain, sizeof(PlainVertex)), gfx::kOk);
        break;
      case 1:
        ASSERT_EQ(d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, padded, sizeof(PaddedVertex)), gfx::kOk);
        break;
      case 2:
        ASSERT_EQ(d->DrawIndexedPrimitiveUP(gfx::PrimitiveType::TriangleList, 0, 4, 2, indices,
                                            gfx::IndexFormat::Index16, padded, sizeof(PaddedVertex)),
                  gfx::kOk);
        break;
      case 3: {
        // From memory, from the buffer, and from memory again at the same
        // stride: the last one is what the pixel shows.
        PlainVertex before[4];
        Quad(before, x, y, 0xFF0000FFu);
        ASSERT_EQ(d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, before, sizeof(PlainVertex)), gfx::kOk);
        ASSERT_EQ(d->SetStreamSource(0, buffer, 0, sizeof(PlainVertex)), gfx::kOk);
        ASSERT_EQ(d->DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 0, 2), gfx::kOk);
        ASSERT_EQ(d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, plain, sizeof(PlainVertex)), gfx::kOk);
        break;
      }
      default:
        ASSERT_EQ(d->DrawIndexedPrimitiveUP(gfx::PrimitiveType::TriangleList, 0, 4, 2, indices,
                                            gfx::IndexFormat::Index16, plain, sizeof(PlainVertex)),
                  gfx::kOk);
        break;
    }
  }
  buffer->Release();
  const std::vector<uint32_t> pixels = kelvo_test::SurfacePixels(d, 0, 0, 16, 16);
  ASSERT_EQ(pixels.size(), 256u);
  for (int p = 0; p < 256; ++p) {
    const uint32_t want = p < kDraws ? ColorOf(static_cast<uint32_t>(p) + 1) : p == 255 ? 0xFFFFFFFFu : 0xFF000000u;
    EXPECT_EQ(pixels[p] & 0xFFFFFF, want & 0xFFFFFF) << "pixel " << p;
  }
}

// A pre-transformed vertex with its colour first, at other offsets than
// PlainVertex's.
struct ColourFirstVertex {
  uint32_t color;
  float x, y, z, rhw;
};

// Declarations drawn in turn set the attribute formats where they differ:
// the same usages at other offsets, a colour only one of them has (the
// other reads the default white), and a stream of another stride.
TEST(UploadRingGl, DeclarationsDrawnInTurnEachReadTheirOwnLayout) {
  GfxTestDevice gpu(16, 16);
  ASSERT_TRUE(gpu.ok());
  gfx::Device* d = gpu.device();
  PlainQuadStates(d);
  using gfx::DeclType;
  using gfx::DeclUsage;
  const gfx::VertexElement plain[] = {{0, 0, DeclType::Float4, 0, DeclUsage::PositionT, 0},
                                      {0, 16, DeclType::Color, 0, DeclUsage::Color, 0},
                                      gfx::kDeclEnd};
  const gfx::VertexElement colourFirst[] = {{0, 4, DeclType::Float4, 0, DeclUsage::PositionT, 0},
                                            {0, 0, DeclType::Color, 0, DeclUsage::Color, 0},
                                            gfx::kDeclEnd};
  const gfx::VertexElement positionOnly[] = {{0, 0, DeclType::Float4, 0, DeclUsage::PositionT, 0}, gfx::kDeclEnd};
  gfx::VertexDeclaration* declarations[3] = {};
  ASSERT_EQ(d->CreateVertexDeclaration(plain, &declarations[0]), gfx::kOk);
  ASSERT_EQ(d->CreateVertexDeclaration(colourFirst, &declarations[1]), gfx::kOk);
  ASSERT_EQ(d->CreateVertexDeclaration(positionOnly, &declarations[2]), gfx::kOk);
  constexpr int kDraws = 48;
  std::vector<uint32_t> want(256, 0xFF000000u);
  for (int i = 0; i < kDraws; ++i) {
    const float x = static_cast<float>(i % 16), y = static_cast<float>(i / 16);
    const uint32_t c = ColorOf(static_cast<uint32_t>(i) + 7);
    ASSERT_EQ(d->SetVertexDeclaration(declarations[i % 3]), gfx::kOk);
    PlainVertex q[4];
    Quad(q, x, y, c);
    if (i % 3 == 1) {
      ColourFirstVertex r[4];
      for (int k = 0; k < 4; ++k) r[k] = {q[k].color, q[k].x, q[k].y, q[k].z, q[k].rhw};
      ASSERT_EQ(d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, r, sizeof(ColourFirstVertex)), gfx::kOk);
    } else if (i % 3 == 2) {
      PaddedVertex p[4];
      Quad(p, x, y, c);
      ASSERT_EQ(d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, p, sizeof(PaddedVertex)), gfx::kOk);
    } else {
      ASSERT_EQ(d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(PlainVertex)), gfx::kOk);
    }
    want[static_cast<size_t>(i)] = i % 3 == 2 ? 0xFFFFFFFFu : c;
  }
  d->SetVertexDeclaration(nullptr);
  for (gfx::VertexDeclaration* v : declarations) v->Release();
  const std::vector<uint32_t> pixels = kelvo_test::SurfacePixels(d, 0, 0, 16, 16);
  ASSERT_EQ(pixels.size(), 256u);
  for (int p = 0; p < 256; ++p) EXPECT_EQ(pixels[p] & 0xFFFFFF, want[p] & 0xFFFFFF) << "pixel " << p;
}

}  // namespace
