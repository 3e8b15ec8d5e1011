// Screen transitions: the opacity over the life phases, the fade-out's
// fill, picture and logo, the green noise, the controller's lists and
// "random", the names it refuses, the level change's hooks and the
// "Transition" rows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/LevelControlerHooks.h"
#include "render/FadeOut.h"
#include "render/GreenNoise.h"
#include "render/SimpleTexts2D.h"
#include "render/TransitionController.h"
#include "resources/Texture.h"
#include "tests/core/AssemblerorTestSupport.h"
#include "tests/render/OverlayTestSupport.h"

namespace {

using overlay_test::OverlayTest;

// Each test gets its own controller, which takes the place of the global one while the test runs,
// since the hooks and the script rows reach it through that global.
class Transitions : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    saved = g_pTransitionController;
    g_pTransitionController = &controller;
  }
  void TearDown() override {
    // Cleared before the base tears down, so no transition outlives what the base set up.
    controller.Clear();
    g_pTransitionController = saved;
    OverlayTest::TearDown();
  }
  // Null for two transitions as well as for none, so one null check in a test also proves the
  // count.
  CTransition* Only() { return controller.Transitions().Size() == 1 ? controller.Transitions().At(0) : nullptr; }
  // The four corners of the last draw.
  void LastQuad(QuadVertex (&q)[4]) {
    ASSERT_FALSE(Draws().empty());
    // The parameter is a reference to the array, so sizeof gives all four vertices and not a
    // pointer's size.
    ASSERT_GE(Draws().back().vertices.size(), sizeof q);
    std::memcpy(q, Draws().back().vertices.data(), sizeof q);
  }
  int X(int v) { return g_pBitmapControler->MapX(v); }
  int Y(int v) { return g_pBitmapControler->MapY(v); }

  CTransitionController controller;
  CTransitionController* saved = nullptr;
};

TEST_F(Transitions, FadeOutRisesOverItsDelayHoldsForItsLifeAndFallsOverItsFade) {
  controller.StartFadeOut(nullptr, 30, 60, 30, 1.0f, 0.0f, 0.0f, 0.0f);
  CTransition* t = Only();
  ASSERT_NE(t, nullptr);
  // One entry for each drawn frame. The cap of 200 in the loop stops a transition that never ends
  // from hanging the test.
  std::vector<float> opacity;
  // The overlay draws first and updates after, each frame.
  while (!controller.Transitions().Empty() && opacity.size() < 200) {
    opacity.push_back(controller.Transitions().At(0)->Opacity());
    controller.Update();
  }
  // 30 rising frames, 60 full ones and 29 falling ones. The 30th step of the fall would have
  // opacity 0, and the controller drops the transition instead of leaving it for another draw.
  ASSERT_EQ(opacity.size(), 119u);
  for (int i = 0; i < 30; ++i) EXPECT_NEAR(opacity[i], i / 30.0f, 1e-6) << i;
  for (int i = 30; i < 90; ++i) EXPECT_EQ(opacity[i], 1.0f) << i;
  // The update that ends the life counts the first fade frame as well.
  for (int i = 90; i < 119; ++i) EXPECT_NEAR(opacity[i], (119 - i) / 30.0f, 1e-6) << i;
}

TEST_F(Transitions, ZeroTimesEndOnTheFirstFrameAndDrawNothing) {
  controller.StartFadeOut(nullptr, 0, 0, 0, 1.0f, 1.0f, 1.0f, 1.0f);
  ASSERT_NE(Only(), nullptr);
  // Already dead before any update, yet still listed: the controller drops it in Update, so
  // Render2D has to cope with a dead entry.
  EXPECT_TRUE(Only()->IsDead());
  controller.Render2D();
  EXPECT_TRUE(Draws().empty());
  controller.Update();
  EXPECT_TRUE(controller.Transitions().Empty());
}

TEST_F(Transitions, RandomWithEmptyListsOrMissingNamesFillsTheScreenWithTheColour) {
  // The two rounds take different ways to the same result: first no name to pick at all, then a
  // name that is picked but has no picture behind it.
  for (bool withNames : {false, true}) {
    controller.Clear();
    if (withNames) {
      controller.AddFadeOutTexture("texture\\no_such_picture");
      controller.AddFadeOutLogoTexture("texture\\no_such_logo");
    }
    // With no delay the first frame is already at full opacity. The 0.25 goes to m_Value and does
    // not scale the alpha, which stays FF below.
    controller.StartFadeOut("random", 0, 10, 0, 0.25f, 1.0f, 0.0f, 0.5f);
    auto* f = dynamic_cast<CFadeOut*>(Only());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->m_Value, 0.25f);
    r.device().ClearCalls();
    controller.Render2D();
    ASSERT_EQ(Draws().size(), 1u) << withNames;
    QuadVertex q[4];
    LastQuad(q);
    EXPECT_EQ(q[0].x, 0.0f);
    EXPECT_EQ(q[0].y, 0.0f);
    EXPECT_EQ(q[3].x, static_cast<float>(X(1024)));
    EXPECT_EQ(q[3].y, static_cast<float>(Y(768)));
    // Red 1, green 0 and blue 0.5 under alpha 1: 0.5 * 255 = 127.5 becomes 0x80, where truncation
    // would give 0x7F.
    EXPECT_EQ(q[0].diffuse, 0xFFFF0080u);  // the vertex filler rounds
    EXPECT_EQ(r.device().BoundTexture(0), nullptr);
  }
}

