// Named 2D sprites, text panels and world quads: their lives, sizes and
// alphas, the lists that hold them and the commands that make them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/DrawGuard.h"
#include "core/Position.h"
#include "render/BitmapControler.h"
#include "render/SimpleTextTextures2D.h"
#include "render/SimpleTextures.h"
#include "render/SimpleTextures2D.h"
#include "resources/ResourceController.h"
#include "resources/Texture.h"
#include "tests/core/AssemblerorTestSupport.h"
#include "tests/support/RecordRenderer.h"

namespace {

// ---------------------------------------------------------------------------
// Lists and drawing on the recording renderer

class SpriteListTest : public ::testing::Test {
 protected:
  // Order matters. The renderer must exist before the global points at it, and the calls are
  // cleared last, so the tests count none of the draws made while preparing. The foreground query
  // is replaced by one that answers true, so the outcome does not depend on which window has the
  // focus.
  void SetUp() override {
    ASSERT_TRUE(r.Create());
    previous = g_pBitmapControler;
    g_pBitmapControler = r.renderer.get();
    previousQuery = SetForegroundQuery([] { return true; });
    texture.CreateTextTexture(64, 32);
    r.device().ClearCalls();
  }
  // The sprites hold a pointer to the texture, so the list is emptied before the texture is
  // unloaded. The query and the global go back to their old values for the tests that follow.
  void TearDown() override {
    list.Clear();
    texture.Unload();
    SetForegroundQuery(previousQuery);
    g_pBitmapControler = previous;
  }
  // The alpha byte of the last draw, or -1 without one.
  int LastAlpha() {
    // Reads the first vertex of the last recorded draw. Alpha is the top byte of the diffuse
    // colour: 0xFFFFFFFF >> 24 gives 255.
    const auto& d = r.device().Draws();
    if (d.empty()) return -1;
    QuadVertex q;
    std::memcpy(&q, d.back().vertices.data(), sizeof q);
    return static_cast<int>(q.diffuse >> 24);
  }

