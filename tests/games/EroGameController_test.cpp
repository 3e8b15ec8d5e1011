// The message game: its scenario language, the typewriter with its line
// breaks, the press that goes on, the camera it fixes and its end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ScreenScaler.h"
#include "games/EroGameController.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Scenario.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/support/RecordRenderer.h"
#include "ui/InputController.h"

namespace {

using kelvo_test::Sjis;

// Every character of the 32-pixel font advances 32 pixels.
bool EvenGlyphs(int32_t font, uint32_t, TextureFontGlyph& out) {
  out = TextureFontGlyph();
  out.advance = 32;
  out.halfPitch = 16;
  return font == 1;
}

class EroGame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(renderer.Create());
    previousRenderer = g_pBitmapControler;
    g_pBitmapControler = renderer.renderer.get();
    scaler.Rebuild(1024, 768, 1024, 768);
    g_pBitmapControler->m_pScaler = &scaler;
    g_pBitmapControler->m_pGlyphLookup = EvenGlyphs;
    // The manager scans the primary folder as it is made.
    folder.Write("resource/kelvo/scenario/.keep", "");
    resources = std::make_unique<CResourceController>();
    previousResources = g_pResourceController;
    g_pResourceController = resources.get();
    previousInput = g_pInputController;
    g_pInputController = &input;
    game.Reset();
  }
  void TearDown() override {
    g_pInputController = previousInput;
    g_pResourceController = previousResources;
    resources.reset();
    g_pBitmapControler = previousRenderer;
  }

  // A scenario of these lines, registered under `name` and loaded.
  void Play(const std::vector<std::string>& lines, const char* name = "s") {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    folder.Write(std::string("resource/kelvo/scenario/") + name + ".txt", text);
    auto* scenario = new CScenario();
    scenario->SetPath((std::string("scenario\\") + name).c_str(), nullptr);
    ASSERT_EQ(scenario->Load(), 1);
    ASSERT_TRUE(resources->AddResource(RESOURCE_SCENARIO, RESOURCE_PRIMARY, name, scenario));
    game.LoadScenario(name);
    ASSERT_EQ(game.m_pScenario, scenario);
  }
  // Frames of the game's own update (the frame types one character each).
  void Frames(int n) {
    for (int i = 0; i < n; ++i) game.Update();
  }
  void TypeAll() {
    for (int i = 0; i < 1000 && !game.m_MessageFrame.IsTyped(); ++i) game.Update();
  }
  // Button 0 goes down in this frame.
  void Press() {
    input.m_PrevState[0].m_Buttons[0] = 0;
    input.m_State[0].m_Buttons[0] = 1;
    game.OnInput(&input);
  }
  std::vector<std::string> Lines(int count) const {
    return std::vector<std::string>(game.m_MessageFrame.m_Lines, game.m_MessageFrame.m_Lines + count);
  }

  // The resource folder after the renderer's: the program folder is the
  // last one made.
  kelvo_test::RecordRenderer renderer;
  kelvo_test::ResourceGameFolder folder;
  ScreenScaler scaler;
  std::unique_ptr<CResourceController> resources;
  CInputController input;
  CEroGameController game;
  CBitmapControler* previousRenderer = nullptr;
  CResourceController* previousResources = nullptr;
  CInputController* previousInput = nullptr;
};

