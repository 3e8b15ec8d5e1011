#include "resources/ResourceStream.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/HostPath.h"
#include "platform/os/ProgramFolder.h"
#include "resources/ResourceController.h"
#include "resources/ResourceFileProbe.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using kelvo_test::ArchiveWriter;
using kelvo_test::LogCapture;
using kelvo_test::ResourceGameFolder;

std::string Text(const CResourceStream& s) {
  // Loose files count their added NUL; archive entries do not.
  size_t n = s.GetSize();
  if (s.GetOrigin() == 0 && n > 0) --n;
  return std::string(reinterpret_cast<const char*>(s.GetData()), n);
}

class ResourceStreamTest : public ::testing::Test {
 protected:
  ResourceStreamTest() {
    g_ResourceHooks.GetGameDirectoryPath = [](std::string& out, bool trailing) {
      out = platform::os::ProgramFolder() + "resource\\game";
      if (trailing) out += '\\';
    };
  }
  std::string Root(const char* folder) const { return folder_.EnginePath(std::string("resource\\") + folder); }
  void Remove(const std::string& relative) {
    std::filesystem::remove(folder_.Path() + relative);
    platform::os::ClearHostPathCache();
  }

  ResourceGameFolder folder_;
};

TEST_F(ResourceStreamTest, SourcesThatNameAResolutionVariantAreRefused) {
  struct Case {
    const char* path;
    bool accepted;
  };
  const Case cases[] = {
      {"texture\\bg_1024", false},
      {"texture\\a800", false},
      {"x640", false},
      {"texture\\bg_800", false},
      {"640", true},
      {"1024", false},
      {"texture\\bg_800x", true},
      {"texture\\bg", true},
  };
  for (const Case& c : cases) {
    CResourceStream s;
    EXPECT_EQ(s.SetSource(RESOURCE_TEXTURE, c.path, "root"), c.accepted) << c.path;
    EXPECT_EQ(s.GetPath(), c.accepted ? c.path : "") << c.path;
  }
  CResourceStream never;
  EXPECT_FALSE(never.Open());
}

TEST_F(ResourceStreamTest, WidthVariantThenTheLargeOneThenThePlainName) {
  g_ScreenMetrics.renderWidth = 800;
  const std::string dir = "resource/kelvo/texture/";
  folder_.Write(dir + "bg_800.dds", "bg_800.dds");
  folder_.Write(dir + "bg_1024.png", "bg_1024.png");
  folder_.Write(dir + "bg.dds", "bg.dds");
  folder_.Write(dir + "bg.idx", "bg.idx");
  struct Step {
    const char* removeFirst;
    const char* opened;
    bool exact;
    const char* extension;
  };
  // A suffix beats an extension: bg.idx is the first extension, yet the
  // variants come first.
  const Step steps[] = {
      {nullptr, "bg_800.dds", true, ".dds"},
      {"bg_800.dds", "bg_1024.png", false, ".png"},
      {"bg_1024.png", "bg.idx", false, ".idx"},
  };
  for (const Step& step : steps) {
    if (step.removeFirst) Remove(dir + step.removeFirst);
    CResourceStream s;
    ASSERT_TRUE(s.SetSource(RESOURCE_TEXTURE, "texture\\bg", ""));
    ASSERT_TRUE(s.Open()) << step.opened;
    EXPECT_EQ(Text(s), step.opened);
    EXPECT_EQ(s.IsExactResolution(), step.exact) << step.opened;
    EXPECT_EQ(s.GetExtension(), step.extension) << step.opened;
    EXPECT_EQ(s.GetOrigin(), 0);
  }
}