  kelvo_test::RecordRenderer r;
  CBitmapControler* previous = nullptr;
  ForegroundQuery previousQuery = nullptr;
  CTexture texture;
  CSimpleTextures2D list;
};

// Follows one sprite with a delay of 10, a life of 20 and a fade of 10 frames. One call of the
// list's Update both draws and advances it, so the alpha recorded for a frame is the one from
// before that frame's step.
TEST_F(SpriteListTest, DelayFadesInLifeHoldsFadeEndsAndTheListDeletes) {
  const d3dx::Vector3 at(10, 20, 0);
  CSimpleTexture2D* s = list.AddTexture(&at, &texture, 10, 20, 10);
  // No size was passed, so the sprite takes the 64 x 32 of the texture.
  EXPECT_EQ(s->m_Width, 64);
  EXPECT_EQ(s->m_Height, 32);
  EXPECT_EQ(s->m_ManagedByLife, 1);
  std::vector<int> alphas;
  int frames = 0;
  // The limit of 100 ends the loop even if the sprite never dies. After the loop s points to a
  // deleted sprite and must not be read.
  while (!list.Children().empty() && frames < 100) {
    // Cleared every frame, so a frame without a draw gives -1 and not the alpha of the frame
    // before.
    r.device().ClearCalls();
    list.Update();
    alphas.push_back(LastAlpha());
    ++frames;
  }
  // Deleted in the frame in which it became dead. The last life update
  // starts the fade and counts its first frame: 10 + 20 + 9 updates.
  EXPECT_EQ(frames, 39);
  EXPECT_EQ(alphas[0], -1);  // alpha 0 at the start of the delay: not drawn
  EXPECT_EQ(alphas[1], 26);  // 0.1, rounded
  EXPECT_EQ(alphas[5], 128);
  EXPECT_EQ(alphas[10], 255);
  EXPECT_EQ(alphas[29], 255);
  // 9/10 of 255 is 229.5, rounded to 230. The last frame, index 38, still has 1/10 left and gives
  // 26.
  EXPECT_EQ(alphas[30], 230);  // ending: 9 of 10 fade frames left
  EXPECT_EQ(alphas[34], 128);
  EXPECT_EQ(alphas[38], 26);
}

// A width alone scales the height by the rectangle's shape: 100 * 20 / 40 = 50. A height alone is
// kept and the width comes from the rectangle unscaled, so 0 x 30 becomes 40 x 30. Without a
// rectangle both values stay as given, even 0, and the texture's own size is not used.
TEST_F(SpriteListTest, SetupSizeRule) {
  CPosition2D rect;
  rect.Set(0, 0, 40, 20);
  const struct {
    int32_t width, height;
    bool withRect;
    int32_t w, h;
  } cases[] = {
      {100, 0, true, 100, 50}, {0, 0, true, 40, 20}, {0, 30, true, 40, 30},
      {50, 0, false, 50, 0},   {0, 0, false, 0, 0},  {30, 7, true, 30, 7},
  };
  for (const auto& c : cases) {
    // A new sprite for each case, so no size is left over from the case before.
    CSimpleTexture2D s;
    s.Setup(&texture, c.withRect ? &rect : nullptr, nullptr, c.width, c.height, d3dx::Color(1, 1, 1, 1));
    EXPECT_EQ(s.m_Width, c.w) << c.width << "," << c.height << "," << c.withRect;
    EXPECT_EQ(s.m_Height, c.h) << c.width << "," << c.height << "," << c.withRect;
  }
}

// Sizes of 0 take the rectangle's 32 x 16, so the far corner q[3] lies at 100 + 32 = 132 and 50 +
// 16 = 66.
TEST_F(SpriteListTest, SpriteDrawsItsRectangleAtItsPositionAndMoves) {
  CPosition2D rect;
  // The values are left, top, width and height, not right and bottom.
  rect.Set(16, 8, 32, 16);
  const d3dx::Vector3 at(100, 50, 0);
  CSimpleTexture2D* s = list.CreateFromRect("face", &at, 0, 0, &texture, &rect, 0, 100, 0);
  const d3dx::Vector3 velocity(2, 0, 0);
  s->SetVelocity(&velocity);
  EXPECT_EQ(list.Find("face"), s);
  // Names are compared with their case.
  EXPECT_EQ(list.Find("Face"), nullptr);
  list.Update();
  ASSERT_EQ(r.device().Draws().size(), 1u);
  std::vector<QuadVertex> q(4);
  std::memcpy(q.data(), r.device().Draws()[0].vertices.data(), 4 * sizeof(QuadVertex));
  EXPECT_EQ(q[0].x, 100.0f);
  EXPECT_EQ(q[3].x, 132.0f);
  EXPECT_EQ(q[3].y, 66.0f);
  // Texture coordinates start half a texel inside the rectangle: (16 + 0.5) / 64 across and (8 +
  // 0.5) / 32 down.
  EXPECT_FLOAT_EQ(q[0].u0, 16.5f / 64.0f);
  EXPECT_FLOAT_EQ(q[0].v0, 8.5f / 32.0f);
  EXPECT_EQ(s->m_Position.x, 102.0f);  // drawn, then moved by its velocity
}

// Unlike sprites, panels outlive their end: the list keeps them, so a pointer or a name still
// reaches a dead panel and can revive it.
TEST_F(SpriteListTest, TextPanelsStayWhenHiddenOrDeadAndSplitByGlareFlag) {
  CSimpleTextTextures2D panels;
  CSimpleTextTexture2D* a = panels.Create("a", 10, 20, 0, 0);
  CSimpleTextTexture2D* b = panels.Create("b", 0, 0, 128, 32);
  // A size of 0 x 0 asks for the default picture of 512 x 512.
  EXPECT_EQ(a->m_pTexture->GetWidth(), 512);
  EXPECT_EQ(a->m_pTexture->GetHeight(), 512);
  EXPECT_EQ(b->m_pTexture->GetWidth(), 128);
  EXPECT_EQ(a->m_Options.outline, 1);
  EXPECT_EQ(a->m_Position, d3dx::Vector3(10, 20, 0));
  EXPECT_EQ(panels.Find("b"), b);

  // The flag moves a panel from one pass to the other, so each panel is drawn by exactly one of
  // the two.
  b->m_Options.underGlare = 1;
  panels.Render2D();
  EXPECT_EQ(r.device().Draws().size(), 2u);  // "a" only, outlined (its shadows in one draw)
  r.device().ClearCalls();
  panels.DrawUnderGlare();
  EXPECT_EQ(r.device().Draws().size(), 2u);  // "b" only

  a->Kill();
  a->Revive();
  EXPECT_FALSE(a->IsDead());
  // Fades over 4 updates: after 2 of them the alpha is 2/4, after 4 the panel is dead.
  a->End(4, 0);
  for (int i = 0; i < 2; ++i) panels.Update();
  EXPECT_FLOAT_EQ(a->DrawAlpha(), 0.5f);
  for (int i = 0; i < 2; ++i) panels.Update();
  EXPECT_TRUE(a->IsDead());
  EXPECT_EQ(panels.Children().size(), 2u);
  r.device().ClearCalls();
  panels.Render2D();
  // Nothing is left for this pass: "a" is dead and "b" still carries its under-glare flag.
  EXPECT_TRUE(r.device().Draws().empty());
}

// The scroll moves the texture's v coordinate by 0.001 per update, so 5 updates give 0.005. Both
// ends of the quad shift alike, which keeps the full height of the texture in view.
TEST_F(SpriteListTest, WorldQuadScrollsWhileAlive) {
  CSimpleTextures quads;
  auto* q = new CSimpleTexture;
  q->Setup(&texture, 4, 2, 1, 1, 1, 1, 30, 0, 0, 1, 1);
  quads.Add(q);
  EXPECT_FALSE(q->IsDead());
  EXPECT_EQ(q->m_State, OBJECT_ALIVE);  // no wait and no time limit
  for (int i = 0; i < 5; ++i) quads.Update();
  EXPECT_NEAR(q->m_ScrollV, 0.005f, 1e-6f);
  r.device().ClearCalls();
  quads.Render();
  ASSERT_EQ(r.device().Draws().size(), 1u);
  std::vector<Vertex3D> v(4);
  std::memcpy(v.data(), r.device().Draws()[0].vertices.data(), 4 * sizeof(Vertex3D));
  EXPECT_NEAR(v[0].v, 0.005f, 1e-6f);
  EXPECT_NEAR(v[3].v, 1.005f, 1e-6f);
  // Half of the width 4: the quad is centred, with x running to 2 on this side.
  EXPECT_EQ(v[1].x, 2.0f);
  q->Kill();
  quads.Update();
  // A dead quad no longer scrolls. Reading q here also relies on the list keeping dead quads
  // through an update, where the sprite list would have deleted it.
  EXPECT_NEAR(q->m_ScrollV, 0.005f, 1e-6f);
}

// ---------------------------------------------------------------------------
// Commands

class DrawableCommandsTest : public assembleror_test::InterpreterTest {
 protected:
  // The commands find their lists through globals, so these are pointed at the members here. The
  // level resource "pic" is 40 x 20 and defines one rectangle, "face", at 8,4 with the size 40 x
  // 20; the expected sizes below come from these numbers.
  void SetUp() override {
    InterpreterTest::SetUp();
    dir.Write("resource/kelvo/readme.txt", "a resource folder without kind folders\n");
    controller = std::make_unique<CResourceController>();
    auto* t = new CTexture();
    t->SetSize(40, 20);
    const char definition[] = "DefineRect,face,8,4,40,20\n";
    t->ReadDefinition(definition, std::strlen(definition));
    ASSERT_TRUE(controller->AddResource(0, RESOURCE_LEVEL, "pic", t));
    picture = t;
    saved[0] = g_pSimpleTextures2DFront, saved[1] = g_pSimpleTextures2DBack;
    savedPanels = g_pSimpleTextTextures2D;
    savedQuads = g_pSimpleTextures;
    g_pSimpleTextures2DFront = &front, g_pSimpleTextures2DBack = &back;
    g_pSimpleTextTextures2D = &panels;
    g_pSimpleTextures = &quads;
    Mark();
  }
  // The lists are emptied before the controller unloads its level resources, because their entries
  // point to the picture held there.
  void TearDown() override {
    g_pSimpleTextures2DFront = saved[0], g_pSimpleTextures2DBack = saved[1];
    g_pSimpleTextTextures2D = savedPanels;
    g_pSimpleTextures = savedQuads;
    front.Clear(), back.Clear(), panels.Clear(), quads.Clear();
    controller->UnloadLevelResources();
    controller.reset();
    InterpreterTest::TearDown();
  }
  // Looks through all the console lines collected so far, so one check at the end of a test covers
  // every statement before it.
  bool Invalid() const {
    for (const std::string& l : console.lines)
      if (l.find("Invalid Command") != std::string::npos) return true;
    return false;
  }

