// Broken and hostile archives: every one is refused or read safely, with a
// report, and never read past the file or the destination.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "foundation/ArchiveFile.h"
#include "foundation/ArchiveManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::ArchiveWriter;
using kelvo_test::ArchiveWriterEntry;
using kelvo_test::TempGameFolder;

// Repeats one line and cuts it to size, which gives text that compresses well. A shorter result is
// a prefix of a longer one, and the checks on cut data compare against that. Size 0 gives an empty
// string.
std::string Text(size_t size) {
  std::string s;
  while (s.size() < size) s += "KelvoObject Ability HPMax 120\n";
  s.resize(size);
  return s;
}

// A small valid archive: one good entry of each form, plus room for one
// more entry that a case damages.
ArchiveWriter Healthy() {
  // The two flags of Add are compression and scrambling, in this order, both off by default.
  ArchiveWriter w;
  w.Add("good\\plain.txt", "plain bytes");
  w.Add("good\\packed.txt", Text(3000), true);
  w.Add("good\\mixed.txt", "mixed bytes", false, true);
  w.Add("good\\both.txt", Text(2000), true, true);
  return w;
}

// Opens the archive and reads every entry it lists. The number of entries,
// or -1 when the open failed.
int OpenAndReadAll(const std::string& bytes, std::vector<std::string>* contents = nullptr) {
  TempGameFolder dir;
  dir.Write("test.nga", bytes);
  CArchiveManager m(kDefaultArchiveKey);
  CArchiveFile* archive = m.OpenArchive("test.nga");
  if (!archive) return -1;
  // Entries come in the order of their keys, not in the order they were written, and the contents
  // are collected in that order.
  for (uint32_t i = 0; i < archive->GetEntryCount(); ++i) {
    const CArchiveEntry* e = archive->GetEntry(i);
    const uint8_t* block = nullptr;
    uint32_t size = 0;
    m.ReadEntry(&block, "test", e->Name().c_str(), &size);
    // A block is expected even for an entry of no bytes, and for damaged data as well. The size
    // must be the full size from the directory, whatever the stored bytes turned into.
    EXPECT_NE(block, nullptr) << e->Name();
    EXPECT_EQ(size, e->Record().fullSize);
    // The bytes are copied out before the release below gives the block back.
    if (contents && block) contents->emplace_back(reinterpret_cast<const char*>(block), size);
    m.ReleaseEntry("test", e->Name().c_str());
  }
  return static_cast<int>(archive->GetEntryCount());
}

TEST(ArchiveHostile, HeaderAndDirectoryDamageFailsTheOpen) {
  const std::string healthy = Healthy().Build();
  // Shows that the undamaged archive opens, so that a -1 further down is due to the damage and not
  // to the writer.
  ASSERT_EQ(OpenAndReadAll(healthy), 4);

  struct Case {
    const char* what;
    std::function<std::string()> build;
    const char* report;
  };
  const Case cases[] = {
      {"empty file", [] { return std::string(); }, "CArchiveFile::Open - Invalid Header"},
      {"short header", [&] { return healthy.substr(0, 11); }, "CArchiveFile::Open - Invalid Header"},
      {"bad magic",
       [] {
         ArchiveWriter w = Healthy();
         w.magic = 0x3141474E;  // "NGA1"
         return w.Build();
       },
       "CArchiveFile::Open - Invalid Header"},
      {"wrong key",
       [] {
         // Written under another key than the one OpenAndReadAll uses; the report is the same as
         // for a bad magic.
         ArchiveWriter w(1234);
         w.Add("a", "b");
         return w.Build();
       },
       "CArchiveFile::Open - Invalid Header"},
      {"count beyond the file",
       [] {
         ArchiveWriter w = Healthy();
         w.entryCount = 0xFFFFFFFF;
         return w.Build();
       },
       "CArchiveFile::Open - Broken Header"},
      {"data area past the end",
       [] {
         ArchiveWriter w = Healthy();
         w.dataAreaOffset = 0x7FFFFFFF;
         return w.Build();
       },
       "CArchiveFile::Open - Broken Header"},
      {"one entry more than written",
       [] {
         // Empty entries: the file ends with the directory.
         ArchiveWriter w;
         // With 40-character names, two entries take 2 * (40 + 1 + 17) = 116 bytes, more than
         // three entries with short names would need. A count of 3 is therefore believable from
         // the file size, and the lack shows up when the directory is read.
         w.Add(std::string(40, 'n'), "");
         w.Add(std::string(40, 'm'), "");
         w.entryCount = 3;
         return w.Build();
       },
       "CArchiveFile::Open - Truncated Directory"},
      {"directory cut in a record", [&] { return healthy.substr(0, 12 + 20); },
       "CArchiveFile::Open - Broken Header"},
      {"name running to the end of the file",
       [] {
         ArchiveWriter w;
         w.Add(std::string(3000, 'n'), "");
         // The cut below leaves 2000 bytes of a 3000-byte name and no terminator. An offset of 0
         // keeps the data area inside the shortened file; otherwise the header would be refused
         // first, with the other report.
         w.dataAreaOffset = 0;
         return w.Build().substr(0, 12 + 2000);
       },
       "CArchiveFile::Open - Truncated Directory"},
  };
  for (const Case& c : cases) {
    kelvo_test::LogCapture log;
    EXPECT_EQ(OpenAndReadAll(c.build()), -1) << c.what;
    // The tab ends the report's text, so a longer message with the same beginning does not match.
    EXPECT_TRUE(log.HasReportStartingWith(std::string(c.report) + "\t")) << c.what << "\n" << log.Text();
  }
}