TEST_F(ResourceStreamTest, OwnRootThenGameDirectoryThenPrimaryFolderThenArchives) {
  folder_.Write("resource/level/texture/t.jpg", "root");
  folder_.Write("resource/game/texture/t_640.dds", "game");  // a variant, but in a later base
  folder_.Write("resource/kelvo/texture/t.png", "kelvo");
  ArchiveWriter archive;
  archive.Add("texture\\t_640.png", "packed variant", true, true);
  archive.Add("texture\\t.png", "packed");
  ASSERT_TRUE(folder_.WriteArchive("resource/kelvo.nga", archive));
  ASSERT_NE(folder_.Archives().OpenArchive(folder_.EnginePath("resource\\kelvo.nga").c_str()), nullptr);

  const std::string root = Root("level");
  const char* order[] = {"root", "game", "kelvo", "packed variant"};
  const char* files[] = {"resource/level/texture/t.jpg", "resource/game/texture/t_640.dds",
                         "resource/kelvo/texture/t.png", nullptr};
  for (int i = 0; i < 4; ++i) {
    CResourceStream s;
    ASSERT_TRUE(s.SetSource(RESOURCE_TEXTURE, "texture\\t", root.c_str()));
    ASSERT_TRUE(s.Open()) << order[i];
    EXPECT_EQ(Text(s), order[i]);
    if (files[i]) Remove(files[i]);
  }
  CResourceStream packed;
  packed.SetSource(RESOURCE_TEXTURE, "texture\\t", root.c_str());
  ASSERT_TRUE(packed.Open());
  EXPECT_EQ(packed.GetOrigin(), 1);
  EXPECT_EQ(packed.GetEntryName(), "texture\\t_640.png");
  EXPECT_TRUE(packed.IsExactResolution());
  EXPECT_EQ(packed.GetSize(), 14u);
  // The stream's copy is its own: the archive holds no loaded entry.
  EXPECT_EQ(folder_.Archives().FindArchive("kelvo")->LoadedEntries(), 0u);
}

TEST_F(ResourceStreamTest, LooseNamesMatchWhateverTheirCaseAndReopeningReplacesTheData) {
  folder_.Write("resource/kelvo/Texture/BG.PNG", "upper case on disk");
  // Asking the disk each time, and from the folder listings of a loading pass.
  for (bool pass : {false, true}) {
    std::optional<CResourceProbeScope> scope;
    if (pass) scope.emplace();
    CResourceStream s;
    ASSERT_TRUE(s.SetSource(RESOURCE_TEXTURE, "texture\\bg", nullptr));
    ASSERT_TRUE(s.Open()) << pass;
    EXPECT_EQ(Text(s), "upper case on disk");
    EXPECT_EQ(s.GetSize(), 19u);  // with the added NUL
    EXPECT_EQ(s.GetData()[18], 0);
    ASSERT_TRUE(s.Open());
    EXPECT_EQ(Text(s), "upper case on disk");
    s.Close();
    EXPECT_EQ(s.GetData(), nullptr);
    EXPECT_EQ(s.GetSize(), 0u);
    CResourceStream missing;
    missing.SetSource(RESOURCE_TEXTURE, "texture\\none", nullptr);
    EXPECT_FALSE(missing.Open()) << pass;
  }
}

TEST_F(ResourceStreamTest, LevelResourcesAreFoundInTheSceneFolderAndItsArchive) {
  folder_.Write("resource/scene/title/string/menu.txt", "loose");
  ArchiveWriter scene;
  scene.Add("title\\texture\\a.dds", "packed");
  ASSERT_TRUE(folder_.WriteArchive("resource/scene.nga", scene));
  ASSERT_NE(folder_.Archives().OpenArchive(folder_.EnginePath("resource\\scene.nga").c_str()), nullptr);
  const std::string root = Root("scene");
  CResourceStream table;
  table.SetSource(RESOURCE_STRING_TABLE, "title\\string\\menu", root.c_str());
  ASSERT_TRUE(table.Open());
  EXPECT_EQ(Text(table), "loose");
  CResourceStream image;
  image.SetSource(RESOURCE_TEXTURE, "title\\texture\\a", root.c_str());
  ASSERT_TRUE(image.Open());
  EXPECT_EQ(Text(image), "packed");
  EXPECT_EQ(image.GetEntryName(), "title\\texture\\a.dds");
}

