/*
 * Checks how a resource controller keeps what is registered with it, by filling it by hand and
 * reading it back through its public calls. Named resources are filed by kind and lifetime, where
 * a level entry covers a primary one of the same name; run-time resources sit in separate lists
 * that the controller walks but does not own. Small recording resources note their loads, unloads
 * or deletions, so that order and ownership can be compared. The game folder has to exist before a
 * controller is built and has to outlive it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Script.h"
#include "resources/Mesh.h"
#include "resources/MeshTexture.h"
#include "resources/ResourceController.h"
#include "resources/StringResource.h"
#include "resources/Texture.h"
#include "tests/resources/ResourceTestSupport.h"

namespace {

using kelvo_test::ResourceGameFolder;

// A texture that writes its loads and unloads into a shared journal.
class JournalTexture : public CTexture {
 public:
  // The journal is held by reference, so several textures append to one vector and the order of
  // calls across them can be compared. Load and Unload do not call the base class, so no image
  // file is needed.
  JournalTexture(std::vector<std::string>& journal, std::string name, int32_t pool = kPoolDefault)
      : journal_(journal), name_(std::move(name)) {
    // Set in the body because a base class member cannot stand in this constructor's initializer
    // list.
    m_Pool = pool;
  }
  int Load() override {
    journal_.push_back("load " + name_);
    return 0;
  }
  void Unload() override { journal_.push_back("unload " + name_); }

 private:
  std::vector<std::string>& journal_;
  std::string name_;
};

class ResourceRegistry : public ::testing::Test {
 protected:
  // The controller's constructor ends the program when it finds neither the folder resource/kelvo
  // nor its archive, so the folder is made first. The readme registers nothing, which leaves just
  // the fixed textures.
  ResourceRegistry() {
    folder_.Write("resource/kelvo/readme.txt", "no kind folder above this file\n");
    controller_ = std::make_unique<CResourceController>();
  }
  ~ResourceRegistry() override {
    controller_->UnloadLevelResources();
    controller_.reset();
  }

  // Declared before the controller, since members are built in this order and destroyed in
  // reverse.
  ResourceGameFolder folder_;
  std::unique_ptr<CResourceController> controller_;
};

TEST_F(ResourceRegistry, LevelResourceHidesPrimaryAndLookupsAddNothing) {
  CResourceController& c = *controller_;
  // The eight fixed textures are the only primary resources of an empty folder.
  ASSERT_EQ(c.GetCount(RESOURCE_TEXTURE, RESOURCE_PRIMARY), 8);
  CResource* primary = c.GetResource(RESOURCE_TEXTURE, "skybox_right");
  ASSERT_NE(primary, nullptr);
  EXPECT_EQ(primary->GetPath(), "texture\\skybox_right");

  auto* level = new CTexture();
  // From here the controller owns the texture, and the test must not delete it.
  ASSERT_TRUE(c.AddResource(RESOURCE_TEXTURE, RESOURCE_LEVEL, "skybox_right", level));
  EXPECT_EQ(c.GetResource(RESOURCE_TEXTURE, "skybox_right"), level);
  // The same name of another kind is another resource.
  EXPECT_EQ(c.GetResource(RESOURCE_MESH, "skybox_right"), nullptr);
  // A second registration of a name is refused and leaves the first.
  CTexture second;
  // The object on the stack can be passed just because the call refuses it: an accepted one would
  // later be deleted by the controller.
  EXPECT_FALSE(c.AddResource(RESOURCE_TEXTURE, RESOURCE_LEVEL, "skybox_right", &second));
  EXPECT_EQ(c.FindResource(RESOURCE_TEXTURE, RESOURCE_LEVEL, "skybox_right"), level);

  // The counts of each kind and lifetime are taken before and after failing lookups. A lookup that
  // inserted an empty entry for an unknown name, as operator[] of a std::map does, would raise one
  // of them.
  std::vector<int> before;
  for (int k = 0; k < kResourceKindCount; ++k) {
    for (int l = 0; l < kResourceLifetimeCount; ++l) before.push_back(c.GetCount(k, l));
  }
  EXPECT_EQ(c.GetResource(RESOURCE_TEXTURE, "nothing"), nullptr);
  EXPECT_EQ(c.GetResource(RESOURCE_SCRIPT, "nothing"), nullptr);
  // Valid kinds run from 0 to kResourceKindCount - 1; the values just outside that range and a
  // null name give null.
  EXPECT_EQ(c.GetResource(-1, "skybox_right"), nullptr);
  EXPECT_EQ(c.GetResource(kResourceKindCount, "skybox_right"), nullptr);
  EXPECT_EQ(c.GetResource(RESOURCE_TEXTURE, nullptr), nullptr);
  std::vector<int> after;
  for (int k = 0; k < kResourceKindCount; ++k) {
    for (int l = 0; l < kResourceLifetimeCount; ++l) after.push_back(c.GetCount(k, l));
  }
  EXPECT_EQ(before, after);

  // With the level entry gone the primary texture shows again, at the same address as before.
  c.UnloadLevelResources();
  EXPECT_EQ(c.GetResource(RESOURCE_TEXTURE, "skybox_right"), primary);
}

TEST_F(ResourceRegistry, EveryScriptLookupResetsTheScript) {
  CResourceController& c = *controller_;
  auto* intro = new CScript();
  auto* other = new CScript();
  ASSERT_TRUE(c.AddResource(RESOURCE_SCRIPT, RESOURCE_PRIMARY, "intro", intro));
  ASSERT_TRUE(c.AddResource(RESOURCE_SCRIPT, RESOURCE_PRIMARY, "other", other));
  other->m_Phase = 4;
  // The fields are changed again before each lookup, so the second round shows that a repeated
  // lookup also rewinds the script, to phase 0 and frame -1.
  for (int round = 0; round < 2; ++round) {
    intro->m_Phase = 3;
    intro->m_Frame = 10;
    EXPECT_EQ(c.GetResource(RESOURCE_SCRIPT, "intro"), intro);
    EXPECT_EQ(intro->m_Phase, 0);
    EXPECT_EQ(intro->m_Frame, -1);
  }
  EXPECT_EQ(c.GetResource(RESOURCE_SCRIPT, "missing"), nullptr);
  // The lookups of "intro" and of a missing name leave this script's phase as it was set.
  EXPECT_EQ(other->m_Phase, 4);
}

TEST_F(ResourceRegistry, ExternalPathsKeepTheLastFile) {
  CResourceController& c = *controller_;
  EXPECT_EQ(c.GetExternalPath("bgm\\title"), nullptr);
  c.SetExternalPath("bgm\\title", "music\\a.ogg");
  c.SetExternalPath("bgm\\title", "music\\b.ogg");
  ASSERT_NE(c.GetExternalPath("bgm\\title"), nullptr);
  EXPECT_STREQ(c.GetExternalPath("bgm\\title"), "music\\b.ogg");
  EXPECT_EQ(c.GetExternalPath("bgm\\other"), nullptr);
}

// Six journaling textures are within the controller's reach, and four are expected in each walk,
// because those under the managed pool are passed over. Run-time resources come first, then level
// textures, primary textures and the textures held by meshes; the reset keeps the order of the
// loss.
TEST_F(ResourceRegistry, DeviceWalksReachRuntimeAndUnmanagedResourcesInOrder) {
  CResourceController& c = *controller_;
  std::vector<std::string> journal;
  c.UnloadKind(RESOURCE_TEXTURE, RESOURCE_PRIMARY);  // the fixed textures would only add noise
  ASSERT_TRUE(c.AddResource(RESOURCE_TEXTURE, RESOURCE_PRIMARY, "primary", new JournalTexture(journal, "primary")));
  ASSERT_TRUE(c.AddResource(RESOURCE_TEXTURE, RESOURCE_PRIMARY, "managed",
                            new JournalTexture(journal, "managed", CTexture::kPoolManaged)));
  ASSERT_TRUE(c.AddResource(RESOURCE_TEXTURE, RESOURCE_LEVEL, "level", new JournalTexture(journal, "level")));
  auto* mesh = new CMesh();
  mesh->m_pTextures = std::make_unique<CMeshTexture>();
  mesh->m_pTextures->m_Textures["skin"] = new JournalTexture(journal, "mesh skin");
  auto* managedMesh = new CMesh();
  managedMesh->m_pTextures = std::make_unique<CMeshTexture>();
  // The pool of the mesh's texture set decides here: the texture inside is made with the default
  // pool and is passed over all the same.
  managedMesh->m_pTextures->m_Pool = CTexture::kPoolManaged;
  managedMesh->m_pTextures->m_Textures["skin"] = new JournalTexture(journal, "managed skin");
  ASSERT_TRUE(c.AddResource(RESOURCE_MESH, RESOURCE_PRIMARY, "mesh", mesh));
  ASSERT_TRUE(c.AddResource(RESOURCE_MESH, RESOURCE_PRIMARY, "managedmesh", managedMesh));
  JournalTexture caption(journal, "caption");
  c.AddRuntimeResource(1, &caption);
  c.AddRuntimeResource(1, &caption);  // entered once
  c.AddRuntimeResource(2, &caption);  // no such list

  c.OnLostDevice();
  // The whole list is compared, so a run-time resource entered twice would show as a second
  // "unload caption".
  EXPECT_EQ(journal,
            (std::vector<std::string>{"unload caption", "unload level", "unload primary", "unload mesh skin"}));
  journal.clear();
  c.OnResetDevice();
  EXPECT_EQ(journal, (std::vector<std::string>{"load caption", "load level", "load primary", "load mesh skin"}));
  // A local object ends before the fixture's controller does, so it is taken out of the list here.
  c.RemoveRuntimeResource(&caption);
}

TEST_F(ResourceRegistry, DeletedRuntimeResourceLeavesTheManager) {
  CResourceController& c = *controller_;
  std::vector<std::string> journal;
  auto* caption = new JournalTexture(journal, "caption");
  auto* window = new JournalTexture(journal, "window");
  c.AddRuntimeResource(1, caption);
  c.AddRuntimeResource(0, window);
  ASSERT_EQ(c.GetRuntimeResources(1).size(), 1u);
  // Its owner deletes it: a later device walk must not reach it.
  delete caption;
  // The delete alone took the entry out; RemoveRuntimeResource was not called.
  EXPECT_TRUE(c.GetRuntimeResources(1).empty());
  c.UnloadKind(RESOURCE_TEXTURE, RESOURCE_PRIMARY);
  journal.clear();
  c.OnLostDevice();
  EXPECT_EQ(journal, std::vector<std::string>{"unload window"});
  // Forgetting level textures forgets run-time list 0 without deleting it.
  c.UnloadKind(RESOURCE_TEXTURE, RESOURCE_LEVEL);
  EXPECT_TRUE(c.GetRuntimeResources(0).empty());
  // The window is still alive and belongs to the test. Had UnloadKind deleted it, this would be a
  // second delete.
  delete window;
}

// A resource that counts its deletions.
class CountedResource : public CResource {
 public:
  explicit CountedResource(int& deleted) : deleted_(deleted) {}
  ~CountedResource() override { ++deleted_; }
  int Load() override { return 0; }
  void Unload() override {}

 private:
  int& deleted_;
};

// The fixture is not used because the controller's destructor is what is tested, and it has to run
// before the checks. Two counters keep the run-time resource apart from the registered ones.
TEST(ResourceControllerEnd, DeletesTheResourcesOfBothLifetimesButNotTheRuntimeOnes) {
  ResourceGameFolder folder;
  folder.Write("resource/kelvo/readme.txt", "no kind folder above this file\n");
  int deleted = 0;
  int runtimeDeleted = 0;
  auto* runtime = new CountedResource(runtimeDeleted);
  {
    CResourceController c;
    // Still registered when the manager goes, as when the engine ends
    // inside a level.
    ASSERT_TRUE(c.AddResource(RESOURCE_PARAMETER, RESOURCE_LEVEL, "enemy", new CountedResource(deleted)));
    ASSERT_TRUE(c.AddResource(RESOURCE_SCRIPT, RESOURCE_LEVEL, "stage", new CountedResource(deleted)));
    ASSERT_TRUE(c.AddResource(RESOURCE_PARAMETER, RESOURCE_PRIMARY, "craft", new CountedResource(deleted)));
    c.AddRuntimeResource(1, runtime);
  }
  // Two level resources and one primary make 3, without a call to UnloadLevelResources.
  EXPECT_EQ(deleted, 3);
  EXPECT_EQ(runtimeDeleted, 0) << "a run-time resource is its owner's";
  // No controller is left at this point, so the resource's destructor has to manage without the
  // one that listed it.
  delete runtime;
}

TEST_F(ResourceRegistry, CommonResourcesAreBoundByNameAndMissingOnesStayNull) {
  CResourceController& c = *controller_;
  auto* login = new CStringResource();
  auto* spark = new CTexture();
  ASSERT_TRUE(c.AddResource(RESOURCE_STRING_TABLE, RESOURCE_PRIMARY, "uilogin", login));
  ASSERT_TRUE(c.AddResource(RESOURCE_TEXTURE, RESOURCE_PRIMARY, "spark", spark));
  // A string table named like a texture entry is not taken for it.
  ASSERT_TRUE(c.AddResource(RESOURCE_STRING_TABLE, RESOURCE_PRIMARY, "white", new CStringResource()));
  // Binding follows the registrations because it fills the slots from what is registered.
  c.BindCommonResources();
  const CCommonResources& common = c.GetCommonResources();
  EXPECT_EQ(common.UILogin(), login);
  // Slot 4 and the name "spark" lead to the same texture. The index kCount, one past the last
  // slot, gives null below.
  EXPECT_EQ(common.Get(4), spark);
  EXPECT_EQ(common.Texture("spark"), spark);
  EXPECT_EQ(common.Texture("white"), nullptr);
  EXPECT_EQ(common.FontJp16(), nullptr);
  EXPECT_EQ(common.Get(CCommonResources::kCount), nullptr);
}

}  // namespace
