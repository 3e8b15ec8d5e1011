/*
 * Runs the resource controller's load, reload and unload paths on files in a temporary game
 * folder. The engine hooks are replaced by lambdas that write to global journals, so a test can
 * check the order of progress steps, frames, file loads and buffer calls. The controller registers
 * files when it is built and reads them later, so each test writes its files first, then calls
 * Make, and then installs the journal hooks to record only what follows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Script.h"
#include "platform/os/ProgramFolder.h"
#include "resources/Mesh.h"
#include "resources/ResourceController.h"
#include "resources/StringResource.h"
#include "resources/Texture.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using kelvo_test::ResourceGameFolder;

// What the engine's hooks saw, in order.
std::vector<std::string> g_journal;
// Vertices of all buffers in creation order, four to a quad, so quad n starts at index 4n.
std::vector<StripQuadVertex> g_quadVertices;
// Buffer handles in the order they were released.
std::vector<int> g_released;
// Counts the created buffers; the count also serves as the handle, so handles run from 1.
int g_buffers = 0;

// Clears what an earlier test left behind, so the journals begin at this call.
void InstallJournalHooks() {
  g_journal.clear();
  g_quadVertices.clear();
  g_released.clear();
  g_buffers = 0;
  g_ResourceHooks.SetProgressRange = [](int current, int maximum) {
    g_journal.push_back("range " + std::to_string(current) + " " + std::to_string(maximum));
  };
  g_ResourceHooks.StepProgress = [](const char* caption) { g_journal.push_back(std::string("step ") + caption); };
  g_ResourceHooks.DrawLoadingFrame = [] { g_journal.push_back("frame"); };
  g_ResourceHooks.EndProgress = [] { g_journal.push_back("end"); };
  g_ResourceHooks.CreateVertexBuffer = [](void** out, const void* vertices, uint32_t bytes) {
    const auto* v = static_cast<const StripQuadVertex*>(vertices);
    // The vertices are copied, so the test can read them after the call has returned.
    g_quadVertices.insert(g_quadVertices.end(), v, v + bytes / sizeof(StripQuadVertex));
    *out = reinterpret_cast<void*>(static_cast<intptr_t>(++g_buffers));
    return true;
  };
  g_ResourceHooks.ReleaseVertexBuffer = [](void* buffer) {
    g_released.push_back(static_cast<int>(reinterpret_cast<intptr_t>(buffer)));
  };
}

// A string table that notes its loads and whether threaded loading was on.
class JournalTable : public CStringResource {
 public:
  explicit JournalTable(std::string name) : name_(std::move(name)) {}
  int Load() override {
    // The suffix makes a threaded load a different entry, so a count of the plain text finds only
    // loads made with threaded loading off.
    g_journal.push_back("load " + name_ + (g_ThreadedLoading ? " threaded" : ""));
    return CStringResource::Load();
  }

 private:
  std::string name_;
};

class ResourceLoading : public ::testing::Test {
 protected:
  ResourceLoading() {
    folder_.Write("resource/kelvo/readme.txt", "");
    // Set before any controller is built. The tests write no files under this game directory.
    g_ResourceHooks.GetGameDirectoryPath = [](std::string& out, bool trailing) {
      out = platform::os::ProgramFolder() + "resource\\game";
      if (trailing) out += '\\';
    };
  }
  ~ResourceLoading() override {
    // A test may have released the controller itself to watch its end, so it can be null here.
    if (controller_) controller_->UnloadLevelResources();
    controller_.reset();
  }
  // Kept out of the constructor because files written after the controller is built would not be
  // registered.
  CResourceController& Make() {
    controller_ = std::make_unique<CResourceController>();
    return *controller_;
  }
  int Count(const std::string& entry) const {
    int n = 0;
    // The whole entry has to match: "step " counts only steps with an empty caption.
    for (const std::string& e : g_journal) n += e == entry;
    return n;
  }

  ResourceGameFolder folder_;
  std::unique_ptr<CResourceController> controller_;
};

TEST_F(ResourceLoading, StartUpLoadDrawsOneFrameBeforeEachFileThenStripQuadsThenAutoexec) {
  folder_.Write("resource/kelvo/string/a.txt", "Title,A\n");
  folder_.Write("resource/kelvo/scenario/s.txt", "line\n");
  folder_.Write("resource/kelvo/script/autoexec.lua", "function OnLoad() return \"\" end\n");
  folder_.Write("resource/kelvo/mesh/tree.x", "");
  CResourceController& c = Make();
  ASSERT_TRUE(c.AddResource(RESOURCE_STRING_TABLE, RESOURCE_PRIMARY, "journal", new JournalTable("journal")));
  auto* autoexec = static_cast<CScript*>(c.FindResource(RESOURCE_SCRIPT, RESOURCE_PRIMARY, "autoexec"));
  ASSERT_NE(autoexec, nullptr);
  // A marker value, to show later that the load has reset it.
  autoexec->m_Phase = 7;
  InstallJournalHooks();

  c.Load();
  // Eight built-in textures (six for the sky, two procedural), the four files above and the
  // journal table make 13.
  const int total = 8 + 4 + 1;
  ASSERT_FALSE(g_journal.empty());
  EXPECT_EQ(g_journal.front(), "range 0 " + std::to_string(total));
  EXPECT_EQ(Count("frame"), total);
  EXPECT_EQ(Count("step texture\\"), 6);    // the six fixed sky textures
  EXPECT_EQ(Count("step procedure\\"), 2);  // embm and noise
  EXPECT_EQ(Count("step string\\"), 1);
  EXPECT_EQ(Count("step "), 1);  // the journal table has no path
  // The bar steps, a frame is drawn, and only then the file is read.
  auto load = std::find(g_journal.begin(), g_journal.end(), "load journal");
  ASSERT_NE(load, g_journal.end());
  // Makes sure that both entries before the load exist before they are read.
  ASSERT_GE(load - g_journal.begin(), 2);
  EXPECT_EQ(*(load - 1), "frame");
  EXPECT_EQ((load - 2)->rfind("step ", 0), 0u);
  EXPECT_EQ(Count("end"), 0);  // the bar is left to fade by itself
  // The lookup of "autoexec" reset it.
  EXPECT_EQ(autoexec->m_Phase, 0);
  auto* table = static_cast<CStringResource*>(c.FindResource(RESOURCE_STRING_TABLE, RESOURCE_PRIMARY, "a"));
  ASSERT_NE(table->Find("Title"), nullptr);

  // Forty strip quads; group 3, frame 7 is 0.175 x 0.35 over u 0.875 to 1.
  ASSERT_EQ(g_buffers, 40);
  ASSERT_EQ(g_quadVertices.size(), 160u);
  // Group 3, frame 7 is quad 31 of eight per group, so its vertices start at index 124.
  const StripQuadVertex* q = &g_quadVertices[(3 * 8 + 7) * 4];
  EXPECT_FLOAT_EQ(q[1].x - q[0].x, 0.175f);
  EXPECT_FLOAT_EQ(q[0].y - q[2].y, 0.35f);
  // The quad is centred on x = 0, so its left edge is at minus half of 0.175.
  EXPECT_FLOAT_EQ(q[0].x, -0.0875f);
  // Eight frames share the texture's width, so frame 7 starts at 7 / 8.
  EXPECT_FLOAT_EQ(q[0].u, 0.875f);
  EXPECT_FLOAT_EQ(q[3].u, 1.0f);
  EXPECT_FLOAT_EQ(q[3].v, 1.0f);
  EXPECT_FLOAT_EQ(q[1].v, 0.0f);
  // Buffers are made group by group, so this is the 32nd and its handle is 32.
  EXPECT_EQ(c.GetStripQuad(3, 7), reinterpret_cast<void*>(static_cast<intptr_t>(3 * 8 + 7 + 1)));
  // The groups run from 0 to 4; an index past them gives null.
  EXPECT_EQ(c.GetStripQuad(5, 0), nullptr);

  // The manager's end releases groups 3 and 4 first, then 0 to 2.
  controller_.reset();
  ASSERT_EQ(g_released.size(), 40u);
  // Group 3 starts at handle 3 * 8 + 1 = 25. Groups 3 and 4 take the first 16 releases, so handle
  // 1 comes at index 16.
  EXPECT_EQ(g_released.front(), 25);
  EXPECT_EQ(g_released[16], 1);
}

TEST_F(ResourceLoading, MeshVariantsAreLinkedAfterTheMeshPass) {
  for (const char* name : {"tree", "tree_low", "tree_low_armorbroken", "rock_low", "bush", "bush_armorbroken"}) {
    folder_.Write(std::string("resource/kelvo/mesh/") + name + ".x", "");
  }
  CResourceController& c = Make();
  // The files are empty, so the links can come only from the mesh names.
  c.Load_core(RESOURCE_MESH, RESOURCE_PRIMARY);
  auto mesh = [&c](const char* name) {
    return static_cast<CMesh*>(c.FindResource(RESOURCE_MESH, RESOURCE_PRIMARY, name));
  };
  struct Links {
    const char* mesh;
    const char* low;
    const char* armour;
  };
  // A missing variant is replaced by the mesh itself, so no link is null. "tree" links to
  // "tree_low", but its armour-broken link stays on itself; that variant is reached through
  // "tree_low".
  const Links links[] = {
      {"tree", "tree_low", "tree"},
      {"tree_low", "tree_low", "tree_low_armorbroken"},
      {"tree_low_armorbroken", "tree_low_armorbroken", "tree_low_armorbroken"},
      {"rock_low", "rock_low", "rock_low"},
      {"bush", "bush", "bush"},  // only a "_low" mesh has an armour-broken variant
  };
  for (const Links& l : links) {
    CMesh* m = mesh(l.mesh);
    ASSERT_NE(m, nullptr) << l.mesh;
    EXPECT_EQ(m->m_pLowDetail, mesh(l.low)) << l.mesh;
    EXPECT_EQ(m->m_pArmorBroken, mesh(l.armour)) << l.mesh;
    EXPECT_EQ(m->m_pMiddle, m) << l.mesh;
  }
}

TEST_F(ResourceLoading, LevelResourcesComeWithTheirOwnBarAndGoWithTheLevel) {
  folder_.Write("resource/scene/forest/texture/leaf.png", "");
  folder_.Write("resource/scene/forest/string/names.txt", "Tree,tree\n");
  CResourceController& c = Make();
  const std::string scene = folder_.EnginePath("resource\\scene");
  InstallJournalHooks();

  // No such scene folder was written. The bar still opens with a range of 0 and is closed.
  c.LoadLevelResources(scene.c_str(), "empty");
  c.LoadLevelKinds();
  EXPECT_EQ(g_journal, (std::vector<std::string>{"range 0 0", "end"}));

  g_journal.clear();
  c.LoadLevelResources(scene.c_str(), "forest");
  c.LoadLevelKinds();
  EXPECT_EQ(g_journal.front(), "range 0 2");
  EXPECT_EQ(Count("frame"), 2);
  // The level load closes its bar itself, unlike the start-up load.
  EXPECT_EQ(g_journal.back(), "end");
  EXPECT_NE(c.GetResource(RESOURCE_TEXTURE, "leaf"), nullptr);

  CTexture levelCaption, caption;
  // Unloading the level empties runtime group 0 and leaves group 1 alone.
  c.AddRuntimeResource(0, &levelCaption);
  c.AddRuntimeResource(1, &caption);
  c.UnloadLevelResources();
  for (int kind = 0; kind < kResourceKindCount; ++kind) EXPECT_EQ(c.GetCount(kind, RESOURCE_LEVEL), 0) << kind;
  EXPECT_EQ(c.GetResource(RESOURCE_TEXTURE, "leaf"), nullptr);
  EXPECT_TRUE(c.GetRuntimeResources(0).empty());
  EXPECT_EQ(c.GetRuntimeResources(1).size(), 1u);
  // The eight built-in textures are primary and outlive the level.
  EXPECT_EQ(c.GetCount(RESOURCE_TEXTURE, RESOURCE_PRIMARY), 8);
}

TEST_F(ResourceLoading, ReloadOfOneKindReadsBothLifetimesWithoutThreadedLoading) {
  folder_.Write("resource/kelvo/string/menu.txt", "Start,Start\nQuit,Quit\n");
  folder_.Write("resource/scene/forest/string/forest.txt", "Tree,tree\n");
  CResourceController& c = Make();
  c.LoadLevelResources(folder_.EnginePath("resource\\scene").c_str(), "forest");
  // Both tables are registered as "journal", once for each lifetime; the labels "level" and
  // "primary" tell their loads apart.
  ASSERT_TRUE(c.AddResource(RESOURCE_STRING_TABLE, RESOURCE_LEVEL, "journal", new JournalTable("level")));
  ASSERT_TRUE(c.AddResource(RESOURCE_STRING_TABLE, RESOURCE_PRIMARY, "journal", new JournalTable("primary")));
  c.Load_core(RESOURCE_STRING_TABLE, RESOURCE_PRIMARY);
  c.LoadLevelKinds();

  // "Quit" is left out on purpose, to see what a reload does with an entry that is gone from the
  // file.
  folder_.Write("resource/kelvo/string/menu.txt", "Start,Begin\n");
  folder_.Write("resource/scene/forest/string/forest.txt", "Tree,oak\n");
  InstallJournalHooks();
  // Turned on to show that the reload switches it off while reading and puts it back afterwards.
  SetThreadedLoading(1);
  c.ReloadKind(RESOURCE_STRING_TABLE);
  EXPECT_EQ(g_ThreadedLoading, 1);
  EXPECT_EQ(Count("load primary"), 1);
  EXPECT_EQ(Count("load level"), 1);
  // Two tables in each lifetime: a file and a journal table, so four frames.
  EXPECT_EQ(Count("frame"), 4);
  auto* menu = static_cast<CStringResource*>(c.GetResource(RESOURCE_STRING_TABLE, "menu"));
  auto* forest = static_cast<CStringResource*>(c.GetResource(RESOURCE_STRING_TABLE, "forest"));
  EXPECT_EQ(menu->Find("Start")->second, "Begin");
  // A reload overwrites entries in the existing table without clearing it, so a key dropped from
  // the file keeps its old value.
  EXPECT_EQ(menu->Find("Quit")->second, "Quit");
  EXPECT_EQ(forest->Find("Tree")->second, "oak");

  // Kinds outside 0 to 17 are refused; kind 10 has nothing to load.
  kelvo_test::LogCapture log;
  g_journal.clear();
  c.ReloadKind(18);
  c.ReloadKind(-1);
  c.ReloadKind(RESOURCE_PCL);
  // A refused kind and a kind with nothing to load do not even open the progress bar.
  EXPECT_TRUE(g_journal.empty());
  EXPECT_TRUE(log.HasReport("CResourceController::ReloadKind - Invalid Kind", "18"));
}

}  // namespace