TEST_F(ResourceStreamTest, ExternalFileOnlyForPrimarySoundsAndMusic) {
  folder_.Write("resource/kelvo/readme.txt", "");
  folder_.Write("music/theme.ogg", "external");
  CResourceController controller;
  const std::string file = folder_.EnginePath("music\\theme.ogg");
  controller.SetExternalPath("bgm\\title", file.c_str());
  controller.SetExternalPath("se\\sub\\hit", file.c_str());
  controller.SetExternalPath("bgm\\missing", folder_.EnginePath("music\\none.ogg").c_str());
  struct Case {
    int kind;
    const char* path;
    bool found;
  };
  const Case cases[] = {
      {RESOURCE_MUSIC, "bgm\\title", true},
      {RESOURCE_SOUND_EFFECT, "se\\sub\\hit", false},  // not directly under "se"
      {RESOURCE_MUSIC, "bgm\\missing", false},
      {RESOURCE_MUSIC, "bgm\\never", false},
  };
  for (const Case& c : cases) {
    CResourceStream s;
    s.SetSource(c.kind, c.path, nullptr);
    EXPECT_EQ(s.Open(), c.found) << c.path;
    if (c.found) {
      EXPECT_EQ(Text(s), "external");
    }
  }
  // A resource file of its own comes first.
  folder_.Write("resource/kelvo/bgm/title.ogg", "own file");
  CResourceStream own;
  own.SetSource(RESOURCE_MUSIC, "bgm\\title", nullptr);
  ASSERT_TRUE(own.Open());
  EXPECT_EQ(Text(own), "own file");
}

TEST_F(ResourceStreamTest, UnreadableFilesAndDamagedEntriesAreReportedNotFatal) {
  // A folder where the file should be: it exists but cannot be read.
  std::filesystem::create_directories(folder_.Path() + "resource/kelvo/texture/bad.png");
  ArchiveWriter archive;
  archive.Add("texture\\bad.png", "packed instead");
  archive.Add("texture\\broken.png", "damaged bytes", false, true).checksum = 0x11;
  ASSERT_TRUE(folder_.WriteArchive("resource/kelvo.nga", archive));
  ASSERT_NE(folder_.Archives().OpenArchive(folder_.EnginePath("resource\\kelvo.nga").c_str()), nullptr);
  LogCapture log;

  CResourceStream bad;
  bad.SetSource(RESOURCE_TEXTURE, "texture\\bad", nullptr);
  ASSERT_TRUE(bad.Open());
  EXPECT_EQ(Text(bad), "packed instead");
  EXPECT_TRUE(log.HasReportStartingWith("CResourceStream::Open - Cannot Read File\t"));

  CResourceStream broken;
  broken.SetSource(RESOURCE_TEXTURE, "texture\\broken", nullptr);
  ASSERT_TRUE(broken.Open());
  EXPECT_EQ(broken.GetSize(), 13u);
  EXPECT_TRUE(log.HasReport("UnscrambleArchiveBlock - Checksum Mismatch", "texture\\broken.png"));
}

// Where the bytes of a sparse file are kept: on a memory file system when
// there is one (a hole reads there as the zero page; on a disk's file system
// each page of a hole is put in the page cache first, which takes several
// times as long as the read), else in the test's own folder. Removed with it.
class SparseFile {
 public:
  explicit SparseFile(const std::string& fallback) {
    char name[] = "/dev/shm/kelvo-test-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) {
      ::close(fd);
      path_ = name;
      owned_ = true;
    } else {
      path_ = fallback;
    }
  }
  ~SparseFile() {
    if (owned_) std::remove(path_.c_str());
  }
  SparseFile(const SparseFile&) = delete;
  SparseFile& operator=(const SparseFile&) = delete;
  // `size` bytes, a hole but for the text at the end.
  bool Make(uint64_t size, const std::string& end) const {
    std::error_code ec;
    std::filesystem::resize_file(path_, size - end.size(), ec);
    if (ec) return false;
    std::FILE* f = std::fopen(path_.c_str(), "ab");
    if (!f) return false;
    const bool written = std::fputs(end.c_str(), f) >= 0;
    return std::fclose(f) == 0 && written;
  }
  const std::string& Path() const { return path_; }
  // Whether it lies elsewhere than the fallback path given.
  bool Elsewhere() const { return owned_; }

 private:
  std::string path_;
  bool owned_ = false;
};