TEST_F(Transitions, PictureCentredOnTheVirtualScreenAndLogoInTheRenderCorner) {
  CFadeOut f;
  f.m_pPicture->CreateFilledTexture(64, 32, 1.0f, 1.0f, 1.0f, 1.0f);
  f.m_pLogo->CreateFilledTexture(16, 8, 1.0f, 1.0f, 1.0f, 1.0f);
  f.m_LifeLength = 10;
  // One update out of a delay of 4 gives opacity 1/4, and 0.25 * 255 = 63.75 becomes 64 below.
  f.Delay(4);
  f.Update();  // a quarter of the delay gone
  f.Render2D();
  ASSERT_EQ(Draws().size(), 2u);
  QuadVertex picture[4], logo[4];
  std::memcpy(picture, Draws()[0].vertices.data(), sizeof picture);
  std::memcpy(logo, Draws()[1].vertices.data(), sizeof logo);
  EXPECT_EQ(picture[0].x, static_cast<float>(X((1024 - 64) / 2)));
  EXPECT_EQ(picture[0].y, static_cast<float>(Y((768 - 32) / 2)));
  EXPECT_EQ(picture[0].diffuse >> 24, 64u);  // 0.25, rounded
  // The logo is placed in render pixels at its own size, so it ends exactly at 640 x 480, while
  // the picture above goes through the virtual mapping.
  EXPECT_EQ(logo[0].x, 640.0f - 16.0f);
  EXPECT_EQ(logo[0].y, 480.0f - 8.0f);
  EXPECT_EQ(logo[3].x, 640.0f);
  EXPECT_EQ(logo[0].diffuse, picture[0].diffuse);
}

TEST_F(Transitions, RandomPicksEveryEntryAndNeverPastTheList) {
  const std::vector<std::string> names = {"a", "b", "c"};
  // PickName returns a pointer into the list it is given, so addresses tell the entries apart and
  // the list must outlive the result.
  std::set<const std::string*> seen;
  for (int i = 0; i < 3000; ++i) {
    const std::string* picked = CTransitionController::PickName(names);
    ASSERT_TRUE(picked >= &names[0] && picked <= &names[2]);
    seen.insert(picked);
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(CTransitionController::PickName({}), nullptr);
}

TEST_F(Transitions, NamesOutsideTheResourceFoldersAreRefused) {
  const struct {
    const char* name;
    bool inside;
  } cases[] = {
      {"logo", true},
      {"texture\\logo", true},
      {"dots..in.name", true},
      {"..\\..\\etc\\passwd", false},
      {"texture\\..\\..\\secret", false},
      {"texture/../x", false},
      {"..", false},
      {"/etc/passwd", false},
      {"\\root", false},
      {"C:\\Windows\\logo", false},
      {"", false},
  };
  // Two dots count only as a whole path part, next to either kind of slash: "dots..in.name" passes
  // and "texture/../x" does not. A leading slash, a drive letter and an empty name are refused
  // too.
  for (const auto& c : cases) EXPECT_EQ(CFadeOut::IsResourceName(c.name), c.inside) << c.name;
  controller.StartFadeOut("..\\..\\outside", 0, 5, 0, 1.0f, 0.0f, 0.0f, 1.0f);
  EXPECT_NE(r.Log().find("CTransitionController::StartFadeOut - Texture Name Outside The Resource Folders"),
            std::string::npos);
  // A refused name does not cancel the fade-out: it still starts, with an empty picture whose path
  // is not set.
  auto* f = dynamic_cast<CFadeOut*>(Only());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->m_pPicture->GetTexture(), nullptr);
  EXPECT_TRUE(f->m_pPicture->GetPath().empty());
}

