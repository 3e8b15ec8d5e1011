// Actors: the two lists, their command rows, motions and the passes that
// draw them; and the camera and light rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/SceneAssembleror.h"
#include "render/Camera.h"
#include "render/SimpleMesh.h"
#include "render/SimpleMeshes.h"
#include "tests/platform/XFileTestFiles.h"
#include "tests/resources/MeshTestSupport.h"

namespace {

using kelvo_test::MeshFixture;

// Runs command rows against lists and cameras of its own. The rows find their objects through four
// globals, which point at these members while a test runs.
class ActorTest : public ::testing::Test {
 protected:
  // The fixture is checked first because both meshes are loaded through it. The motion "walk" has
  // number 1 and loops, "idle" has number 0 and plays once; the motion test depends on that
  // difference.
  void SetUp() override {
    ASSERT_TRUE(f.ok());
    saved_[0] = g_pActors, saved_[1] = g_pBGActors;
    savedCameras_[0] = g_pMainCamera, savedCameras_[1] = g_pBackgroundCamera;
    g_pActors = &main;
    g_pBGActors = &background;
    g_pMainCamera = &camera;
    g_pBackgroundCamera = &fakeCamera;
    camera.Reset();
    fakeCamera.Reset();
    arm = f.LoadResource("arm", xtest::SkinnedModel(false), "DefineMotion,1,walk,1\nDefineMotion,0,idle,0\n");
    cube = f.LoadResource("cube", xtest::kCubeText);
    f.r.context.m_BackgroundDraw = true;
  }
  // The actors go first, while the meshes they point to still exist. Then the globals are put
  // back, so that none is left pointing at a destroyed member.
  void TearDown() override {
    main.Clear();
    background.Clear();
    g_pActors = saved_[0], g_pBGActors = saved_[1];
    g_pMainCamera = savedCameras_[0], g_pBackgroundCamera = savedCameras_[1];
  }
  void Run(const std::string& line) { interpreter.ExecuteStatement(line.c_str(), nullptr, nullptr); }

  // Declared first and therefore destroyed last: the lists and cameras below are gone before the
  // fixture that loaded the meshes.
  MeshFixture f;
  CSceneAssembleror interpreter;
  CSimpleMeshes main, background;
  CCamera camera, fakeCamera;
  // Both meshes come from the fixture's loader and are not deleted by the test.
  CMesh* arm = nullptr;
  CMesh* cube = nullptr;

