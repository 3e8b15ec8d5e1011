/*
 * Checks the two zlib wrappers: the compressor deflates pieces into a file, and the decompressor
 * inflates pieces into a growing memory block or a file. Both are opened first, then take pieces
 * through Write, and need Finish before the result is complete. The helpers call zlib directly, so
 * each class is measured against the library and not against the other class.
 */
#include "foundation/NGZLib.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>

#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::TempGameFolder;

// The expected size is the room given to zlib, and the result is cut to what really came out, so
// an empty stream with room for 16 bytes yields "". A damaged stream, or one that needs more room,
// yields the marker text, which then fails the comparison.
std::string Inflated(const std::string& stream, size_t expected) {
  std::string out(expected, '\0');
  uLongf size = static_cast<uLongf>(expected);
  const int r = uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                           reinterpret_cast<const Bytef*>(stream.data()), static_cast<uLong>(stream.size()));
  if (r != Z_OK) return "<uncompress failed>";
  out.resize(size);
  return out;
}

std::string Deflated(const std::string& plain) {
  // compressBound gives the largest size the output can take, and compress then sets size to the
  // real length.
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
           static_cast<uLong>(plain.size()));
  out.resize(size);
  return out;
}

// Makes the same bytes on each call for a given size, because the generator has a fixed seed. In
// each run of 97 bytes the first 60 cycle through "a" to "g" and the other 37 are random, so the
// data has parts that deflate well and parts that hardly shrink.
std::string Sample(size_t size) {
  std::mt19937 r(3);
  std::string s;
  for (size_t i = 0; i < size; ++i) s += static_cast<char>((i % 97 < 60) ? 'a' + i % 7 : r() & 0xFF);
  return s;
}

TEST(NGZLibCompressor, EmptyInputIsAValidEmptyStream) {
  TempGameFolder dir;
  CNGZLibCompressor c;
  // OpenFile does not create folders. It fails with 3 and leaves the object closed, so the same
  // object can be opened again once the folder exists.
  ASSERT_EQ(c.OpenFile("temp\\empty.z", 9), 3);  // no "temp" folder yet
  EXPECT_FALSE(c.IsOpen());
  dir.Write("temp/.keep", "");
  ASSERT_EQ(c.OpenFile("temp\\empty.z", 9), 0);
  // Nothing was written, so it is Finish that has to put out the zlib header and trailer. Without
  // them the file would be empty and could not be inflated.
  EXPECT_EQ(c.Finish(), 0);
  EXPECT_EQ(c.Close(), 0);
  const std::string file = dir.Read("temp/empty.z");
  EXPECT_FALSE(file.empty());
  EXPECT_EQ(Inflated(file, 16), "");
}

TEST(NGZLibCompressor, PiecesRoundTripAndRawBytesGoAhead) {
  TempGameFolder dir;
  const std::string plain = Sample(300000);
  CNGZLibCompressor c;
  ASSERT_EQ(c.OpenFile("replay.dat", -1), 0);
  EXPECT_EQ(c.WriteRaw("KSR_", 4), 4);
  size_t at = 0;
  // The piece sizes run 1, 4, 13, 40, 121 and so on, which mixes tiny writes with very large ones.
  // std::min cuts the last piece to what is left.
  for (size_t piece = 1; at < plain.size(); piece = piece * 3 + 1) {
    const size_t n = std::min(piece, plain.size() - at);
    ASSERT_EQ(c.Write(plain.data() + at, n), static_cast<int64_t>(n));
    at += n;
  }
  // Output zlib still holds reaches the file after raw bytes written now.
  EXPECT_EQ(c.WriteRaw("RAW", 3), 3);
  EXPECT_EQ(c.Finish(), 0);
  EXPECT_EQ(c.Close(), 0);
  const std::string file = dir.Read("replay.dat");
  // Seven bytes are the raw ones, "KSR_" and "RAW", so the file must also hold deflated data.
  ASSERT_GT(file.size(), 7u);
  const size_t raw = file.find("RAW");
  ASSERT_NE(raw, std::string::npos);
  EXPECT_EQ(file.substr(0, 4), "KSR_");
  // Cutting out both raw parts must leave one unbroken zlib stream, since raw bytes go into the
  // file without passing through the deflate state.
  const std::string stream = file.substr(4, raw - 4) + file.substr(raw + 3);
  EXPECT_EQ(Inflated(stream, plain.size()), plain);
}

// Before any open, writing and finishing report -1, while Close succeeds with 0, so closing needs
// no check beforehand.
TEST(NGZLibStreams, ClosedStreamsRefuseAndCloseQuietly) {
  CNGZLibCompressor c;
  EXPECT_EQ(c.Close(), 0);
  EXPECT_EQ(c.Write("x", 1), -1);
  EXPECT_EQ(c.WriteRaw("x", 1), -1);
  EXPECT_EQ(c.Finish(), -1);
  CNGZLibDecompressor d;
  EXPECT_EQ(d.Close(), 0);
  EXPECT_EQ(d.Write("x", 1), -1);
  EXPECT_EQ(d.Finish(), -1);
  EXPECT_EQ(d.GetData(), nullptr);
}

