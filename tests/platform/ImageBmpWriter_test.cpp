/*
 * Checks the 24-bit BMP encoder byte by byte, through an independent decoder, and on disk. The
 * pictures are 32-bit B, G, R, A texels stored top row first; the encoder drops alpha, flips the
 * rows and pads them. Saving must write exactly the bytes that encoding returns.
 */
#include "platform/d3dx/BmpWriter.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "tests/platform/ImageTestFiles.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace d3dx;
using namespace image_test;

// Reads a little-endian value byte by byte, so neither alignment nor host byte order matters. The
// caller makes sure that four bytes follow at.
uint32_t Le32At(const Bytes& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(ImageBmpWriter, WritesBottomUpPaddedRowsWithoutAlpha) {
  ArgbImage p = Picture(3, 2, {0x80ff0000, 0xff00ff00, 0x000000ff, 0xff102030, 0xff405060, 0xff708090});
  Bytes bmp = EncodeBmp24(p.bytes.data(), 3, 2);
  // 9 bytes of texels per row, padded to 12.
  ASSERT_EQ(bmp.size(), 54u + 24u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  // The whole file: 54 bytes of headers and two rows of 12.
  EXPECT_EQ(Le32At(bmp, 2), 78u);
  EXPECT_EQ(Le32At(bmp, 10), 54u);
  EXPECT_EQ(Le32At(bmp, 18), 3u);
  EXPECT_EQ(Le32At(bmp, 22), 2u);  // positive height: bottom row first
  EXPECT_EQ(bmp[28], 24);
  // The first stored row is the picture's bottom row, B, G, R.
  EXPECT_EQ(bmp[54], 0x30);
  EXPECT_EQ(bmp[55], 0x20);
  EXPECT_EQ(bmp[56], 0x10);
  // The second stored row starts at 54 + 12 and red is its third byte.
  EXPECT_EQ(bmp[54 + 12 + 2], 0xff);  // top-left red

  // Another decoder reads the same colours back.
  int w = 0, h = 0, n = 0;
  stbi_uc* rgb = stbi_load_from_memory(bmp.data(), int(bmp.size()), &w, &h, &n, 3);
  ASSERT_NE(rgb, nullptr);
  ASSERT_EQ(w, 3);
  ASSERT_EQ(h, 2);
  for (uint32_t i = 0; i < 6; ++i) {
    // The decoder returns rows from the top, so i counts as in the picture; alpha is not compared.
    uint32_t v = p.At(i % 3, i / 3);
    EXPECT_EQ(rgb[i * 3 + 0], uint8_t(v >> 16)) << i;
    EXPECT_EQ(rgb[i * 3 + 1], uint8_t(v >> 8)) << i;
    EXPECT_EQ(rgb[i * 3 + 2], uint8_t(v)) << i;
  }
  stbi_image_free(rgb);
}

TEST(ImageBmpWriter, HonoursThePitchAndRefusesEmptyPictures) {
  // Two rows 12 bytes apart, one texel each.
  Bytes surface = {1, 2, 3, 4, 9, 9, 9, 9, 9, 9, 9, 9, 5, 6, 7, 8};
  // The buffer ends after the last row's one texel, 12 + 4 bytes, so the encoder must not read a
  // full pitch there.
  Bytes bmp = EncodeBmp24(surface.data(), 1, 2, 12);
  ASSERT_EQ(bmp.size(), 54u + 8u);
  // Rows of three bytes are padded to four, so the second stored row begins at 58.
  EXPECT_EQ(Bytes(bmp.begin() + 54, bmp.begin() + 57), (Bytes{5, 6, 7}));
  EXPECT_EQ(Bytes(bmp.begin() + 58, bmp.begin() + 61), (Bytes{1, 2, 3}));

  EXPECT_TRUE(EncodeBmp24(surface.data(), 0, 2).empty());
  EXPECT_TRUE(EncodeBmp24(nullptr, 1, 1).empty());
  // Two texels need 8 bytes.
  EXPECT_TRUE(EncodeBmp24(surface.data(), 2, 1, 4).empty());  // pitch shorter than a row
}

TEST(ImageBmpWriter, SavesAtAHostPath) {
  kelvo_test::TempFolder folder;
  ArgbImage p = Flat(5, 5, 0xff204060);
  const std::string path = folder.Path() + "shot.bmp";
  ASSERT_TRUE(SaveBmp24(path, p.bytes.data(), 5, 5));
  std::string file = folder.Read("shot.bmp");
  Bytes expected = EncodeBmp24(p.bytes.data(), 5, 5);
  EXPECT_EQ(Bytes(file.begin(), file.end()), expected);
  // Missing folders are not created; saving reports failure.
  EXPECT_FALSE(SaveBmp24(folder.Path() + "missing/shot.bmp", p.bytes.data(), 5, 5));
}

}  // namespace
