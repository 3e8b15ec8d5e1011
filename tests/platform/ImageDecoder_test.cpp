/*
 * Runs whole image files of several kinds through the two entry points, GetImageInfoFromMemory for
 * the header and DecodeImageFromMemory for the pixels. Neither is told the file kind, so it has to
 * be found from the bytes. Good files are written from known pictures and must come back texel by
 * texel, apart from JPEG, which is compared within a tolerance. Broken, oversized and cut files
 * must give the right error and leave no levels, even where the header alone could be read.
 */
#include "platform/d3dx/ImageDecoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "tests/platform/ImageTestFiles.h"

namespace {

using namespace d3dx;
using namespace image_test;

// 4 x 3, every texel different, so a swapped channel, a flipped row or a
// transposed picture shows.
ArgbImage Sample() {
  // Rows run from the top, so At(x, y) is entry y * 4 + x: At(1, 2) is 0xff123456.
  return Picture(4, 3,
                 {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffffff,  //
                  0xff102030, 0xff405060, 0xff708090, 0xffa0b0c0,  //
                  0xff000000, 0xff123456, 0xff654321, 0xff808080});
}

// Changes only the alpha of two texels and keeps their colours. The one at (3, 2) is fully
// transparent but still grey, so a decoder that multiplies colour by alpha, or clears hidden
// texels, fails.
ArgbImage SampleWithAlpha() {
  ArgbImage p = Sample();
  p.Set(1, 0, 0x8000ff00);
  p.Set(3, 2, 0x00808080);
  return p;
}

// Copies the picture's bytes straight into the payload, which relies on ArgbImage storing its
// texels in the order and row spacing that the header from Argb32Header describes.
Bytes WriteDdsArgb(const ArgbImage& p) {
  Bytes payload(p.bytes.begin(), p.bytes.end());
  return MakeDds(Argb32Header(p.width, p.height), payload);
}

struct ContainerCase {
  const char* name;
  // A function and not ready bytes, so the file is written inside the loop, under the trace that
  // names the case.
  std::function<Bytes()> write;
  ImageFileFormat container;
  // The format reported for the file. It does not affect the decoded texels, which are compared as
  // 32-bit ARGB in each case; one without alpha must read as opaque.
  ImageFormat format;
  ArgbImage expected;
};

TEST(ImageDecoder, EachContainerDecodesByContent) {
  const ContainerCase cases[] = {
      {"png", [] { return WritePng(SampleWithAlpha()); }, ImageFileFormat::Png, ImageFormat::A8R8G8B8,
       SampleWithAlpha()},
      {"png rgb", [] { return WritePng(Sample(), 3); }, ImageFileFormat::Png, ImageFormat::X8R8G8B8, Sample()},
      {"bmp", [] { return WriteBmp(Sample()); }, ImageFileFormat::Bmp, ImageFormat::X8R8G8B8, Sample()},
      {"tga", [] { return WriteTga(SampleWithAlpha()); }, ImageFileFormat::Tga, ImageFormat::A8R8G8B8,
       SampleWithAlpha()},
      {"dds", [] { return WriteDdsArgb(SampleWithAlpha()); }, ImageFileFormat::Dds, ImageFormat::A8R8G8B8,
       SampleWithAlpha()},
  };
  for (const ContainerCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = c.write();
    ImageInfo info;
    // The header call gets its own ImageInfo, apart from decodedInfo below, so these checks cannot
    // pass on values that the full decode filled in.
    ASSERT_EQ(GetImageInfoFromMemory(file.data(), file.size(), info), ImageResult::Ok);
    EXPECT_EQ(info.fileFormat, c.container);
    EXPECT_EQ(info.format, c.format);
    EXPECT_EQ(info.width, 4u);
    EXPECT_EQ(info.height, 3u);
    EXPECT_EQ(info.mipLevels, 1u);

    std::vector<ArgbImage> levels;
    ImageInfo decodedInfo;
    ASSERT_EQ(DecodeImageFromMemory(file.data(), file.size(), 1, levels, decodedInfo), ImageResult::Ok);
    ASSERT_EQ(levels.size(), 1u);
    // The sizes must hold before the loops below index the texels.
    ASSERT_EQ(levels[0].width, 4u);
    ASSERT_EQ(levels[0].height, 3u);
    for (uint32_t y = 0; y < 3; ++y)
      for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(levels[0].At(x, y), c.expected.At(x, y)) << x << "," << y;
  }
}

TEST(ImageDecoder, JpegKeepsFlatAreasAndGreyPngReadsAsLuminance) {
  // JPEG is lossy: four flat quadrants, compared at their centres.
  ArgbImage quads(16, 16);
  const uint32_t colours[4] = {0xffff0000, 0xff0000ff, 0xff00ff00, 0xffffffff};
  // The index goes left to right, then down: x = 12, y = 3 gives 0 * 2 + 1, blue. JPEG codes
  // blocks of 8 x 8, so each quadrant fills a block of its own.
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x = 0; x < 16; ++x) quads.Set(x, y, colours[(y / 8) * 2 + x / 8]);
  Bytes jpg = WriteJpg(quads);
  std::vector<ArgbImage> levels;
  ImageInfo info;
  ASSERT_EQ(DecodeImageFromMemory(jpg.data(), jpg.size(), 1, levels, info), ImageResult::Ok);
  EXPECT_EQ(info.fileFormat, ImageFileFormat::Jpg);
  EXPECT_EQ(info.format, ImageFormat::X8R8G8B8);
  for (int q = 0; q < 4; ++q) {
    // Samples the middle of the quadrant, away from its edges: q = 3 reads (12, 12).
    uint32_t got = levels[0].At((q % 2) * 8 + 4, (q / 2) * 8 + 4);
    // Compares blue, green and red in turn, each allowed to be off by 12 of 255.
    for (int shift : {0, 8, 16}) EXPECT_NEAR(int(got >> shift & 255), int(colours[q] >> shift & 255), 12) << q;
    // JPEG has no alpha, so this must be exact.
    EXPECT_EQ(got >> 24, 255u);
  }