TEST(ArchiveHostile, EntriesThatDoNotFitAreLeftOut) {
  struct Case {
    const char* what;
    std::function<void(ArchiveWriterEntry&)> damage;
    const char* report;
  };
  const Case cases[] = {
      {"offset past the end", [](ArchiveWriterEntry& e) { e.dataOffset = 0x10000000; }, "Damaged Entry"},
      {"stored size past the end", [](ArchiveWriterEntry& e) { e.storedSize = 100000; }, "Damaged Entry"},
      {"offset and size wrap around",
       [](ArchiveWriterEntry& e) {
         // In 32 bits 0xFFFFFFF0 + 0x20 is 0x10, which looks like a place near the start of the
         // file. The range check must not rely on that sum.
         e.dataOffset = 0xFFFFFFF0;
         e.storedSize = 0x20;
       },
       "Damaged Entry"},
      {"plain full size beyond stored", [](ArchiveWriterEntry& e) { e.fullSize = 1000; }, "Damaged Entry"},
      {"compressed full size beyond any inflate",
       [](ArchiveWriterEntry& e) {
         e.compressed = true;
         // Deflate expands by a factor of about 1032 at most, so a few stored bytes cannot yield 4
         // GB. The entry has to go before a buffer of that size is asked for.
         e.fullSize = 0xFFFFFFFF;
       },
       "Damaged Entry"},
      {"scrambled block of one byte",
       [](ArchiveWriterEntry& e) {
         e.scrambled = true;
         // The raw data is stored as given, without the writer's own scrambling. The full size of
         // 0 leaves the stored length as the thing that is wrong.
         e.rawData = std::string("\x05");
         e.fullSize = 0;
       },
       "Damaged Entry"},
      {"scrambled block of no bytes",
       [](ArchiveWriterEntry& e) {
         e.scrambled = true;
         e.rawData = std::string();
         e.fullSize = 0;
       },
       "Damaged Entry"},
      {"name longer than a path", [](ArchiveWriterEntry& e) { e.name = std::string(5000, 'L'); }, "Name Too Long"},
      {"name climbing out of the roots", [](ArchiveWriterEntry& e) { e.name = "texture\\..\\..\\core.txt"; },
       "Unsafe Name, Ignored"},
      {"absolute name", [](ArchiveWriterEntry& e) { e.name = "/etc/passwd"; }, "Unsafe Name, Ignored"},
  };
  for (const Case& c : cases) {
    kelvo_test::LogCapture log;
    ArchiveWriter w = Healthy();
    ArchiveWriterEntry& bad = w.Add("bad\\entry.txt", "0123456789");
    // The damage is done before the next Add, so the reference is not used after the writer has
    // grown.
    c.damage(bad);
    w.Add("good\\after.txt", "still read");
    std::vector<std::string> contents;
    // Four healthy entries and the one added after the bad one; the bad one is not counted.
    EXPECT_EQ(OpenAndReadAll(w.Build(), &contents), 5) << c.what;
    EXPECT_NE(std::find(contents.begin(), contents.end(), "still read"), contents.end()) << c.what;
    EXPECT_TRUE(log.HasReportStartingWith(std::string("CArchiveFile::Open - ") + c.report + "\t")) << c.what;
  }
}

