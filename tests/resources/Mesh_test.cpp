// Mesh resources: which kind a file loads as, materials and their
// textures, motion lists, the current motion, and refused files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <chrono>
#include <string>
#include <thread>

#include "resources/MeshHierarchy.h"
#include "resources/MeshTexture.h"
#include "resources/ThreadElementQueue.h"
#include "tests/platform/XFileTestFiles.h"
#include "tests/resources/MeshTestSupport.h"

namespace {

using kelvo_test::SampleFile;

using kelvo_test::MeshFixture;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each test gets its own fixture instance, so its folder, manager and renderer start fresh and
// mesh names such as "actor" can be used again from test to test.
class MeshTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the tests use the renderer and
  // its log without asking again whether the device was created.
  void SetUp() override { ASSERT_TRUE(f.ok()); }
  MeshFixture f;
};

TEST_F(MeshTest, AFileLoadsAsAPlainMeshOrAsAnAnimatedHierarchy) {
  // The text and tzip cases share this one string, so a difference between them can only come from
  // the packing.
  const std::string skinned = xtest::SkinnedModel(false);
  struct Case {
    const char* label;
    std::string file;
    int32_t kind;
    int32_t materials;
    // Compared only where kind is 0; the animated rows just hold 0 here.
    int32_t faces;  // plain meshes
  } cases[] = {
      {"cube", xtest::kCubeText, 0, 2, 12},
      {"two meshes in two frames, no animation", xtest::TwoMeshModel(false), 0, 3, 3},
      {"skinned text", skinned, 1, 0, 0},
      {"skinned binary", xtest::SkinnedModel(true), 1, 0, 0},
      {"skinned tzip", xtest::Compress(skinned), 1, 0, 0},
      {"skinned bzip", xtest::Compress(xtest::SkinnedModel(true)), 1, 0, 0},
  };
  // Bounds of the first animated case, the plain text one, against which the packed and binary
  // forms are held.
  MeshBounds first;
  bool haveFirst = false;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A running number gives each case its own file: m0.x, m1.x and so on, all in the fixture's
    // one folder.
    CMesh* m = f.Load("m" + std::to_string(n++), c.file);
    ASSERT_TRUE(m->IsLoaded());
    EXPECT_EQ(m->m_Kind, c.kind);
    EXPECT_EQ(m->m_MaterialCount, c.materials);
    if (c.kind == 0) {
      EXPECT_EQ(m->m_FaceCount, c.faces);
      // Every material has a normal-map entry (the dummy at least): the
      // tangent layout.
      EXPECT_EQ(m->m_BytesPerVertex, 80);
      EXPECT_EQ(m->m_Bump, 1);
      EXPECT_FALSE(m->m_AttributeTable.empty());
      // A plain mesh is done here; the checks below follow m_pHierarchy, which is for the animated
      // kind.
      continue;
    }
    ASSERT_NE(m->m_pHierarchy, nullptr);
    EXPECT_EQ(m->m_pHierarchy->m_ContainerCount, 1);
    EXPECT_EQ(m->m_pHierarchy->m_TrackCount, 2);
    // The strip spans x -0.5 .. 0.5 and y 0 .. 2; the mesh takes the
    // hierarchy's bounds, the same for every form of the file.
    EXPECT_FLOAT_EQ(m->m_Bounds.box.maxY, 2.0f);
    EXPECT_FLOAT_EQ(m->m_Bounds.box.minX, -0.5f);
    // The first animated case is compared with itself, the later three with it. The sphere's
    // centre at y 1.0 is the middle of the strip's 0 to 2.
    if (!haveFirst) {
      first = m->m_Bounds;
      haveFirst = true;
    }
    EXPECT_FLOAT_EQ(m->m_Bounds.sphere.radius, first.sphere.radius);
    EXPECT_FLOAT_EQ(m->m_Bounds.sphere.y, 1.0f);
  }
}