TEST_F(ResourceStreamTest, AFileOverTwoGigabytesKeepsItsWholeSize) {
  // A sparse file: 2 GiB and a few bytes, of which only the last are
  // written. The stream finds it in the game folder, where it is the file
  // itself or a link to it.
  const uint64_t size = (uint64_t{1} << 31) + 7;
  folder_.Write("resource/kelvo/text/huge.txt", "");
  const std::string host = folder_.Path() + "resource/kelvo/text/huge.txt";
  SparseFile file(host);
  if (file.Elsewhere()) {
    std::filesystem::remove(host);
    std::filesystem::create_symlink(file.Path(), host);
  }
  ASSERT_TRUE(file.Make(size, "the end"));
  CResourceStream s;
  ASSERT_TRUE(s.SetSource(RESOURCE_PLAIN_TEXT, "text\\huge", nullptr));
  ASSERT_TRUE(s.Open());
  EXPECT_EQ(s.GetSize(), size + 1);  // with the added NUL
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.GetData()) + size - 7), "the end");
}

}  // namespace

namespace {

// Which archive entry a stream takes when several archives hold candidates:
// the suffix is asked first, then the extension, and for each name every
// archive in the order it was opened; a name matches whatever its case; an
// archive opened again under its title keeps its place in that order.
TEST_F(ResourceStreamTest, ArchiveEntriesGoBySuffixThenExtensionThenArchiveOrder) {
  // An archive opened again under its title answers in its old place, with
  // its new entries; the registry keeps no loaded entry behind.
  ArchiveWriter before, after, other;
  before.Add("texture\\t.png", "old");
  after.Add("texture\\t.png", "new");
  other.Add("texture\\t.png", "other");
  std::filesystem::create_directories(folder_.Path() + "a");
  std::filesystem::create_directories(folder_.Path() + "b");
  ASSERT_TRUE(folder_.WriteArchive("a/home.nga", before));
  ASSERT_TRUE(folder_.WriteArchive("b/home.nga", after));
  ASSERT_TRUE(folder_.WriteArchive("other.nga", other));
  ASSERT_NE(folder_.Archives().OpenArchive(folder_.EnginePath("a/home.nga").c_str()), nullptr);
  ASSERT_NE(folder_.Archives().OpenArchive(folder_.EnginePath("other.nga").c_str()), nullptr);
  ASSERT_NE(folder_.Archives().OpenArchive(folder_.EnginePath("b/home.nga").c_str()), nullptr);
  {
    CResourceStream s;
    s.SetSource(RESOURCE_TEXTURE, "texture\\t", nullptr);
    ASSERT_TRUE(s.Open());
    EXPECT_EQ(Text(s), "new");
  }
  EXPECT_EQ(folder_.Archives().FindArchive("home")->LoadedEntries(), 0u);

  // Each case in a game folder of its own.
  g_ScreenMetrics.renderWidth = 800;
  struct Case {
    const char* what;
    std::vector<const char*> first;   // entries of the archive opened first
    std::vector<const char*> second;  // of the one opened second
    const char* entry;                // the name it was read under ("" for none)
    const char* from;                 // "first" or "second"
  };
  const Case cases[] = {
      {"one name in both: the first archive", {"texture\\t.png"}, {"texture\\t.png"}, "texture\\t.png", "first"},
      {"a width variant in the second beats a plain name in the first", {"texture\\t.idx"}, {"texture\\t_800.jpg"},
       "texture\\t_800.jpg", "second"},
      {"the large variant in the second beats a plain name in the first", {"texture\\t.dds"},
       {"texture\\t_1024.jpg"}, "texture\\t_1024.jpg", "second"},
      {"an earlier extension in the second beats a later one in the first", {"texture\\t.png"}, {"texture\\t.dds"},
       "texture\\t.dds", "second"},
      {"the width variant beats the large one in one archive", {"texture\\t_1024.idx", "texture\\t_800.jpg"}, {},
       "texture\\t_800.jpg", "first"},
      {"names match whatever their case", {"texture\\t.png"}, {"TEXTURE\\T_800.PNG"}, "texture\\t_800.png",
       "second"},
      {"another folder's file is no candidate", {"other\\t.png"}, {"texture\\tt.png"}, "", ""},
  };
  for (const Case& c : cases) {
    kelvo_test::ResourceGameFolder folder;
    g_ResourceHooks.GetGameDirectoryPath = nullptr;
    ArchiveWriter first, second;
    for (const char* name : c.first) first.Add(name, std::string("first ") + name, true, false);
    for (const char* name : c.second) second.Add(name, std::string("second ") + name, false, true);
    // The text each entry holds names its archive and its stored name.
    const std::vector<const char*>& from = std::string(c.from) == "first" ? c.first : c.second;
    ASSERT_TRUE(folder.WriteArchive("one.nga", first));
    ASSERT_TRUE(folder.WriteArchive("two.nga", second));
    ASSERT_NE(folder.Archives().OpenArchive(folder.EnginePath("one.nga").c_str()), nullptr);
    ASSERT_NE(folder.Archives().OpenArchive(folder.EnginePath("two.nga").c_str()), nullptr);
    CResourceStream s;
    ASSERT_TRUE(s.SetSource(RESOURCE_TEXTURE, "texture\\t", nullptr));
    const bool found = *c.entry != 0;
    ASSERT_EQ(s.Open(), found) << c.what;
    if (!found) continue;
    EXPECT_EQ(s.GetOrigin(), 1) << c.what;
    EXPECT_EQ(s.GetEntryName(), c.entry) << c.what;
    bool stored = false;
    for (const char* name : from) stored |= Text(s) == std::string(c.from) + " " + name;
    EXPECT_TRUE(stored) << c.what << ": " << Text(s);
    EXPECT_EQ(s.GetData()[s.GetSize()], 0) << c.what;  // a NUL after the counted bytes
  }

}

}  // namespace

