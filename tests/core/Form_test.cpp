/*
 * Tests the form window: centring arithmetic, coordinate parsing, the file that keeps a position
 * between runs, and the main window procedure. FormTest gives each test a temp game folder, an
 * enabled log and a window of 320 by 240. MainWindowTest adds an application and an engine whose
 * main window is that form, because MainWndProc receives only the event and has to find its window
 * through the engine. Most events are made by hand and passed in directly; the close and timer
 * tests also poll the event queue.
 */
#include "core/Form.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/AppVersion.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "foundation/StdUtils.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/Window.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::TempGameFolder;
namespace pw = platform::window;

constexpr uint32_t kVisible = kFormStylePopup | kFormStyleVisible | kFormStyleCaption | kFormStyleSysMenu;
// The file is named after the title given to Create, so the title and this path have to change
// together.
const char* kPositionFile = "setting/profile/Test Form.txt";

// Create wants an event handler, but the tests call MainWndProc themselves, so what reaches the
// window this way is dropped.
void NoProc(const pw::Event&) {}

struct FormTest : ::testing::Test {
  TempGameFolder dir;
  CStdUtils log;
  void SetUp() override {
    ASSERT_TRUE(pw::InitVideo());
    // The empty file brings the profile folder into being before a form saves its position there.
    dir.Write("setting/profile/.keep", "");
    log.SetEnabled(true);
  }
  // The default coordinates count only where the position file gives no usable value, so a test
  // that expects 40, 30 relies on a fresh folder.
  bool Create(CForm& f, int defaultX = 40, int defaultY = 30) {
    return f.Create(nullptr, "Test Form", NoProc, kVisible, 0, 320, 240, defaultX, defaultY);
  }
  static std::pair<int, int> Position(CForm& f) {
    int x = 0, y = 0;
    f.Window().GetPosition(x, y);
    return {x, y};
  }
};

