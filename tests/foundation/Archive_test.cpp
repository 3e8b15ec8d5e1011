/*
 * Tests the archive code from the scrambled block up to the registry of open archives. Most tests
 * build an archive with ArchiveWriter in a temporary game folder, open it through CArchiveFile or
 * CArchiveManager, and compare what comes back with the bytes put in. The format tests call the
 * block and name functions directly, with no file. Reads through the manager hand out a block that
 * stays loaded while it has readers, so each successful ReadEntry is paired with a ReleaseEntry.
 * The folder has to exist before an archive is opened or the settings are read, since both are
 * looked up by relative name inside it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ArchiveFile.h"
#include "foundation/ArchiveFormat.h"
#include "foundation/ArchiveManager.h"
#include "platform/os/Cp932.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::ArchiveWriter;
using kelvo_test::TempGameFolder;
using platform::os::Utf8ToCp932;

// Takes the low byte of each generator draw, so the same seed gives the same bytes on each run.
// Random bytes hardly compress, which makes this the opposite case to Text.
std::string Noise(size_t size, uint32_t seed) {
  std::mt19937 r(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(r());
  return s;
}

// Repeats one line, so the result compresses very well.
std::string Text(size_t size) {
  std::string s;
  while (s.size() < size) s += "Renderer.SetScreenMode, 640, 480; Audio.BGM.SetVolume,10000\r\n";
  // Cuts the overshoot of the last copy: the line is 61 bytes, so a size of 70000 takes 1148
  // copies, 70028 bytes, and loses the last 28.
  s.resize(size);
  return s;
}

// Reads one entry through the registry and releases it again.
std::string ReadThrough(CArchiveManager& m, const char* title, const char* name) {
  const uint8_t* block = nullptr;
  // A value no test entry has as its size, so a read that hands out a block without setting the
  // size shows up as wrong bytes.
  uint32_t size = 0xDEAD;
  m.ReadEntry(&block, title, name, &size);
  // A null block is the sign of failure, and no reader was counted, so there is nothing to
  // release. An empty entry must still give a non-null block with size 0, or it would be reported
  // here as missing.
  if (!block) return "<none>";
  std::string bytes(reinterpret_cast<const char*>(block), size);
  // Releasing the last reader unloads the block, so the bytes are copied out first.
  m.ReleaseEntry(title, name);
  return bytes;
}

// Scramble and UnscrambleArchiveBlock must agree for small keys, keys on both sides of the
// one-byte limit (255, 256, 257) and the largest 16-bit key, each with several seeds.
TEST(ArchiveFormat, UnscrambleInvertsTheWriterForEveryKey) {
  const std::string plain = Noise(5000, 1);
  for (uint16_t key : {1, 2, 3, 255, 256, 257, 1000, 0x6B35, 0xFFFF}) {
    for (uint8_t seed : {0, 1, 200}) {
      const std::string block = ArchiveWriter::Scramble(plain, seed, key);
      std::vector<uint8_t> out(plain.size());
      EXPECT_EQ(UnscrambleArchiveBlock(reinterpret_cast<const uint8_t*>(block.data()), block.size(), out.data(),
                                       key),
                0)
          << key;
      EXPECT_EQ(std::memcmp(out.data(), plain.data(), plain.size()), 0) << key << " " << int(seed);
      // In place: the payload lands at the block's start.
      std::string copy = block;
      // Source and destination are the same memory here, so the decoder may not overwrite a byte
      // it has yet to read.
      uint8_t* p = reinterpret_cast<uint8_t*>(copy.data());
      EXPECT_EQ(UnscrambleArchiveBlock(p, copy.size(), p, key), 0);
      // The block is longer than its payload, so just the leading payload bytes are compared and
      // the leftover tail is ignored.
      EXPECT_EQ(copy.substr(0, plain.size()), plain);
    }
  }
}

// The second byte of a block holds the sum. With no payload the sum is 0, so {7, 0} is a valid
// empty block and {7, 1} is not; fewer than two bytes cannot be a block at all.
TEST(ArchiveFormat, UnscrambleChecksTheSumAndShortBlocks) {
  uint8_t out[4] = {9, 9, 9, 9};
  const uint8_t empty[] = {7, 0};
  EXPECT_EQ(UnscrambleArchiveBlock(empty, 2, out, 100), 0);
  const uint8_t emptyBadSum[] = {7, 1};
  EXPECT_EQ(UnscrambleArchiveBlock(emptyBadSum, 2, out, 100), -1);
  const uint8_t shortBlock[] = {7};
  EXPECT_EQ(UnscrambleArchiveBlock(shortBlock, 1, out, 100), -1);
  EXPECT_EQ(UnscrambleArchiveBlock(shortBlock, 0, out, 100), -1);
  EXPECT_EQ(out[0], 9);  // nothing written

  std::string block = ArchiveWriter::Scramble("payload", 3, 500);
  // Changes the stored sum and leaves the payload alone. The output is then right although the
  // result is -1, so callers have to go by the return value and not by what was written.
  block[1] = static_cast<char>(block[1] + 1);
  uint8_t decoded[7];
  EXPECT_EQ(UnscrambleArchiveBlock(reinterpret_cast<const uint8_t*>(block.data()), block.size(), decoded, 500), -1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(decoded), 7), "payload");  // decoded all the same
  EXPECT_EQ(UnscrambleArchiveBlock(reinterpret_cast<const uint8_t*>(block.data()), block.size(), decoded, 0), -1);
}

TEST(ArchiveFormat, NamesLoseTheCaseOfAsciiLettersOnly) {
  const std::string a = Utf8ToCp932("ア");  // trail byte 0x41, an "A"
  const std::string so = Utf8ToCp932("ソ");
  struct Case {
    std::string name, key;
  };
  // A byte is lowered only when it is a character of its own. In "\xE0ZZ" the byte 0xE0 leads a
  // double-byte character, so the first Z is its trail byte and stays, while the second Z becomes
  // z. A lead byte with nothing after it is kept as it is.
  const Case cases[] = {
      {"Texture\\Foo.PNG", "texture\\foo.png"},
      {"texture\\foo.png", "texture\\foo.png"},
      {"SE\\" + a + "B.wav", "se\\" + a + "b.wav"},
      {so + "X", so + "x"},
      {"END\x81", "end\x81"},  // a lead byte at the end
      {"\xE0Z" "Z", "\xE0Zz"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NormaliseArchiveName(c.name), c.key) << c.name;
}

TEST(ArchiveFormat, NamesThatLeaveTheirFolderAreUnsafe) {
  const std::string so = Utf8ToCp932("ソ");  // trail byte 0x5C, a backslash
  struct Case {
    std::string name;
    bool safe;
  };
  // A component that is exactly ".." is refused wherever it stands, even in "a/../b", which would
  // resolve inside the folder. Dots within a longer component are fine. A leading slash of either
  // kind and a drive letter are refused because they do not start from the folder.
  const Case cases[] = {
      {"texture\\foo.png", true},
      {"a..b\\..c\\d..", true},
      {"...\\x", true},
      {so + "..\\x", true},  // the component is "ソ..", not ".."
      {"", true},
      {"..", false},
      {"..\\outside.txt", false},
      {"good\\..\\..\\x", false},
      {"a/../b", false},
      {"a\\..", false},
      {"\\root.txt", false},
      {"/etc/passwd", false},
      {"c:\\x", false},
      {"C:x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSafeArchiveName(c.name), c.safe) << c.name;
}

struct FormCase {
  const char* name;
  bool compressed;
  bool scrambled;
};
// The two flags are independent, so these four rows cover every combination.
const FormCase kForms[] = {
    {"plain", false, false},
    {"compressed", true, false},
    {"scrambled", false, true},
    {"both", true, true},
};

TEST(ArchiveFile, EveryEntryFormRoundTrips) {
  TempGameFolder dir;
  ArchiveWriter w;
  std::vector<std::pair<std::string, std::string>> expected;
  for (const FormCase& f : kForms) {
    const std::string base = std::string("texture\\") + f.name;
    // Empty and one-byte entries are the smallest cases, the text is longer than a 16-bit length
    // can count, and the noise gives compression almost nothing to save.
    const std::pair<std::string, std::string> items[] = {
        {base + "_empty.bin", ""},
        {base + "_one.bin", "x"},
        {base + "_text.txt", Text(70000)},
        {base + "_noise.bin", Noise(40000, 5)},
    };
    for (const auto& [name, data] : items) {
      // The count of entries so far serves as an index, which gives each entry its own seed. The
      // cast wraps it to a byte: entry 7 gives 259, stored as 3.
      w.Add(name, data, f.compressed, f.scrambled).blockSeed = static_cast<uint8_t>(expected.size() * 37);
      expected.emplace_back(name, data);
    }
  }
  ASSERT_TRUE(w.Write(dir.Path() + "resource/kelvo.nga"));

  CArchiveManager m(kDefaultArchiveKey);
  CArchiveFile* archive = m.OpenArchive("resource\\kelvo.nga");
  ASSERT_NE(archive, nullptr);
  // The title is the file name without its folder and extension: "resource\\kelvo.nga" is found as
  // "kelvo".
  EXPECT_EQ(m.FindArchive("kelvo"), archive);
  EXPECT_EQ(archive->GetEntryCount(), expected.size());
  for (const auto& [name, data] : expected) {
    EXPECT_EQ(ReadThrough(m, "kelvo", name.c_str()), data) << name;
    const CArchiveEntry* e = archive->FindEntry(name.c_str());
    ASSERT_NE(e, nullptr);
    // ReadThrough has released its one reader, so the block must be gone again.
    EXPECT_FALSE(e->IsLoaded());
  }
}

TEST(ArchiveFile, DirectoryIsSortedAndKeepsTheFirstOfEqualNames) {
  TempGameFolder dir;
  ArchiveWriter w;
  w.Add("Texture\\Foo.PNG", "first");
  w.Add("texture\\foo.png", "second");
  w.Add("mesh\\b.x", "b");
  w.Add("Mesh\\A.x", "a");
  w.Add("abcdef", "name");
  ASSERT_TRUE(w.Write(dir.Path() + "home.nga"));

  CArchiveFile archive(kDefaultArchiveKey);
  ASSERT_TRUE(archive.Open("home.nga", false));
  // Five entries were added, but the first two names differ only in case and count as one.
  ASSERT_EQ(archive.GetEntryCount(), 4u);
  // The order ignores case, while each name keeps its written form. Plain byte order would put
  // "Mesh\\A.x" ahead of "abcdef".
  const char* order[] = {"abcdef", "Mesh\\A.x", "mesh\\b.x", "Texture\\Foo.PNG"};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(archive.GetEntry(i)->Name(), order[i]);
  EXPECT_EQ(archive.GetEntry(4), nullptr);

  const CArchiveEntry* foo = archive.FindEntry("TEXTURE\\foo.Png");
  ASSERT_NE(foo, nullptr);
  // Extract writes into the caller's buffer, which must hold the entry's full size.
  std::string bytes(foo->Record().fullSize, '\0');
  // Not kept open: the entry is read through the stored path.
  ASSERT_TRUE(archive.Extract(reinterpret_cast<uint8_t*>(bytes.data()), foo));
  EXPECT_EQ(bytes, "first");

  char buffer[4];
  // GetName returns the full length even when it has to cut, so a result not below the buffer size
  // tells the caller the name is incomplete. Four bytes hold "abc" and the terminator.
  EXPECT_EQ(archive.FindEntry("abcdef")->GetName(buffer, sizeof buffer), 6u);
  EXPECT_STREQ(buffer, "abc");
  char one[1] = {'x'};
  EXPECT_EQ(archive.FindEntry("abcdef")->GetName(one, 1), 6u);
  EXPECT_EQ(one[0], '\0');

  archive.Close();
  EXPECT_EQ(archive.GetEntryCount(), 0u);
  EXPECT_FALSE(archive.Extract(reinterpret_cast<uint8_t*>(bytes.data()), nullptr));
}

TEST(ArchiveFile, NameIsNeverCutInsideADoubleByteCharacter) {
  TempGameFolder dir;
  ArchiveWriter w;
  const std::string name = "ab" + Utf8ToCp932("表");
  w.Add(name, "");
  ASSERT_TRUE(w.Write(dir.Path() + "a.nga"));
  CArchiveFile archive(kDefaultArchiveKey);
  ASSERT_TRUE(archive.Open("a.nga", true));
  char buffer[4];
  // The name is four bytes, two letters and one double-byte character. Three fit before the
  // terminator, but the third would be a lone lead byte, so the cut falls after "ab".
  EXPECT_EQ(archive.GetEntry(0)->GetName(buffer, sizeof buffer), 4u);
  EXPECT_STREQ(buffer, "ab");
}

TEST(ArchiveManager, TitlesKeepTheirCaseAndTitlelessReadsSearchInOrder) {
  TempGameFolder dir;
  ArchiveWriter first;
  first.Add("a.txt", "from first");
  ArchiveWriter second;
  second.Add("a.txt", "from second");
  second.Add("only\\second.txt", "only here", true, true);
  ASSERT_TRUE(first.Write(dir.Path() + "Home.nga"));
  ASSERT_TRUE(second.Write(dir.Path() + "resource/scene.nga"));

  CArchiveManager m(kDefaultArchiveKey);
  ASSERT_NE(m.OpenArchive("Home.nga"), nullptr);
  ASSERT_NE(m.OpenArchive("resource\\scene.nga"), nullptr);
  // Titles are matched with their case, unlike entry names: "A.TXT" below still finds "a.txt".
  EXPECT_EQ(m.FindArchive("home"), nullptr);
  EXPECT_NE(m.FindArchive("Home"), nullptr);
  EXPECT_EQ(m.OpenArchive("missing.nga"), nullptr);

  EXPECT_EQ(ReadThrough(m, "home", "a.txt"), "<none>");
  EXPECT_EQ(ReadThrough(m, "scene", "a.txt"), "from second");
  EXPECT_EQ(ReadThrough(m, "scene", "nope"), "<none>");

  const uint8_t* block = nullptr;
  uint32_t size = 0;
  // With a null title the archives are searched for the name. Both hold it, and Home, opened
  // first, supplies it. An empty title, used further down, searches in the same way.
  m.ReadEntry(&block, nullptr, "A.TXT", &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block), size), "from first");
  m.ReleaseEntry("a.txt");
  EXPECT_FALSE(m.FindArchive("Home")->FindEntry("a.txt")->IsLoaded());

  block = nullptr;
  m.ReadEntry(&block, "", "only\\second.txt", &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block), size), "only here");
  CArchiveEntry* entry = m.FindArchive("scene")->FindEntry("only\\second.txt");
  EXPECT_TRUE(entry->IsLoaded());
  m.ReleaseEntry("only\\second.txt");  // found in the second archive by its name alone
  EXPECT_FALSE(entry->IsLoaded());

  m.ReleaseEntry("unknown", "a.txt");  // nothing there: nothing happens
  m.ReleaseEntry("nothing.txt");
}

TEST(ArchiveManager, TwoReadersOfOneEntryShareACountedBlock) {
  TempGameFolder dir;
  ArchiveWriter w;
  const std::string data = Text(100000);
  w.Add("shared.txt", data, true, true);
  ASSERT_TRUE(w.Write(dir.Path() + "home.nga"));
  CArchiveManager m(kDefaultArchiveKey);
  ASSERT_NE(m.OpenArchive("home.nga"), nullptr);
  CArchiveEntry* entry = m.FindArchive("home")->FindEntry("shared.txt");

  const uint8_t* a = nullptr;
  const uint8_t* b = nullptr;
  uint32_t sa = 0, sb = 0;
  m.ReadEntry(&a, "home", "shared.txt", &sa);
  m.ReadEntry(&b, "home", "shared.txt", &sb);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // The count goes from 2 to 1 to 0 with the releases, and the block is unloaded only at 0.
  EXPECT_EQ(entry->Readers(), 2);
  m.ReleaseEntry("home", "shared.txt");
  // The other reader's bytes are still there.
  EXPECT_TRUE(entry->IsLoaded());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b), sb), data);
  m.ReleaseEntry("home", "shared.txt");
  EXPECT_FALSE(entry->IsLoaded());
  m.ReleaseEntry("home", "shared.txt");  // one release too many does nothing
  // The count must stop at 0. At -1, the next read would bring it to 0 and its block would look
  // unused.
  EXPECT_EQ(entry->Readers(), 0);
}

TEST(ArchiveManager, ReadersOnTwoThreadsNeverFreeEachOthersBytes) {
  TempGameFolder dir;
  ArchiveWriter w;
  const std::string data = Text(20000);
  w.Add("job.txt", data, true, false);
  w.Add("main.txt", "other", false, true);
  ASSERT_TRUE(w.Write(dir.Path() + "home.nga"));
  CArchiveManager m(kDefaultArchiveKey);
  ASSERT_NE(m.OpenArchive("home.nga"), nullptr);

  std::atomic<int> bad{0};
  // One thread reads by title and the other without one, so both ways of finding the entry meet on
  // the same counted block.
  auto reader = [&](const char* title) {
    for (int i = 0; i < 300; ++i) {
      const uint8_t* block = nullptr;
      uint32_t size = 0;
      m.ReadEntry(&block, title, "job.txt", &size);
      // The size is compared before the bytes, so memcmp does not run past a block of another
      // length.
      if (!block || size != data.size() || std::memcmp(block, data.data(), size) != 0) ++bad;
      // Gives the other thread a chance to release its reader while this one still holds the
      // block; the second comparison then catches bytes freed or changed in between.
      std::this_thread::yield();
      if (block && std::memcmp(block, data.data(), size) != 0) ++bad;
      if (title) {
        m.ReleaseEntry(title, "job.txt");
      } else {
        m.ReleaseEntry("job.txt");
      }
    }
  };
  std::thread loading(reader, "home");
  reader(nullptr);
  // The thread uses the manager and the counter by reference, so it must end before the results
  // are checked and the manager is destroyed.
  loading.join();
  EXPECT_EQ(bad.load(), 0);
  EXPECT_FALSE(m.FindArchive("home")->FindEntry("job.txt")->IsLoaded());
}

TEST(ArchiveManager, ReopeningATitleReplacesTheArchiveWithoutLosingHeldBytes) {
  TempGameFolder dir;
  ArchiveWriter old;
  old.Add("level\\a.txt", "old bytes");
  ASSERT_TRUE(old.Write(dir.Path() + "scene.nga"));
  CArchiveManager m(kDefaultArchiveKey);
  CArchiveFile* first = m.OpenArchive("scene.nga");
  ASSERT_NE(first, nullptr);
  CArchiveFile* second = m.OpenArchive("scene.nga");  // nothing held: the first is deleted
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(m.FindArchive("scene"), second);
  EXPECT_EQ(m.RetiredCount(), 0u);

  const uint8_t* held = nullptr;
  uint32_t size = 0;
  m.ReadEntry(&held, "scene", "level\\a.txt", &size);
  ASSERT_NE(held, nullptr);
  ArchiveWriter fresh;
  fresh.Add("level\\a.txt", "new bytes");
  ASSERT_TRUE(fresh.Write(dir.Path() + "scene.nga"));
  ASSERT_NE(m.OpenArchive("scene.nga"), nullptr);
  // The replaced archive still has a reader, so it is set aside instead of deleted, and the held
  // pointer stays valid after the file has been rewritten.
  EXPECT_EQ(m.RetiredCount(), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(held), size), "old bytes");
  EXPECT_EQ(ReadThrough(m, "scene", "level\\a.txt"), "new bytes");
  m.ReleaseEntry("scene", "level\\a.txt");  // the held block of the replaced archive
  // A retired archive lasts until its last reader is gone, so the held pointer may not be used
  // from here on.
  EXPECT_EQ(m.RetiredCount(), 0u);
}

TEST(ArchiveManager, TheKeyComesFromTheSettings) {
  struct Case {
    const char* setting;  // null: no settings file
    uint16_t key;
  };
  // Decimal and hexadecimal are both accepted. A value that is zero, too large, empty or followed
  // by other characters falls back to the default as a whole: 70000 is not wrapped to 4464, and
  // "12x" is not read as 12.
  const Case cases[] = {
      {nullptr, kDefaultArchiveKey}, {"ArchiveKey,4660\r\n", 4660}, {"ArchiveKey,0x1234\r\n", 0x1234},
      {"ArchiveKey,0\r\n", kDefaultArchiveKey},  {"ArchiveKey,70000\r\n", kDefaultArchiveKey},
      {"ArchiveKey,12x\r\n", kDefaultArchiveKey}, {"ArchiveKey,\r\n", kDefaultArchiveKey},
      {"Other,1\r\n", kDefaultArchiveKey},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps the settings of one case from reaching the next.
    TempGameFolder dir;
    if (c.setting) dir.Write("kelvo.ini", c.setting);
    EXPECT_EQ(LoadArchiveKey(), c.key) << (c.setting ? c.setting : "none");
  }

  TempGameFolder dir;
  dir.Write("kelvo.ini", "ArchiveKey,777\r\n");
  ArchiveWriter w(777);
  w.Add("x.txt", "keyed", false, true);
  ASSERT_TRUE(w.Write(dir.Path() + "home.nga"));
  // Without an argument the manager takes its key from the settings, so the settings file has to
  // be written before this line.
  CArchiveManager fromSettings;
  EXPECT_EQ(fromSettings.Key(), 777);
  ASSERT_NE(fromSettings.OpenArchive("home.nga"), nullptr);
  EXPECT_EQ(ReadThrough(fromSettings, "home", "x.txt"), "keyed");
  CArchiveManager withDefault(kDefaultArchiveKey);
  EXPECT_EQ(withDefault.OpenArchive("home.nga"), nullptr);  // wrong key: the magic does not decode
}

}  // namespace
