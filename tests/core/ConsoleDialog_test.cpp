/*
 * Drives the debug console by hand-made window events and reads the outcome from its edit line,
 * its list of lines, its visibility and the statements a recording interpreter received. Events
 * for the console go to ServerDialogProc and those for the main window to MainWndProc, with
 * IsServerDialogEvent telling them apart by window id. The fixture builds the shell in a fixed
 * order: files in the game folder, application, engine, main window, console. The form hooks and
 * the console's output settings live outside the fixture, so each test sets them anew.
 */
#include "core/ConsoleDialog.h"

#include <gtest/gtest.h>

#include "core/Application.h"
#include "core/Console.h"
#include "core/ConsoleEdit.h"
#include "core/Engine.h"
#include "core/Form.h"
#include "platform/os/Cp932.h"
#include "platform/window/ConsoleWindow.h"
#include "platform/window/VirtualKeys.h"
#include "tests/core/ConsoleTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

namespace pw = platform::window;
using console_test::RecordingInterpreter;

// Outside the fixture because the hook's lambda captures nothing; SetUp clears it, as it outlives
// each test.
std::vector<int> g_dialogBoxMode;

// The engine's shell as the entry point sets it up: application object
// (word list and history read from the game folder), engine object, main
// window and the hidden console.
struct ConsoleDialogTest : ::testing::Test {
  kelvo_test::TempGameFolder dir;
  std::unique_ptr<CApplication> app;
  std::unique_ptr<CEngine> engine;
  std::unique_ptr<RecordingInterpreter> interpreter;
  // Held by pointer so that TearDown can choose the moment the form is destroyed; `form` is not to
  // be used after that.
  std::unique_ptr<CForm> owned = std::make_unique<CForm>();
  CForm& form = *owned;

  void SetUp() override {
    ASSERT_TRUE(pw::InitVideo());
    // Written before the application object exists, because that reads both files. The order of
    // the words matters: the first match is what Tab gives.
    dir.Write("setting/autocomplete.txt", "Renderer.SetScreenMode\nRenderer.SetScreenSize\n");
    dir.Write("setting/profile/CConsoleHistory.txt", "0,Earlier.Line\r\n");
    app = std::make_unique<CApplication>();
    app->m_ConsoleCommand = SubmitConsoleCommand;
    app->m_ConsoleOutput = OutputConsoleLine;
    engine = std::make_unique<CEngine>();
    interpreter = std::make_unique<RecordingInterpreter>();
    ASSERT_TRUE(form.Create(nullptr, "Kelvo Engine", MainWndProc, kFormStyleVisible, 0, 320, 240, 0, 0));
    engine->m_pMainWindow = &form;
    ASSERT_TRUE(CreateServerDialog(&form.Window()));
    SetConsoleEcho(false);
    // Lines then reach the list without a flush, which the line counts in the tests rely on.
    SetConsoleImmediateOutput(true);
    g_dialogBoxMode.clear();
    g_FormHooks.SetDialogBoxMode = [](int on) { g_dialogBoxMode.push_back(on); };
  }
  void TearDown() override {
    g_FormHooks = FormHooks{};
    DestroyServerDialog();
    SetConsoleEcho(true);
    // The engine only borrows the form, so its pointer is cleared before the form goes.
    engine->m_pMainWindow = nullptr;
    owned.reset();  // saves its position while the log object still stands
    interpreter.reset();
    engine.reset();
    app.reset();
  }

  // Returns a value, so it checks with EXPECT; a gtest ASSERT works only in functions returning
  // void.
  pw::Event ConsoleEvent(pw::EventKind kind) {
    pw::Event e;
    e.kind = kind;
    e.windowId = ServerDialogWindow()->Frame().Id();
    EXPECT_TRUE(IsServerDialogEvent(e));
    return e;
  }
  void Key(int vk) {
    pw::Event e = ConsoleEvent(pw::EventKind::KeyDown);
    e.key = vk;
    ServerDialogProc(e);
  }
  // The whole text arrives as one UTF-8 event, not one per character.
  void Type(const std::string& utf8) {
    pw::Event e = ConsoleEvent(pw::EventKind::TextInput);
    e.text = utf8;
    ServerDialogProc(e);
  }
  void EscInMainWindow() {
    pw::Event e;
    e.kind = pw::EventKind::KeyDown;
    e.windowId = form.Window().Id();
    e.key = pw::VK_ESCAPE_KEY;
    EXPECT_FALSE(IsServerDialogEvent(e));
    MainWndProc(e);
  }
  std::string EditText() { return ServerDialogEdit()->Edit().Text(); }
};