TEST_F(MeshTest, MaterialsFindTheirTexturesByFileTitleOrTheDummy) {
  // The quad's second material names "wall.bmp"; the others name nothing.
  CMesh* bare = f.Load("bare", xtest::TwoMeshModel(false));
  ASSERT_EQ(bare->m_MaterialCount, 3);
  // The dummy belongs to the mesh's own texture table, so each mesh is compared with the dummy of
  // its own table. No "wall" resource exists yet, so even the material that names "wall.bmp" must
  // end up with it.
  CTexture* dummy = bare->m_pTextures->Dummy();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(bare->m_DiffuseTextures[i], dummy) << i;
    EXPECT_EQ(bare->m_NormalTextures[i], dummy) << i;
  }
  // Ambient takes the diffuse colour.
  EXPECT_FLOAT_EQ(bare->m_Materials[0].ambient.r, 1.0f);
  EXPECT_FLOAT_EQ(bare->m_Materials[2].ambient.b, bare->m_Materials[2].diffuse.b);

  // Added only after the first mesh was loaded: the same model now finds its texture. "wall.bmp"
  // is cut to the title "wall" for the diffuse texture, and "normal" is appended for the normal
  // map, giving "wallnormal".
  CTexture* wall = f.AddTexture("wall");
  CTexture* wallNormal = f.AddTexture("wallnormal");
  CMesh* textured = f.Load("textured", xtest::TwoMeshModel(false));
  ASSERT_EQ(textured->m_MaterialCount, 3);
  EXPECT_EQ(textured->m_DiffuseTextures[2], wall);
  EXPECT_EQ(textured->m_NormalTextures[2], wallNormal);
  EXPECT_EQ(textured->m_DiffuseTextures[0], textured->m_pTextures->Dummy());

  // The title starts after the last backslash and ends before the last dot, so "a.b.tga" keeps its
  // inner dot, and a name with neither comes back whole.
  EXPECT_EQ(TextureFileTitle("texture\\sub\\wood.png"), "wood");
  EXPECT_EQ(TextureFileTitle("a.b.tga"), "a.b");
  EXPECT_EQ(TextureFileTitle("plain"), "plain");
}

TEST_F(MeshTest, TheTextureTableHonoursItsOwnEntriesBeforeResources) {
  CTexture* resource = f.AddTexture("skin");
  CMeshTexture table;
  EXPECT_EQ(table.GetTexture("procedure\\dummy"), table.Dummy());
  EXPECT_EQ(table.GetTexture("skin"), resource);
  EXPECT_EQ(table.GetTexture("nothing"), nullptr);
  // The key "skin" now exists in the table and among the resources; the table's entry must win. An
  // unknown name gives null above, not the dummy: falling back to the dummy is left to the
  // material loading.
  auto* own = new CTexture();
  table.m_Textures["skin"] = own;
  EXPECT_EQ(table.GetTexture("skin"), own);
}

TEST_F(MeshTest, TheMotionListDefinesMotionsByName) {
  // The fields are the animation set, the name and the loop flag, so the first line gives "jump"
  // set 3 and flag 0. The command word is matched by case, which is why the second line defines
  // nothing. "run" comes first with set 1 and flag 7, then with 0 and 0, so a lost replacement
  // would show in both values.
  const std::string list =
      "DefineMotion,3,jump,0\n"
      "definemotion,4,ignored,1\n"
      "DefineMotion , 1 , run , 7\r\n"
      "# a comment line\n"
      "DefineMotion,0,run,0\n"
      "DefineMotion,2\n";
  CMesh* m = f.Load("actor", xtest::SkinnedModel(false), list);
  ASSERT_EQ(m->m_Kind, 1);
  ASSERT_NE(m->FindMotion("jump"), nullptr);
  EXPECT_EQ(m->FindMotion("jump")->set, 3);
  EXPECT_EQ(m->FindMotion("jump")->loop, 0);
  EXPECT_EQ(m->FindMotion("ignored"), nullptr);
  // A later line of a name replaces the earlier one.
  ASSERT_NE(m->FindMotion("run"), nullptr);
  EXPECT_EQ(m->FindMotion("run")->set, 0);
  EXPECT_EQ(m->FindMotion("run")->loop, 0);
  // Missing name and flag: reported, the name empty and the flag 0.
  ASSERT_NE(m->FindMotion(""), nullptr);
  EXPECT_EQ(m->FindMotion("")->set, 2);
  const std::string log = f.r.Log();
  EXPECT_TRUE(Has(log, "GetValue - Invalid ID"));
  EXPECT_TRUE(Has(log, "GetValueInt - Invalid ID"));
  EXPECT_TRUE(Has(log, "Mesh Count: 1"));
}