TEST_F(EroGame, FullScreenTextPilesUpWhileTheWindowShowsOneMessageAtATime) {
  const struct {
    const char* mode;
    std::vector<std::string> afterSecond;
    int lineIndex;
  } cases[] = {
      {"Full", {"First", "Second", ""}, 2},
      {"Window", {"Second", "", ""}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    game.Reset();
    Play({std::string("SetScreenMode,") + c.mode, "Output,Kelvo,First", "Output,Kelvo,Second"}, c.mode);
    EXPECT_EQ(game.m_FullScreen, std::string(c.mode) == "Full" ? 1 : 0);
    EXPECT_EQ(game.m_MessageFrame.m_Name, "Kelvo");
    EXPECT_EQ(game.m_MessageFrame.m_Text, "First");
    TypeAll();
    EXPECT_EQ(Lines(2), (std::vector<std::string>{"First", ""}));
    EXPECT_EQ(game.m_MessageFrame.m_LineIndex, 1);  // a message ends its line
    Press();
    EXPECT_EQ(game.m_MessageFrame.m_Text, "Second");
    TypeAll();
    EXPECT_EQ(Lines(3), c.afterSecond);
    EXPECT_EQ(game.m_MessageFrame.m_LineIndex, c.lineIndex);
  }
}

TEST_F(EroGame, APressGoesOnOnlyOnceTheMessageIsTypedAndOnlyWhenFresh) {
  Play({"Output,,abc", "Output,,next"});
  Frames(1);
  EXPECT_EQ(Lines(1)[0], "a");
  Press();  // still typing: ignored
  EXPECT_EQ(game.m_MessageFrame.m_Text, "abc");
  EXPECT_EQ(game.m_pScenario->GetCursor(), 1);
  TypeAll();
  input.m_PrevState[0].m_Buttons[0] = 1;  // held from the frame before: not a press
  input.m_State[0].m_Buttons[0] = 1;
  game.OnInput(&input);
  EXPECT_EQ(game.m_MessageFrame.m_Text, "abc");
  Press();
  EXPECT_EQ(game.m_MessageFrame.m_Text, "next");
}

TEST_F(EroGame, LinesThatDoNotOutputRunOnAndOnlyOutputStops) {
  Play({"SetPosition,100,200", "SetCharacter,kelvo5a", "Unknown,1,2", "", "Clear", "SetScreenMode,Full",
        "Output", "Output,,last"});
  const d3dx::Vector3& at = game.m_MessageFrame.m_Position;
  EXPECT_EQ(at.x, 100.0f);
  EXPECT_EQ(at.y, 200.0f);
  EXPECT_EQ(at.z, 0.0f);
  EXPECT_FALSE(game.m_MessageFrame.IsMoving());
  EXPECT_EQ(game.m_FullScreen, 1);
  // The bare "Output" stopped the run with an empty name and text.
  EXPECT_EQ(game.m_pScenario->GetCursor(), 7);
  EXPECT_TRUE(game.m_MessageFrame.m_Text.empty());
  EXPECT_TRUE(game.m_MessageFrame.m_Name.empty());
  Press();
  EXPECT_EQ(game.m_MessageFrame.m_Text, "last");
  TypeAll();
  EXPECT_FALSE(game.RunLines());  // the scenario has run out
  EXPECT_FALSE(game.IsDead());    // without close at end nothing ends
}

TEST_F(EroGame, FieldsAreTrimmedAndAFieldPastTheTextIsIgnored) {
  // "，" is the full-width comma: one double-byte character, no separator.
  const std::string name = Sjis("ケルボー");
  const std::string text = Sjis("はい，いいえ");
  Play({"Output," + name + " , " + text + " ,extra"});
  EXPECT_EQ(game.m_MessageFrame.m_Name, name);
  EXPECT_EQ(game.m_MessageFrame.m_Text, text);
}

TEST_F(EroGame, DoubleByteCharactersAreTypedWholeOneAFrame) {
  const std::string a = Sjis("あ");
  Play({"Output,," + a + "B" + a, std::string("Output,,x\x82")});
  const int32_t typed[] = {2, 3, 5};
  for (int32_t expected : typed) {
    Frames(1);
    EXPECT_EQ(game.m_MessageFrame.m_TypedCount, expected);
  }
  EXPECT_EQ(Lines(1)[0], a + "B" + a);
  // A lead byte at the very end is typed alone.
  Press();
  TypeAll();
  EXPECT_EQ(game.m_MessageFrame.m_TypedCount, 2);
  EXPECT_EQ(Lines(1)[0], std::string("x\x82"));
}

TEST_F(EroGame, ALineBreaksBeforeTheCharacterThatPassesTheEdgeUnlessItIsACommaOrAFullStop) {
  // 30 characters of 32 pixels fill the 960 pixels exactly; the 31st passes.
  std::string thirty;
  for (int i = 0; i < 30; ++i) thirty += Sjis("あ");
  const struct {
    std::string last;
    std::vector<std::string> lines;
  } cases[] = {
      {Sjis("。"), {thirty + Sjis("。"), ""}},
      {Sjis("、"), {thirty + Sjis("、"), ""}},
      {Sjis("い"), {thirty, Sjis("い")}},
      {"A", {thirty, "A"}},
  };
  for (const auto& c : cases) {
    game.Reset();
    static int n = 0;
    Play({"Output,," + thirty + c.last}, ("wrap" + std::to_string(n++)).c_str());
    TypeAll();
    EXPECT_EQ(Lines(2), c.lines);
  }
}

TEST_F(EroGame, EnglishWordsWrapWholeAtTheSpaceBeforeThem) {
  // Letters advance 32 pixels and a space 16: 30 letters fill the 960.
  const auto a = [](int n, const char* rest = "") {
    std::string text(static_cast<size_t>(n), 'a');
    return text.append(rest);
  };
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      // "bbb" would pass the edge from 944: the whole word goes on, and the
      // space it leaves at the end of the line goes.
      {a(29, " bbb"), {a(29), "bbb", ""}},
      // It fits exactly: one line.
      {a(28, " b"), {a(28, " b"), "", ""}},
      // A word longer than a line is still cut where it reaches the edge.
      {a(35), {a(30), a(5), ""}},
      // A space that passes the edge does not begin the next line.
      {a(30, " b"), {a(30), "b", ""}},
      // Two words go on one after the other.
      {a(20, " cccccc dddddd eeeeee"), {a(20, " cccccc"), "dddddd eeeeee", ""}},
  };
  for (const auto& c : cases) {
    game.Reset();
    static int n = 0;
    Play({std::string("Output,,").append(c.text)}, ("words" + std::to_string(n++)).c_str());
    TypeAll();
    EXPECT_EQ(Lines(3), c.lines) << c.text;
  }
}