// Unlike the entries above, these pass the checks of the open, as their offsets and sizes are
// plausible. The damage is met when the data is decoded, and the caller still gets a block of the
// full size.
TEST(ArchiveHostile, DamagedDataIsDeliveredAtFullSizeAndReported) {
  struct Case {
    const char* what;
    std::function<void(ArchiveWriterEntry&)> damage;
    std::string expected;  // the bytes delivered
    const char* report;
  };
  const std::string text = Text(4000);
  const Case cases[] = {
      {"checksum mismatch",
       [](ArchiveWriterEntry& e) {
         e.scrambled = true;
         e.data = "checked";
         e.checksum = 0;
       },
       "checked", "UnscrambleArchiveBlock - Checksum Mismatch"},
      {"not a zlib stream",
       [](ArchiveWriterEntry& e) {
         e.compressed = true;
         // The low four bits of a zlib stream's first byte must be 8. For 'z', 0x7A, they are 10,
         // so nothing is inflated and all ten bytes stay zero.
         e.rawData = std::string(64, 'z');
         e.fullSize = 10;
       },
       std::string(10, '\0'), "CNGZLibDecompressor - Damaged Stream"},
      {"stream inflating to more than the full size",
       [&](ArchiveWriterEntry& e) {
         e.compressed = true;
         e.data = text;
         // The stream holds 4000 bytes, but the destination has room for 100; inflating must stop
         // there.
         e.fullSize = 100;
       },
       text.substr(0, 100), "CNGZLibDecompressor - Damaged Stream"},
      {"stream cut short",
       [&](ArchiveWriterEntry& e) {
         e.compressed = true;
         e.scrambled = true;
         // The cut comes before the scrambling, so the block unscrambles as a whole and the fault
         // lies in the zlib stream alone.
         e.rawData = ArchiveWriter::Scramble(ArchiveWriter::Compress(text).substr(0, 40), 9, kDefaultArchiveKey);
         e.fullSize = static_cast<uint32_t>(text.size());
       },
       "", "CNGZLibDecompressor - Damaged Stream"},
      {"compressed entry of no stored bytes",
       [](ArchiveWriterEntry& e) {
         e.compressed = true;
         e.rawData = std::string();
         e.fullSize = 40;
       },
       std::string(40, '\0'), "CNGZLibDecompressor - Damaged Stream"},
      {"empty compressed entry of no bytes",
       [](ArchiveWriterEntry& e) {
         e.compressed = true;
         e.rawData = std::string();
         // Even empty data compresses to a few bytes of header and checksum. No stored bytes at
         // all is therefore damage, although the result has the right size.
         e.fullSize = 0;
       },
       "", "CNGZLibDecompressor - Damaged Stream"},
  };
  for (const Case& c : cases) {
    kelvo_test::LogCapture log;
    ArchiveWriter w;
    ArchiveWriterEntry& e = w.Add("damaged.bin", "");
    c.damage(e);
    std::vector<std::string> contents;
    ASSERT_EQ(OpenAndReadAll(w.Build(), &contents), 1) << c.what;
    ASSERT_EQ(contents.size(), 1u);
    // An empty expectation means that the exact bytes are not fixed, as how much of a cut stream
    // inflates is left open.
    if (!c.expected.empty()) {
      EXPECT_EQ(contents[0], c.expected) << c.what;
    } else {
      // Whatever inflated comes first, the rest of the full size is zero.
      const std::string& got = contents[0];
      size_t same = 0;
      while (same < got.size() && same < text.size() && got[same] == text[same]) ++same;
      // The text has no zero bytes, so the first difference is where the inflated part ends. From
      // there on no other byte than zero may follow.
      EXPECT_EQ(got.find_first_not_of('\0', same), std::string::npos) << c.what;
    }
    EXPECT_TRUE(log.HasReportStartingWith(std::string(c.report) + "\t")) << c.what;
  }
}

