// The phase game: the command menu built from the start-up unit records of
// category 0, each entry opening the status window on its record; the
// "System.PGC" rows and the arrow keys of "GC.Setup, Phase".
#include "games/PhaseGameController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "games/DemoGameController.h"
#include "platform/input/KeyCodes.h"
#include "resources/PlayerParameterConst.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "tests/core/AssemblerorTestSupport.h"
#include "ui/InputController.h"
#include "ui/Selector.h"
#include "ui/StatusWindow.h"

namespace {

using assembleror_test::InterpreterTest;
using Texts = std::vector<std::string>;

// One unit record to register. The file name serves both as the end of the record's path and as
// the key it is added under, and a category other than 0 must keep the unit out of the menu.
struct Record {
  const char* file;
  int32_t category;
  const char* unitName;
};

// Builds the exact text an entry must carry: two statements split by a semicolon, with the file
// name as a comma-separated argument. A file name holding either character would change how this
// text is parsed.
std::string Command(const std::string& file) {
  return "StatusWindow.Setup, StatusWindow::MODE_CHARACTER, " + file + "; StatusWindow.Show;";
}

// Points the global controllers at objects owned by the fixture, so statements run by the
// interpreter act on the same menu, status window and keys that the tests inspect.
class PhaseGameTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    dir.Write("resource/kelvo/readme.txt", "");
    // The values are matched by position, so their order must follow the fields of saved_.
    saved_ = {g_pResourceController, g_pSelector, g_pStatusWindow, g_pInputController, g_pPhaseGameController};
    resources = std::make_unique<CResourceController>();
    g_pResourceController = resources.get();
    g_pSelector = &menu;
    g_pStatusWindow = &status;
    g_pInputController = &input;
    g_pPhaseGameController = &phase;
  }
  void TearDown() override {
    // The globals go back to their old values before the resource controller is destroyed, so none
    // of them is left pointing at a dead object.
    g_pResourceController = saved_.resources;
    g_pSelector = saved_.menu;
    g_pStatusWindow = saved_.status;
    g_pInputController = saved_.input;
    g_pPhaseGameController = saved_.phase;
    resources.reset();
    InterpreterTest::TearDown();
  }
  // Registers into whichever controller resources holds at the time, so a test that replaces it
  // must do so first. A failed ASSERT here leaves only this helper; the calling test carries on.
  void Add(const Record& r) {
    auto* record = new CPlayerParameterConst();
    record->SetPath((std::string("parameter\\") + r.file).c_str(), "resource\\kelvo");
    record->m_CategoryID = r.category;
    record->m_UnitName.first = r.unitName;
    ASSERT_TRUE(resources->AddResource(RESOURCE_PARAMETER, RESOURCE_PRIMARY, r.file, record));
  }
  // Captions are returned in menu order, so comparing the lists checks order and count as well as
  // content.
  Texts Captions() const {
    Texts out;
    for (int32_t i = 0; i < menu.ElementCount(); ++i) out.push_back(menu.Element(i)->m_Caption);
    return out;
  }
  Texts Commands() const {
    Texts out;
    for (int32_t i = 0; i < menu.ElementCount(); ++i) out.push_back(menu.Element(i)->m_CommandText);
    return out;
  }

  // Members are destroyed in reverse order, so the engine outlives the controllers and windows
  // declared below it.
  CEngine engine;
  std::unique_ptr<CResourceController> resources;
  CInputController input;
  CSelector menu;
  CStatusWindow status;
  CPhaseGameController phase;

 private:
  struct {
    CResourceController* resources;
    CSelector* menu;
    CStatusWindow* status;
    CInputController* input;
    CPhaseGameController* phase;
  } saved_{};
};

