// The message window: lines drawn into its text texture, the reveal, the
// two types' positions and drawing, the bounds of its 64 line records, the
// text textures it frees, and its "Static.Eroge" rows.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/SceneAssembleror.h"
#include "core/ScreenMetrics.h"
#include "core/ScreenScaler.h"
#include "render/Camera.h"
#include "render/SimpleMesh.h"
#include "resources/Mesh.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Texture.h"
#include "tests/render/OverlayTestSupport.h"
#include "ui/ErogeMessage.h"

namespace {

class ErogeMessage : public overlay_test::OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    r.folder.Write("resource/kelvo/.keep", "");
    resources = std::make_unique<CResourceController>();
    previousResources = g_pResourceController;
    g_pResourceController = resources.get();
    previousWindow = g_pErogeMessage;
    window = std::make_unique<CErogeMessage>();
    g_pErogeMessage = window.get();
  }
  void TearDown() override {
    g_pErogeMessage = previousWindow;
    window.reset();
    g_pResourceController = previousResources;
    resources.reset();
    OverlayTest::TearDown();
  }
  void Run(const std::string& statement) { interpreter.ExecuteStatement(statement.c_str(), nullptr, nullptr); }
  // Updates until typing waits at the end (at most `limit` frames); the
  // frames it took.
  int RevealAll(int limit = 10000) {
    int frames = 0;
    do {
      window->Update();
    } while (++frames < limit && !window->m_Waiting);
    return frames;
  }
  size_t DrawsOf(int32_t type) {
    window->m_Type = type;
    r.device().ClearCalls();
    window->Render();
    return Draws().size();
  }

  std::unique_ptr<CResourceController> resources;
  std::unique_ptr<CErogeMessage> window;
  CSceneAssembleror interpreter;
  CResourceController* previousResources = nullptr;
  CErogeMessage* previousWindow = nullptr;
};

TEST_F(ErogeMessage, StartsHiddenInTheBoxAndTheRowsShowAndHideIt) {
  EXPECT_TRUE(window->IsDead());
  EXPECT_EQ(window->m_Type, 0);
  EXPECT_EQ(window->m_MessageSpeed, 8);
  Run("Static.Eroge.Show");
  EXPECT_FALSE(window->IsDead());
  EXPECT_EQ(window->m_Age, -1);
  Run("Static.Eroge.Set,text");
  EXPECT_GT(window->m_Lines[0].m_TextWidth, 0);
  Run("Static.Eroge.Hide");
  EXPECT_TRUE(window->IsDead());
  EXPECT_EQ(window->m_Lines[0].m_TextWidth, 0);
  // Hidden, it neither reveals nor draws.
  window->m_Lines[0].m_TextWidth = 100;
  window->Update();
  EXPECT_EQ(window->m_Lines[0].m_RevealWidth, 0);
  EXPECT_EQ(DrawsOf(0), 0u);
}

TEST_F(ErogeMessage, PiecesJoinedByBackslashNFillOneLineEach) {
  window->Revive();
  Run("Static.Eroge.Set,first\\nsecond\\nthird");
  for (int i = 0; i < 3; ++i) EXPECT_GT(window->m_Lines[i].m_TextWidth, 0) << i;
  EXPECT_EQ(window->m_Lines[3].m_TextWidth, 0);
  EXPECT_EQ(window->m_WriteLine, 2);
  // A text too wide for the box goes on on the next line.
  Run("Static.Eroge.Clear");
  EXPECT_EQ(window->m_WriteLine, 0);
  Run("Static.Eroge.Set," + std::string(60, 'W'));
  EXPECT_GT(window->m_Lines[1].m_TextWidth, 0);
  EXPECT_LE(window->m_Lines[0].m_TextWidth, 460 + 64);
}

TEST_F(ErogeMessage, ALineIsRevealedAtTheSpeedAndTypingWaitsOnTheLastLine) {
  window->Revive();
  const struct {
    int32_t speed;
    int frames;
  } cases[] = {{8, 58}, {0, 1}, {-3, 1}, {460, 1}, {100, 5}};
  for (const auto& c : cases) {
    window->Clear();
    window->m_MessageSpeed = c.speed;
    window->m_Lines[0].m_TextWidth = 460;
    int frames = 0;
    while (window->m_Lines[0].m_RevealWidth < 460 && frames < 1000) window->Update(), ++frames;
    EXPECT_EQ(frames, c.frames) << c.speed;
    EXPECT_EQ(window->m_Lines[0].m_RevealWidth, 460);
    EXPECT_FALSE(window->m_Waiting);
    window->Update();
    EXPECT_TRUE(window->m_Waiting) << c.speed;
    EXPECT_EQ(window->m_TypingLine, 0);
  }
  // Two lines: the first, then the second, then the wait.
  window->Clear();
  window->m_MessageSpeed = 8;
  window->m_Lines[0].m_TextWidth = 16;
  window->m_Lines[1].m_TextWidth = 8;
  window->m_WriteLine = 1;
  EXPECT_EQ(RevealAll(), 4);
  EXPECT_EQ(window->m_TypingLine, 1);
  // A new line ends the wait and starts empty.
  Run("Static.Eroge.CR");
  EXPECT_EQ(window->m_TypingLine, 2);
  EXPECT_EQ(window->m_WriteLine, 2);
  EXPECT_FALSE(window->m_Waiting);
}