  std::unique_ptr<CResourceController> controller;
  // Handed to the controller in SetUp and kept here only for comparing pointers; it is not deleted
  // by the test.
  CTexture* picture = nullptr;
  CSimpleTextures2D front, back;
  CSimpleTextTextures2D panels;
  CSimpleTextures quads;
  CSimpleTextures2D* saved[2] = {};
  CSimpleTextTextures2D* savedPanels = nullptr;
  CSimpleTextures* savedQuads = nullptr;
};

// Times are frames unless they end in "s", which counts 60 frames a second: 1s is 60, 0.5s is 30
// and a plain 120 stays 120.
TEST_F(DrawableCommandsTest, SpriteAddsTakeTimesSizesAndRectangles) {
  Run("StaticTexture2DFront.Add,pic,10,20,1s,120,0.5s");
  ASSERT_EQ(front.Children().size(), 1u);
  const CSimpleTexture2D* s = front.Children()[0];
  EXPECT_EQ(s->m_DelayLength, 60);
  EXPECT_EQ(s->m_LifeLength, 120);
  EXPECT_EQ(s->m_FadeLength, 30);
  EXPECT_EQ(s->m_Width, 40);
  EXPECT_EQ(s->m_Position, d3dx::Vector3(10, 20, 0));
  EXPECT_TRUE(back.Children().empty());

  Run("StaticTexture2DBack.Add3,pic,face,eyes,5,6,100,0,0,60,0");
  Run("StaticTexture2DBack.Add3,pic,nose,whole,0,0,0,0,0,60,0");
  ASSERT_EQ(back.Children().size(), 2u);
  const CSimpleTexture2D* eyes = back.Find("eyes");
  ASSERT_NE(eyes, nullptr);
  EXPECT_EQ(eyes->m_Width, 100);
  // Only the width was given, so the height follows the rectangle: 100 * 20 / 40 = 50.
  EXPECT_EQ(eyes->m_Height, 50);
  ASSERT_TRUE(eyes->m_Rect.has_value());
  EXPECT_EQ(eyes->m_Rect->left, 8);
  // Top 4 plus height 20.
  EXPECT_EQ(eyes->m_Rect->bottom, 24);
  // An undefined rectangle shows the whole texture.
  EXPECT_FALSE(back.Find("whole")->m_Rect.has_value());

  Run("StaticTexture2DFront.Add2,pic,1,2,0,0,0,60,0,0.5,0,0");
  ASSERT_EQ(front.Children().size(), 2u);
  // Add2 takes no name of its own, so the sprite is called after its texture. Its last three
  // values are the velocity.
  EXPECT_EQ(front.Children()[1]->m_Name, "pic");
  EXPECT_FLOAT_EQ(front.Children()[1]->m_Velocity.x, 0.5f);

  // A missing texture adds nothing.
  Run("StaticTexture2DFront.Add,nothing,0,0,0,60,0");
  // The count stays at 2 and the console shows no invalid command: a missing texture is not a
  // malformed statement.
  EXPECT_EQ(front.Children().size(), 2u);
  EXPECT_FALSE(Invalid());
}

// Two sprites share the name "x" on purpose: the rows change the first one found and leave the
// second white. The unknown name "y" is passed over without a report.
TEST_F(DrawableCommandsTest, SpriteColourFlagsAndClear) {
  Run("StaticTexture2DFront.Add3,pic,face,x,0,0,0,0,0,60,0");
  Run("StaticTexture2DFront.Add3,pic,face,x,0,0,0,0,0,60,0");
  Run("StaticTexture2DFront.SetColor,x,0.5,0.25,0,0.75");
  Run("StaticTexture2DFront.SetColor,y,0,0,0,0");
  Run("StaticTexture2DFront.SetSingleColorMode,x,3");
  const CSimpleTexture2D* first = front.Children()[0];
  const CSimpleTexture2D* second = front.Children()[1];
  EXPECT_EQ(first->m_Color.r, 0.5f);
  EXPECT_EQ(first->m_Color.g, 0.25f);
  EXPECT_EQ(first->m_Color.a, 0.75f);
  // The flag is stored as 0 or 1, so the 3 becomes 1.
  EXPECT_EQ(first->m_Options.singleColor, 1);
  EXPECT_EQ(second->m_Color.r, 1.0f);
  EXPECT_EQ(second->m_Options.singleColor, 0);
  Run("StaticTexture2DBack.Clear");
  // Each list is cleared by its own row. After the front one is cleared below, first and second
  // point to deleted sprites.
  EXPECT_EQ(front.Children().size(), 2u);
  Run("StaticTexture2DFront.Clear");
  EXPECT_TRUE(front.Children().empty());
  // Accepted with any method, doing nothing.
  Run("TextTexture2DBack.Add,pic,1,2");
  Run("TextTexture2DFront.Anything");
  EXPECT_FALSE(Invalid());
}

// One panel goes through all the rows. The pointer p stays valid throughout, since hiding a panel
// marks it dead without removing it from the list.
TEST_F(DrawableCommandsTest, TextPanelCommands) {
  Run("SimpleText.Add,title,100,50,0,0");
  ASSERT_EQ(panels.Children().size(), 1u);
  CSimpleTextTexture2D* p = panels.Children()[0];
  EXPECT_EQ(p->m_pTexture->GetWidth(), 512);
  EXPECT_EQ(p->m_Position, d3dx::Vector3(100, 50, 0));
  Run("SimpleText.SetColor,title,0.5,0.5,1");
  EXPECT_EQ(p->m_Color.b, 1.0f);
  // The row gives three colour values; alpha is 1 without a fourth.
  EXPECT_EQ(p->m_Color.a, 1.0f);
  Run("SimpleText.SetRadian,title,0.25");
  Run("SimpleText.SetGlareMode,title,1");
  Run("SimpleText.SetUnderGlareMode,title,2");
  Run("SimpleText.SetSingleColorMode,title,0");
  EXPECT_EQ(p->m_Options.rotation, 0.25f);
  EXPECT_EQ(p->m_Options.glare, 1);
  // As with the sprites, any value but 0 turns a flag on: 2 is stored as 1.
  EXPECT_EQ(p->m_Options.underGlare, 1);
  EXPECT_EQ(p->m_Options.singleColor, 0);
  Run("SimpleText.SetPosition,title,1,2,3");
  EXPECT_EQ(p->m_Position, d3dx::Vector3(1, 2, 3));
  Run("SimpleText.Hide,title");
  EXPECT_TRUE(p->IsDead());
  Run("SimpleText.Show,title");
  EXPECT_FALSE(p->IsDead());
  Run("SimpleText.Dying,title,10");
  EXPECT_EQ(p->m_State, OBJECT_ENDING);
  EXPECT_EQ(p->m_FadeLength, 10);
  Run("SimpleText.Show,nobody");
  EXPECT_FALSE(Invalid());
}

// No statement locks the panel's texture first, so the text is not drawn and the reason is logged.
TEST_F(DrawableCommandsTest, DrawTextIntoAnUnlockedTextureIsRefused) {
  Run("SimpleText.Add,title,0,0,64,16");
  Run("SimpleText.DrawText,title,0,0,16,Hello");
  EXPECT_TRUE(Logged("SimpleText.DrawText - texture is not locked"));
}

// The last word picks the blend kind: Add 1, None 4, Alpha 0. The number before it switches
// scrolling, and the three before that are the position.
TEST_F(DrawableCommandsTest, WorldQuadCommandInBothSpellings) {
  const struct {
    const char* statement;
    int32_t blend;
  } cases[] = {
      {"StaticTexture.Add,pic,4,2,1,0.5,0.5,0.5,0,0,0,1,2,3,1,Add", 1},
      {"Static.Texture.Add,pic,4,2,1,1,1,1,0,0,0,0,0,0,0,None", 4},
      {"StaticTexture.Add,pic,4,2,1,1,1,1,0,0,0,0,0,0,0,Alpha", 0},
  };
  for (const auto& c : cases) Run(c.statement);
  // Must hold before the loop indexes the list. The quads are kept in the order of their
  // statements, so index i matches cases[i].
  ASSERT_EQ(quads.Children().size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(quads.Children()[i]->m_Blend, cases[i].blend) << i;
  const CSimpleTexture* q = quads.Children()[0];
  EXPECT_EQ(q->m_Width, 4.0f);
  EXPECT_EQ(q->m_Red, 0.5f);
  EXPECT_EQ(q->m_Scroll, 1);
  EXPECT_EQ(q->m_Position, d3dx::Vector3(1, 2, 3));
  EXPECT_EQ(q->m_pTexture, picture);
  EXPECT_EQ(quads.Children()[1]->m_Scroll, 0);
  Run("StaticTexture.Add,missing,4,2,1,1,1,1,0,0,0,0,0,0,0,Add");
  EXPECT_EQ(quads.Children().size(), 3u);
}

}  // namespace