TEST_F(PhaseGameTest, TheMenuHoldsTheCharacterRecords) {
  struct Case {
    const char* name;
    std::vector<Record> records;
    Texts captions;
    Texts files;  // the file names in the entries' commands
    bool skipLogged;
  };
  const Case cases[] = {
      {"no records: the menu opens empty", {}, {}, {}, false},
      {"only category 0, in the order of the start-up map",
       {{"skill_ray.xml", 1, "Ray"}, {"kelvo5.xml", 0, "Arm"}, {"shield.xml", 2, "Shield"}, {"guard.xml", 0, "Guard"}},
       {"Arm", "Guard"},
       {"kelvo5.xml", "guard.xml"},
       false},
      {"names that would add or split statements are left out",
       {{"a;ChangeLevel,x.xml", 0, "Semicolon"}, {"b,c.xml", 0, "Comma"}, {"tab\tname.xml", 0, "Control"},
        {"ok.xml", 0, "Kept"}},
       {"Kept"},
       {"ok.xml"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without the records of the one before. The assignment destroys the old
    // controller, so the global must be pointed at the new one straight away.
    resources = std::make_unique<CResourceController>();
    g_pResourceController = resources.get();
    for (const Record& r : c.records) Add(r);
    // This stale entry must vanish: if SetPhase only appended, the captions would begin with "left
    // over".
    menu.AddCommandItem("left over", "");
    Mark();
    phase.SetPhase(0);
    EXPECT_TRUE(menu.IsOpen());
    EXPECT_EQ(Captions(), c.captions);
    Texts commands;
    for (const std::string& f : c.files) commands.push_back(Command(f));
    EXPECT_EQ(Commands(), commands);
    EXPECT_EQ(Logged("CPhaseGameController Record Skipped"), c.skipLogged);
    if (c.skipLogged) { EXPECT_TRUE(Logged("b,c.xml")); }
    // Closing the menu makes the next case's IsOpen check depend on its own SetPhase call.
    menu.Close();
  }
  EXPECT_FALSE(Logged("Invalid Command"));
}

TEST_F(PhaseGameTest, SelectingAgainClosesTheStatusWindowAndRebuilds) {
  Add({"kelvo5.xml", 0, "Arm"});
  Add({"guard.xml", 0, "Guard"});
  // Starting from WASD means the arrow keys expected below can only come from the setup statement.
  input.SetWASDKeys();
  EXPECT_EQ(phase.m_Phase, -1);
  Run("GC.Setup, Phase");
  EXPECT_EQ(GetCurrentGameController(), &phase);
  EXPECT_EQ(phase.m_Phase, 0);
  EXPECT_EQ(input.m_DirectionKeys[CInputController::kUp], platform::input::kKeyUp) << "arrow keys";
  EXPECT_EQ(Captions(), (Texts{"Arm", "Guard"}));

  // The entry's text opens the status window.
  interpreter.ExecuteText(menu.Element(1)->m_CommandText.c_str(), nullptr, nullptr);
  EXPECT_TRUE(status.IsOpen());
  EXPECT_FALSE(Logged("Invalid Command"));

  // Runs while the status window is still open and the menu is already filled; appending without
  // clearing would give four captions instead of two.
  Run("GC.Setup, Phase");
  EXPECT_TRUE(status.IsDead()) << "the status window closes";
  EXPECT_TRUE(menu.IsOpen());
  EXPECT_EQ(Captions(), (Texts{"Arm", "Guard"})) << "one entry per record";
}

TEST_F(PhaseGameTest, SystemPGCRows) {
  struct Case {
    const char* statement;
    bool current;
  };
  // The order matters: from Hide onwards, each statement has to reverse what the previous one left
  // as the current controller.
  const Case cases[] = {{"System.PGC.Show", true},  {"System.PGC.Hide", false}, {"System.PGC.Enable", true},
                        {"System.PGC.Disable", false}};
  for (const Case& c : cases) {
    Run(c.statement);
    EXPECT_EQ(GetCurrentGameController(), c.current ? &phase : nullptr) << c.statement;
  }
  EXPECT_FALSE(Logged("Invalid Command"));
}

TEST_F(PhaseGameTest, SetupNamesAndKeyPresetsOfDemoAndPhase) {
  CDemoGameController demo;
  CDemoGameController* savedDemo = g_pDemoGameController;
  g_pDemoGameController = &demo;
  using platform::input::kKeyUp;
  using platform::input::kKeyW;
  struct Case {
    const char* statement;
    bool wasdBefore;  // the preset in force before the statement
    int32_t upKey;    // the up key afterwards
    CGameController* current;
  };
  // The misspelt "demo" follows a row that made the demo controller current, so expecting null
  // shows that an unmatched name clears the current controller instead of keeping it.
  const Case cases[] = {
      {"GC.Setup, Phase", true, kKeyUp, &phase},
      {"GC.Setup, Demo", true, kKeyW, &demo},  // the keys are left as they were
      {"GC.Setup, Demo", false, kKeyUp, &demo},
      {"GC.Setup, demo", true, kKeyW, nullptr},  // names are case-sensitive
      {"GC.Setup, NULL", false, kKeyUp, nullptr},
  };
  for (const Case& c : cases) {
    // The preset is set afresh for each row, so no row inherits keys changed by the one before.
    if (c.wasdBefore)
      input.SetWASDKeys();
    else
      input.SetArrowKeys();
    Run(c.statement);
    EXPECT_EQ(input.m_DirectionKeys[CInputController::kUp], c.upKey) << c.statement;
    EXPECT_EQ(GetCurrentGameController(), c.current) << c.statement;
  }
  // The demo controller is local to this test, so the global must be restored before it goes out
  // of scope.
  g_pDemoGameController = savedDemo;
}

}  // namespace
