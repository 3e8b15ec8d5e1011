#include "foundation/ArchiveFormat.h"

#include <cstring>

#include "foundation/MersenneTwister.h"
#include "platform/os/AsciiBytes.h"
#include "platform/os/Cp932.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define KELVO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KELVO_VECTOR_CLONES
#endif

namespace {

// One run of payload bytes against as many generator outputs: plain byte =
// stored byte - (output mod modulus). The remainder comes from a double
// quotient: x / m is exact to far better than 1 / m for any 32-bit x, so
// the truncated quotient is right or one too small, and one subtraction
// corrects the latter. Written so that it vectorises. Returns the running
// 8-bit sum.
KELVO_VECTOR_CLONES uint8_t UnscrambleRun(const uint8_t* in, uint8_t* out, const uint32_t* outputs, size_t count,
                                          uint32_t modulus, double reciprocal, uint8_t sum) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t x = outputs[i];
    const double wide = static_cast<double>(static_cast<int32_t>(x ^ 0x80000000u)) + 2147483648.0;
    const uint32_t quotient = static_cast<uint32_t>(static_cast<int32_t>(wide * reciprocal));
    uint32_t rest = x - quotient * modulus;
    rest = rest >= modulus ? rest - modulus : rest;
    const uint8_t plain = static_cast<uint8_t>(in[i] - rest);
    out[i] = plain;
    sum = static_cast<uint8_t>(sum + plain);
  }
  return sum;
}

}  // namespace

int UnscrambleArchiveBlock(const uint8_t* block, size_t blockSize, uint8_t* output, uint16_t modulus) {
  if (blockSize < kScrambleHeaderSize || modulus == 0) return -1;
  const uint8_t check = block[1];
  const uint8_t* in = block + kScrambleHeaderSize;
  size_t left = blockSize - kScrambleHeaderSize;
  uint8_t sum = 0;
  if (modulus == 1) {
    // Every output mod 1 is 0: the payload is stored as it is.
    for (size_t i = 0; i < left; ++i) {
      output[i] = in[i];
      sum = static_cast<uint8_t>(sum + in[i]);
    }
    return sum == check ? 0 : -1;
  }
  MersenneTwister random(block[0]);
  const double reciprocal = 1.0 / modulus;
  uint32_t outputs[MersenneTwister::kStateSize];
  while (left > 0) {
    const size_t run = left < MersenneTwister::kStateSize ? left : MersenneTwister::kStateSize;
    random.Fill(outputs, run);
    sum = UnscrambleRun(in, output, outputs, run, modulus, reciprocal, sum);
    in += run;
    output += run;
    left -= run;
  }
  return sum == check ? 0 : -1;
}

void NormaliseArchiveName(const char* name, size_t length, char* out) {
  // A plain ASCII name (the usual one) has no double-byte character to
  // step over: lower case byte by byte.
  if (platform::os::IsAsciiBytes(name, length)) {
    size_t i = 0;
    // Eight bytes at a time: a byte below 0x80 plus 0x3F reaches 0x80 from
    // "A" on, plus 0x25 from past "Z" on, never carrying into the next.
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    for (; i + 8 <= length; i += 8) {
      uint64_t word;
      std::memcpy(&word, name + i, 8);
      const uint64_t capitals = (word + (0x80 - 'A') * kOnes) & ~(word + (0x80 - 'Z' - 1) * kOnes) & (kOnes << 7);
      word |= capitals >> 2;
      std::memcpy(out + i, &word, 8);
    }
    for (; i < length; ++i) {
      const char c = name[i];
      out[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return;
  }
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    out[i] = static_cast<char>(c);
    if (platform::os::IsCp932LeadByte(c)) {
      // The trail byte stays too (a lead byte at the end has none).
      if (++i < length) out[i] = name[i];
    } else if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
}

std::string NormaliseArchiveName(const std::string& name) {
  std::string out(name.size(), '\0');
  NormaliseArchiveName(name.data(), name.size(), out.data());
  return out;
}

bool IsSafeArchiveName(std::string_view name) {
  if (!name.empty() && (name[0] == '\\' || name[0] == '/')) return false;
  // The usual name: no ".." anywhere and no drive.
  if (name.find("..") == std::string_view::npos && (name.size() < 2 || name[1] != ':')) return true;
  if (platform::os::IsAsciiBytes(name.data(), name.size())) {
    // No double-byte character: "..", a drive or a leading separator are
    // looked for as they are.
    if (name.size() >= 2 && name[1] == ':') return false;
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
      if (i < name.size() && name[i] != '\\' && name[i] != '/') continue;
      if (i - start == 2 && name[start] == '.' && name[start + 1] == '.') return false;
      start = i + 1;
    }
    return true;
  }
  if (name.size() >= 2 && name[1] == ':' && !platform::os::IsCp932LeadByte(static_cast<unsigned char>(name[0])))
    return false;
  size_t start = 0;  // of the current component
  for (size_t i = 0; i <= name.size(); ++i) {
    const unsigned char c = i < name.size() ? static_cast<unsigned char>(name[i]) : '\\';
    if (i < name.size() && platform::os::IsCp932LeadByte(c)) {
      ++i;
      continue;
    }
    if (c != '\\' && c != '/') continue;
    if (i - start == 2 && name[start] == '.' && name[start + 1] == '.') return false;
    start = i + 1;
  }
  return true;
}
