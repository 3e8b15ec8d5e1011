// The camera and light rows of the command table: which camera a name
// reaches, and what each row sets on it.
#include <gtest/gtest.h>

#include <string>

#include "core/SceneAssembleror.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "tests/support/RecordRenderer.h"

namespace {

using d3dx::Vector3;

class CameraCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pMainCamera = &main;
    g_pBackgroundCamera = &background;
    // No device is created in this fixture. The renderer object is enough, because the light that
    // the rows set is a member of it.
    g_pBitmapControler = r.renderer.get();
  }
  // The globals point at members of the fixture, so they are cleared before those are destroyed.
  void TearDown() override {
    g_pMainCamera = g_pBackgroundCamera = nullptr;
    g_pBitmapControler = nullptr;
  }
  void Run(const std::string& statement) { interpreter.ExecuteStatement(statement.c_str(), nullptr, nullptr); }

  kelvo_test::RecordRenderer r;
  CCamera main, background;
  CSceneAssembleror interpreter;
};

TEST_F(CameraCommandsTest, OnlyTheExactNameCameraIsTheMainCamera) {
  struct Case {
    const char* object;
    CCamera* camera;
  };
  // "FakeCamera" contains the name and "Camera[1]" begins with it, so a search for a substring or
  // a prefix would wrongly reach the main camera.
  const Case cases[] = {{"Camera", &main}, {"FakeCamera", &background}, {"Camera[1]", &background},
                        {"Camera[BG]", &background}};
  // Each row sends a different x, so a value left by an earlier row cannot make a later one pass.
  float x = 1.0f;
  for (const Case& c : cases) {
    Run(std::string(c.object) + ".SetPosition," + std::to_string(x) + ",2,3,0");
    EXPECT_EQ(c.camera->m_Position, Vector3(x, 2, 3)) << c.object;
    x += 1.0f;
  }
  EXPECT_EQ(main.m_Position, Vector3(1, 2, 3));
}

TEST_F(CameraCommandsTest, SyncObjectTakesCameraOrNullAndNothingElse) {
  Run("FakeCamera.SetSyncObject,Camera");
  EXPECT_EQ(background.m_pSyncCamera, &main);
  Run("FakeCamera.SetSyncObject,FakeCamera");
  // The refused name keeps the previous link; only NULL removes it.
  EXPECT_EQ(background.m_pSyncCamera, &main);
  Run("FakeCamera.SetSyncObject,NULL");
  EXPECT_EQ(background.m_pSyncCamera, nullptr);
}

TEST_F(CameraCommandsTest, FrontTurnsOverItsFramesAfterTheRotationIsCleared) {
  // Leaves a rotation behind on purpose, so that the zero expected further down shows SetFront
  // clearing it.
  main.RotateTo(0.5f, 0.0f, 0.0f, 0);
  main.Update();
  Run("Camera.SetFront,1,0,0,30");
  EXPECT_EQ(main.m_TargetMode, TARGET_DIRECTION);
  main.Update();
  EXPECT_EQ(main.m_Rotation, Vector3(0, 0, 0));
  EXPECT_TRUE(main.IsTargetMoving());
  EXPECT_NE(main.m_Target, Vector3(1, 0, 0));
  // With the update above this makes 31, enough to finish a turn of 30 frames and land exactly on
  // the direction.
  for (int i = 0; i < 30; ++i) main.Update();
  EXPECT_EQ(main.m_Target, Vector3(1, 0, 0));

  Run("Camera.SetFrontByTarget,5,0,5,0");
  main.Update();
  EXPECT_EQ(main.m_TargetMode, TARGET_POINT);
  EXPECT_EQ(main.m_Target, Vector3(5, 0, 5));
}

TEST_F(CameraCommandsTest, LensSwayJiggleAndHeadRows) {
  Run("Camera.SetAngleOfView,0.3");
  EXPECT_FLOAT_EQ(main.GetFov(), 0.3f);
  Run("Camera.SetLibration,0.1");
  EXPECT_EQ(main.m_Libration, 1);
  EXPECT_FLOAT_EQ(main.m_SwingVelocity, 0.1f);
  Run("Camera.SetAutoHeadUpdate,0");
  EXPECT_EQ(main.m_AutoHeadUpdate, 0);
  Run("Camera.SetHead,1,0,0,0");
  main.Update();
  EXPECT_EQ(main.m_UpVector, Vector3(1, 0, 0));
  Run("Camera.SetJiggleMode,1");
  // The row's 1 is only a switch: the amplitude of 8 and the fade come from the command itself.
  EXPECT_EQ(main.m_Jiggle.m_BaseAmplitude, 8.0f);
  EXPECT_EQ(main.m_Jiggle.m_Fade, 1);
  EXPECT_FALSE(main.m_Jiggle.IsDead());
}

TEST_F(CameraCommandsTest, TheLightIsPlacedAndAimedAtAPoint) {
  CLight& light = r.renderer->m_Light;
  Run("Light.SetPosition,1,2,3,0");
  light.Update();
  EXPECT_EQ(light.m_Position, Vector3(1, 2, 3));
  Run("Light.SetFrontByTarget,4,6,3");
  light.Update();
  // The light keeps a direction, not the point: (4, 6, 3) - (1, 2, 3) = (3, 4, 0), not normalised.
  // The position must therefore be in place before the light is aimed.
  EXPECT_EQ(light.m_Target, Vector3(3, 4, 0));
  Run("Light.SetExtra,0,0,1,0");
  light.Update();
  EXPECT_EQ(light.m_UpVector, Vector3(0, 0, 1));
}

}  // namespace
