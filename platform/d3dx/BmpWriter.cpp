/*
 * Builds a complete BMP file in memory from 32-bit texels, and can hand it to the atomic file
 * writer. An empty vector is the encoder's only failure signal, and SaveBmp24 turns it into false
 * before touching the disk.
 */
#include "platform/d3dx/BmpWriter.h"

#include "platform/os/AtomicFile.h"

namespace d3dx {
namespace {

void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = uint8_t(v);
  out[at + 1] = uint8_t(v >> 8);
}

// Lowest byte first, as BMP requires, whatever the byte order of the machine.
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
}

constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;
// Pictures this large would overflow the 32-bit sizes of the headers.
constexpr uint64_t kMaxFileBytes = 0x7fffffff;

}  // namespace

std::vector<uint8_t> EncodeBmp24(const uint8_t* bgra, uint32_t width, uint32_t height, uint32_t pitch) {
  if (bgra == nullptr || width == 0 || height == 0) return {};
  if (pitch == 0) pitch = width * 4;
  // Rounds up to a multiple of four: width 5 needs 15 bytes and gets 16. The 64-bit arithmetic
  // keeps large widths from wrapping before the size check.
  const uint64_t rowBytes = (uint64_t(width) * 3 + 3) & ~uint64_t(3);
  const uint64_t imageBytes = rowBytes * height;
  if (imageBytes + kFileHeader + kInfoHeader > kMaxFileBytes || pitch < uint64_t(width) * 4) return {};

  // The zero fill also supplies the row padding and the header fields not set below, among them
  // compression 0, meaning none.
  std::vector<uint8_t> out(kFileHeader + kInfoHeader + size_t(imageBytes), 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, uint32_t(out.size()));
  Put32(out, 10, uint32_t(kFileHeader + kInfoHeader));
  Put32(out, 14, uint32_t(kInfoHeader));
  Put32(out, 18, width);
  Put32(out, 22, height);  // positive: bottom-up
  Put16(out, 26, 1);       // planes
  Put16(out, 28, 24);      // bits per pixel
  Put32(out, 34, uint32_t(imageBytes));
  Put32(out, 38, 2835);  // 72 dots per inch
  Put32(out, 42, 2835);

  uint8_t* dst = &out[kFileHeader + kInfoHeader];
  for (uint32_t row = 0; row < height; ++row) {
    // Flips the picture: with height 3, file row 0 comes from source row 2.
    const uint8_t* src = bgra + size_t(height - 1 - row) * pitch;
    uint8_t* line = dst + size_t(row) * rowBytes;
    for (uint32_t x = 0; x < width; ++x) {
      line[x * 3 + 0] = src[x * 4 + 0];
      line[x * 3 + 1] = src[x * 4 + 1];
      line[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  return out;
}

bool SaveBmp24(const std::string& hostPath, const uint8_t* bgra, uint32_t width, uint32_t height,
               uint32_t pitch) {
  std::vector<uint8_t> file = EncodeBmp24(bgra, width, height, pitch);
  if (file.empty()) return false;
  return platform::os::AtomicFile::Save(hostPath, file.data(), file.size()) == platform::os::AtomicFile::Outcome::Saved;
}

}  // namespace d3dx
