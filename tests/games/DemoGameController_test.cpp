// The demo controller: new presses go to the level script in button order,
// only once the controller is older than a second of frames, and only while
// a level script exists.
#include "games/DemoGameController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/LevelControler.h"
#include "tests/core/ScriptTestSupport.h"
#include "ui/InputController.h"

namespace {

using script_test::ScriptTest;
using Buttons = std::vector<int>;
using Texts = std::vector<std::string>;

class DemoGameTest : public ScriptTest {
 protected:
  void SetUp() override {
    saved_ = g_pLevelControler;
    level = std::make_unique<CLevelControler>();
    g_pLevelControler = level.get();
    ASSERT_TRUE(LoadScript(script, "demo", ".lua",
                           "function OnButtonPressed(i) return \"rec.pressed \" .. i end\n"));
    level->m_pLevelScript = &script;
    demo.Reset();
    demo.Revive();
  }
  void TearDown() override {
    level->m_pLevelScript = nullptr;
    g_pLevelControler = saved_;
  }
  // One frame: the controller's update, then the buttons held this frame.
  void Frame(const Buttons& held) {
    demo.Update();
    CInputState state;
    for (int b : held) state.m_Buttons[b] = 1;
    input.InjectState(0, &state);
    demo.OnInput(&input);
  }

  CScript script;
  std::unique_ptr<CLevelControler> level;
  CInputController input;
  CDemoGameController demo;

 private:
  CLevelControler* saved_ = nullptr;
};

TEST_F(DemoGameTest, PressesReachTheScriptInButtonOrderAfterTheGuard) {
  EXPECT_EQ(demo.m_Name, "DemoGC::");
  struct Step {
    Buttons held;
    Texts raised;  // what the step adds to the recorded statements
    const char* why;
  };
  // The reset leaves the age at -1; the first frame makes it 0.
  std::vector<Step> steps;
  for (int age = 0; age < 60; ++age) steps.push_back({{}, {}, "waiting"});
  steps.push_back({{2}, {}, "age 60: not above the frame rate yet"});
  steps.push_back({{2, 9, 0}, {"pressed 0", "pressed 9"}, "age 61: new presses in button order, the held one not"});
  steps.push_back({{2, 9, 0}, {}, "held buttons raise nothing"});
  steps.push_back({{}, {}, "released"});
  steps.push_back({{15, 2}, {"pressed 2", "pressed 15"}, "pressed again after the release"});
  Texts expected;
  for (size_t i = 0; i < steps.size(); ++i) {
    Frame(steps[i].held);
    expected.insert(expected.end(), steps[i].raised.begin(), steps[i].raised.end());
    ASSERT_EQ(interpreter.Statements(), expected) << "frame " << i << ": " << steps[i].why;
  }
}

TEST_F(DemoGameTest, NoLevelScriptNoCall) {
  for (int age = 0; age < 61; ++age) Frame({});
  level->m_pLevelScript = nullptr;
  Frame({1});
  EXPECT_TRUE(interpreter.Statements().empty());
  level->m_pLevelScript = &script;
  Frame({});
  Frame({1});
  EXPECT_EQ(interpreter.Statements(), Texts{"pressed 1"});

  // A new selection resets the age, so the guard holds again.
  interpreter.executed.clear();
  demo.Reset();
  demo.Revive();
  Frame({});
  Frame({4});
  EXPECT_TRUE(interpreter.Statements().empty());
}

}  // namespace