namespace {

std::string g_gameDirectory;

std::string Read(int kind, const char* path) {
  CResourceStream s;
  s.SetSource(kind, path, nullptr);
  return s.Open() ? Text(s) : "(none)";
}

TEST_F(ResourceStreamTest, APassKeepsItsFoldersAndTheNextPassOrAStreamOutsideOneSeesWhatChanged) {
  g_ResourceHooks.GetGameDirectoryPath = [](std::string& out, bool trailing) {
    out = platform::os::ProgramFolder() + "resource\\" + g_gameDirectory;
    if (trailing) out += '\\';
  };
  folder_.Write("resource/one/plaintext/g.txt", "one");
  folder_.Write("resource/two/plaintext/g.txt", "two");
  g_gameDirectory = "one";
  EXPECT_EQ(Read(RESOURCE_PLAIN_TEXT, "plaintext\\g"), "one");
  // Outside a pass every stream asks the hooks and the disk.
  g_gameDirectory = "two";
  EXPECT_EQ(Read(RESOURCE_PLAIN_TEXT, "plaintext\\g"), "two");
  folder_.Write("resource/kelvo/plaintext/late.txt", "late");
  EXPECT_EQ(Read(RESOURCE_PLAIN_TEXT, "plaintext\\late"), "late");
  {
    // A pass takes the game directory and each folder's listing once.
    CResourceProbeScope pass;
    g_gameDirectory = "one";
    EXPECT_EQ(Read(RESOURCE_PLAIN_TEXT, "plaintext\\g"), "one");
    g_gameDirectory = "two";
    EXPECT_EQ(Read(RESOURCE_PLAIN_TEXT, "plaintext\\g"), "one");
    folder_.Write("resource/kelvo/plaintext/later.txt", "later");
    EXPECT_EQ(Read(RESOURCE_PLAIN_TEXT, "plaintext\\later"), "(none)");
    // Another kind folder is another listing, made when first asked.
    folder_.Write("resource/kelvo/string/s.txt", "string");
    EXPECT_EQ(Read(RESOURCE_STRING_TABLE, "string\\s"), "string");
  }
  // The next pass sees the new game directory and the file put in meanwhile.
  {
    CResourceProbeScope pass;
    EXPECT_EQ(Read(RESOURCE_PLAIN_TEXT, "plaintext\\g"), "two");
    EXPECT_EQ(Read(RESOURCE_PLAIN_TEXT, "plaintext\\later"), "later");
  }
  // So does a stream outside any pass; the suffixes follow the render width.
  Remove("resource/two/plaintext/g.txt");
  EXPECT_EQ(Read(RESOURCE_PLAIN_TEXT, "plaintext\\g"), "(none)");
  folder_.Write("resource/kelvo/texture/w_640.dds", "640");
  folder_.Write("resource/kelvo/texture/w_800.dds", "800");
  for (int width : {640, 800, 640}) {
    g_ScreenMetrics.renderWidth = width;
    EXPECT_EQ(Read(RESOURCE_TEXTURE, "texture\\w"), std::to_string(width));
  }
}

}  // namespace
