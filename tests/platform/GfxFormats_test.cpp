// Vertex format codes, format sizes and the lock rules of level memory.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/FormatInfo.h"
#include "platform/gfx/LevelMemory.h"
#include "platform/gfx/VertexFormat.h"

namespace {

using gfx::DeclType;
using gfx::DeclUsage;

// Walks a table of codes and compares the expanded declaration with the expected usages and byte
// offsets, and its stride with the expected size. For 0x152 the position takes 12 bytes, the
// normal 12, the colour 4 and one two-float texture set 8, which gives 36.
TEST(GfxVertexFormat, CodesTurnIntoDeclarations) {
  struct Case {
    uint32_t fvf;
    uint32_t size;
    std::vector<std::pair<DeclUsage, uint16_t>> elements;  // usage and offset
  } cases[] = {
      {0x152, 36, {{DeclUsage::Position, 0}, {DeclUsage::Normal, 12}, {DeclUsage::Color, 24}, {DeclUsage::TexCoord, 28}}},
      {0x1C2, 28, {{DeclUsage::Position, 0}, {DeclUsage::Color, 12}, {DeclUsage::Color, 16}, {DeclUsage::TexCoord, 20}}},
      {0x444, 52, {{DeclUsage::PositionT, 0}, {DeclUsage::Color, 16}, {DeclUsage::TexCoord, 20},
                   {DeclUsage::TexCoord, 28}, {DeclUsage::TexCoord, 36}, {DeclUsage::TexCoord, 44}}},
      {0x4C4, 56, {{DeclUsage::PositionT, 0}, {DeclUsage::Color, 16}, {DeclUsage::Color, 20},
                   {DeclUsage::TexCoord, 24}, {DeclUsage::TexCoord, 32}, {DeclUsage::TexCoord, 40},
                   {DeclUsage::TexCoord, 48}}},
      // Three-float texture set 0, then blend weights with indices in the
      // last beta.
      {gfx::kFvfXyz | gfx::FvfTex(1) | gfx::FvfTexCoordSize3(0), 24, {{DeclUsage::Position, 0}, {DeclUsage::TexCoord, 12}}},
      {gfx::kFvfXyzB3 | gfx::kFvfLastBetaUByte4, 24,
       {{DeclUsage::Position, 0}, {DeclUsage::BlendWeight, 12}, {DeclUsage::BlendIndices, 20}}},
  };
  for (const Case& c : cases) {
    std::vector<gfx::VertexElement> decl;
    ASSERT_TRUE(gfx::FvfToDeclaration(c.fvf, decl)) << std::hex << c.fvf;
    EXPECT_EQ(gfx::FvfVertexSize(c.fvf), c.size) << std::hex << c.fvf;
    // The length leaves out the end marker. A mismatch stops the test here, before the loop below
    // indexes decl by the expected count.
    ASSERT_EQ(gfx::DeclarationLength(decl.data()), c.elements.size()) << std::hex << c.fvf;
    for (size_t i = 0; i < c.elements.size(); ++i) {
      EXPECT_EQ(decl[i].usage, c.elements[i].first) << std::hex << c.fvf << " element " << i;
      EXPECT_EQ(decl[i].offset, c.elements[i].second) << std::hex << c.fvf << " element " << i;
    }
    // The end marker must be the vector's last entry, since decl.data() is handed on without a
    // count.
    EXPECT_TRUE(gfx::IsDeclEnd(decl.back()));
  }
}

// A code is refused as a whole: one unknown bit or a ninth texture set fails it even with a valid
// position.
TEST(GfxVertexFormat, CodesWithoutPositionOrWithUnknownBitsAreRefused) {
  std::vector<gfx::VertexElement> decl;
  EXPECT_FALSE(gfx::FvfToDeclaration(0, decl));
  EXPECT_FALSE(gfx::FvfToDeclaration(gfx::kFvfDiffuse, decl));
  EXPECT_FALSE(gfx::FvfToDeclaration(gfx::kFvfXyz | 0x0001, decl));
  EXPECT_FALSE(gfx::FvfToDeclaration(gfx::kFvfXyz | gfx::FvfTex(9), decl));
  // The size function has no separate failure result, so 0 stands for a refused code.
  EXPECT_EQ(gfx::FvfVertexSize(0x40), 0u);
}

TEST(GfxFormats, PitchesAndTheNumbersStoredInFiles) {
  EXPECT_EQ(static_cast<uint32_t>(gfx::Format::A8R8G8B8), 21u);
  EXPECT_EQ(static_cast<uint32_t>(gfx::Format::X8R8G8B8), 22u);
  EXPECT_EQ(static_cast<uint32_t>(gfx::Format::R5G6B5), 23u);
  // The letters D, X, T, 3 as bytes, lowest first.
  EXPECT_EQ(static_cast<uint32_t>(gfx::Format::DXT3), 0x33545844u);
  EXPECT_EQ(gfx::FormatPitch(gfx::Format::A8R8G8B8, 10), 40u);
  EXPECT_EQ(gfx::FormatPitch(gfx::Format::R5G6B5, 10), 20u);
  EXPECT_EQ(gfx::FormatPitch(gfx::Format::DXT1, 10), 24u);  // three blocks of 8 bytes
  // Ten pixel rows round up to three rows of 4x4 blocks.
  EXPECT_EQ(gfx::FormatRows(gfx::Format::DXT5, 10), 3u);
  EXPECT_EQ(gfx::FormatLevelSize(gfx::Format::DXT5, 4, 4), 16u);
  // The longer side decides: 256 halves eight times to reach 1, so nine levels with the first.
  EXPECT_EQ(gfx::FullMipCount(256, 64), 9u);
  EXPECT_EQ(gfx::FullMipCount(1, 1), 1u);
  EXPECT_TRUE(gfx::IsDepthFormat(gfx::Format::D24S8));
  EXPECT_FALSE(gfx::IsDepthFormat(gfx::Format::A8));
  EXPECT_EQ(gfx::FindFormat(static_cast<gfx::Format>(99)), nullptr);
}

TEST(GfxLevelMemory, LocksAreSingleAndInside) {
  gfx::LevelMemory m;
  EXPECT_FALSE(m.Allocate(static_cast<gfx::Format>(99), 4, 4));
  EXPECT_FALSE(m.Allocate(gfx::Format::A8R8G8B8, 0, 4));
  ASSERT_TRUE(m.Allocate(gfx::Format::A8R8G8B8, 8, 4));
  gfx::LockedRect lr;
  gfx::Rect r{2, 1, 4, 3};
  ASSERT_EQ(m.Lock(lr, &r, 0), gfx::kOk);
  EXPECT_EQ(lr.pitch, 32);
  // Row 1 at 32 bytes a row, plus two pixels of 4 bytes.
  EXPECT_EQ(static_cast<uint8_t*>(lr.bits) - m.data(), 32 + 8);
  gfx::LockedRect again;
  EXPECT_EQ(m.Lock(again, nullptr, 0), gfx::kInvalidCall);
  EXPECT_EQ(m.Unlock(), gfx::kOk);
  EXPECT_EQ(m.Unlock(), gfx::kInvalidCall);
  // Past the right edge of 8, left of the level, and empty in width. The level is unlocked here,
  // so each refusal comes from the rectangle.
  for (gfx::Rect bad : {gfx::Rect{0, 0, 9, 4}, gfx::Rect{-1, 0, 2, 2}, gfx::Rect{3, 3, 3, 4}})
    EXPECT_EQ(m.Lock(lr, &bad, 0), gfx::kInvalidCall);
  // Compressed levels lock whole blocks.
  ASSERT_TRUE(m.Allocate(gfx::Format::DXT1, 8, 8));
  gfx::Rect block{4, 4, 8, 8}, inside{2, 0, 4, 4};
  ASSERT_EQ(m.Lock(lr, &block, 0), gfx::kOk);
  // The second block row starts at 16 (two 8-byte blocks a row), and the second block in it 8
  // further.
  EXPECT_EQ(static_cast<uint8_t*>(lr.bits) - m.data(), 16 + 8);
  // Without this the next lock would be refused for being a second one, whatever its rectangle.
  m.Unlock();
  // Left edge 2 falls within a block.
  EXPECT_EQ(m.Lock(lr, &inside, 0), gfx::kInvalidCall);
}

}  // namespace
