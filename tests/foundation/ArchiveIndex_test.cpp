#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "foundation/ArchiveFile.h"
#include "foundation/ArchiveFormat.h"
#include "foundation/ArchiveManager.h"
#include "platform/os/Cp932.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::ArchiveWriter;
using kelvo_test::TempGameFolder;

std::string Noise(size_t size, uint32_t seed) {
  std::mt19937 r(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(r());
  return s;
}

// The first name of `names` an archive holds, through CopyFirstEntry: its
// index and bytes ("<none>" when none is held).
std::pair<int, std::string> CopyFirst(CArchiveManager& m, std::vector<std::string_view> names) {
  uint8_t* block = nullptr;
  uint32_t size = 0;
  const int found = m.CopyFirstEntry(names.data(), names.size(), &block, &size);
  std::string bytes = block ? std::string(reinterpret_cast<const char*>(block), size) : "<none>";
  if (block && block[size] != 0) bytes += "<no NUL after the bytes>";
  std::free(block);
  return {found, bytes};
}

// The directory is decoded once into the index: names are found whatever
// the case of their ASCII letters, and only so (a slash is not a
// backslash, the trail byte of a double-byte character keeps its case),
// for an index of many entries and for entries added after the open.
TEST(ArchiveFile, IndexFindsNamesByAsciiCaseOnly) {
  TempGameFolder dir;
  ArchiveWriter w;
  const std::string a = platform::os::Utf8ToCp932("ア");  // trail byte 0x41, an "A"
  w.Add("Texture\\Title_Logo.PNG", "logo", true, false);
  w.Add("mesh\\" + a + ".x", "katakana", false, true);
  for (int i = 0; i < 300; ++i) w.Add("PlainText\\P" + std::to_string(i) + ".txt", "text " + std::to_string(i), true);
  ASSERT_TRUE(w.Write(dir.Path() + "home.nga"));

  CArchiveFile archive(kDefaultArchiveKey);
  ASSERT_TRUE(archive.Open("home.nga", true));
  ASSERT_EQ(archive.GetEntryCount(), 302u);
  const CArchiveEntry* logo = archive.FindEntry("texture\\title_logo.png");
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->Name(), "Texture\\Title_Logo.PNG");
  EXPECT_EQ(logo->Key(), "texture\\title_logo.png");
  struct Case {
    std::string name;
    const CArchiveEntry* expected;
  };
  const CArchiveEntry* katakana = archive.FindEntry(("MESH\\" + a + ".X").c_str());
  ASSERT_NE(katakana, nullptr);
  const Case cases[] = {
      {"TEXTURE\\TITLE_LOGO.PNG", logo},
      {"texture\\Title_logo.png", logo},
      {"texture/title_logo.png", nullptr},
      {"texture\\title_logo.png ", nullptr},
      {"texture\\title_logo", nullptr},
      {"mesh\\" + a + ".x", katakana},
      {"mesh\\" + a.substr(0, 1) + "a.x", nullptr},  // the trail byte lowered: another character
      {"", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(archive.FindEntry(c.name.c_str()), c.expected) << c.name;
  for (int i = 0; i < 300; i += 7) {
    const std::string name = "plaintext\\p" + std::to_string(i) + ".TXT";
    const CArchiveEntry* e = archive.FindEntry(name.c_str());
    ASSERT_NE(e, nullptr) << name;
    EXPECT_EQ(e->Name(), "PlainText\\P" + std::to_string(i) + ".txt");
    std::string bytes(e->Record().fullSize, '\0');
    ASSERT_TRUE(archive.Extract(reinterpret_cast<uint8_t*>(bytes.data()), e));
    EXPECT_EQ(bytes, "text " + std::to_string(i));
  }

  // Entries added later grow the index; the earlier ones stay where they are.
  ArchiveEntryRecord record;
  for (int i = 0; i < 500; ++i) archive.AddEntry(("Added\\N" + std::to_string(i)).c_str(), record, false, false);
  archive.AddEntry("TEXTURE\\title_logo.png", record, false, false);  // the first of a name stays
  EXPECT_EQ(archive.GetEntryCount(), 802u);
  EXPECT_EQ(archive.FindEntry("texture\\TITLE_LOGO.png"), logo);
  EXPECT_EQ(archive.FindEntry(("MESH\\" + a + ".x").c_str()), katakana);
  for (int i = 0; i < 500; i += 37) {
    const CArchiveEntry* e = archive.FindEntry(("added\\n" + std::to_string(i)).c_str());
    ASSERT_NE(e, nullptr) << i;
    EXPECT_EQ(e->Name(), "Added\\N" + std::to_string(i));
  }
  EXPECT_EQ(archive.GetEntry(0)->Name(), "Added\\N0");  // sorted by key
}

// Entries left out of a broken directory are not in the index; the others
// are found as usual.
TEST(ArchiveFile, IndexHoldsOnlyTheEntriesTheDirectoryKept) {
  TempGameFolder dir;
  ArchiveWriter w;
  w.Add("Good\\First.txt", "first", true);
  w.Add("texture\\..\\..\\core.txt", "unsafe");
  w.Add("bad\\damaged.txt", "0123456789").dataOffset = 0x10000000;
  w.Add("good\\FIRST.TXT", "second of the name");
  w.Add("good\\last.txt", "last", false, true);
  ASSERT_TRUE(w.Write(dir.Path() + "home.nga"));

  kelvo_test::LogCapture log;
  CArchiveManager m(kDefaultArchiveKey);
  CArchiveFile* archive = m.OpenArchive("home.nga");
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(archive->GetEntryCount(), 2u);
  EXPECT_TRUE(log.HasReport("CArchiveFile::Open - Unsafe Name, Ignored", "texture\\..\\..\\core.txt"));
  EXPECT_TRUE(log.HasReport("CArchiveFile::Open - Damaged Entry", "bad\\damaged.txt"));
  EXPECT_EQ(archive->FindEntry("bad\\damaged.txt"), nullptr);
  EXPECT_EQ(archive->FindEntry("texture\\..\\..\\core.txt"), nullptr);
  EXPECT_EQ(CopyFirst(m, {"GOOD\\first.txt"}), std::make_pair(0, std::string("first")));
  EXPECT_EQ(CopyFirst(m, {"bad\\damaged.txt", "good\\Last.txt"}), std::make_pair(1, std::string("last")));
}

// Two archives holding one name: copies come from the first registered
// one, a name only the second holds from the second, and the names are
// asked in their order before the archives are.
TEST(ArchiveManager, CopiesTakeTheFirstArchiveHoldingTheFirstName) {
  TempGameFolder dir;
  ArchiveWriter first;
  first.Add("Plaintext\\Shared.txt", "from first", true);
  first.Add("plaintext\\a_640.txt", "first's variant", true);
  ArchiveWriter second;
  second.Add("plaintext\\shared.TXT", "from second", true, true);
  second.Add("plaintext\\only.txt", "only in second");
  second.Add("plaintext\\b_640.txt", "second's variant", true);
  ASSERT_TRUE(first.Write(dir.Path() + "resource/kelvo.nga"));
  ASSERT_TRUE(second.Write(dir.Path() + "resource/game.nga"));
  CArchiveManager m(kDefaultArchiveKey);
  ASSERT_NE(m.OpenArchive("resource\\kelvo.nga"), nullptr);
  ASSERT_NE(m.OpenArchive("resource\\game.nga"), nullptr);

  using Got = std::pair<int, std::string>;
  EXPECT_EQ(CopyFirst(m, {"PLAINTEXT\\shared.txt"}), Got(0, "from first"));
  EXPECT_EQ(CopyFirst(m, {"plaintext\\only.txt"}), Got(0, "only in second"));
  EXPECT_EQ(CopyFirst(m, {"plaintext\\a_640.txt", "plaintext\\shared.txt"}), Got(0, "first's variant"));
  // The first name any archive holds wins over an earlier archive.
  EXPECT_EQ(CopyFirst(m, {"plaintext\\b_640.txt", "plaintext\\shared.txt"}), Got(0, "second's variant"));
  EXPECT_EQ(CopyFirst(m, {"plaintext\\none.txt", "plaintext\\only.txt"}), Got(1, "only in second"));
  EXPECT_EQ(CopyFirst(m, {"plaintext\\none.txt"}), Got(-1, "<none>"));
  EXPECT_EQ(m.FindArchive("kelvo")->LoadedEntries(), 0u);
  EXPECT_EQ(m.FindArchive("game")->LoadedEntries(), 0u);
}

// The loading workers copy entries at the same time: each thread decodes
// with its own inflater, under the registry's shared lock.
TEST(ArchiveManager, CopiesOnSeveralThreadsAtOnceGiveEveryEntryWhole) {
  TempGameFolder dir;
  ArchiveWriter w;
  std::vector<std::string> names, data;
  for (int i = 0; i < 24; ++i) {
    names.push_back("plaintext\\t" + std::to_string(i) + ".txt");
    // Small and large entries, every form.
    data.push_back(Noise(i % 3 == 0 ? 70000 + i : 200 + 37 * i, static_cast<uint32_t>(i)).substr(0, i % 5 ? 5000 : 90000));
    w.Add(names.back(), data.back(), i % 2 == 0, i % 4 < 2);
  }
  ASSERT_TRUE(w.Write(dir.Path() + "home.nga"));
  CArchiveManager m(kDefaultArchiveKey);
  ASSERT_NE(m.OpenArchive("home.nga"), nullptr);

  std::atomic<int> bad{0};
  auto copier = [&](int start) {
    for (int round = 0; round < 100; ++round) {
      const size_t i = static_cast<size_t>(start + round) % names.size();
      const std::string_view name = names[i];
      uint8_t* block = nullptr;
      uint32_t size = 0;
      if (m.CopyFirstEntry(&name, 1, &block, &size) != 0 || size != data[i].size() ||
          std::memcmp(block, data[i].data(), size) != 0) {
        ++bad;
      }
      std::free(block);
    }
  };
  std::thread a(copier, 0), b(copier, 7), c(copier, 13);
  copier(19);
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_EQ(m.FindArchive("home")->LoadedEntries(), 0u);
}

}  // namespace
