/*
 * Drives the console's input line with text and key events and checks what reaches the history,
 * the word list and two callbacks. The fixture tests work on the whole edit object: Enter submits
 * and records the line and empties the box, Up and Down recall lines, and Tab completes a word.
 * The later tests use the bare text box and pin its byte limit and its caret steps over CP932
 * characters of one or two bytes.
 */
#include "core/ConsoleEdit.h"

#include <gtest/gtest.h>

#include "core/AutoComplete.h"
#include "core/ConsoleHistory.h"
#include "foundation/StdUtils.h"
#include "platform/os/Cp932.h"
#include "platform/window/VirtualKeys.h"
#include "tests/support/TempFolder.h"

namespace {

namespace vk = platform::window;
constexpr int kEnd = 0x23, kHome = 0x24, kDelete = 0x2E;

// The callbacks are plain functions without a context argument, so what they record lives at
// namespace level and has to be reset before each test.
std::vector<std::string> g_submitted;
int g_hidden = 0;
void Submit(const char* line) { g_submitted.emplace_back(line); }
void Hide() { ++g_hidden; }

// Member order matters: destruction runs in reverse, so the edit object dies before the history
// and words it was given pointers to, and the folder outlasts the history that writes into it.
struct ConsoleEditTest : ::testing::Test {
  kelvo_test::TempGameFolder dir;
  CStdUtils log;
  std::unique_ptr<CConsoleHistory> history;
  CAutoComplete words;
  std::unique_ptr<CConsoleEdit> edit;