TEST_F(ConsoleDialogTest, EscOpensTheConsoleWhichRunsCompletesAndRecallsLines) {
  EXPECT_FALSE(IsServerDialogVisible()) << "created hidden";
  EscInMainWindow();
  EXPECT_TRUE(IsServerDialogVisible());
  EXPECT_FALSE(form.IsEnabled()) << "the main window takes no input meanwhile";
  EXPECT_EQ(g_dialogBoxMode, std::vector<int>{1});

  // Both words in the file begin with this, so Tab picks the first, `SetScreenMode`.
  Type("Renderer.Set");
  Key(pw::VK_TAB_KEY);
  EXPECT_EQ(EditText(), "Renderer.SetScreenMode");
  Key(pw::VK_RETURN_KEY);
  EXPECT_EQ(interpreter->statements, std::vector<std::string>{"Renderer.SetScreenMode"});
  EXPECT_EQ(EditText(), "");
  EXPECT_EQ(ServerDialogWindow()->LineCount(), 1u) << "the echo is in the list";
  // The new entry is numbered 1, after the 0 of the line SetUp wrote, and is on disk as soon as
  // Return has run.
  EXPECT_NE(dir.Read("setting/profile/CConsoleHistory.txt").find("1,Renderer.SetScreenMode"), std::string::npos);

  Key(pw::VK_UP_KEY);
  EXPECT_EQ(EditText(), "Renderer.SetScreenMode");
  Key(pw::VK_UP_KEY);
  EXPECT_EQ(EditText(), "Earlier.Line") << "from the history file of the last run";
  Key(pw::VK_DOWN_KEY);
  EXPECT_EQ(EditText(), "Renderer.SetScreenMode");

  Key(pw::VK_ESCAPE_KEY);
  EXPECT_FALSE(IsServerDialogVisible());
  EXPECT_TRUE(form.IsEnabled());
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(g_dialogBoxMode, (std::vector<int>{1, 0}));

  EscInMainWindow();
  EXPECT_TRUE(IsServerDialogVisible()) << "opens again";
  ServerDialogProc(ConsoleEvent(pw::EventKind::Close));
  EXPECT_FALSE(IsServerDialogVisible()) << "the close box hides it";
  EXPECT_TRUE(form.IsEnabled());
}

TEST_F(ConsoleDialogTest, TheRepeatsOfAHeldEscNeitherCloseNorReopenTheConsole) {
  EXPECT_EQ(ServerDialogWindow()->Frame().Title(), "Debug console") << "a window manager shows no made-up name";
  // Routes each event by its window and sets the repeat flag, which the fixture's helpers leave
  // alone.
  auto esc = [&](uint32_t window, bool repeat) {
    pw::Event e;
    e.kind = pw::EventKind::KeyDown;
    e.windowId = window;
    e.key = pw::VK_ESCAPE_KEY;
    e.repeat = repeat;
    if (IsServerDialogEvent(e)) {
      ServerDialogProc(e);
    } else {
      MainWndProc(e);
    }
  };
  const uint32_t console = ServerDialogWindow()->Frame().Id();
  const uint32_t main = form.Window().Id();
  for (int round = 0; round < 3; ++round) {
    esc(main, false);
    ASSERT_TRUE(IsServerDialogVisible()) << round;
    // A single repeat taken for a fresh press would hide the console here, and reopen it in the
    // loop below.
    for (int i = 0; i < 5; ++i) esc(console, true);
    EXPECT_TRUE(IsServerDialogVisible()) << "held open, round " << round;
    esc(console, false);
    ASSERT_FALSE(IsServerDialogVisible()) << round;
    for (int i = 0; i < 5; ++i) esc(main, true);
    EXPECT_FALSE(IsServerDialogVisible()) << "held closed, round " << round;
  }
  EXPECT_TRUE(form.IsEnabled());
}

TEST_F(ConsoleDialogTest, TypedJapaneseIsHeldAsCodePage932) {
  EscInMainWindow();
  Type("テスト");
  // The three characters come in as nine UTF-8 bytes and are held as six, two each; the
  // interpreter gets those same bytes.
  EXPECT_EQ(EditText(), platform::os::Utf8ToCp932("テスト"));
  Key(pw::VK_RETURN_KEY);
  EXPECT_EQ(interpreter->statements, std::vector<std::string>{platform::os::Utf8ToCp932("テスト")});
}

TEST_F(ConsoleDialogTest, QueuedLinesReachTheListAtTheFlush) {
  OutputConsoleLine("at once");
  EXPECT_EQ(ServerDialogWindow()->LineCount(), 1u);
  SetConsoleImmediateOutput(false);
  OutputConsoleLine("later");
  // Still 1: the second line waits in the queue until the flush makes it 2.
  EXPECT_EQ(ServerDialogWindow()->LineCount(), 1u);
  FlushConsoleOutput();
  EXPECT_EQ(ServerDialogWindow()->LineCount(), 2u);
  // TearDown does not reset this setting, so the test puts it back itself.
  SetConsoleImmediateOutput(true);
}

}  // namespace