  // The last argument asks for one channel. The file must be reported as L8, and its single value
  // repeated in red, green and blue.
  Bytes grey = WritePng(Picture(2, 1, {0xff404040, 0xffc0c0c0}), 1);
  ASSERT_EQ(DecodeImageFromMemory(grey.data(), grey.size(), 1, levels, info), ImageResult::Ok);
  EXPECT_EQ(info.format, ImageFormat::L8);
  EXPECT_EQ(levels[0].At(0, 0), 0xff404040u);
  EXPECT_EQ(levels[0].At(1, 0), 0xffc0c0c0u);
}

TEST(ImageDecoder, BadFilesAreRefusedWithoutPixels) {
  Bytes png = WritePng(Sample());
  // Carries a proper GIF signature and a size of 4 x 3, so it is refused for its kind and not for
  // being unreadable.
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 3, 0, 0, 0, 0};
  Bytes truncatedPng(png.begin(), png.begin() + png.size() / 2);
  // 8 signature bytes plus 25 for the IHDR chunk: length 4, type 4, data 13 and checksum 4. That
  // is enough to read the size but holds no pixels.
  Bytes headerOnlyPng(png.begin(), png.begin() + 33);  // signature and IHDR
  Bytes bmpMagicOnly = {'B', 'M', 0, 0};
  // A real, complete PNG one texel too wide, so nothing but the limit can refuse it.
  Bytes wide = WritePng(Flat(kMaxImageSide + 1, 1, 0xff000000));

  struct Case {
    const char* name;
    Bytes file;
    // The two results differ where the header is sound and the pixels are not. The last row sits
    // exactly on the pixel limit: the header call accepts it, and decoding then fails because the
    // data belongs to a 4 x 3 picture.
    ImageResult info, decode;
  } cases[] = {
      {"empty", {}, ImageResult::InvalidData, ImageResult::InvalidData},
      {"gif is not taken", gif, ImageResult::InvalidData, ImageResult::InvalidData},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, ImageResult::InvalidData, ImageResult::InvalidData},
      {"truncated png", truncatedPng, ImageResult::Ok, ImageResult::InvalidData},
      {"png header only", headerOnlyPng, ImageResult::Ok, ImageResult::InvalidData},
      {"bmp magic only", bmpMagicOnly, ImageResult::InvalidData, ImageResult::InvalidData},
      {"wider than the limit", wide, ImageResult::TooLarge, ImageResult::TooLarge},
      {"more pixels than the limit, each side within it", ClaimPngSize(png, kMaxImageSide / 2, kMaxImageSide / 2 + 1),
       ImageResult::TooLarge, ImageResult::TooLarge},
      {"the most pixels allowed (header only)", ClaimPngSize(png, kMaxImageSide, kMaxImagePixels / kMaxImageSide),
       ImageResult::Ok, ImageResult::InvalidData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageInfo info;
    EXPECT_EQ(GetImageInfoFromMemory(c.file.data(), c.file.size(), info), c.info);
    // Starts with one level, so the check below shows that a failed decode empties the list and
    // does not merely leave it alone.
    std::vector<ArgbImage> levels(1);
    EXPECT_EQ(DecodeImageFromMemory(c.file.data(), c.file.size(), 1, levels, info), c.decode);
    EXPECT_TRUE(levels.empty());
  }
  // The header of a file that then fails to decode is still reported.
  ImageInfo info;
  std::vector<ArgbImage> levels;
  // The result is ignored here, as the table has already checked it; only the size left in info
  // matters.
  DecodeImageFromMemory(truncatedPng.data(), truncatedPng.size(), 1, levels, info);
  EXPECT_EQ(info.width, 4u);
  EXPECT_EQ(info.height, 3u);
}