  void SetUp() override {
    dir.Write("setting/profile/.keep", "");
    g_submitted.clear();
    g_hidden = 0;
    history = std::make_unique<CConsoleHistory>();
    words.LoadWords("Renderer.SetScreenMode\nRenderer.SetScreenSize\nGC.Setup\n");
    edit = std::make_unique<CConsoleEdit>(history.get(), &words, Submit, Hide);
  }
  void Type(const std::string& text) { edit->TextInput(text); }
  void Enter(const std::string& text) {
    Type(text);
    edit->KeyDown(vk::VK_RETURN_KEY);
  }
  const std::string& Text() const { return edit->Edit().Text(); }
  size_t Caret() const { return edit->Edit().Caret(); }
};

TEST_F(ConsoleEditTest, EnterRunsTheLineThenRecordsAndWritesIt) {
  Enter("GC.Setup, FPS");
  EXPECT_EQ(g_submitted, std::vector<std::string>{"GC.Setup, FPS"});
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(history->Lines(), std::vector<std::string>{"GC.Setup, FPS"});
  EXPECT_NE(dir.Read("setting/profile/CConsoleHistory.txt").find("0,GC.Setup, FPS"), std::string::npos);
  edit->KeyDown(vk::VK_RETURN_KEY);
  EXPECT_EQ(g_submitted.size(), 1u) << "an empty line runs nothing";
  EXPECT_EQ(history->Lines().size(), 1u);
}

// The repeated A moves to the end, so the history is {B, A} and the cursor starts at 2. Up goes to
// 1 (A), 0 (B) and then -1, which has no text; Down returns through 0 (B) and 1 (A) to 2, again
// without text.
TEST_F(ConsoleEditTest, UpAndDownWalkTheHistoryWithTheCaretAtTheEnd) {
  for (const char* l : {"A", "B", "A"}) Enter(l);
  edit->KeyDown(vk::VK_UP_KEY);
  EXPECT_EQ(Text(), "A");
  EXPECT_EQ(Caret(), 1u);
  edit->KeyDown(vk::VK_UP_KEY);
  EXPECT_EQ(Text(), "B");
  edit->KeyDown(vk::VK_UP_KEY);
  EXPECT_EQ(Text(), "B") << "past the oldest line the text stays";
  EXPECT_EQ(Caret(), 1u) << "Up is not passed on to the edit box";
  edit->KeyDown(vk::VK_DOWN_KEY);
  EXPECT_EQ(Text(), "B");
  edit->KeyDown(vk::VK_DOWN_KEY);
  EXPECT_EQ(Text(), "A");
  edit->KeyDown(vk::VK_DOWN_KEY);
  EXPECT_EQ(Text(), "A") << "past the newest line the text stays";
  edit->KeyDown(vk::VK_UP_KEY);
  EXPECT_EQ(Text(), "A");
}

TEST_F(ConsoleEditTest, EveryKeyButUpDownAndEndPutsTheCursorBack) {
  for (const char* l : {"one", "two", "three"}) Enter(l);
  struct Case {
    int key;
    const char* afterSecondUp;  // what Up gives after Up, Up, key
  } cases[] = {
      {vk::VK_LEFT_KEY, "three"}, {kHome, "three"}, {vk::VK_TAB_KEY, "three"}, {'X', "three"},
      {kEnd, "one"},  // the cursor stays: one more step back
  };
  for (const Case& c : cases) {
    // Without the reset a row would begin where the last one left the cursor. Two Ups go from 3 to
    // 1, which is "two"; after a resetting key the next Up gives index 2, after End it gives index
    // 0.
    history->ResetCursor();
    edit->KeyDown(vk::VK_UP_KEY);
    edit->KeyDown(vk::VK_UP_KEY);
    ASSERT_EQ(Text(), "two");
    edit->KeyDown(c.key);
    edit->KeyDown(vk::VK_UP_KEY);
    EXPECT_EQ(Text(), c.afterSecondUp) << "key " << c.key;
  }
}

// SetScreenMode and SetScreenSize both match the prefix, and the one loaded first wins. With no
// match, or an empty box, the text stays as it is.
TEST_F(ConsoleEditTest, TabCompletesTheTypedTextToTheFirstWord) {
  Type("Renderer.SetScreen");
  edit->KeyDown(vk::VK_TAB_KEY);
  EXPECT_EQ(Text(), "Renderer.SetScreenMode");
  EXPECT_EQ(Caret(), Text().size());
  edit->KeyDown(vk::VK_TAB_KEY);
  EXPECT_EQ(Text(), "Renderer.SetScreenMode") << "a whole word completes to itself";
  edit->Edit().SetText("Nothing");
  edit->KeyDown(vk::VK_TAB_KEY);
  EXPECT_EQ(Text(), "Nothing");
  edit->Edit().SetText("");
  edit->KeyDown(vk::VK_TAB_KEY);
  EXPECT_EQ(Text(), "");
}

TEST_F(ConsoleEditTest, EscHidesTheConsoleAndKeepsTheText) {
  Type("half");
  edit->KeyDown(vk::VK_ESCAPE_KEY);
  EXPECT_EQ(g_hidden, 1);
  EXPECT_EQ(Text(), "half");
  EXPECT_TRUE(g_submitted.empty());
}

// The limit is 511 bytes, not characters. 510 bytes plus a two-byte character would make 512, so
// the whole character is dropped, while 509 plus 2 fits exactly.
TEST(ConsoleEditText, TextNeverGrowsPastTheLimitNorSplitsACharacter) {
  const std::string ka = platform::os::Utf8ToCp932("か");  // two bytes
  ASSERT_EQ(ka.size(), 2u);
  struct Case {
    const char* name;
    std::string first, second;  // typed one after the other
    size_t size;
  } cases[] = {
      {"511 bytes whole", std::string(511, 'a'), "", 511},
      {"longer typing is cut", std::string(600, 'a'), "b", 511},
      {"a full line takes no more", std::string(511, 'a'), "b", 511},
      {"no half character at the end", std::string(510, 'a'), ka, 510},
      {"a character that fits", std::string(509, 'a'), ka, 511},
  };
  for (const Case& c : cases) {
    ConsoleEditText e;
    e.Insert(c.first);
    e.Insert(c.second);
    EXPECT_EQ(e.Text().size(), c.size) << c.name;
    EXPECT_EQ(e.Caret(), c.size) << c.name;
  }
  ConsoleEditText e;
  // 300 + 200 + 2 + 100 bytes make 602, so the cut falls among the c's. Insert moves the caret
  // along with the text, whereas SetText leaves it at 0 here.
  e.SetText(std::string(300, 'a') + std::string(200, 'b') + ka + std::string(100, 'c'));
  EXPECT_EQ(e.Text().size(), 511u) << "a recalled line is cut too";
  EXPECT_EQ(e.Caret(), 0u);
}

TEST(ConsoleEditText, CaretKeysStepOverDoubleByteCharacters) {
  // "aか\x5Cb" where 0x5C ('\') is the trail byte of a double-byte character.
  const std::string so = platform::os::Utf8ToCp932("ソ");
  ASSERT_EQ(so, "\x83\x5C");
  ConsoleEditText e;
  // The characters start at bytes 0, 1 and 3, and the end is 4. Left therefore goes 4, 3, 1; a
  // step of one byte would stop at 2, inside the double-byte character.
  e.Insert("a" + so + "b");
  ASSERT_EQ(e.Caret(), 4u);
  e.DefaultKey(vk::VK_LEFT_KEY);
  EXPECT_EQ(e.Caret(), 3u);
  e.DefaultKey(vk::VK_LEFT_KEY);
  EXPECT_EQ(e.Caret(), 1u);
  e.DefaultKey(vk::VK_RIGHT_KEY);
  EXPECT_EQ(e.Caret(), 3u);
  e.DefaultKey(vk::VK_BACK_KEY);
  EXPECT_EQ(e.Text(), "ab");
  e.Insert(so);
  e.DefaultKey(kHome);
  e.DefaultKey(kDelete);
  EXPECT_EQ(e.Text(), so + "b");
  e.DefaultKey(kDelete);
  EXPECT_EQ(e.Text(), "b");
  e.DefaultKey(kEnd);
  EXPECT_EQ(e.Caret(), 1u);
  e.DefaultKey(vk::VK_RIGHT_KEY);
  EXPECT_EQ(e.Caret(), 1u);
  e.DefaultKey(vk::VK_BACK_KEY);
  e.DefaultKey(vk::VK_BACK_KEY);
  EXPECT_EQ(e.Text(), "");
  EXPECT_EQ(e.Caret(), 0u);
}

}  // namespace