TEST_F(MeshTest, TheCurrentMotionSetsItsLengthFromTheAnimationSet) {
  CMesh* m = f.Load("actor", xtest::SkinnedModel(false));
  ASSERT_EQ(m->m_Kind, 1);
  // After construction: set 0, no length, crossfade on.
  EXPECT_EQ(m->m_CurrentSet, 0);
  EXPECT_EQ(m->m_Crossfade, 1);
  // The current set again changes nothing, not even the crossfade flag.
  m->SetCurrentMotion(0, false, false);
  EXPECT_EQ(m->m_Crossfade, 1);
  EXPECT_EQ(m->m_MotionLength, 0.0);
  // The margin is widened from a float on purpose: 0.00001f differs from the double 0.00001 by far
  // more than EXPECT_DOUBLE_EQ tolerates.
  const double margin = static_cast<double>(0.00001f);
  // Set 1 is the file's first set, "Walk": 200 ticks at 100 per second.
  m->SetCurrentMotion(1, false, false);
  // 200 ticks / 100 per second = 2.0 seconds, less the margin.
  EXPECT_DOUBLE_EQ(m->m_MotionLength, 2.0 - margin);
  // The last argument arrives in the crossfade flag, now that the set really changes.
  EXPECT_EQ(m->m_Crossfade, 0);
  // Set 0 is the last set of the file, "Idle": 50 ticks.
  m->SetCurrentMotion(0, false, true);
  EXPECT_DOUBLE_EQ(m->m_MotionLength, 0.5 - margin);
  // No such set: just below 0. A looping motion: no limit.
  m->SetCurrentMotion(7, false, true);
  // A set that is not there counts as length 0, and the margin still comes off: 0 - 0.00001.
  EXPECT_DOUBLE_EQ(m->m_MotionLength, -margin);
  m->SetCurrentMotion(1, true, true);
  EXPECT_EQ(m->m_MotionLength, 0.0);
}

TEST_F(MeshTest, BrokenFilesLeaveTheMeshMissing) {
  const std::string cube = xtest::kCubeText;
  // Finds the face count together with the first face, so that the edits below hit the face list
  // and not some other 6 in the text. " 6;" is three characters long, hence the faces + 3 that
  // joins the rest behind " 60;".
  const size_t faces = cube.find(" 6;\n 4;0,1,2,3;");
  ASSERT_NE(faces, std::string::npos);
  struct Case {
    const char* label;
    std::string file;
  } cases[] = {
      {"empty", ""},
      {"not a .x file", "hello world"},
      {"truncated", cube.substr(0, cube.size() / 2)},
      {"more faces than given", cube.substr(0, faces) + " 60;" + cube.substr(faces + 3)},
      {"index out of range", std::string(xtest::kCubeText).replace(cube.find("4;0,1,2,3;"), 10, "4;0,1,2,99;")},
      {"compressed and cut", xtest::Compress(xtest::SkinnedModel(false)).substr(0, 40)},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CMesh* m = f.Load("bad" + std::to_string(n++), c.file);
    EXPECT_FALSE(m->IsLoaded());
    EXPECT_EQ(m->m_MaterialCount, 0);
    // Loading again after a failure must fail again, not take the mesh for one already loaded.
    EXPECT_EQ(m->Load(), -1);
  }
  // A missing file loads nothing either.
  CMesh missing;
  missing.SetPath("mesh\\nothing", f.Root().c_str());
  EXPECT_EQ(missing.Load(), -1);
  EXPECT_TRUE(Has(f.r.Log(), "Mesh Loading"));
}

