// The menus of a started engine, driven the way a player does: rows typed
// as commands, the arrow keys and Enter through the engine's input step.
// However the panels open and close, the input is never left stuck.
#include <gtest/gtest.h>

#include <initializer_list>

#include "core/SceneAssembleror.h"
#include "platform/input/InputFeed.h"
#include "platform/input/KeyCodes.h"
#include "tests/core/EngineTestSupport.h"
#include "ui/InputController.h"
#include "ui/Selector.h"
#include "ui/StatusWindow.h"
#include "ui/UISystemDialog.h"

namespace {

using namespace platform::input;

// Drives the panels with both ways a player has: Run types a row as a command, Frame presses keys.
// InputFree is the check that a closed panel gave back what it took.
class EngineMenusTest : public kelvo_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    StartUp();
    // Feed mode goes on before the controller initializes; from then on Frame sets the keys
    // through Feed().
    SetFeedMode(true);
    ASSERT_TRUE(g_pInputController->Initialize(nullptr, false, true, false));
    Run("Input.Keyboard.Bind,0,28");
  }
  void TearDown() override {
    SetFeedMode(false);
    EngineTest::TearDown();
  }
  static void Run(const char* statement) { g_pSceneAssembleror->ExecuteStatement(statement, nullptr, nullptr); }
  // One frame of the panels' updates and the input step, these keys down.
  void Frame(std::initializer_list<int> down) {
    // The panels update before the new keys are fed, so a cursor that has moved by the end of the
    // same Frame was moved by the input step.
    g_pSelector->Update();
    g_pStatusWindow->Update();
    g_pUISystemDialog->Update();
    // Reset drops the keys of the frame before, so a key missing from the list counts as released
    // and Frame({}) lets go of everything.
    Feed().Reset();
    for (int k : down) Feed().SetKey(k, true);
    engine_->ProcessInput();
  }
  // Two separate holds: the modal stack, and a count that open panels raise, so it must return to
  // 0 and not merely drop.
  static bool InputFree() { return g_pInputController->IsModalStackEmpty() && g_pInputController->m_NormalAxisCount == 0; }
};

TEST_F(EngineMenusTest, ArrowsMoveTheMenuAndEnterRunsTheEntry) {
  Run("Selector.Add,One,first");
  Run("Selector.Add,Two,second");
  Run("Selector.Show");
  ASSERT_TRUE(g_pSelector->IsOpen());
  Frame({});
  Frame({kKeyDown});
  EXPECT_EQ(g_pSelector->m_Cursor, 1);
  // The release makes the next Down a new press. With two entries the cursor goes 0, 1 and back to
  // 0.
  Frame({});
  Frame({kKeyDown});
  EXPECT_EQ(g_pSelector->m_Cursor, 0) << "wraps";
  Frame({});
  Frame({kKeyUp});
  EXPECT_EQ(g_pSelector->m_Cursor, 1);
  Frame({kKeyReturn});
  EXPECT_TRUE(g_pSelector->IsDead()) << "Enter runs the entry and closes the menu";
  EXPECT_TRUE(InputFree());
}

TEST_F(EngineMenusTest, StatusWindowOpensAndClosesWithoutLeavingTheInputStuck) {
  g_pInputController->SetWASDKeys();
  Run("StatusWindow.Show");
  EXPECT_TRUE(g_pStatusWindow->IsOpen());
  Frame({kKeyS});
  EXPECT_EQ(g_pInputController->GetState(0).m_Y, 0) << "while open the arrows steer";
  Run("StatusWindow.Setup,StatusWindow::MODE_CHARACTERPARAMETER,none");
  // Shown again with no Hide in between: a single Hide must still free the input, so the second
  // Show may not leave an extra hold.
  Run("StatusWindow.Show");
  Run("StatusWindow.Hide");
  EXPECT_TRUE(InputFree());
  Frame({kKeyS});
  EXPECT_EQ(g_pInputController->GetState(0).m_Y, 0) << "S held as the window closed waits for its release";
  Frame({});
  Frame({kKeyS});
  EXPECT_LT(g_pInputController->GetState(0).m_Y, 0) << "the game's keys steer again";

  // A level change's reset of the scene closes an open window and menu.
  Run("StatusWindow.Show");
  Run("Selector.Show");
  EXPECT_EQ(g_pInputController->m_NormalAxisCount, 2);
  // Closed directly and not through the Hide command; both holds counted above must still go, from
  // 2 to 0.
  g_pStatusWindow->Kill();
  g_pSelector->Reset();
  EXPECT_TRUE(InputFree());
}

TEST_F(EngineMenusTest, TheSystemDialogTakesTheInputUntilDismissed) {
  g_pUISystemDialog->Show("Server Unavailable.", "", 1);
  g_pUISystemDialog->Show("Server Unavailable.", "", 1);
  Run("Selector.Add,One,first");
  // The menu opens after the dialog and still gets no keys, so the order of opening does not
  // decide who has the input.
  Run("Selector.Show");
  Frame({});
  Frame({kKeyDown});
  EXPECT_EQ(g_pSelector->m_Cursor, 0) << "the dialog holds the input";
  Frame({kKeyReturn});
  EXPECT_TRUE(g_pUISystemDialog->IsDead());
  EXPECT_TRUE(g_pInputController->IsModalStackEmpty()) << "shown twice, closed once: off the stack";
  EXPECT_TRUE(g_pSelector->IsOpen());
  // No empty frame precedes this one, so Enter is still held from the dialog. The menu reacts
  // after the release and second press below.
  Frame({kKeyReturn});
  EXPECT_TRUE(g_pSelector->IsOpen()) << "the Enter that dismissed the dialog was the dialog's";
  Frame({});
  Frame({kKeyReturn});
  EXPECT_TRUE(g_pSelector->IsDead());
  EXPECT_TRUE(InputFree());
}

}  // namespace