TEST(ArchiveHostile, FileCutAfterOpeningGivesZerosInsteadOfOldMemory) {
  TempGameFolder dir;
  kelvo_test::LogCapture log;
  ArchiveWriter w;
  w.Add("a.bin", Text(5000));
  w.Add("b.bin", Text(5000), false, true);
  const std::string bytes = w.Build();
  dir.Write("cut.nga", bytes);
  CArchiveManager m(kDefaultArchiveKey);
  ASSERT_NE(m.OpenArchive("cut.nga"), nullptr);
  const size_t cut = bytes.size() - 7000;
  // The entries were checked against the old file size at the open, so this shortage can be
  // noticed only while reading.
  ASSERT_EQ(truncate((dir.Path() + "cut.nga").c_str(), static_cast<off_t>(cut)), 0);
  // Header, two names with their terminators, two records.
  const size_t available = cut - (12 + 2 * (5 + 1 + 17));
  for (const char* name : {"a.bin", "b.bin"}) {
    const uint8_t* block = nullptr;
    uint32_t size = 0;
    m.ReadEntry(&block, "cut", name, &size);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(size, 5000u);
    const std::string got(reinterpret_cast<const char*>(block), size);
    m.ReleaseEntry("cut", name);
    // The content is compared for the plain entry alone; for the scrambled b.bin the size and the
    // report are what counts.
    if (std::string(name) == "a.bin") {
      EXPECT_EQ(got.substr(0, available), Text(available));
      EXPECT_EQ(got.substr(available), std::string(5000 - available, '\0'));
    }
  }
  EXPECT_TRUE(log.HasReport("CArchiveFile::Extract - Short Read", "a.bin"));
  EXPECT_TRUE(log.HasReport("CArchiveFile::Extract - Short Read", "b.bin"));
}

}  // namespace

namespace {

// One inflate stream serves every entry of an archive: an entry read after
// a damaged one, and entries of the sizes games use (none to 64 KB), in
// every form, still come out whole.
TEST(ArchiveHostile, ADamagedEntryDoesNotSpoilTheEntriesReadAfterIt) {
  kelvo_test::LogCapture log;
  ArchiveWriter w;
  // The name sorts before the "b" names, so this entry is read first and its failed stream comes
  // before all the others.
  ArchiveWriterEntry& bad = w.Add("a_damaged.bin", "");
  bad.compressed = true;
  bad.rawData = ArchiveWriter::Compress(Text(3000)).substr(0, 50);
  bad.fullSize = 3000;
  const size_t sizes[] = {0, 1, 300, 4096, 65536};
  std::vector<std::string> expected;
  int n = 0;
  for (size_t size : sizes) {
    // Bit 0 of the form is compression and bit 1 scrambling, so form 3 is both. Five sizes in four
    // forms make 20 entries, b00 to b19.
    for (int form = 0; form < 4; ++form) {
      const std::string data = Text(size);
      char name[32];
      // Two digits keep the order of the keys equal to the order of writing, which the comparison
      // by index below depends on.
      std::snprintf(name, sizeof name, "b%02d.bin", n++);
      w.Add(name, data, (form & 1) != 0, (form & 2) != 0);
      expected.push_back(data);
    }
  }
  std::vector<std::string> contents;
  ASSERT_EQ(OpenAndReadAll(w.Build(), &contents), 1 + n);
  ASSERT_EQ(contents.size(), expected.size() + 1);
  // Index 0 is the damaged entry, hence the shift by one.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(contents[i + 1], expected[i]) << i;
  EXPECT_TRUE(log.HasReport("CNGZLibDecompressor - Damaged Stream", "a_damaged.bin"));
  // The entry's name follows the tab, so this finds a damage report for one of the "b" entries.
  EXPECT_FALSE(log.HasReportStartingWith("CNGZLibDecompressor - Damaged Stream\tb"));
}

}  // namespace