TEST(NGZLibDecompressor, MemoryBlockGrowsInStepsOfTheExpectedSize) {
  const std::string plain = Sample(10000);
  const std::string stream = Deflated(plain);
  // The sizes cover an exact fit, several steps, steps of a single byte and a block that is too
  // large. With 3000, the 10000 bytes need at least four steps, or 12000 bytes.
  for (size_t expected : {size_t(10000), size_t(3000), size_t(1), size_t(20000)}) {
    CNGZLibDecompressor d;
    ASSERT_NE(d.OpenMemory(expected), nullptr);
    EXPECT_EQ(d.Write(stream.data(), stream.size()), static_cast<int64_t>(stream.size()));
    EXPECT_EQ(d.GetCapacity() % expected, 0u) << expected;
    EXPECT_GE(d.GetCapacity(), plain.size());
    ASSERT_EQ(d.Finish(), static_cast<int64_t>(plain.size())) << expected;
    EXPECT_TRUE(d.IsStreamEnded());
    // Finish trims the block to the data, so the 20000 case ends with a capacity of 10000. The
    // multiple-of-expected rule above holds only until then.
    EXPECT_EQ(d.GetCapacity(), plain.size());
    EXPECT_EQ(std::memcmp(d.GetData(), plain.data(), plain.size()), 0);
    EXPECT_EQ(d.Close(), 0);
    EXPECT_FALSE(d.IsOpen());
  }
}

TEST(NGZLibDecompressor, ExpectedSizeZeroStillEnds) {
  const std::string plain = Sample(10000);
  const std::string stream = Deflated(plain);
  CNGZLibDecompressor d;
  // A growth step of zero would never make room for output, so a size of 0 must still lead to
  // steps that advance.
  ASSERT_NE(d.OpenMemory(0), nullptr);
  EXPECT_EQ(d.Write(stream.data(), stream.size()), static_cast<int64_t>(stream.size()));
  ASSERT_EQ(d.Finish(), static_cast<int64_t>(plain.size()));
  EXPECT_EQ(std::memcmp(d.GetData(), plain.data(), plain.size()), 0);
}

TEST(NGZLibDecompressor, EmptyStreamGivesAnEmptyBlock) {
  const std::string stream = Deflated("");
  CNGZLibDecompressor d;
  ASSERT_NE(d.OpenMemory(0), nullptr);
  d.Write(stream.data(), stream.size());
  EXPECT_EQ(d.Finish(), 0);
  // An empty result is still a block. A null pointer from GetData is what a closed object gives,
  // so the two can be told apart.
  EXPECT_NE(d.GetData(), nullptr);
  EXPECT_TRUE(d.IsStreamEnded());
}

TEST(NGZLibDecompressor, DamagedAndShortStreams) {
  const std::string plain = Sample(5000);
  std::string stream = Deflated(plain);
  {
    std::string bad = stream;
    bad[0] = 0x00;  // not a zlib header
    CNGZLibDecompressor d;
    d.OpenMemory(plain.size());
    // Write returns the input bytes taken, so 0 here means that none were. The failure stays
    // readable through HasError, and Finish still returns a size instead of -1.
    EXPECT_EQ(d.Write(bad.data(), bad.size()), 0);
    EXPECT_TRUE(d.HasError());
    EXPECT_GE(d.Finish(), 0);
  }
  {
    CNGZLibDecompressor d;
    d.OpenMemory(plain.size());
    const size_t half = stream.size() / 2;
    // A stream cut short takes all its bytes like a good one. Finish then gives the size of what
    // could be inflated, a correct beginning of the data, and IsStreamEnded tells that the end
    // never came.
    EXPECT_EQ(d.Write(stream.data(), half), static_cast<int64_t>(half));
    const int64_t got = d.Finish();
    EXPECT_FALSE(d.IsStreamEnded());
    EXPECT_LT(got, static_cast<int64_t>(plain.size()));
    EXPECT_EQ(std::memcmp(d.GetData(), plain.data(), static_cast<size_t>(got)), 0);
  }
  {
    // Bytes after the end of the stream are not taken.
    CNGZLibDecompressor d;
    d.OpenMemory(plain.size());
    const std::string trailing = stream + "tail";
    // The return value is four less than the size passed in, so a caller can find where the data
    // after the stream begins.
    EXPECT_EQ(d.Write(trailing.data(), trailing.size()), static_cast<int64_t>(stream.size()));
    EXPECT_EQ(d.Finish(), static_cast<int64_t>(plain.size()));
  }
}

TEST(NGZLibDecompressor, InflatesIntoAFileAndIsReusableAfterAFailedOpen) {
  TempGameFolder dir;
  const std::string plain = Sample(50000);
  const std::string stream = Deflated(plain);
  CNGZLibDecompressor d;
  EXPECT_EQ(d.OpenFile("missing\\out.tmp"), 3);
  EXPECT_FALSE(d.IsOpen());
  ASSERT_EQ(d.OpenFile("_temp.dat"), 0);
  // Steps of 777 bytes cut the stream at arbitrary places, so the inflate state has to carry over
  // from one Write to the next.
  for (size_t at = 0; at < stream.size(); at += 777) {
    const size_t n = std::min<size_t>(777, stream.size() - at);
    EXPECT_EQ(d.Write(stream.data() + at, n), static_cast<int64_t>(n));
  }
  // For a file Finish returns 0 on success, unlike the byte count it returns for a memory block.
  EXPECT_EQ(d.Finish(), 0);
  EXPECT_EQ(d.Close(), 0);
  EXPECT_EQ(dir.Read("_temp.dat"), plain);
  // The same object then works in memory.
  ASSERT_NE(d.OpenMemory(100), nullptr);
  d.Write(stream.data(), stream.size());
  EXPECT_EQ(d.Finish(), static_cast<int64_t>(plain.size()));
}

}  // namespace
