// A lit actor on the OpenGL device, headless: placed, turned and lit by
// command rows, drawn by the actor list and read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "core/SceneAssembleror.h"
#include "foundation/StdUtils.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "render/RenderContext.h"
#include "render/SimpleMesh.h"
#include "render/SimpleMeshes.h"
#include "resources/Mesh.h"
#include "resources/ResourceController.h"
#include "tests/platform/XFileTestFiles.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/support/GlRenderer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/GfxTestDevice.h"

namespace {

using kelvo_test::SampleFile;

constexpr int kWidth = 64, kHeight = 48;

class ActorLightingGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.Start("actor lighting", kWidth, kHeight));
    bc = gl.renderer.get();
    gl.context.m_BackgroundDraw = true;
    ASSERT_NE(bc->Shaders().VertexShader(VS_NORMAL), nullptr) << "the sample shaders are needed";

    folder = std::make_unique<kelvo_test::ResourceGameFolder>();
    folder->Write("resource/kelvo/mesh/box.x", xtest::kCubeText);
    folder->Write("resource/kelvo/mesh/arm.x", SampleFile("resource/sample/mesh/arm.x"));
    folder->Write("resource/kelvo/mesh/arm.txt", SampleFile("resource/sample/mesh/arm.txt"));
    controller = std::make_unique<CResourceController>();
    g_pResourceController = controller.get();
    auto* box = new CMesh();
    box->SetPath("mesh\\box", folder->EnginePath("resource\\kelvo").c_str());
    ASSERT_EQ(box->Load(), 0);
    controller->AddResource(RESOURCE_MESH, RESOURCE_LEVEL, "box", box);
    auto* arm = new CMesh();
    arm->SetPath("mesh\\arm", folder->EnginePath("resource\\kelvo").c_str());
    ASSERT_EQ(arm->Load(), 0);
    controller->AddResource(RESOURCE_MESH, RESOURCE_LEVEL, "arm", arm);
    // The box again, lying 10 units along x from its origin, as a level's
    // world mesh lies to one side of its own.
    folder->Write("resource/kelvo/mesh/aside.x", BoxAside());
    auto* aside = new CMesh();
    aside->SetPath("mesh\\aside", folder->EnginePath("resource\\kelvo").c_str());
    ASSERT_EQ(aside->Load(), 0);
    controller->AddResource(RESOURCE_MESH, RESOURCE_LEVEL, "aside", aside);

    camera.Reset();
    g_pMainCamera = &camera;
    g_pActors = &actors;
  }
  void TearDown() override {
    actors.Clear();
    g_pActors = nullptr;
    g_pMainCamera = nullptr;
    CurrentCamera = nullptr;
    g_pResourceController = nullptr;
    controller->UnloadLevelResources();
    controller.reset();
    folder.reset();
  }

  // The cube of the test files with its eight corners moved by 10 in x.
  static std::string BoxAside() {
    std::string text = xtest::kCubeText;
    size_t at = text.find("Mesh Cube {");
    at = text.find('\n', text.find('\n', at) + 1) + 1;  // the first corner's line
    for (int corner = 0; corner < 8; ++corner) {
      const size_t end = text.find('\n', at);
      float x = 0, y = 0, z = 0;
      std::sscanf(text.c_str() + at, " %f;%f;%f;", &x, &y, &z);
      char line[80];
      std::snprintf(line, sizeof line, " %f;%f;%f;%s", x + 10.0f, y, z, corner == 7 ? ";" : ",");
      text.replace(at, end - at, line);
      at = text.find('\n', at) + 1;
    }
    return text;
  }
  void Run(const std::string& line) { interpreter.ExecuteStatement(line.c_str(), nullptr, nullptr); }
  // One frame: the camera's view, the actors' update and scene pass.
  void Frame() {
    camera.UpdateView();
    actors.Update();
    gfx::Device* d = bc->GetDevice();
    d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000u, 1.0f, 0);
    d->BeginScene();
    actors.Render();
    d->EndScene();
  }
  uint32_t At(int x, int y) { return gl.Pixel(x, y); }
  static int Green(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }

  kelvo_test::GlRenderer gl;
  CBitmapControler* bc = nullptr;
  std::unique_ptr<kelvo_test::ResourceGameFolder> folder;
  std::unique_ptr<CResourceController> controller;
  CSceneAssembleror interpreter;
  CCamera camera;
  CSimpleMeshes actors;
};

