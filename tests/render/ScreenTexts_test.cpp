// Screen strings and typed-out console texts: their lives, typing steps,
// cursors, alignments, the list that holds them and the "ConsoleText" row.
#include <gtest/gtest.h>

#include <string>

#include "render/SimpleConsoleText2D.h"
#include "render/SimpleString2D.h"
#include "render/SimpleTexts2D.h"
#include "tests/core/AssemblerorTestSupport.h"
#include "tests/render/OverlayTestSupport.h"

namespace {

using overlay_test::OverlayTest;

class ScreenTexts : public OverlayTest {
 protected:
  void TearDown() override {
    texts.Clear();
    OverlayTest::TearDown();
  }
  // One overlay frame: drawn in 2D, then updated, as the engine does.
  void Frame() {
    texts.Render2D();
    texts.Update();
  }
  CSimpleTexts2D texts;
};

TEST_F(ScreenTexts, ConsoleTextTypesOneCharacterEveryNineFramesLineByLine) {
  CSimpleConsoleText2D* t = texts.AddConsoleText(10, 20, "ab\\nc", 5);
  EXPECT_EQ(t->m_Lines.Count(), 2u);
  EXPECT_EQ(t->m_LineLength, 2);
  EXPECT_EQ(t->m_Position.x, 10.0f);
  EXPECT_EQ(t->m_Position.y, 20.0f);
  // The age runs from 0 on the first update: steps on updates 1, 10, 19 ...
  struct Step {
    int update;
    int line, shown;
  };
  const Step steps[] = {{1, 0, 1}, {9, 0, 1}, {10, 0, 2}, {19, 1, 0}, {28, 1, 1}};
  int update = 0;
  for (const Step& s : steps) {
    while (update < s.update) {
      texts.Update();
      ++update;
    }
    EXPECT_EQ(t->m_LineIndex, s.line) << s.update;
    EXPECT_EQ(t->m_Shown, s.shown) << s.update;
  }
  // Update 37 finds nothing more to type: it ends over its 5 fade frames,
  // still drawn in full, and the list deletes it when it is dead.
  while (update < 37) texts.Update(), ++update;
  EXPECT_EQ(t->m_State, OBJECT_ENDING);
  EXPECT_EQ(t->m_FadeLength, 5);
  for (int i = 0; i < 4; ++i) texts.Update();
  EXPECT_EQ(texts.Children().Size(), 1u);
  texts.Update();
  EXPECT_TRUE(texts.Children().Empty());
}

TEST_F(ScreenTexts, LineSplits) {
  const struct {
    const char* text;
    size_t lines;
  } cases[] = {
      {"one line", 1},
      {"ends with a break\\n", 2},  // an empty last line: one more step
      {"a\\nb\\nc", 3},
      {"back\\slash alone", 1},
  };
  for (const auto& c : cases) {
    CSimpleConsoleText2D t;
    t.SetText(c.text);
    EXPECT_EQ(t.m_Lines.Count(), c.lines) << c.text;
  }
}

TEST_F(ScreenTexts, TheNewestConsoleTextTakesTheCursor) {
  CSimpleConsoleText2D* first = texts.AddConsoleText(0, 0, "abcdef", 0);
  texts.Update();
  CSimpleConsoleText2D* second = texts.AddConsoleText(0, 100, "xyz", 0);
  EXPECT_EQ(first->m_Typing, 0);
  EXPECT_EQ(second->m_Typing, 1);
  // The first keeps typing without its cursor.
  for (int i = 0; i < 9; ++i) texts.Update();
  EXPECT_EQ(first->m_Shown, 2);

  // Drawn at an age with the cursor on: the first draws its texts only,
  // the second its texts and then the untextured cursor block, 10 x 16 at
  // the next character.
  first->m_Age = second->m_Age = 30;
  // Drawn once before counting: the texts are composed into their pictures
  // the first time only.
  first->Render();
  second->Render();
  r.device().ClearCalls();
  first->Render();
  const size_t firstDraws = Draws().size();
  EXPECT_GT(firstDraws, 0u);
  first->m_Age = 16;
  r.device().ClearCalls();
  first->Render();
  EXPECT_EQ(Draws().size(), firstDraws);  // no cursor in either half
  r.device().ClearCalls();
  second->Render();
  ASSERT_FALSE(Draws().empty());
  const size_t withCursor = Draws().size();
  const auto& cursor = Draws().back();
  QuadVertex q[4];
  std::memcpy(q, cursor.vertices.data(), sizeof q);
  const float x0 = static_cast<float>(g_pBitmapControler->MapX(10 * second->m_Shown));
  EXPECT_EQ(q[0].x, x0);
  EXPECT_EQ(q[0].y, static_cast<float>(g_pBitmapControler->MapY(100)));
  EXPECT_EQ(q[3].x - q[0].x, static_cast<float>(g_pBitmapControler->MapX(10)));
  EXPECT_EQ(q[3].y - q[0].y, static_cast<float>(g_pBitmapControler->MapY(16)));
  EXPECT_EQ(q[0].diffuse, 0xFFFFFFFFu);
  EXPECT_EQ(r.device().BoundTexture(0), nullptr);
  // In the second half of the blink there is no cursor.
  second->m_Age = 16;
  r.device().ClearCalls();
  second->Render();
  EXPECT_EQ(Draws().size(), withCursor - 1);
}

SimpleString2DRecord StringRecord(const float* at, int32_t alignment, int32_t delay, int32_t life, int32_t fade) {
  SimpleString2DRecord record;
  record.position = at;
  record.text = "HIT";
  record.alignment = alignment;
  record.delay = delay, record.life = life, record.fade = fade;
  return record;
}

TEST_F(ScreenTexts, StringsWaitLiveAndFadeAndAlignmentTwoNeverDraws) {
  const float at[2] = {100.0f, 50.0f};
  const float drift[2] = {1.0f, -2.0f};
  SimpleString2DRecord record = StringRecord(at, 0, 2, 3, 2);
  record.velocity = drift;
  record.red = 0.5f;
  CSimpleString2D* s = texts.Create(record);
  EXPECT_EQ(s->m_FadeIn, 0);
  EXPECT_EQ(s->m_State, OBJECT_DELAYED);
  EXPECT_EQ(s->m_Velocity.x, 1.0f);
  CSimpleString2D* hidden = texts.Create(StringRecord(at, 2, 2, 3, 2));

  // Per frame: the alpha of the left-aligned string (0 while it waits: it
  // does not fade in) and whether the other drew anything.
  std::vector<float> alphas;
  int frames = 0;
  while (!texts.Children().Empty() && frames < 20) {
    alphas.push_back(s->Alpha());
    r.device().ClearCalls();
    hidden->Render();
    EXPECT_TRUE(Draws().empty()) << frames;
    texts.Update();
    ++frames;
  }
  // Both live and end alike: 2 waiting, 3 alive, then the update that ends
  // the life counts the first of the 2 fade frames.
  EXPECT_EQ(frames, 6);
  const std::vector<float> expected = {0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.5f};
  EXPECT_EQ(alphas, expected);
}

TEST_F(ScreenTexts, StringsDrawAtTheirAlphaLeftOrRight) {
  const float at[2] = {512.0f, 0.0f};
  CSimpleString2D* left = texts.Create(StringRecord(at, 0, 0, 10, 0));
  CSimpleString2D* right = texts.Create(StringRecord(at, 1, 0, 10, 0));
  ASSERT_EQ(left->m_State, OBJECT_ALIVE);
  r.device().ClearCalls();
  left->Render();
  ASSERT_FALSE(Draws().empty());
  const QuadVertex l = First(Draws().back());
  r.device().ClearCalls();
  right->Render();
  ASSERT_FALSE(Draws().empty());
  const QuadVertex rr = First(Draws().back());
  // Right-aligned text ends where left-aligned text starts.
  EXPECT_LT(rr.x, l.x);
  // A fade-in flag makes a waiting string rise over its delay.
  CSimpleString2D waiting;
  waiting.Delay(4);
  EXPECT_EQ(waiting.m_FadeIn, 1);
  waiting.Update();
  EXPECT_FLOAT_EQ(waiting.Alpha(), 0.25f);
  waiting.Kill();
  EXPECT_EQ(waiting.Alpha(), 0.0f);
}

// ---------------------------------------------------------------------------
// The "ConsoleText" row and its alias

class ConsoleTextRow : public assembleror_test::InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    saved = g_pSimpleTexts2D;
    g_pSimpleTexts2D = &texts;
  }
  void TearDown() override {
    g_pSimpleTexts2D = saved;
    texts.Clear();
    InterpreterTest::TearDown();
  }
  CSimpleTexts2D texts;
  CSimpleTexts2D* saved = nullptr;
};

TEST_F(ConsoleTextRow, AddTypesTheTextWithItsVariablesReplaced) {
  Run("ConsoleText.Add,hello\\nworld,32,48,7");
  Run("System.AddConsoleText,second,1,2,3");
  ASSERT_EQ(texts.Children().Size(), 2u);
  auto* first = dynamic_cast<CSimpleConsoleText2D*>(texts.Children().At(0));
  auto* second = dynamic_cast<CSimpleConsoleText2D*>(texts.Children().At(1));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->m_Lines.Count(), 2u);
  EXPECT_EQ(first->m_Lines.GetString(1), "world");
  EXPECT_EQ(first->m_Position.x, 32.0f);
  EXPECT_EQ(first->m_Position.y, 48.0f);
  EXPECT_EQ(first->m_FadeLength, 7);
  EXPECT_EQ(first->m_Typing, 0);
  EXPECT_EQ(second->m_Typing, 1);
  EXPECT_FALSE(Logged("Invalid Command"));
}

}  // namespace