TEST_F(ErogeMessage, TypesAndPositionsSelectTheirDefaults) {
  g_ScreenMetrics.renderWidth = 640, g_ScreenMetrics.renderHeight = 480;
  Run("Static.Eroge.SetType,1");
  EXPECT_EQ(window->m_Position.x, 16.0f);
  EXPECT_EQ(window->m_Position.y, 16.0f);
  EXPECT_EQ(window->m_Width, 992);
  EXPECT_EQ(window->m_Height, 736);
  Run("Static.Eroge.SetPosition,100,50,300,200");
  EXPECT_EQ(window->m_Position.x, 100.0f);
  EXPECT_EQ(window->m_Position.y, 50.0f);
  EXPECT_EQ(window->m_Width, 300);
  EXPECT_EQ(window->m_Height, 200);
  // The box sits at the bottom centre of the virtual screen it is drawn on,
  // whatever the render size.
  g_ScreenMetrics.virtualWidth = 1024, g_ScreenMetrics.virtualHeight = 768;
  Run("Static.Eroge.SetType,0");
  EXPECT_EQ(window->m_Position.x, 256.0f);
  EXPECT_EQ(window->m_Position.y, 640.0f);
  EXPECT_EQ(window->m_Width, 992);
  g_ScreenMetrics.renderWidth = 1024, g_ScreenMetrics.renderHeight = 768;
  Run("Static.Eroge.SetPosition,-1");
  EXPECT_EQ(window->m_Position.x, 256.0f);
  EXPECT_EQ(window->m_Position.y, 640.0f);
  g_ScreenMetrics.renderWidth = 640, g_ScreenMetrics.renderHeight = 480;
  // Another type keeps the position.
  Run("Static.Eroge.SetType,5");
  Run("Static.Eroge.SetPosition,-1");
  EXPECT_EQ(window->m_Position.x, 256.0f);
  EXPECT_FALSE(window->IsMoving());
}

TEST_F(ErogeMessage, TheBoxDrawsLinesZeroToTwoAndTheFullScreenEveryWrittenLine) {
  window->Revive();
  window->m_MessageSpeed = 0;
  Run("Static.Eroge.Set,a\\nb\\nc\\nd");
  RevealAll();
  ASSERT_EQ(window->m_WriteLine, 3);
  for (int i = 0; i < 4; ++i) ASSERT_GT(window->m_Lines[i].m_RevealWidth, 0) << i;
  window->m_Waiting = 0;  // no cursor here
  EXPECT_EQ(DrawsOf(0), 3u);
  const size_t four = DrawsOf(1);
  window->m_Lines[3].m_RevealWidth = 0;  // an unrevealed line draws nothing
  EXPECT_EQ(four - DrawsOf(1), 1u);
  EXPECT_EQ(DrawsOf(2), 0u);
}

TEST_F(ErogeMessage, TheCursorSpinsAtTheEndOfAWaitingFullScreenText) {
  CCamera camera;
  CCamera* previous = g_pMainCamera;
  g_pMainCamera = &camera;
  window->Revive();
  Run("Static.Eroge.SetType,1");
  Run("Static.Eroge.Set,end");
  RevealAll();
  ASSERT_TRUE(window->m_Waiting);
  const d3dx::Vector3 before = window->m_pCursorModel->m_Rotation;
  window->Render();
  EXPECT_EQ(window->m_pCursorModel->m_ShaderKind, 7);
  EXPECT_NE(window->m_pCursorModel->m_Rotation.x, before.x);
  g_pMainCamera = previous;
}

