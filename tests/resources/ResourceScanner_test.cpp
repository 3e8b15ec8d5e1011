/*
 * Lays out game folders with loose files and archives, builds a resource controller on them and
 * checks what its scan registered, under which name, path and root. The scan runs inside the
 * controller's constructor, so files, archives, hooks and the log capture must be in place before
 * it. Level resources are loaded by a separate call on the finished controller. The last tests
 * cover a missing primary root, which ends the program, and a root that exists as an archive
 * alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Script.h"
#include "platform/os/ProgramFolder.h"
#include "resources/Mesh.h"
#include "resources/PlayerParameterConst.h"
#include "resources/ResourceController.h"
#include "resources/Texture.h"
#include "sound/Sound.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using kelvo_test::ArchiveWriter;
using kelvo_test::LogCapture;
using kelvo_test::ResourceGameFolder;

class ResourceScanner : public ::testing::Test {
 protected:
  // The pointer is still null when a test stops at a failed assertion before it scans.
  ~ResourceScanner() override {
    if (controller_) controller_->UnloadLevelResources();
  }
  // Building the controller is the scan itself. It is left to the test, not to the fixture's
  // constructor, because each test first has to write its own files.
  CResourceController& Scan() {
    controller_ = std::make_unique<CResourceController>();
    return *controller_;
  }
  // Gives a folder's path in the form the engine uses, so that it can be compared with GetRoot().
  std::string Root(const char* folder) const { return folder_.EnginePath(std::string("resource\\") + folder); }

  // Declared first so that it is destroyed last, after the controller that was built on it.
  ResourceGameFolder folder_;
  std::unique_ptr<CResourceController> controller_;
};

TEST_F(ResourceScanner, FolderTreeAndArchiveOfThePrimaryRoot) {
  const char* files[] = {
      "texture/a.dds",         "texture/a.png",      "texture/a.txt",         "texture/bg.dds",
      "texture/bg_1024.dds",   "texture/bg_800.png", "texture/font_jp16.dds", "texture/old/x.dds",
      "deep/er/texture/c.png", "Texture/upper.png",  "texture/notes.md",      "misc/readme.txt",
      "script/a.lua",          "script/b.KSM",       "script/c.txt",          "se/shot.ogg",
      "bgm/title.ogg",         "parameter/unit.xml", "mesh/tree.x",           "mesh/tree.txt",
      "texturefont/f_640.idx", "texturefont/f.idx",  "string/ui.txt",         "scenario/s.txt",
      "plaintext/p.txt",
  };
  // The content is the same single letter for images, meshes, scripts and sounds, so registration
  // can go by folder and file name alone.
  for (const char* f : files) folder_.Write(std::string("resource/kelvo/") + f, "x");
  ArchiveWriter archive;
  archive.Add("texture\\a.dds", "packed", true, true);  // the loose file wins
  archive.Add("texture\\d.png", "packed");              // only packed
  archive.Add("mesh\\tree.x", "packed");                // a title already taken
  archive.Add("fx\\glow.fx", "packed");
  // The archive lies beside the folder kelvo and has its name; its entries are registered under
  // that folder's root.
  ASSERT_TRUE(folder_.WriteArchive("resource/kelvo.nga", archive));

  // The capture starts before the scan because the reports checked below are made while the
  // controller is being built.
  LogCapture log;
  CResourceController& c = Scan();
  const std::string kelvo = Root("kelvo");

  struct Expected {
    int kind;
    const char* name;
    const char* path;
  };
  // A name is the file's title without its extension; a path is relative to the root, uses
  // backslashes and also drops the extension. So deep/er/texture/c.png becomes "c" with the path
  // "deep\er\texture\c".
  const Expected registered[] = {
      {RESOURCE_TEXTURE, "a", "texture\\a"},
      {RESOURCE_TEXTURE, "bg", "texture\\bg"},
      {RESOURCE_TEXTURE, "font_jp16", "texture\\font_jp16"},
      {RESOURCE_TEXTURE, "c", "deep\\er\\texture\\c"},
      {RESOURCE_TEXTURE, "notes", "texture\\notes"},
      {RESOURCE_TEXTURE, "d", "texture\\d"},
      {RESOURCE_SCRIPT, "a", "script\\a"},
      {RESOURCE_SCRIPT, "b", "script\\b"},
      {RESOURCE_SOUND_EFFECT, "shot", "se\\shot"},
      {RESOURCE_MUSIC, "title", "bgm\\title"},
      {RESOURCE_PARAMETER, "unit", "parameter\\unit"},
      {RESOURCE_MESH, "tree", "mesh\\tree"},
      {RESOURCE_TEXTURE_FONT, "f", "texturefont\\f"},
      {RESOURCE_STRING_TABLE, "ui", "string\\ui"},
      {RESOURCE_SCENARIO, "s", "scenario\\s"},
      {RESOURCE_PLAIN_TEXT, "p", "plaintext\\p"},
      {RESOURCE_EFFECT, "glow", "fx\\glow"},
  };
  for (const Expected& e : registered) {
    CResource* r = c.FindResource(e.kind, RESOURCE_PRIMARY, e.name);
    ASSERT_NE(r, nullptr) << e.name;
    EXPECT_EQ(r->GetPath(), e.path) << e.name;
    // This also holds for "d" and "glow", which exist in the archive alone: their root is the
    // folder's path, not the archive's file name.
    EXPECT_EQ(r->GetRoot(), kelvo) << e.name;
  }
  // Eight fixed textures and six files.
  EXPECT_EQ(c.GetCount(RESOURCE_TEXTURE, RESOURCE_PRIMARY), 8 + 6);
  // Resolution variants get no entry of their own: bg_1024 and bg_800 belong to "bg".
  EXPECT_EQ(c.FindResource(RESOURCE_TEXTURE, RESOURCE_PRIMARY, "bg_1024"), nullptr);
  // The kind folder has to be the file's direct parent. In texture/old/x.dds the parent is "old",
  // so the file is left out.
  EXPECT_EQ(c.FindResource(RESOURCE_TEXTURE, RESOURCE_PRIMARY, "x"), nullptr);
  // The kind folder's name is matched with its case, so "Texture" is not one, while the extension
  // in b.KSM is accepted in capitals.
  EXPECT_EQ(c.FindResource(RESOURCE_TEXTURE, RESOURCE_PRIMARY, "upper"), nullptr);
  // One mesh comes from three candidates: the loose tree.x, the text beside it and the packed
  // tree.x.
  EXPECT_EQ(c.GetCount(RESOURCE_MESH, RESOURCE_PRIMARY), 1);
  EXPECT_EQ(c.GetCount(RESOURCE_TEXTURE_FONT, RESOURCE_PRIMARY), 1);

  // Both files have the same content, so the differing formats come from the name.
  EXPECT_EQ(static_cast<CTexture*>(c.FindResource(RESOURCE_TEXTURE, RESOURCE_PRIMARY, "font_jp16"))->GetFormat(), 28);
  EXPECT_EQ(static_cast<CTexture*>(c.FindResource(RESOURCE_TEXTURE, RESOURCE_PRIMARY, "bg"))->GetFormat(), 21)
      << "0 takes the engine's default format";
  EXPECT_EQ(static_cast<CScript*>(c.FindResource(RESOURCE_SCRIPT, RESOURCE_PRIMARY, "a"))->GetKind(), 1);
  EXPECT_EQ(static_cast<CScript*>(c.FindResource(RESOURCE_SCRIPT, RESOURCE_PRIMARY, "b"))->GetKind(), 2);
  // A script with an unknown extension is still registered, but with kind 0 and an empty path,
  // unlike the texture "notes", which keeps its path.
  auto* sourceless = static_cast<CScript*>(c.FindResource(RESOURCE_SCRIPT, RESOURCE_PRIMARY, "c"));
  ASSERT_NE(sourceless, nullptr);
  EXPECT_EQ(sourceless->GetKind(), 0);
  EXPECT_EQ(sourceless->GetPath(), "");
  // Both sounds are .ogg files, so the folder, se or bgm, decides the buffer kind.
  EXPECT_EQ(static_cast<CSound*>(c.FindResource(RESOURCE_SOUND_EFFECT, RESOURCE_PRIMARY, "shot"))->GetBufferKind(), 2);
  EXPECT_EQ(static_cast<CSound*>(c.FindResource(RESOURCE_MUSIC, RESOURCE_PRIMARY, "title"))->GetBufferKind(), 1);
  // The dynamic_cast checks the class that the scan created for this kind; the static_casts above
  // take theirs for granted.
  EXPECT_NE(dynamic_cast<CPlayerParameterConst*>(c.FindResource(RESOURCE_PARAMETER, RESOURCE_PRIMARY, "unit")),
            nullptr);

  // Two images of one title in one folder are reported; an image's
  // definition text beside it, a loose file over a packed one and the
  // resolution variants are not.
  EXPECT_TRUE(log.HasReport("CResourceController::LoadDirectory - Resource Named Twice, First Kept", "texture\\a.png"));
  // The absent reports are looked for by their beginning, so one with more text after the name
  // would be caught too.
  EXPECT_FALSE(log.HasReportStartingWith(
      "CResourceController::LoadDirectory - Resource Named Twice, First Kept\ttexture\\a.txt"));
  EXPECT_FALSE(
      log.HasReportStartingWith("CResourceController::LoadDirectory - Resource Named Twice, First Kept\tmesh"));
  EXPECT_FALSE(log.HasReportStartingWith(
      "CResourceController::LoadDirectory - Resource Named Twice, First Kept\ttexture\\a.dds"));
  EXPECT_TRUE(log.HasReport("CResourceController::LoadDirectory - Unknown Extension", "texture\\notes.md"));
  EXPECT_TRUE(log.HasReport("CResourceController::LoadDirectory - Unknown Extension", "script\\c.txt"));
  EXPECT_FALSE(log.HasReport("CResourceController::LoadDirectory - Unknown Extension", "mesh\\tree.txt"));
}

// The texture "s" lies in static, in game and in the kelvo archive, and the archive wins: the
// primary root's archive goes before the other folders. "g" exists in game alone and is taken from
// there.
TEST_F(ResourceScanner, LaterRootsAndArchivesGiveWayToEarlierOnes) {
  folder_.Write("resource/kelvo/texture/a.png", "kelvo");
  folder_.Write("resource/kelvo/texture/skybox_right.dds", "a file named like a fixed texture");
  folder_.Write("resource/static/texture/a.png", "static");
  folder_.Write("resource/static/texture/s.png", "static");
  folder_.Write("resource/game/texture/s.png", "game");
  folder_.Write("resource/game/texture/g.png", "game");
  ArchiveWriter kelvoArchive;
  kelvoArchive.Add("texture\\k.png", "kelvo archive");
  kelvoArchive.Add("texture\\s.png", "kelvo archive");
  ASSERT_TRUE(folder_.WriteArchive("resource/kelvo.nga", kelvoArchive));
  // Set before the scan, because the controller asks for the game directory while it is being
  // built.
  g_ResourceHooks.GetGameDirectoryPath = [](std::string& out, bool trailing) {
    out = platform::os::ProgramFolder() + "resource\\game";
    if (trailing) out += '\\';
  };
  CResourceController& c = Scan();
  struct Expected {
    const char* name;
    const char* root;
  };
  for (const Expected& e :
       {Expected{"a", "kelvo"}, Expected{"k", "kelvo"}, Expected{"s", "kelvo"}, Expected{"g", "game"}}) {
    CResource* r = c.FindResource(RESOURCE_TEXTURE, RESOURCE_PRIMARY, e.name);
    ASSERT_NE(r, nullptr) << e.name;
    EXPECT_EQ(r->GetRoot(), Root(e.root)) << e.name;
  }
  CResource* fixed = c.FindResource(RESOURCE_TEXTURE, RESOURCE_PRIMARY, "skybox_right");
  ASSERT_NE(fixed, nullptr);
  // An empty root shows that the fixed texture kept its place and the file of the same name did
  // not replace it.
  EXPECT_EQ(fixed->GetRoot(), "");
  // The four are a, k, s and g; the file skybox_right.dds adds nothing to the count.
  EXPECT_EQ(c.GetCount(RESOURCE_TEXTURE, RESOURCE_PRIMARY), 8 + 4);
}

TEST_F(ResourceScanner, LevelScanTakesTheLevelsFolderAndArchiveEntries) {
  // Makes the primary root exist, since the controller would otherwise end the program.
  folder_.Write("resource/kelvo/readme.txt", "");
  // With an empty game directory the whole resource folder, scenes included,
  // would be scanned into the primary maps.
  g_ResourceHooks.GetGameDirectoryPath = [](std::string& out, bool trailing) {
    out = platform::os::ProgramFolder() + "resource\\game";
    if (trailing) out += '\\';
  };
  // The filter "title" is also the beginning of "title2", so a and b are found and c is not. In
  // the archive "title2" does not pass, so e is found and f is not.
  folder_.Write("resource/scene/title/texture/a.dds", "");
  folder_.Write("resource/scene/title2/texture/b.dds", "");
  folder_.Write("resource/scene/other/texture/c.dds", "");
  ArchiveWriter scene;
  scene.Add("title\\texture\\e.dds", "");
  scene.Add("title2\\texture\\f.dds", "");
  scene.Add("other\\texture\\g.dds", "");
  scene.Add("title\\texture\\skybox_right.dds", "");
  ASSERT_TRUE(folder_.WriteArchive("resource/scene.nga", scene));
  CResourceController& c = Scan();
  const std::string sceneRoot = Root("scene");
  c.LoadLevelResources(sceneRoot.c_str(), "title");

  // The folder filter is a plain prefix; the archive's takes the level's
  // sub-folder only.
  for (const char* name : {"a", "b", "e"}) {
    EXPECT_NE(c.FindResource(RESOURCE_TEXTURE, RESOURCE_LEVEL, name), nullptr) << name;
  }
  for (const char* name : {"c", "f", "g", "skybox_right"}) {
    EXPECT_EQ(c.FindResource(RESOURCE_TEXTURE, RESOURCE_LEVEL, name), nullptr) << name;
  }
  // The path keeps the level's folder in front, because the root is the scene folder and not the
  // level's own.
  EXPECT_EQ(c.FindResource(RESOURCE_TEXTURE, RESOURCE_LEVEL, "e")->GetPath(), "title\\texture\\e");
  // A level texture named like a primary one redirects the primary texture.
  CResource* sky = c.GetResource(RESOURCE_TEXTURE, "skybox_right");
  ASSERT_NE(sky, nullptr);
  // The lookup returns the texture with the level file's path and root, although the level
  // lifetime has no entry of this name.
  EXPECT_EQ(sky->GetPath(), "title\\texture\\skybox_right");
  EXPECT_EQ(sky->GetRoot(), sceneRoot);

  // The result tells whether the root was there, not whether something was registered: 0 for a
  // root that does not exist, 1 for an existing one in which no folder matches the filter.
  EXPECT_EQ(c.LoadDirectory(RESOURCE_LEVEL, Root("nothing").c_str(), nullptr), 0);
  EXPECT_EQ(c.LoadDirectory(RESOURCE_LEVEL, sceneRoot.c_str(), "none"), 1);
}

// A file that cannot be read as an archive does not stop the scan; the loose texture beside the
// eight fixed ones is still registered.
TEST_F(ResourceScanner, DamagedArchiveContributesNothing) {
  folder_.Write("resource/kelvo/texture/a.png", "");
  folder_.Write("resource/kelvo.nga", "NGA0 and then nothing that reads as an archive");
  CResourceController& c = Scan();
  EXPECT_EQ(c.GetCount(RESOURCE_TEXTURE, RESOURCE_PRIMARY), 8 + 1);
}

TEST(ResourceScannerDeathTest, MissingPrimaryRootEndsTheProgram) {
  ResourceGameFolder folder;
  folder.Write("resource/static/texture/a.png", "");
  LogCapture log;
  // The controller is built in a child process, which has to exit with code 3. The empty pattern
  // accepts whatever goes to standard error, so the message is looked for in the log instead.
  EXPECT_EXIT({ CResourceController c; }, ::testing::ExitedWithCode(3), "");
  EXPECT_NE(log.Text().find("Assert: Missed to Primary Resource"), std::string::npos);
}

// No folder resource/kelvo is written here, so the check for the primary root has to accept the
// archive in its place.
TEST(ResourceScannerArchiveOnly, ThePrimaryArchiveAloneIsEnough) {
  ResourceGameFolder folder;
  ArchiveWriter kelvo;
  kelvo.Add("texture\\a.png", "");
  ASSERT_TRUE(folder.WriteArchive("resource/kelvo.nga", kelvo));
  CResourceController c;
  EXPECT_NE(c.FindResource(RESOURCE_TEXTURE, RESOURCE_PRIMARY, "a"), nullptr);
}

}  // namespace
