#include "foundation/ArchiveFormat.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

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

// The sums of one run of at most 4096 bytes: the bytes, and each byte times
// the number of sums it enters (its distance from the run's end), which
// cannot overflow 32 bits at that length. Written so that it vectorises.
KELVO_VECTOR_CLONES void AdlerRun(const uint8_t* data, uint32_t count, uint32_t& sum, uint32_t& weighted) {
  uint32_t a = 0;
  uint32_t w = 0;
  for (uint32_t i = 0; i < count; ++i) {
    a += data[i];
    w += (count - i) * data[i];
  }
  sum = a;
  weighted = w;
}

}  // namespace

#if defined(__x86_64__) && defined(__GNUC__)
namespace {

// 32 bytes a step: the byte sums by SAD against zero, the weighted sums
// (32 down to 1) by multiply-add; the s1 every earlier step of a run left
// enters s2 32 times per step (`earlier`). A run of 173 steps keeps every
// lane far from overflowing.
__attribute__((target("avx2"))) uint32_t Adler32Avx2(const uint8_t* data, size_t size) {
  constexpr uint32_t kBase = 65521;
  constexpr size_t kMostSteps = 173;
  const __m256i weights = _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14,
                                           13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
  const __m256i ones = _mm256_set1_epi16(1);
  const __m256i zero = _mm256_setzero_si256();
  uint64_t s1 = 1;
  uint64_t s2 = 0;
  while (size >= 32) {
    size_t steps = size / 32;
    if (steps > kMostSteps) steps = kMostSteps;
    __m256i sums = zero, earlier = zero, weighted = zero;
    for (size_t i = 0; i < steps; ++i, data += 32) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data));
      earlier = _mm256_add_epi64(earlier, sums);
      sums = _mm256_add_epi64(sums, _mm256_sad_epu8(v, zero));
      weighted = _mm256_add_epi32(weighted, _mm256_madd_epi16(_mm256_maddubs_epi16(v, weights), ones));
    }
    size -= steps * 32;
    alignas(32) uint64_t a[4], e[4];
    alignas(32) uint32_t w[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(a), sums);
    _mm256_store_si256(reinterpret_cast<__m256i*>(e), earlier);
    _mm256_store_si256(reinterpret_cast<__m256i*>(w), weighted);
    const uint64_t sum = a[0] + a[1] + a[2] + a[3];
    const uint64_t before = e[0] + e[1] + e[2] + e[3];
    const uint64_t weight = uint64_t{w[0]} + w[1] + w[2] + w[3] + w[4] + w[5] + w[6] + w[7];
    s2 = (s2 + steps * 32 * s1 + 32 * before + weight) % kBase;
    s1 = (s1 + sum) % kBase;
  }
  for (size_t i = 0; i < size; ++i) {
    s1 += data[i];
    s2 += s1;
  }
  return static_cast<uint32_t>(((s2 % kBase) << 16) | (s1 % kBase));
}

}  // namespace
#endif

uint32_t ArchiveAdler32(const uint8_t* data, size_t size) {
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return Adler32Avx2(data, size);
#endif
  return ArchiveAdler32Plain(data, size);
}

uint32_t ArchiveAdler32Plain(const uint8_t* data, size_t size) {
  constexpr uint32_t kBase = 65521;
  constexpr size_t kRun = 4096;
  uint32_t s1 = 1;
  uint32_t s2 = 0;
  while (size > 0) {
    const uint32_t run = static_cast<uint32_t>(size < kRun ? size : kRun);
    uint32_t sum = 0;
    uint32_t weighted = 0;
    AdlerRun(data, run, sum, weighted);
    // Byte by byte this is s1 += b, s2 += s1: over the run s2 gains the run's
    // length times the s1 it began with, and the weighted sum.
    s2 = static_cast<uint32_t>((s2 + static_cast<uint64_t>(run) * s1 + weighted) % kBase);
    s1 = (s1 + sum) % kBase;
    data += run;
    size -= run;
  }
  return (s2 << 16) | s1;
}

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