// Integer division cuts toward zero: (600 - 641) / 2 is -41 / 2, which gives -20, where rounding
// down would give -21. In the same way 640 against 641 gives 0 and not -1.
TEST(FormArithmetic, CentringRoundsHalvesTowardZero) {
  struct Case {
    int screen, size, at;
  } cases[] = {{1920, 640, 640}, {1024, 640, 192}, {641, 640, 0}, {640, 641, 0}, {600, 641, -20}, {0, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(CentredCoordinate(c.screen, c.size), c.at) << c.screen << " " << c.size;
}

// Blanks around the number and a sign are accepted, but the rest must be digits to the end, so
// "12px" and "1.5" fail as a whole. 99999999999 does not fit an int and is refused, not clipped.
TEST(FormArithmetic, SavedCoordinatesAreWholeDecimalIntegers) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {{"120", true, 120}, {"-30", true, -30}, {" 7 ", true, 7},   {"+5", true, 5},
               {"", false, 0},     {"abc", false, 0},  {"12px", false, 0}, {"1.5", false, 0},
               {"99999999999", false, 0}};
  for (const Case& c : cases) {
    int v = 0;
    EXPECT_EQ(ParseFormCoordinate(c.text, v), c.ok) << c.text;
    // After a refused text the value is left unchecked, so callers should look at the result
    // before they use it.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST_F(FormTest, ThePositionSurvivesARestartThroughItsFile) {
  {
    // The scope ends this form before the next one is created, as a restart would. What the second
    // form knows of the position can then come only from the file.
    CForm f;
    ASSERT_TRUE(Create(f));
    EXPECT_EQ(Position(f), std::make_pair(40, 30)) << "no file: the default position";
    int w = 0, h = 0;
    f.Window().GetClientSize(w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(320, 240));
    f.Window().SetPosition(123, 45);
    // This is the call that writes the file. The destructor runs later at the end of the scope and
    // must not save the newer position 1, 1 over it.
    f.OnDestroy();
    std::string file = dir.Read(kPositionFile);
    EXPECT_NE(file.find("left,123\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("top,45\r\n"), std::string::npos) << file;
    // Moved after the window was destroyed: nothing is written again.
    f.Window().SetPosition(1, 1);
  }
  CForm again;
  ASSERT_TRUE(Create(again));
  EXPECT_EQ(Position(again), std::make_pair(123, 45));
}

TEST_F(FormTest, AWindowStillOpenAtTheEndSavesItsPosition) {
  {
    // OnDestroy is not called here, so the save has to come from the form's destructor when the
    // scope ends.
    CForm f;
    ASSERT_TRUE(Create(f));
    f.Window().SetPosition(77, 66);
  }
  EXPECT_NE(dir.Read(kPositionFile).find("left,77"), std::string::npos);
}

// The two coordinates are judged apart: with "left,abc" and "top,7" the form opens at 40, 7. Empty
// values and lines without a comma take the default silently; a value that is present but no valid
// number is logged.
TEST(FormBadInput, ABadPositionFileGivesTheDefaultAndALogLine) {
  struct Case {
    const char* name;
    const char* content;  // null: a folder stands in the file's place
    int x, y;
    const char* logged;  // null: nothing logged
  } cases[] = {
      {"words", "left,abc\r\ntop,7\r\n", 40, 7, "CForm::Create - Invalid Position, Default Used"},
      {"empty values", "left,\r\ntop,\r\n", 40, 30, nullptr},
      {"out of range", "left,99999999999\ntop,-2\n", 40, -2, "CForm::Create - Invalid Position, Default Used"},
      {"no commas", "left 5\ntop 6\n", 40, 30, nullptr},
      {"unreadable", nullptr, 40, 30, "CForm::Create - Cannot Read Position File"},
  };
  ASSERT_TRUE(pw::InitVideo());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets its own folder and log, so neither a position nor a log line of one row can
    // reach the next.
    TempGameFolder dir;
    CStdUtils log;
    log.SetEnabled(true);
    if (c.content) {
      dir.Write(kPositionFile, c.content);
    } else {
      // Writing a file beneath the position file's path turns that path into a folder, which
      // exists but cannot be read as a file.
      dir.Write(std::string(kPositionFile) + "/x", "");
    }
    CForm f;
    ASSERT_TRUE(f.Create(nullptr, "Test Form", NoProc, kVisible, 0, 320, 240, 40, 30));
    int x = 0, y = 0;
    f.Window().GetPosition(x, y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    std::string logText = dir.Read("kelvolog.html");
    if (c.logged) {
      EXPECT_NE(logText.find(c.logged), std::string::npos) << logText;
    } else {
      // The bare class name is searched for, so a form message with other wording would fail the
      // row as well.
      EXPECT_EQ(logText.find("CForm"), std::string::npos) << logText;
    }
  }
}

TEST_F(FormTest, CentrePlacesTheClientSizeInTheMiddleOfTheScreen) {
  CForm f;
  ASSERT_TRUE(Create(f));
  f.Centre(320, 240);
  EXPECT_EQ(Position(f), std::make_pair(CentredCoordinate(GetScreenWidth(), 320),
                                        CentredCoordinate(GetScreenHeight(), 240)));
  EXPECT_GT(GetScreenWidth(), 0);
  EXPECT_GT(GetScreenHeight(), 0);
}

TEST_F(FormTest, AWindowPutBackAfterCentringIsCentredAgainForAWhile) {
  CForm f;
  ASSERT_TRUE(Create(f));
  ASSERT_TRUE(f.ResizeClient(400, 300));
  f.Centre(400, 300);
  const auto centre = std::make_pair(CentredCoordinate(GetScreenWidth(), 400), CentredCoordinate(GetScreenHeight(), 300));
  // A window manager finishing the resize puts the window back where it was.
  f.Window().SetPosition(40, 30);
  // The window was moved without a new Centre call, so KeepCentred finds it away from the centre
  // and has to move it back.
  f.KeepCentred();
  EXPECT_EQ(Position(f), centre);
  // Half a second later a move is the user's, and it stays.
  for (int i = 0; i < 60; ++i) f.KeepCentred();
  f.Window().SetPosition(40, 30);
  f.KeepCentred();
  EXPECT_EQ(Position(f), std::make_pair(40, 30));
}

// The main window procedure, driven with the form as the engine's main window.
struct MainWindowTest : FormTest {
  CApplication* app = nullptr;
  CEngine* engine = nullptr;
  CForm form;
  void SetUp() override {
    // The base SetUp comes first: it starts the video system, which Create needs to open the
    // window.
    FormTest::SetUp();
    app = new CApplication();
    engine = new CEngine();
    ASSERT_TRUE(Create(form));
    engine->m_pMainWindow = &form;
  }
  void TearDown() override {
    // The form is a member of the fixture and outlives the engine, so the pointer is taken back
    // before the engine is deleted.
    engine->m_pMainWindow = nullptr;
    delete engine;
    delete app;
  }
  // Button 0 is the left one, and coordinates left out are 0. Fields such as key or timerId keep
  // their defaults and are set by the caller.
  static pw::Event Ev(pw::EventKind kind, int button = 0, int x = 0, int y = 0) {
    pw::Event e;
    e.kind = kind;
    e.button = button;
    e.x = x;
    e.y = y;
    return e;
  }
};

TEST_F(MainWindowTest, ActivationSetsTheWindowActiveFlag) {
  MainWndProc(Ev(pw::EventKind::Deactivate));
  EXPECT_EQ(g_pApplication->m_WindowActive, 0);
  MainWndProc(Ev(pw::EventKind::Activate));
  EXPECT_EQ(g_pApplication->m_WindowActive, 1);
}

TEST_F(MainWindowTest, TheMouseDragsTheWindowOnlyWhileItsDragFlagIsOn) {
  using pw::EventKind;
  form.Window().SetPosition(100, 100);
  // With the flag off, a full press, move and release must leave the window at 100, 100.
  form.m_Drag = 0;
  MainWndProc(Ev(EventKind::MouseDown, 0, 10, 20));
  MainWndProc(Ev(EventKind::MouseMove, 0, 50, 50));
  MainWndProc(Ev(EventKind::MouseUp, 0, 50, 50));
  EXPECT_EQ(Position(form), std::make_pair(100, 100));

  form.m_Drag = 1;
  MainWndProc(Ev(EventKind::MouseDown, 1, 10, 20));  // right button: nothing
  EXPECT_EQ(form.m_Dragging, 0);
  MainWndProc(Ev(EventKind::MouseDown, 0, 10, 20));
  EXPECT_EQ(form.m_Dragging, 1);
  EXPECT_EQ(form.m_DragOffsetX, 10);
  EXPECT_EQ(form.m_DragOffsetY, 20);
  // This event carries 0, 0, so the new place cannot come from it. It is the cursor's position on
  // the screen less the grab offset, here 10 and 20.
  MainWndProc(Ev(EventKind::MouseMove));
  int cx = 0, cy = 0;
  pw::GetCursorScreenPosition(cx, cy);
  EXPECT_EQ(Position(form), std::make_pair(cx - 10, cy - 20));
  MainWndProc(Ev(EventKind::MouseUp));
  EXPECT_EQ(form.m_Dragging, 0);
  form.Window().SetPosition(100, 100);
  // The release ended the drag, so a further move leaves the window where it was put.
  MainWndProc(Ev(EventKind::MouseMove));
  EXPECT_EQ(Position(form), std::make_pair(100, 100));
}

TEST_F(MainWindowTest, CloseSavesThePositionAndEndsTheLoop) {
  form.Window().SetPosition(12, 34);
  // Events left from creating and moving the window are drained first, so the Quit found below is
  // the one that Close caused.
  while (pw::HasPendingEvent()) {
    pw::Event e;
    pw::PollEvent(e);
  }
  MainWndProc(Ev(pw::EventKind::Close));
  EXPECT_NE(dir.Read(kPositionFile).find("left,12"), std::string::npos);
  bool quit = false;
  pw::Event e;
  // SDL ends one round of polling at a marker, so poll while events wait.
  for (int i = 0; i < 100 && !quit && pw::HasPendingEvent(); ++i) {
    if (pw::PollEvent(e)) quit = e.kind == pw::EventKind::Quit;
  }
  EXPECT_TRUE(quit);
}

TEST_F(MainWindowTest, F11AsksForASnapshotAfterTheShutterSound) {
  // Static, so that the lambdas can reach it without a capture; it is cleared because its content
  // would survive a repeated run.
  static std::vector<std::string> calls;
  calls.clear();
  g_FormHooks.PlaySoundEffect = [](const char* name) { calls.push_back(std::string("play ") + name); };
  g_FormHooks.SaveSnapshot = [] { calls.emplace_back("snapshot"); };
  pw::Event e = Ev(pw::EventKind::KeyDown);
  e.key = pw::VK_F11_KEY;
  MainWndProc(e);
  MainWndProc(e);
  g_FormHooks = FormHooks{};
  // The hooks are empty again, so this third key press must add nothing to the two pairs already
  // noted.
  MainWndProc(e);  // no renderer: nothing happens
  EXPECT_EQ(calls, (std::vector<std::string>{"play shutter_camera", "snapshot", "play shutter_camera", "snapshot"}));
}

TEST_F(MainWindowTest, EscWithoutAConsoleLeavesTheWindowAsItIs) {
  static int modes = 0;
  modes = 0;
  g_FormHooks.SetDialogBoxMode = [](int) { ++modes; };
  pw::Event e = Ev(pw::EventKind::KeyDown);
  e.key = pw::VK_ESCAPE_KEY;
  MainWndProc(e);
  g_FormHooks = FormHooks{};
  EXPECT_EQ(modes, 0);
  EXPECT_TRUE(form.IsEnabled());
}

TEST_F(MainWindowTest, ShowForAWhileHidesTheWindowWhenItsTimerRunsOut) {
  form.Hide();
  form.ShowForAWhile(20);
  EXPECT_TRUE(form.Window().IsVisible());
  // An id of 0 would mean that no timer was started.
  const int timer = form.m_HideTimer;
  EXPECT_NE(timer, 0);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (form.Window().IsVisible() && std::chrono::steady_clock::now() < until) {
    pw::Event e;
    if (pw::PollEvent(e)) {
      // The timer only queues an event; the window is hidden when MainWndProc handles it, so the
      // loop must pass on what it polls. The 20 seconds merely keep a failure from hanging.
      MainWndProc(e);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  EXPECT_FALSE(form.Window().IsVisible());
  // A stopped timer never hides the window.
  form.ShowAndActivate();
  form.StartHideTimer(20);
  pw::StopOneShotTimer(form.m_HideTimer);
  // Timers fire in the order they are due: the stopped one would have
  // arrived before this later one.
  const int marker = pw::StartOneShotTimer(60, form.Window().Id());
  ASSERT_NE(marker, 0);
  bool marked = false;
  until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!marked && std::chrono::steady_clock::now() < until) {
    pw::Event e;
    if (!pw::PollEvent(e)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    // Noted before the event is handled, so the last check also covers a timer event that is not
    // the form's own: it must not hide the window.
    marked = e.kind == pw::EventKind::Timer && e.timerId == marker;
    MainWndProc(e);
  }
  EXPECT_TRUE(marked);
  EXPECT_TRUE(form.Window().IsVisible());
}

TEST(DesktopPlacements, SucceedAndDoNothing) {
  EXPECT_TRUE(SaveDesktopWindowPlacements());
  EXPECT_TRUE(RestoreDesktopWindowPlacements());
}

}  // namespace