TEST_F(ActorLightingGl, ALitActorPlacedAndTurnedByCommands) {
  // The grey sides of the box (0.5), lit from the left: a side across the
  // light shows three quarters of its colour, a side turned towards it more.
  Run("Camera.SetPosition,0,0,-4,0");
  Run("Camera.SetAngleOfView,0.25");
  Run("Light.SetFront,1,0,0,0");
  Run("Actor.Add,box,box,0,0,0,0,0,1,0");
  Run("Actor.SetShader,box,Normal");
  Frame();
  const int cx = kWidth / 2, cy = kHeight / 2;
  // The front side faces the camera, across the light.
  EXPECT_NEAR(Green(At(cx, cy)), 96, 3);
  EXPECT_EQ(At(2, cy), 0u) << "the box stays in the middle";

  // Turned an eighth about y, two sides face the camera: the left one
  // leans towards the light (0.75 + 0.25 x 0.707), the right one away.
  Run("Actor.SetRoll,box,0,0.25,0,0");
  Frame();
  EXPECT_NEAR(Green(At(cx - 6, cy)), 118, 3);
  EXPECT_NEAR(Green(At(cx + 6, cy)), 96, 3);
  // Turned back and moved to the right: the middle shows the left edge.
  Run("Actor.SetRoll,box,0,0,0,0");
  Run("Actor.SetPosition,box,1.5,0,0,0");
  Frame();
  EXPECT_EQ(At(cx - 8, cy), 0u);
  EXPECT_NEAR(Green(At(cx + 12, cy)), 96, 3);
}