TEST_F(Transitions, GreenNoiseIsSolidGreenWhileAliveAndNoiseWhileFading) {
  controller.StartGreenNoise(2, 60, 2);
  auto* noise = dynamic_cast<CGreenNoise*>(Only());
  ASSERT_NE(noise, nullptr);
  EXPECT_EQ(noise->m_pNoise, nullptr);  // no texture "noise" here
  // Fading in without a noise texture: nothing.
  controller.Update();
  r.device().ClearCalls();
  controller.Render2D();
  EXPECT_TRUE(Draws().empty());
  // With one: the texture tinted green at the opacity, in render pixels.
  CTexture texture;
  texture.CreateFilledTexture(8, 8, 1.0f, 1.0f, 1.0f, 1.0f);
  noise->m_pNoise = &texture;
  controller.Render2D();
  ASSERT_EQ(Draws().size(), 1u);
  QuadVertex q[4];
  LastQuad(q);
  // One of the two delay frames is gone: 0.5 * 255 = 127.5 is cut to 0x7F, unlike the rounded
  // fade-out colour.
  EXPECT_EQ(q[0].diffuse, 0x7F00FF00u);
  EXPECT_EQ(q[3].x, 640.0f);
  // Spans of 0.8 and 0.6 have the ratio of 640 to 480, so a square texture is not stretched.
  EXPECT_NEAR(q[3].u0 - q[0].u0, 0.8f, 1e-5);
  EXPECT_NEAR(q[3].v0 - q[0].v0, 0.6f, 1e-5);
  controller.Update();
  int solid = 0;
  // The state is read after each update, so the transition must still be listed when its life
  // ends. The two fade frames see to that.
  while (noise->m_State == OBJECT_ALIVE) {
    r.device().ClearCalls();
    controller.Render2D();
    ASSERT_EQ(Draws().size(), 1u);
    LastQuad(q);
    EXPECT_EQ(q[0].diffuse, 0xFF00FF00u);
    EXPECT_EQ(r.device().BoundTexture(0), nullptr);
    controller.Update();
    ++solid;
  }
  EXPECT_EQ(solid, 60);
  // The texture is a local that dies before TearDown clears the controller, so the transition must
  // let go of it here.
  noise->m_pNoise = nullptr;
}

TEST_F(Transitions, TheLevelChangeHooksStartAFadeOutAndClearTransitionsAndTexts) {
  const LevelChangeHooks saved = g_LevelChangeHooks;
  g_LevelChangeHooks = DefaultLevelChangeHooks();
  CSimpleTexts2D texts;
  CSimpleTexts2D* savedTexts = g_pSimpleTexts2D;
  g_pSimpleTexts2D = &texts;
  // Gives the list one text, so that the clearing hook has something to remove.
  texts.AddConsoleText(0, 0, "x", 0);

  ASSERT_NE(g_LevelChangeHooks.StartFadeOut, nullptr);
  g_LevelChangeHooks.StartFadeOut(nullptr, 90, 0, 0, 1.0f, 0.0f, 0.0f, 0.0f);
  auto* f = dynamic_cast<CFadeOut*>(Only());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->m_DelayLength, 90);
  EXPECT_EQ(f->m_State, OBJECT_DELAYED);
  EXPECT_EQ(f->m_Red + f->m_Green + f->m_Blue, 0.0f);
  g_LevelChangeHooks.ClearTransitions();
  EXPECT_TRUE(controller.Transitions().Empty());
  g_LevelChangeHooks.ClearTexts2D();
  EXPECT_TRUE(texts.Children().Empty());

  g_pSimpleTexts2D = savedTexts;
  g_LevelChangeHooks = saved;
}

// ---------------------------------------------------------------------------
// The "Transition" rows

class TransitionRows : public assembleror_test::InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    saved = g_pTransitionController;
    g_pTransitionController = &controller;
  }
  void TearDown() override {
    controller.Clear();
    g_pTransitionController = saved;
    InterpreterTest::TearDown();
  }
  CTransitionController controller;
  CTransitionController* saved = nullptr;
};

TEST_F(TransitionRows, EveryRowReachesTheController) {
  Run("Transition.FadeoutTextureID.Add,texture\\a");
  Run("Transition.FadeoutTextureID.Add,texture\\b");
  Run("Transition.FadeoutLogoTextureID.Add,texture\\logo");
  EXPECT_EQ(controller.PictureNames(), (std::vector<std::string>{"texture\\a", "texture\\b"}));
  EXPECT_EQ(controller.LogoNames(), (std::vector<std::string>{"texture\\logo"}));
  Run("Transition.FadeoutTextureID.Clear");
  Run("Transition.FadeoutLogoTextureID.Clear");
  EXPECT_TRUE(controller.PictureNames().empty());
  EXPECT_TRUE(controller.LogoNames().empty());

  // The lists were cleared above, so "random" has nothing to pick. The numbers are delay, life,
  // fade and value, then the colour.
  Run("Transition.Fadeout.Start, random ,5,6,7,0.5,1,0.25,0");
  // Only the first three numbers are used. The four 9s show that further values are accepted
  // without a complaint.
  Run("Transition.Noise.Start,1,2,3,9,9,9,9");
  ASSERT_EQ(controller.Transitions().Size(), 2u);
  auto* f = dynamic_cast<CFadeOut*>(controller.Transitions().At(0));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->m_DelayLength, 5);
  EXPECT_EQ(f->m_LifeLength, 6);
  EXPECT_EQ(f->m_FadeLength, 7);
  EXPECT_EQ(f->m_Value, 0.5f);
  EXPECT_EQ(f->m_Red, 1.0f);
  EXPECT_EQ(f->m_Green, 0.25f);
  auto* n = dynamic_cast<CGreenNoise*>(controller.Transitions().At(1));
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->m_DelayLength, 1);
  EXPECT_EQ(n->m_LifeLength, 2);
  EXPECT_EQ(n->m_FadeLength, 3);
  Run("Transition.Clear");
  EXPECT_TRUE(controller.Transitions().Empty());
  EXPECT_FALSE(Logged("Invalid Command"));
}

}  // namespace