// The cursor marks the end of the text whatever lens the scene camera has:
// it is placed through the lens it is drawn with (a narrow one on that
// camera's view), in the render pixels the text is drawn in, and the
// camera's projection and the light camera are left as they were.
TEST_F(ErogeMessage, TheCursorLandsAtTheEndOfTheTextThroughTheLensItIsDrawnWith) {
  CCamera camera, light;
  CCamera* const previousMain = g_pMainCamera;
  CCamera* const previousLight = g_pLightCamera;
  CCamera* const previousCurrent = CurrentCamera;
  g_pMainCamera = &camera;
  g_pLightCamera = &light;
  camera.MoveTo(1.0f, 2.0f, -8.0f, 0);
  camera.Update();  // its view on the device; the current camera
  window->Revive();
  Run("Static.Eroge.SetType,1");
  Run("Static.Eroge.Set,end");
  RevealAll();
  ASSERT_TRUE(window->m_Waiting);
  // The lines are laid out in virtual pixels and drawn mapped to render
  // pixels; the cursor follows them there.
  ScreenScaler scaler;
  scaler.Rebuild(640, 480, 1024, 768);
  r.renderer->m_pScaler = &scaler;
  const int32_t line = window->m_WriteLine;
  const float wantX =
      static_cast<float>(scaler.ToRenderX(window->m_FullScreenX + window->m_Lines[line].m_RevealWidth + 55));
  const float wantY = static_cast<float>(scaler.ToRenderY(45 * line + 43 + window->m_FullScreenY));
  const gfx::Viewport& v = r.context.m_RenderViewport;
  d3dx::ViewportDesc viewport;
  viewport.x = static_cast<float>(v.x), viewport.y = static_cast<float>(v.y);
  viewport.width = static_cast<float>(v.width), viewport.height = static_cast<float>(v.height);
  viewport.minZ = v.minZ, viewport.maxZ = v.maxZ;
  for (float fov : {0.5f, 0.05f, 0.3f}) {
    camera.SetAngleOfView(fov);
    window->Render();
    const gfx::DeviceState& state = r.device().State();
    EXPECT_EQ(std::memcmp(&state.projection, &camera.GetProjection(), sizeof(d3dx::Matrix)), 0) << fov;
    const d3dx::Matrix drawn =
        d3dx::MatrixPerspectiveFovLH(0.1f * d3dx::kPi, camera.m_Aspect, camera.m_Near, camera.m_Far);
    const d3dx::Vector3 s =
        d3dx::Vec3Project(window->m_pCursorModel->m_Position, viewport, drawn, state.view, d3dx::MatrixIdentity());
    EXPECT_NEAR(s.x, wantX, 0.5f) << fov;
    EXPECT_NEAR(s.y, wantY, 0.5f) << fov;
  }
  EXPECT_EQ(light.GetFov(), 0.5f);
  r.renderer->m_pScaler = nullptr;
  g_pMainCamera = previousMain;
  g_pLightCamera = previousLight;
  CurrentCamera = previousCurrent;
}

// The engine makes the window before the game's resources are registered:
// showing it finds the frame textures and the cursor mesh made since.
TEST_F(ErogeMessage, ShowingFindsTheResourcesRegisteredAfterTheWindowWasMade) {
  ASSERT_EQ(window->m_pFrameTexture, nullptr);
  ASSERT_EQ(window->m_pCursorMesh, nullptr);
  ASSERT_TRUE(resources->AddResource(RESOURCE_TEXTURE, RESOURCE_PRIMARY, "erogeframe", new CTexture()));
  ASSERT_TRUE(resources->AddResource(RESOURCE_TEXTURE, RESOURCE_PRIMARY, "erogeframeback", new CTexture()));
  ASSERT_TRUE(resources->AddResource(RESOURCE_MESH, RESOURCE_PRIMARY, "erogecursor", new CMesh()));
  Run("Static.Eroge.Show");
  EXPECT_NE(window->m_pFrameTexture, nullptr);
  EXPECT_NE(window->m_pBackTexture, nullptr);
  EXPECT_NE(window->m_pCursorMesh, nullptr);
}

TEST_F(ErogeMessage, LinesStopAtTheLastRecord) {
  window->Revive();
  std::string text = "x";
  for (int i = 1; i < 70; ++i) text += "\\nx";
  window->WriteText(text.c_str());
  EXPECT_EQ(window->m_WriteLine, CErogeMessage::kLineCount - 1);
  window->WriteText("more");  // the last line takes it; nothing beyond
  EXPECT_EQ(window->m_WriteLine, CErogeMessage::kLineCount - 1);
  window->NewLine();
  EXPECT_EQ(window->m_WriteLine, CErogeMessage::kLineCount - 1);
  window->m_MessageSpeed = 0;
  RevealAll(200);
  EXPECT_EQ(window->m_TypingLine, CErogeMessage::kLineCount - 1);
  EXPECT_TRUE(window->m_Waiting);
}

TEST_F(ErogeMessage, EachTextFreesTheTextureOfTheOneBefore) {
  window->Revive();
  for (const char* text : {"one", "two", "three"}) {
    Run(std::string("Static.Eroge.Set,") + text);
    const auto& runtime = resources->GetRuntimeResources(1);
    ASSERT_EQ(runtime.size(), 1u) << text;
    EXPECT_EQ(runtime.front(), window->m_pTextTexture.get());
  }
  window.reset();
  EXPECT_TRUE(resources->GetRuntimeResources(1).empty());
}

TEST_F(ErogeMessage, LoadAssemblerTakesItsArgumentAndDoesNothing) {
  Run("Static.Eroge.LoadAssembler,anything");
  EXPECT_TRUE(window->IsDead());
  EXPECT_EQ(r.Log().find("Invalid Command"), std::string::npos);
}

}  // namespace
