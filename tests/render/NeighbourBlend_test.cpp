// The blend of a texel with its neighbours at 2/256 that the final picture
// gives drawn 1:1: a byte moves only across an edge of 64 steps or more,
// rounded as the driver rounds, towards the neighbour on either side; the
// rows read the next column and row, and the rows' pitches are kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/NeighbourBlend.h"

namespace {

using neighbour_blend::Blend;
using neighbour_blend::Step;

TEST(NeighbourBlend, AStepMovesOnlyAcrossAStrongEdgeRoundedToTheNearest) {
  struct Case {
    int a, b, expected;
  } cases[] = {
      {0, 0, 0},       {255, 255, 255}, {100, 163, 100}, {100, 164, 101},
      {0, 191, 1},     {0, 192, 2},     {0, 255, 2},     {255, 0, 253},    {164, 100, 164},
      {165, 100, 164}, {192, 0, 191},   {193, 0, 191},   {1, 0, 1},        {0, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Step(static_cast<uint8_t>(c.a), static_cast<uint8_t>(c.b)), c.expected) << c.a << " towards " << c.b;
}

// Every byte of a picture of varied bytes, beside the blend written out
// byte by byte: the wide rows and the narrow tail agree, the source's and
// the destination's pitches are their own.
TEST(NeighbourBlend, EveryByteIsTheBlendOfItsFourTexels) {
  for (const int width : {1, 3, 4, 5, 17, 640}) {
    const int height = 5;
    const size_t sourcePitch = static_cast<size_t>(width + 3) * 4, destinationPitch = static_cast<size_t>(width) * 4 + 8;
    std::vector<uint8_t> source(sourcePitch * (height + 1));
    uint32_t seed = 12345;
    for (uint8_t& b : source) {
      seed = seed * 1664525u + 1013904223u;
      // Flat runs and strong edges both.
      b = static_cast<uint8_t>((seed >> 24) < 96 ? 200 : seed >> 16);
    }
    std::vector<uint8_t> out(destinationPitch * height, 0xCD);
    Blend(source.data(), sourcePitch, width, height, out.data(), destinationPitch);
    for (int y = 0; y < height; ++y) {
      for (int i = 0; i < width * 4; ++i) {
        auto at = [&](int row, int byte) { return source[static_cast<size_t>(row) * sourcePitch + byte]; };
        const uint8_t above = Step(at(y, i), at(y, i + 4)), below = Step(at(y + 1, i), at(y + 1, i + 4));
        ASSERT_EQ(out[static_cast<size_t>(y) * destinationPitch + i], Step(above, below))
            << "width " << width << " at byte " << i << " of row " << y;
      }
      for (size_t i = static_cast<size_t>(width) * 4; i < destinationPitch; ++i)
        ASSERT_EQ(out[static_cast<size_t>(y) * destinationPitch + i], 0xCD) << "past the row, width " << width;
    }
  }
}

// Every pair of bytes through the rows, in a picture four pixels wide (the
// 16-byte rows) and one 64 wide (the 32-byte rows, where the processor has
// them): rows come in equal pairs, so that a row's output is its blend
// across alone, and each even pixel holds a texel whose right neighbour is
// the pair's other byte.
TEST(NeighbourBlend, EveryPairOfBytesStepsAsWrittenOut) {
  for (const int width : {4, 64}) {
    const int pairsPerRow = width / 2 * 4;
    const int height = 2 * (65536 / pairsPerRow);
    const size_t pitch = static_cast<size_t>(width + 1) * 4;
    std::vector<uint8_t> source(pitch * (height + 1));
    for (int pair = 0; pair < 65536; ++pair) {
      const int row = 2 * (pair / pairsPerRow), at = pair % pairsPerRow;
      const size_t byte = static_cast<size_t>(at / 4) * 8 + at % 4;
      for (const int r : {row, row + 1}) {
        source[static_cast<size_t>(r) * pitch + byte] = static_cast<uint8_t>(pair >> 8);
        source[static_cast<size_t>(r) * pitch + byte + 4] = static_cast<uint8_t>(pair);
      }
    }
    std::vector<uint8_t> out(static_cast<size_t>(width) * 4 * height);
    Blend(source.data(), pitch, width, height, out.data(), static_cast<size_t>(width) * 4);
    for (int pair = 0; pair < 65536; ++pair) {
      const int row = 2 * (pair / pairsPerRow), at = pair % pairsPerRow;
      const size_t byte = static_cast<size_t>(at / 4) * 8 + at % 4;
      const uint8_t a = static_cast<uint8_t>(pair >> 8), b = static_cast<uint8_t>(pair);
      ASSERT_EQ(out[static_cast<size_t>(row) * width * 4 + byte], Step(a, b))
          << int(a) << " towards " << int(b) << ", width " << width;
    }
  }
}

}  // namespace