TEST_F(EroGame, AFullPageScrollsUpRatherThanTypingPastTheLastLine) {
  game.m_FullScreen = 1;
  for (int i = 0; i < 40; ++i) {
    game.m_MessageFrame.SetText("", "m" + std::to_string(i));
    TypeAll();
    ASSERT_LT(game.m_MessageFrame.m_LineIndex, CEroGameMessageFrame::kLineCount);
  }
  // Every message ended its line: the last 31 messages and the empty line
  // typing goes on from.
  EXPECT_EQ(game.m_MessageFrame.m_LineIndex, 31);
  EXPECT_EQ(game.m_MessageFrame.m_Lines[0], "m9");
  EXPECT_EQ(game.m_MessageFrame.m_Lines[30], "m39");
  EXPECT_EQ(game.m_MessageFrame.m_Lines[31], "");
}

TEST_F(EroGame, CloseAtEndKillsThePlayerAndGivesTheInputBackOnce) {
  CObject below, above;
  game.m_CloseAtEnd = 1;
  Play({"Output,,page"});
  input.PushModal(&below);
  game.Open();
  game.Open();  // opening again does not push again
  input.PushModal(&above);
  EXPECT_EQ(input.m_ModalStack, (std::vector<CObject*>{&below, &game, &above}));
  TypeAll();
  Press();
  EXPECT_TRUE(game.IsDead());
  EXPECT_EQ(input.m_ModalStack, (std::vector<CObject*>{&below, &above}));

  // Pushed by the caller (twice here): only the first entry goes.
  game.Reset();
  game.LoadScenario("s");
  game.Revive();
  input.m_ModalStack = {&game, &below, &game};
  TypeAll();
  Press();
  EXPECT_TRUE(game.IsDead());
  EXPECT_EQ(input.m_ModalStack, (std::vector<CObject*>{&below, &game}));

  // Not on the stack: it ends all the same and the stack is left alone.
  game.Reset();
  game.LoadScenario("s");
  input.m_ModalStack = {&below};
  TypeAll();
  Press();
  EXPECT_TRUE(game.IsDead());
  EXPECT_EQ(input.m_ModalStack, (std::vector<CObject*>{&below}));
}

TEST_F(EroGame, AScenarioThatIsNotThereLeavesNoneAndPressesDoNothing) {
  Play({"Output,,page"});
  game.LoadScenario("missing");
  EXPECT_EQ(game.m_pScenario, nullptr);
  game.m_CloseAtEnd = 1;
  Press();
  EXPECT_FALSE(game.IsDead());
}

TEST_F(EroGame, ResetClearsTheFrameRewindsAndStandsTheModelFacingTheCamera) {
  Play({"Output,,one", "Output,,two"});
  TypeAll();
  Press();
  game.Reset();
  EXPECT_EQ(game.m_pScenario->GetCursor(), 0);
  EXPECT_TRUE(game.m_MessageFrame.m_Text.empty());
  EXPECT_EQ(Lines(1)[0], "");
  const CSimpleMesh& model = game.m_CharacterModels[0];
  EXPECT_EQ(model.m_Position.x, -0.2f);
  EXPECT_FALSE(model.IsEulerMode());
  EXPECT_EQ(model.m_TargetMode, TARGET_DIRECTION);
  EXPECT_FLOAT_EQ(model.m_Target.x, 0.2f);
  EXPECT_FLOAT_EQ(model.m_Target.y, 0.0f);
  EXPECT_FLOAT_EQ(model.m_Target.z, -1.0f);
}

TEST_F(EroGame, CameraControlFixesTheMainCameraEachFrame) {
  CCamera camera;
  CCamera* previous = g_pMainCamera;
  g_pMainCamera = &camera;
  for (uint8_t control : {0, 1}) {
    camera.Reset();
    game.m_CameraControl = control;
    Frames(1);
    if (!control) {
      EXPECT_EQ(camera.m_Fov, 0.5f);
      EXPECT_EQ(camera.m_Position.z, -10.0f);
      continue;
    }
    EXPECT_FLOAT_EQ(camera.m_Fov, 0.05f);
    EXPECT_EQ(camera.m_Position.y, 1.25f);
    EXPECT_EQ(camera.m_Position.z, -5.0f);
    EXPECT_EQ(camera.m_TargetMode, TARGET_POINT);
    EXPECT_EQ(camera.m_Target.z, 10000.0f);
  }
  g_pMainCamera = previous;
}

}  // namespace