TEST_F(MeshTest, AnAnimationOfAFrameTheModelLacksLoadsAndIsSaid) {
  std::string file = xtest::SkinnedModel(false);
  // The search for the bone starts at the first animation set, "Walk", so the model's own mentions
  // of Bone2 before it stay as they are and only the animation loses its frame.
  const size_t walk = file.find("{ Bone2 }", file.find("AnimationSet"));
  ASSERT_NE(walk, std::string::npos);
  file.replace(walk, 9, "{ Ghost }");
  CMesh* m = f.Load("ghost", file);
  ASSERT_TRUE(m->IsLoaded()) << "the rest of the model still moves";
  EXPECT_EQ(m->m_Kind, 1);
  EXPECT_TRUE(Has(f.r.Log(), "Animation of a Missing Frame: Ghost in Walk")) << f.r.Log();
  EXPECT_FALSE(Has(f.r.Log(), "Missing Frame: Bone1"));
}

TEST_F(MeshTest, UnloadReleasesEverythingAndTwiceIsHarmless) {
  CMesh* m = f.Load("actor", xtest::SkinnedModel(false));
  ASSERT_TRUE(m->IsLoaded());
  m->Unload();
  m->Unload();
  EXPECT_FALSE(m->IsLoaded());
  EXPECT_EQ(m->m_pHierarchy, nullptr);
  EXPECT_EQ(m->m_pTextures, nullptr);
  // Unload keeps the path, so the same object can load its file again without another SetPath.
  EXPECT_EQ(m->Load(), 0);
  EXPECT_EQ(m->m_Kind, 1);
}

TEST_F(MeshTest, ThreadedLoadingFinishesOnTheQueue) {
  CThreadElementQueue queue;
  // The queue is a local object, so the global pointer must be put back before this test returns.
  CThreadElementQueue* previous = g_pThreadElementQueue;
  g_pThreadElementQueue = &queue;
  SetThreadedLoading(1);
  f.Write("mesh/late.x", xtest::SkinnedModel(true));
  CMesh m;
  m.SetPath("mesh\\late", f.Root().c_str());
  // -1 is also what a failed load returns; with threaded loading on, only IsLoaded after the queue
  // has run tells the two apart.
  EXPECT_EQ(m.Load(), -1);  // queued
  EXPECT_EQ(queue.GetCount(), 1u);
  // The worker runs at the lowest priority: on a loaded machine it waits
  // for the others.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Poll runs on this thread, and the short sleep leaves the worker time. The deadline turns a
  // stuck job into a failed check below, not an endless loop.
  while (queue.GetCount() > 0 && std::chrono::steady_clock::now() < deadline) {
    queue.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(queue.GetCount(), 0u);
  EXPECT_TRUE(m.IsLoaded());
  EXPECT_EQ(m.m_Kind, 1);
  // Unloaded while queued: the job goes with it.
  m.Load();
  // No Poll runs between the second Load and this call.
  m.Unload();
  EXPECT_EQ(queue.GetCount(), 0u);
  EXPECT_FALSE(m.IsLoaded());
  // The switch outlives this test, so it goes off again; otherwise later loads would be queued and
  // return -1.
  SetThreadedLoading(0);
  g_pThreadElementQueue = previous;
}

TEST_F(MeshTest, TheSampleArmLoadsAsAnAnimatedModelWithItsMotions) {
  const std::string file = SampleFile("resource/sample/mesh/arm.x"), list = SampleFile("resource/sample/mesh/arm.txt");
  // Only the model is checked here. Load writes no motion file for an empty list, so a missing
  // list shows up at the FindMotion checks.
  ASSERT_FALSE(file.empty());
  CMesh* m = f.Load("arm", file, list);
  ASSERT_EQ(m->m_Kind, 1);
  EXPECT_EQ(m->m_pHierarchy->m_TrackCount, 2);
  ASSERT_NE(m->FindMotion("swing"), nullptr);
  ASSERT_NE(m->FindMotion("bow"), nullptr);
  EXPECT_EQ(m->FindMotion("bow")->set, 1);
  EXPECT_FLOAT_EQ(m->m_Bounds.box.maxY, 2.0f);
}

}  // namespace