TEST_F(ActorLightingGl, TheSampleArmMovesWithItsMotionTime) {
  // The arm seen from the front, its upper block swinging about z from one
  // side (time 0) to the other (time 1).
  Run("Camera.SetPosition,0,1,-4,0");
  Run("Camera.SetFrontByTarget,0,1,0,0");
  Run("Camera.SetAngleOfView,0.3");
  Run("Light.SetFront,0,0,1,0");
  Run("Actor.Add,arm,arm,0,0,0,0,0,1,0");
  Run("Actor.SetShader,arm,Normal");
  Run("Actor.SetMotion,arm,swing,0");
  CSimpleMesh* arm = actors.Find("arm");
  ASSERT_NE(arm, nullptr);
  // The middle column of what the upper rows of the picture show, less the
  // middle of the screen.
  auto lean = [&] {
    int top = -1;
    for (int y = 0; y < kHeight && top < 0; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (At(x, y)) top = y;
    if (top < 0) return 0.0f;
    float sum = 0, count = 0;
    for (int y = top; y < top + 4; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (At(x, y)) sum += static_cast<float>(x), count += 1;
    return sum / count - kWidth / 2.0f;
  };
  arm->m_MotionPlaying = 0;
  arm->m_MotionTime = 0.0;
  Frame();
  const float before = lean();
  arm->m_MotionTime = 1.0;
  Frame();
  const float after = lean();
  EXPECT_LT(before * after, 0.0f) << before << " " << after;
  EXPECT_GT(std::fabs(before), 4.0f);
  EXPECT_NEAR(before, -after, 2.0f);
}

// The depth edges of the renderer's frame with the edge colour it sends by
// itself: a dark outline around the box on the white back colour, and no
// line inside its flat front face.
TEST_F(ActorLightingGl, DepthEdgesOutlineAnActorWithTheDefaultColour) {
  Run("Camera.SetPosition,0,0,-4,0");
  Run("Camera.SetAngleOfView,0.25");
  Run("Light.SetFront,0,0,1,0");
  Run("Actor.Add,box,box,0,0,0,0,0.2,1,0");
  Run("Actor.SetShader,box,Normal");
  Run("Renderer.SetEdgeBufferMode,1");
  ASSERT_EQ(bc->m_EdgeBufferState, 3);
  bc->SetBackColor(1.0f, 1.0f, 1.0f, 1.0f);
  auto frame = [&] {
    bc->Update();
    bc->BeginScene();
    camera.UpdateView();
    actors.Update();
    actors.Render();
    bc->SelectRenderTarget(CBitmapControler::TARGET_EDGE, 1, 1, 0x00FFFFFFu);
    camera.UpdateView();
    actors.RenderDepthEdge();
    bc->ComposeEdge();
    bc->End3DScene(1);
    bc->EndScene();
    bc->Present();
  };
  frame();
  frame();
  const int cy = kHeight / 2;
  // Along the middle row from the left: white, then the outline, then the
  // face.
  int outline = -1;
  for (int x = 0; x < kWidth / 2 && outline < 0; ++x)
    if (Green(At(x, cy)) < 90) outline = x;
  ASSERT_GT(outline, 2) << "no outline on the middle row";
  EXPECT_EQ(Green(At(outline - 2, cy)), 255);
  EXPECT_LT(Green(At(outline, cy)), 90);
  // The face inside the outline is one flat colour: no lines along its
  // triangles' diagonal.
  const int face = Green(At(kWidth / 2, cy));
  EXPECT_GT(face, 90);
  for (int y = cy - 6; y <= cy + 6; ++y)
    for (int x = kWidth / 2 - 6; x <= kWidth / 2 + 6; ++x)
      EXPECT_NEAR(Green(At(x, y)), face, 3) << x << "," << y;
}

TEST_F(ActorLightingGl, AMeshLyingAsideFromItsOriginIsDrawnWhileItIsInView) {
  // Placed or turned so that the box is in front of the camera while the
  // actor's own position is well out of view: it is drawn, not culled.
  Run("Camera.SetPosition,0,0,-4,0");
  Run("Camera.SetAngleOfView,0.25");
  Run("Light.SetFront,0,0,1,0");
  const struct {
    const char* add;
    const char* what;
  } cases[] = {
      {"Actor.Add,aside,aside,-10,0,0,0,0,1,0", "moved back by 10"},
      {"Actor.Add,aside,aside,10,0,0,0,0,1,0", "turned half about y, 10 to the right"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    actors.Clear();
    Run(c.add);
    Run("Actor.SetShader,aside,Normal");
    if (std::string(c.what).find("turned") != std::string::npos) Run("Actor.SetRoll,aside,0,1,0,0");
    g_FrameStatistics[0] = g_FrameStatistics[1] = 0;
    Frame();
    EXPECT_EQ(g_FrameStatistics[1], 0);
    EXPECT_GT(Green(At(kWidth / 2, kHeight / 2)), 40) << "the box shows in the middle";
  }
  // Moved so that the box itself is out of view, it is culled.
  actors.Clear();
  Run("Actor.Add,aside,aside,10,0,0,0,0,1,0");
  g_FrameStatistics[0] = g_FrameStatistics[1] = 0;
  Frame();
  EXPECT_EQ(g_FrameStatistics[1], 1);
  EXPECT_EQ(At(kWidth / 2, kHeight / 2), 0u);
}

// The edge composition shades only the area its pass drew (with the taps'
// reach), scissored: the picture is the one the whole-screen composition
// gives, for the skinned arm and the box, turned, at the borders and partly
// out of view, apart (each in a part of its own) and close together, in
// both drawing modes.
TEST_F(ActorLightingGl, TheEdgeCompositionOverItsDrawnAreaGivesTheWholeScreensPicture) {
  Run("Camera.SetPosition,0,0,-6,0");
  Run("Camera.SetAngleOfView,0.25");
  Run("Light.SetFront,0,0,1,0");
  Run("Renderer.SetEdgeBufferMode,1");
  Run("Renderer.SetEdgeColor,1,1,0.8,0");
  ASSERT_EQ(bc->m_EdgeBufferState, 3);
  bc->SetBackColor(0.1f, 0.2f, 0.1f, 1.0f);
  std::vector<gfx::Rect> parts;  // of the last frame's area
  // One frame of the actors as they stand (not moved on: the arm keeps its
  // pose); `whole` forgets the drawn area before the composition. The
  // picture, and whether the area was known and smaller than the render
  // area.
  auto frame = [&](bool whole, bool& bounded) {
    bc->Update();
    bc->BeginScene();
    camera.UpdateView();
    actors.Render();
    bc->SelectRenderTarget(CBitmapControler::TARGET_EDGE, 1, 1, 0x00FFFFFFu);
    camera.UpdateView();
    actors.RenderDepthEdge();
    gfx::Rect area;
    bounded = bc->m_EdgeArea.Get(*bc->GetDevice(), area) &&
              (area.left > 0 || area.top > 0 || area.right < kWidth || area.bottom < kHeight);
    bc->m_EdgeArea.GetParts(*bc->GetDevice(), parts);
    if (whole) bc->m_EdgeArea.Lose();
    bc->ComposeEdge();
    bc->End3DScene(1);
    bc->EndScene();
    bc->Present();
    return gl.Pixels(0, 0, kWidth, kHeight);
  };
  const struct {
    const char* name;
    const char* placement;
    const char* second;
    size_t parts;
  } cases[] = {
      {"box, turned", "Actor.Add,a,box,0.6,0.3,0,0,0.3,1,0", nullptr, 1},
      {"arm, skinned", "Actor.Add,a,arm,-0.8,-1,0,0,0.5,1,0", nullptr, 1},
      {"box at the left border", "Actor.Add,a,box,-1.6,0,0,0,0.2,1,0", nullptr, 1},
      {"box at the bottom right corner", "Actor.Add,a,box,1.6,-1.2,0,0,0,1,0", nullptr, 1},
      {"box and arm apart", "Actor.Add,a,box,-1.3,0.7,0,0,0.3,1,0", "Actor.Add,b,arm,1.2,-0.9,0,0,0.5,1,0", 2},
      {"box and arm close together", "Actor.Add,a,box,-0.3,0,0,0,0.3,1,0", "Actor.Add,b,arm,0.2,-0.6,0,0,0.5,1,0", 1},
  };
  for (const int32_t mode : {0, 1}) {
    bc->SetEdgeDrawingMode(mode);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (mode == 0 ? ", across and down" : ", left and up too"));
      actors.Clear();
      Run(c.placement);
      Run("Actor.SetShader,a,Normal");
      if (c.second) {
        Run(c.second);
        Run("Actor.SetShader,b,Normal");
      }
      actors.Update();
      bool bounded = false, ignored = false;
      frame(false, ignored);
      const std::vector<uint32_t> scissored = frame(false, bounded);
      EXPECT_TRUE(bounded) << "the area is not known or covers the whole render area";
      EXPECT_EQ(parts.size(), c.parts);
      const std::vector<uint32_t> whole = frame(true, ignored);
      ASSERT_EQ(scissored.size(), whole.size());
      int differ = 0, first = -1, edges = 0;
      for (size_t i = 0; i < whole.size(); ++i) {
        if (scissored[i] != whole[i] && differ++ == 0) first = static_cast<int>(i);
        edges += (whole[i] & 0xFFu) > 0xC0u;  // the light yellow lines
      }
      EXPECT_GT(edges, 10) << "no edges drawn";
      EXPECT_EQ(differ, 0) << "first at " << first % kWidth << "," << first / kWidth;
    }
  }
}

}  // namespace