 private:
  CSimpleMeshes* saved_[2] = {};
  CCamera* savedCameras_[2] = {};
};

// Names need not be unique: two actors are called "hero", and a row reaches the one added first.
// The third Add names an unknown mesh and adds no actor, so the count is 2.
TEST_F(ActorTest, AddFindDeleteAndClearByName) {
  Run("Actor.Add,hero,arm,1,2,3,0,0,1,0");
  Run("Actor.Add,hero,cube,0,0,0,0,0,1,0");
  Run("Actor.Add,ghost,nomesh,0,0,0,0,0,1,0");
  ASSERT_EQ(main.Actors().size(), 2u);
  CSimpleMesh* first = main.Actors()[0];
  EXPECT_EQ(main.Find("hero"), first);
  EXPECT_EQ(first->m_pMesh, arm);
  EXPECT_EQ(first->m_Position, d3dx::Vector3(1, 2, 3));
  EXPECT_EQ(main.Find("Hero"), nullptr);  // names are exact
  // Rows reach the first actor of a name.
  Run("Actor.SetPosition,hero,5,6,7,0");
  EXPECT_EQ(first->m_Position, d3dx::Vector3(5, 6, 7));
  EXPECT_EQ(main.Actors()[1]->m_Position, d3dx::Vector3(0, 0, 0));
  Run("Actor.SetMesh,hero,nomesh");
  // An unknown mesh name leaves the actor with the mesh it had.
  EXPECT_EQ(first->m_pMesh, arm);
  Run("Actor.SetMesh,hero,cube");
  EXPECT_EQ(first->m_pMesh, cube);
  Run("Actor.Delete,hero");
  ASSERT_EQ(main.Actors().size(), 1u);
  // With the first "hero" gone, the name now finds the second. The pointer first is dead from here
  // on.
  EXPECT_EQ(main.Find("hero"), main.Actors()[0]);
  Run("Actor.SetPosition,nobody,1,1,1,0");  // nothing, no report

  // The three names of the background list; its Clear leaves the main list.
  Run("Actor[1].Add,a,cube,0,0,0,0,0,1,0");
  Run("ActorBG.Add,b,cube,0,0,0,0,0,1,0");
  Run("Actor[BG].Add,c,cube,0,0,0,0,0,1,0");
  // All three spellings feed the same list.
  EXPECT_EQ(background.Actors().size(), 3u);
  Run("ActorBG.Clear");
  EXPECT_TRUE(background.Actors().empty());
  EXPECT_EQ(main.Actors().size(), 1u);
  Run("Actor.Clear");
  EXPECT_TRUE(main.Actors().empty());
}

// One actor takes all the rows in turn. It starts with shader kind 5, the one "Toon" sets, and
// blend kind 4, the one "Disable" sets.
TEST_F(ActorTest, StyleRowsStoreTheirKinds) {
  Run("Actor.Add,a,cube,0,0,0,0,0,1,0");
  CSimpleMesh& a = *main.Find("a");
  EXPECT_EQ(a.m_ShaderKind, 5);
  EXPECT_EQ(a.m_BlendKind, 4);
  // The order of the cases matters, because an unknown word is checked by the value the case
  // before it left. "Alpha" comes a second time so that the 4 after it is seen to come from "0"
  // and not from "Disable". Put new cases where the value before them differs from the one
  // expected.
  struct Case {
    const char* line;
    // A pointer to the member that the row should change, read below through a.*c.field.
    int32_t CSimpleMesh::*field;
    int32_t value;
  } cases[] = {
      {"SetBlendMode,a,Alpha", &CSimpleMesh::m_BlendKind, 0},
      {"SetBlendMode,a,Other", &CSimpleMesh::m_BlendKind, 0},  // unchanged
      {"SetBlendMode,a,Add", &CSimpleMesh::m_BlendKind, 1},
      {"SetBlendMode,a,Disable", &CSimpleMesh::m_BlendKind, 4},
      {"SetBlendMode,a,Alpha", &CSimpleMesh::m_BlendKind, 0},
      {"SetBlendMode,a,0", &CSimpleMesh::m_BlendKind, 4},
      {"SetZBufferMode,a,None", &CSimpleMesh::m_ZMode, 0},
      {"SetZBufferMode,a,1", &CSimpleMesh::m_ZMode, 1},
      {"SetZBufferMode,a,Disable", &CSimpleMesh::m_ZMode, 0},
      {"SetZBufferMode,a,Other", &CSimpleMesh::m_ZMode, 1},  // any other word: on
      {"SetCullMode,a,0", &CSimpleMesh::m_CullMode, 0},
      {"SetCullMode,a,Enable", &CSimpleMesh::m_CullMode, 1},
      {"SetShader,a,None", &CSimpleMesh::m_ShaderKind, 0},
      {"SetShader,a,Wire", &CSimpleMesh::m_ShaderKind, 1},
      {"SetShader,a,Stealth", &CSimpleMesh::m_ShaderKind, 4},
      {"SetShader,a,Toon", &CSimpleMesh::m_ShaderKind, 5},
      {"SetShader,a,Normal", &CSimpleMesh::m_ShaderKind, 6},
      {"SetShader,a,NoLight", &CSimpleMesh::m_ShaderKind, 7},
      {"SetShader,a,ToonBorder", &CSimpleMesh::m_ShaderKind, 8},
      {"SetShader,a,ShadowVolume", &CSimpleMesh::m_ShaderKind, 9},
      {"SetShader,a,Bumpmap", &CSimpleMesh::m_ShaderKind, 10},
      {"SetShader,a,EMBM", &CSimpleMesh::m_ShaderKind, 12},
      {"SetShader,a,Noop", &CSimpleMesh::m_ShaderKind, 14},
      {"SetShader,a,Skip", &CSimpleMesh::m_ShaderKind, 18},
      {"SetShader,a,toon", &CSimpleMesh::m_ShaderKind, 18},  // unchanged
      {"SetShader,a,FVF", &CSimpleMesh::m_ShaderKind, 0},
  };
  for (const Case& c : cases) {
    Run(std::string("Actor.") + c.line);
    EXPECT_EQ(a.*c.field, c.value) << c.line;
  }
  Run("Actor.SetReflectionRatio,a,0.5");
  EXPECT_EQ(a.m_ReflectionRatio, 0.5f);
  Run("Actor.SetEnvMap,a,1");
  // Setting the environment map also puts the ratio back to 0, so a script that wants both has to
  // set the ratio afterwards.
  EXPECT_EQ(a.m_ReflectionRatio, 0.0f);
  Run("Actor.SetTextureAlphaMode,a,3");
  // Stored as 0 or 1: the 3 becomes 1.
  EXPECT_EQ(a.m_TextureAlpha, 1);
  Run("Actor.SetTextureAlphaMode,a,0");
  EXPECT_EQ(a.m_TextureAlpha, 0);
  Run("Actor.SetFocus,a");
  // The watcher is the main camera, reached through its global.
  EXPECT_EQ(a.m_pFocusWatcher, &camera);
  Run("Actor.UnsetFocus,a");
  EXPECT_EQ(a.m_pFocusWatcher, nullptr);
}

// No update runs here, so the test sees only what the rows store. The last number of a SetRoll row
// is its length in frames: 0 sets the rotation at once, 10 starts a tween that later updates carry
// out.
TEST_F(ActorTest, MotionRowsTurnAndMoveTheActor) {
  Run("Actor.Add,a,cube,0,0,0,0,0,1,0");
  CSimpleMesh& a = *main.Find("a");
  Run("Actor.SetRoll,a,0,0.5,0,0");
  EXPECT_EQ(a.m_Rotation, d3dx::Vector3(0, 0.5f, 0));
  Run("Actor.SetRoll,a,0,1,0,10");
  EXPECT_TRUE(a.m_RotationTween.IsActive());
  Run("Actor.SetRollVector,a,0,0.1,0,0");
  EXPECT_EQ(a.m_AngularVelocity, d3dx::Vector3(0, 0.1f, 0));
  Run("Actor.SetPositionVector,a,1,0,0,0");
  EXPECT_EQ(a.m_Velocity, d3dx::Vector3(1, 0, 0));
  Run("Actor.SetFront,a,1,0,0,0");
  EXPECT_EQ(a.m_Target, d3dx::Vector3(1, 0, 0));
  Run("Actor.SetPosition2,a,4,0,0,1,0,0,1,0,0,20");
  // The last number, 20, is the length of the move, so it is still under way.
  EXPECT_TRUE(a.IsMoving());
}

// The state is split: the mesh holds the current motion and its length, the actor holds time,
// speed and whether it plays. Asking for the motion that already runs keeps the time but resets
// speed and playing.
TEST_F(ActorTest, SetMotionSwitchesOnceAndKeepsTheTimeOfTheCurrentMotion) {
  Run("Actor.Add,a,arm,0,0,0,0,0,1,0");
  CSimpleMesh& a = *main.Find("a");
  Run("Actor.SetMotion,a,walk,0");
  EXPECT_EQ(arm->m_CurrentSet, 1);
  EXPECT_EQ(arm->m_MotionLength, 0.0);  // a looping motion
  for (int i = 0; i < 5; ++i) main.Update();
  // Five updates at speed 1 add 0.02 each.
  EXPECT_NEAR(a.m_MotionTime, 0.1, 1e-9);
  // Both are changed by hand so that the next row has something to reset.
  a.m_MotionSpeed = 3.0;
  a.m_MotionPlaying = 0;
  Run("Actor.SetMotion,a,walk,0");
  EXPECT_NEAR(a.m_MotionTime, 0.1, 1e-9);
  EXPECT_EQ(a.m_MotionSpeed, 1.0);
  EXPECT_EQ(a.m_MotionPlaying, 1);
  // An unknown motion changes only speed and playing.
  Run("Actor.SetMotion,a,fly,0");
  EXPECT_EQ(arm->m_CurrentSet, 1);
  // A motion played once limits the time.
  Run("Actor.SetMotion,a,idle,0");
  EXPECT_EQ(arm->m_CurrentSet, 0);
  // A real switch starts the new motion from 0, unlike the repeated "walk" above.
  EXPECT_EQ(a.m_MotionTime, 0.0);
  EXPECT_GT(arm->m_MotionLength, 0.49);
  // No mesh: nothing at all.
  CSimpleMesh bare;
  MotionRequest r;
  r.name = "walk";
  r.playing = 0;
  bare.SetMotion(r);
  // The request asked for 0, but without a mesh it is dropped whole, so the starting value 1
  // remains.
  EXPECT_EQ(bare.m_MotionPlaying, 1);
}

// Each pass leaves its draw mode in the mesh, so the mode is read right after the pass. Only the
// scene pass uses the actor's own shader kind, here 6 for "Normal"; the shadow map, depth edge and
// glare passes put 11, 15 and 16 in its place.
TEST_F(ActorTest, PassesDrawTheMeshWithTheirKinds) {
  Run("Actor.Add,a,cube,0,0,0,0,0,1,0");
  CSimpleMesh& a = *main.Find("a");
  Run("Actor.SetShader,a,Normal");
  // Clears the recorded calls, runs one pass and returns how many draws that pass made.
  auto drawsOf = [&](auto pass) {
    f.device().ClearCalls();
    pass();
    return f.device().Draws().size();
  };
  // Two materials: two draws per pass.
  EXPECT_EQ(drawsOf([&] { main.Render(); }), 2u);
  EXPECT_EQ(a.m_pMesh->m_DrawMode, 6);
  EXPECT_EQ(drawsOf([&] { main.RenderShadowMap(); }), 2u);
  EXPECT_EQ(a.m_pMesh->m_DrawMode, 11);
  EXPECT_EQ(drawsOf([&] { main.RenderDepthEdge(); }), 2u);
  EXPECT_EQ(a.m_pMesh->m_DrawMode, 15);
  EXPECT_EQ(drawsOf([&] { main.RenderGlare(); }), 2u);
  EXPECT_EQ(a.m_pMesh->m_DrawMode, 16);
  EXPECT_EQ(drawsOf([&] { main.RenderReflection(); }), 2u);
  // Below alpha 0.6 no depth edge.
  a.m_Alpha = 0.5f;
  EXPECT_EQ(drawsOf([&] { main.RenderDepthEdge(); }), 0u);
  a.m_Alpha = 1.0f;
  // The late group: not drawn by the main list's scene pass, by its extra
  // pass instead; the other passes still draw it.
  Run("Actor.SetTextureAlphaMode,a,1");
  EXPECT_EQ(drawsOf([&] { main.Render(); }), 0u);
  EXPECT_EQ(drawsOf([&] { main.RenderExtra(); }), 2u);
  EXPECT_EQ(drawsOf([&] { main.RenderShadowMap(); }), 2u);
  // Skip draws nothing; a dead actor goes with the next update.
  Run("Actor.SetTextureAlphaMode,a,0");
  Run("Actor.SetShader,a,Skip");
  EXPECT_EQ(drawsOf([&] { main.Render(); }), 0u);
  // Kill only marks the actor; the update removes it, after which the reference a must not be
  // used.
  a.Kill();
  main.Update();
  EXPECT_TRUE(main.Actors().empty());
}

// The first part checks that each name reaches the right camera, the second the rows themselves,
// and the last the link between the two cameras.
TEST_F(ActorTest, CameraRowsDriveTheMainOrTheBackgroundCamera) {
  Run("Camera.SetPosition,1,2,3,0");
  EXPECT_EQ(camera.m_Position, d3dx::Vector3(1, 2, 3));
  for (const char* name : {"FakeCamera", "Camera[1]", "Camera[BG]"}) {
    Run(std::string(name) + ".SetPosition,4,5,6,0");
    EXPECT_EQ(fakeCamera.m_Position, d3dx::Vector3(4, 5, 6)) << name;
    // Moved back to the origin after each name, so a name that does nothing cannot pass on the
    // position left by the one before.
    fakeCamera.m_Position = d3dx::Vector3();
  }
  EXPECT_EQ(camera.m_Position, d3dx::Vector3(1, 2, 3));

  // Gives the camera a rotation to lose: SetFront below has to clear it, because the camera then
  // turns by its target.
  camera.RotateTo(0.5f, 0, 0, 0);
  Run("Camera.SetFront,1,0,0,30");
  EXPECT_EQ(camera.m_Rotation, d3dx::Vector3(0, 0, 0));
  EXPECT_EQ(camera.m_TargetMode, TARGET_DIRECTION);
  // The row asked for 30 frames, so the turn has started but is not finished.
  EXPECT_TRUE(camera.IsTargetMoving());
  Run("Camera.SetFrontByTarget,0,1,0,0");
  // The same kind of vector is now a point to look at, no longer a direction.
  EXPECT_EQ(camera.m_TargetMode, TARGET_POINT);
  EXPECT_EQ(camera.m_Target, d3dx::Vector3(0, 1, 0));
  Run("Camera.SetHead,0,0,1,0");
  EXPECT_EQ(camera.m_UpVector, d3dx::Vector3(0, 0, 1));
  Run("Camera.SetAngleOfView,0.25");
  EXPECT_EQ(camera.GetFov(), 0.25f);
  Run("Camera.SetAutoHeadUpdate,0");
  EXPECT_EQ(camera.m_AutoHeadUpdate, 0);
  Run("Camera.SetJiggleMode,1");
  EXPECT_EQ(camera.m_Jiggle.m_BaseAmplitude, 8.0f);
  Run("Camera.SetJiggleMode,0");
  EXPECT_EQ(camera.m_Jiggle.m_State, OBJECT_ALIVE);

  Run("FakeCamera.SetSyncObject,Camera");
  EXPECT_EQ(fakeCamera.m_pSyncCamera, &camera);
  Run("FakeCamera.SetSyncObject,FakeCamera");
  // A camera cannot be synced to itself: the row is ignored and the earlier link stays.
  EXPECT_EQ(fakeCamera.m_pSyncCamera, &camera);
  Run("FakeCamera.SetSyncObject,NULL");
  EXPECT_EQ(fakeCamera.m_pSyncCamera, nullptr);
}

// The light belongs to the renderer, not to a global of its own, so SetUp has nothing to save or
// restore for it.
TEST_F(ActorTest, LightRowsPlaceAndAimTheSceneLight) {
  CLight& light = f.r.renderer->m_Light;
  Run("Light.SetPosition,1,2,3,0");
  EXPECT_EQ(light.m_Position, d3dx::Vector3(1, 2, 3));
  Run("Light.SetFront,0,-1,0,0");
  EXPECT_EQ(light.m_Target, d3dx::Vector3(0, -1, 0));
  Run("Light.SetFrontByTarget,4,2,3");
  // The stored target is a direction, so the point is taken relative to the light's position:
  // (4,2,3) - (1,2,3) = (3,0,0). It is not normalised, and it depends on SetPosition having run
  // before.
  EXPECT_EQ(light.m_Target, d3dx::Vector3(3, 0, 0));
  Run("Light.SetExtra,0,0,1,0");
  EXPECT_EQ(light.m_UpVector, d3dx::Vector3(0, 0, 1));
}

}  // namespace
