// Entries read going forward through an archive come from one read of the
// bytes that follow (each thread's window); every order of reading, every
// form of entry and an archive opened again must still give each entry's
// own bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ArchiveFile.h"
#include "foundation/ArchiveFormat.h"
#include "foundation/ArchiveManager.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::ArchiveWriter;
using kelvo_test::TempGameFolder;

std::string Bytes(size_t size, uint32_t seed) {
  std::mt19937 r(seed);
  std::string s(size, '\0');
  // Text-like, so that it compresses as game files do.
  for (char& c : s) c = static_cast<char>('a' + r() % 6);
  return s;
}

struct Packed {
  std::vector<std::string> names, data;
};

// Small entries of every form, with a few larger than a window takes
// among them.
Packed Write(const std::string& path, uint32_t seed) {
  Packed p;
  ArchiveWriter w;
  for (int i = 0; i < 120; ++i) {
    p.names.push_back("plaintext\\e" + std::to_string(1000 + i) + ".txt");
    const size_t size = i % 17 == 5 ? 40000 + static_cast<size_t>(i) : 150 + static_cast<size_t>(i * 13 % 900);
    p.data.push_back(Bytes(size, seed + static_cast<uint32_t>(i)));
    w.Add(p.names.back(), p.data.back(), i % 4 != 3, i % 3 == 0);
  }
  EXPECT_TRUE(w.Write(path));
  return p;
}

std::string Read(CArchiveManager& m, const std::string& name) {
  const std::string_view view = name;
  uint8_t* block = nullptr;
  uint32_t size = 0;
  if (m.CopyFirstEntry(&view, 1, &block, &size) != 0) return "<none>";
  std::string bytes(reinterpret_cast<const char*>(block), size);
  std::free(block);
  return bytes;
}

TEST(ArchiveWindow, EveryOrderOfReadingGivesEachEntrysBytes) {
  TempGameFolder dir;
  const Packed p = Write(dir.Path() + "home.nga", 1);
  CArchiveManager m(kDefaultArchiveKey);
  ASSERT_NE(m.OpenArchive("home.nga"), nullptr);
  std::vector<size_t> forward(p.names.size());
  for (size_t i = 0; i < forward.size(); ++i) forward[i] = i;
  std::vector<size_t> backward(forward.rbegin(), forward.rend());
  std::vector<size_t> skipping, shuffled = forward;
  for (size_t i = 0; i < forward.size(); i += 3) skipping.push_back(i);
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
  // The same entry twice, and forward again after a jump back.
  std::vector<size_t> again = {4, 4, 5, 6, 2, 3, 4, 90, 91, 1, 2};
  for (const auto* order : {&forward, &backward, &skipping, &shuffled, &again, &forward}) {
    for (const size_t i : *order) {
      EXPECT_EQ(Read(m, p.names[i]), p.data[i]) << p.names[i];
      // Through the entry's own loaded block too.
      const uint8_t* block = nullptr;
      uint32_t size = 0;
      m.ReadEntry(&block, "home", p.names[i].c_str(), &size);
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(block), size), p.data[i]) << p.names[i];
      m.ReleaseEntry("home", p.names[i].c_str());
    }
  }
}

// An archive written anew where an earlier one lay, with its entries at
// the same places, is read from its own file: nothing a thread kept of the
// earlier one serves it.
TEST(ArchiveWindow, AnArchiveOpenedAgainGivesItsOwnBytes) {
  TempGameFolder dir;
  const std::string path = dir.Path() + "home.nga";
  const Packed first = Write(path, 1);
  CArchiveFile archive(kDefaultArchiveKey);
  ASSERT_TRUE(archive.Open("home.nga", true));
  // From entry `from` to the end, then the rest: the last entries lie in
  // the bytes a thread kept of the earlier file.
  auto readAll = [&](const Packed& p, size_t from) {
    for (size_t n = 0; n < p.names.size(); ++n) {
      const size_t i = (from + n) % p.names.size();
      const CArchiveEntry* e = archive.FindEntry(p.names[i].c_str());
      ASSERT_NE(e, nullptr);
      std::string bytes(e->Record().fullSize, '\0');
      ASSERT_TRUE(archive.Extract(reinterpret_cast<uint8_t*>(bytes.data()), e));
      EXPECT_EQ(bytes, p.data[i]) << p.names[i];
    }
  };
  readAll(first, 0);
  // The same sizes, other bytes.
  const Packed second = Write(path, 1000);
  ASSERT_TRUE(archive.Open("home.nga", true));
  readAll(second, second.names.size() - 10);

  CArchiveManager m(kDefaultArchiveKey);
  ASSERT_NE(m.OpenArchive("home.nga"), nullptr);
  for (size_t i = 0; i < second.names.size(); ++i) EXPECT_EQ(Read(m, second.names[i]), second.data[i]);
  const Packed third = Write(path, 2000);
  ASSERT_NE(m.OpenArchive("home.nga"), nullptr);
  for (size_t n = 0; n < third.names.size(); ++n) {
    const size_t i = (third.names.size() - 10 + n) % third.names.size();
    EXPECT_EQ(Read(m, third.names[i]), third.data[i]);
  }
}

}  // namespace
