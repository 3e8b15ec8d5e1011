#include "foundation/ArchiveFormat.h"

#include "foundation/MersenneTwister.h"
#include "platform/os/Cp932.h"

namespace {

// x mod d for any 32-bit x and a fixed non-zero d, with two multiplications
// in place of a division (Lemire's method with a 64-bit fraction).
struct FastModulo {
  explicit FastModulo(uint32_t d) : divisor(d), fraction(UINT64_MAX / d + 1) {}
  uint32_t operator()(uint32_t x) const {
    const uint64_t low = fraction * x;
    return static_cast<uint32_t>((static_cast<unsigned __int128>(low) * divisor) >> 64);
  }
  uint64_t divisor;
  uint64_t fraction;
};

}  // namespace

int UnscrambleArchiveBlock(const uint8_t* block, size_t blockSize, uint8_t* output, uint16_t modulus) {
  if (blockSize < kScrambleHeaderSize || modulus == 0) return -1;
  const uint8_t check = block[1];
  MersenneTwister random(block[0]);
  const FastModulo mod(modulus);
  const uint8_t* in = block + kScrambleHeaderSize;
  size_t left = blockSize - kScrambleHeaderSize;
  uint8_t sum = 0;
  uint32_t outputs[MersenneTwister::kStateSize];
  while (left > 0) {
    const size_t run = left < MersenneTwister::kStateSize ? left : MersenneTwister::kStateSize;
    random.Fill(outputs, run);
    for (size_t i = 0; i < run; ++i) {
      const uint8_t plain = static_cast<uint8_t>(in[i] - mod(outputs[i]));
      output[i] = plain;
      sum = static_cast<uint8_t>(sum + plain);
    }
    in += run;
    output += run;
    left -= run;
  }
  return sum == check ? 0 : -1;
}

std::string NormaliseArchiveName(const std::string& name) {
  std::string out = name;
  for (size_t i = 0; i < out.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (platform::os::IsCp932LeadByte(c)) {
      ++i;  // the trail byte stays too (a lead byte at the end has none)
    } else if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}