// A cut BMP or TGA would decode with its missing pixels filled in: it is
// refused like any other broken file, and a whole one still decodes.
TEST(ImageDecoder, CutBmpAndTgaFilesAreRefused) {
  const ArgbImage big = Flat(64, 64, 0xff336699);
  const Bytes bmp = WriteBmp(big);
  const Bytes rle = WriteTga(big);
  // A global switch of stb_image_write, on for the file above. It must go back to 1 after this one
  // write, or later tests in the same program would write their TGA files without run-length
  // coding.
  stbi_write_tga_with_rle = 0;
  const Bytes plain = WriteTga(big);
  stbi_write_tga_with_rle = 1;
  // A TGA header takes 18 bytes. The assertion also keeps the 19-byte cut below within the vector.
  ASSERT_GT(rle.size(), 18u);
  ASSERT_NE(plain.size(), rle.size()) << "one plain, one run-length";
  // The length to keep must not exceed the size of the input, as the iterators are not checked.
  auto cut = [](const Bytes& b, size_t keep) { return Bytes(b.begin(), b.begin() + keep); };

  struct Case {
    const char* name;
    Bytes file;
    // At three bytes a texel, a BMP row of 64 takes 192 bytes, a multiple of four, so it needs no
    // padding and the last three bytes are picture data. Losing even those must refuse the file.
    ImageResult decode;
  } cases[] = {
      {"whole bmp", bmp, ImageResult::Ok},
      {"bmp cut to an eighth", cut(bmp, bmp.size() / 8), ImageResult::InvalidData},
      {"bmp short of its last pixel", cut(bmp, bmp.size() - 3), ImageResult::InvalidData},
      {"whole plain tga", plain, ImageResult::Ok},
      {"plain tga cut in half", cut(plain, plain.size() / 2), ImageResult::InvalidData},
      {"plain tga short of its last pixel", cut(plain, plain.size() - 1), ImageResult::InvalidData},
      {"whole run-length tga", rle, ImageResult::Ok},
      {"run-length tga cut", cut(rle, rle.size() - 2), ImageResult::InvalidData},
      {"run-length tga header only", cut(rle, 19), ImageResult::InvalidData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageInfo info;
    std::vector<ArgbImage> levels;
    EXPECT_EQ(DecodeImageFromMemory(c.file.data(), c.file.size(), 1, levels, info), c.decode);
    EXPECT_EQ(levels.size(), c.decode == ImageResult::Ok ? 1u : 0u);
  }
}

}  // namespace
