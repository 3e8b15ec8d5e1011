/*
 * Checks the random generators against std::mt19937, the scaling of their raw output, and the MD5
 * functions against known digests. The sequences are compared output by output, so a single extra
 * or missing draw shows up from that point on. ScaleInt and ScaleReal are static and are tested
 * with chosen raw values, apart from any generator state.
 */
#include "foundation/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

#include "foundation/MD5.h"

namespace {

TEST(Random, UnseededGivesTheReferenceSequenceOfSeed5489) {
  CRandom r;
  std::mt19937 reference;  // seed 5489
  // Drawn once and kept, because GetReal below uses up the matching output of the other generator.
  const uint32_t first = reference();
  EXPECT_EQ(first, 3499211612u);
  EXPECT_DOUBLE_EQ(r.GetReal(), first / 4294967295.0);
  // Together with the first output this makes 9999 draws on each side, so the next one is the
  // 10000th.
  for (int i = 1; i < 9999; ++i) ASSERT_EQ(r.GetRaw(), reference()) << i;
  EXPECT_EQ(r.GetRaw(), 4123659995u);  // the 10000th output
}

TEST(Random, SeedsMatchTheReference) {
  for (uint32_t seed : {0u, 1u, 19650218u, 0xFFFFFFFFu}) {
    MersenneTwister t(seed);
    std::mt19937 reference(seed);
    uint32_t bulk[1500];
    t.Fill(bulk, 3);
    // The state holds 624 words. Outputs 3 to 1002 pass that border in the middle of a Fill, and
    // the 700 single draws after them pass the next one at 1248.
    t.Fill(bulk + 3, 1000);  // across the regeneration of the state
    for (int i = 0; i < 1003; ++i) ASSERT_EQ(bulk[i], reference()) << seed << " " << i;
    for (int i = 0; i < 700; ++i) ASSERT_EQ(t.Next(), reference()) << seed << " " << i;
  }
}

TEST(Random, TwoClockSeedsWithinOneSecondAgree) {
  CRandom a, b;
  std::time_t before, after;
  // The clock seed changes once a second. The loop repeats until the time is the same before and
  // after, so both generators must have been seeded in the same second.
  do {
    before = std::time(nullptr);
    a.Seed();
    b.Seed();
    after = std::time(nullptr);
  } while (before != after);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.GetRaw(), b.GetRaw());
  std::mt19937 reference(static_cast<uint32_t>(before));
  CRandom c;
  c.Seed(static_cast<uint32_t>(before));
  EXPECT_EQ(c.GetRaw(), reference());
}

TEST(Random, IntegerAndRealOutputs) {
  constexpr uint32_t kTop = 4294967295u;
  struct Case {
    uint32_t y;
    int32_t n;
    int32_t result;
  };
  // The result is y * n / (2^32 - 1), cut toward zero, so the range includes n itself, but only
  // the largest y reaches it when n is positive. For n = 2, y = 2147483648 gives just over 1 and
  // so 1, while 2147483647 gives just under 1 and so 0. With n = -5, the second largest y gives
  // -4.
  const Case cases[] = {
      {0, 10, 0},           {kTop, 10, 10},        {kTop - 1, 10, 9},
      {kTop, 0, 0},         {12345, 0, 0},         {kTop, 1, 1},
      {kTop - 1, 1, 0},     {2147483648u, 2, 1},   {2147483647u, 2, 0},
      {kTop, 2147483647, 2147483647},              {kTop - 1, 2147483647, 2147483646},
      {kTop, -5, -5},       {kTop - 1, -5, -4},    {0, -5, 0},
      {kTop, -2147483647 - 1, -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(CRandom::ScaleInt(c.y, c.n), c.result) << c.y << " " << c.n;
  EXPECT_EQ(CRandom::ScaleReal(0), 0.0);
  EXPECT_EQ(CRandom::ScaleReal(kTop), 1.0);
}

TEST(Random, IntegerOutputIsTheExactQuotientEverywhere) {
  // floor(y * n / (2^32 - 1)), computed exactly, against the extended
  // precision form for many pairs, the top of every range included.
  std::mt19937 pick(7);
  for (int i = 0; i < 200000; ++i) {
    // Every fourth y is one of the four largest values, where an error in rounding would show
    // first.
    const uint32_t y = (i % 4 == 0) ? 4294967295u - (pick() % 4) : pick();
    // A shift of 1 to 31 keeps n at or above zero and spreads it over all magnitudes, from one bit
    // up to 31.
    const int32_t n = static_cast<int32_t>(pick() >> (1 + pick() % 31));
    // The 128-bit product is exact, and integer division then drops the remainder without any
    // rounding.
    const int64_t exact = static_cast<int64_t>((static_cast<unsigned __int128>(y) * uint64_t(n)) / 4294967295u);
    ASSERT_EQ(CRandom::ScaleInt(y, n), exact) << y << " " << n;
    ASSERT_EQ(CRandom::ScaleInt(y, -n), -exact) << y << " " << n;
  }
}

TEST(Random, GlobalInstancesStartUnseeded) {
  CRandom fresh;
  std::mt19937 reference;
  EXPECT_EQ(fresh.GetInt(0), 0);
  CRandom copy = LevelRandom;  // a copy, so the global stays untouched
  // This holds only while nothing in the same process has seeded LevelRandom or drawn from it.
  EXPECT_EQ(copy.GetRaw(), reference());
}

TEST(MD5, TestSuiteDigests) {
  struct Case {
    const char* text;
    const char* digest;
  };
  // The lengths matter: padding and length need 9 bytes, so 62 characters no longer fit into one
  // 64-byte block with them, and 80 characters fill a block and begin another.
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) {
    std::string out;
    StdUtils::GetMD5String(out, c.text);
    EXPECT_EQ(out, c.digest) << c.text;
  }
}

TEST(MD5, PiecesGiveTheSameDigestAndFinalClearsTheContext) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += static_cast<char>('a' + i % 26);
  std::string whole;
  StdUtils::GetMD5String(whole, text.c_str());
  // The sizes lie around 56, where the length field of a block begins, and around 64, the block
  // size, so pieces end just before, on and just after these borders.
  for (size_t piece : {1u, 55u, 56u, 63u, 64u, 65u, 200u}) {
    MD5_CTX ctx;
    MD5Init(&ctx);
    for (size_t at = 0; at < text.size(); at += piece) {
      const size_t n = std::min(piece, text.size() - at);
      MD5Update(&ctx, reinterpret_cast<const unsigned char*>(text.data() + at), n);
    }
    unsigned char digest[16];
    MD5Final(digest, &ctx);
    char hex[33];
    // Each call writes two digits and a NUL that the next call overwrites. The last NUL lands at
    // index 32, hence the 33 bytes.
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    EXPECT_EQ(std::string(hex), whole) << piece;
    const MD5_CTX zero{};
    EXPECT_EQ(std::memcmp(&ctx, &zero, sizeof ctx), 0);
  }
}

}  // namespace
