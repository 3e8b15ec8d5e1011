#pragma once
// A started engine with the real resource manager and level controllers on a
// temporary game folder. Levels are folders "resource/scene/<level>" with a
// Lua "autoexec"; their scripts report through the test command "Note,<text>"
// and the console lines of the changes are kept.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/CommandStatement.h"
#include "core/EngineParameters.h"
#include "core/EngineResources.h"
#include "core/LevelControler.h"
#include "core/LevelControlerHooks.h"
#include "core/SceneAssembleror.h"
#include "core/Script.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "tests/core/EngineTestSupport.h"

namespace kelvo_test {

inline std::vector<std::string>& Notes() {
  static std::vector<std::string> notes;
  return notes;
}
inline std::vector<std::string>& ConsoleLines() {
  static std::vector<std::string> lines;
  return lines;
}
// The console lines of level changes alone.
inline std::vector<std::string> ChangeLines() {
  std::vector<std::string> out;
  for (const std::string& line : ConsoleLines()) {
    if (line.rfind("CLevelControllerKernel(", 0) == 0) out.push_back(line);
  }
  return out;
}

class LevelTest : public EngineTest {
 protected:
  // Built before the engine fixture's log object, so that the log objects
  // go in the reverse order of their making.
  LevelTest() : app_(std::make_unique<CApplication>()) {}

  void SetUp() override {
    EngineTest::SetUp();
    // The application's render context, without a device: the change sends
    // device constants where a device exists.
    draw_.reset();
    Notes().clear();
    ConsoleLines().clear();
    g_LevelChangeHooks = DefaultLevelChangeHooks();
    game_.Write("resource/kelvo/readme.txt", "");
    BeforeStartUp();
    EngineSubsystemHooks& hooks = g_EngineSubsystemHooks;
    InstallEngineResourceHooks(hooks);
    hooks.CreateServerLevelController = CreateServerLevelControler;
    hooks.CreateClientLevelController = CreateClientLevelControler;
    StartUp();
    g_EngineParameters.sceneDirectory = "scene";
    g_pSceneAssembleror->Table().AddGroup(4, "Note").Add(
        "", [](const CommandStatement& s) { Notes().push_back(s.Text(1)); });
    app_->m_ConsoleOutput = [](const char* line) { ConsoleLines().push_back(line); };
    lc_ = g_pLevelControler;
    ASSERT_NE(lc_, nullptr);
  }

  void TearDown() override {
    if (g_pResourceController) g_pResourceController->UnloadLevelResources();
    delete g_pLevelControler;
    g_pLevelControler = nullptr;
    delete g_pServerLevelControler;
    g_pServerLevelControler = nullptr;
    g_LevelChangeHooks = DefaultLevelChangeHooks();
    EngineTest::TearDown();
  }

  // Files the start-up should find (primary resources).
  virtual void BeforeStartUp() {}

  // A level whose "autoexec" is the Lua text.
  void Level(const std::string& name, const std::string& lua) const {
    game_.Write("resource/scene/" + name + "/script/autoexec.lua", lua);
  }
  // A level whose "autoexec" notes "<tag> load" and "<tag> unload".
  void NotingLevel(const std::string& name, const std::string& tag, const std::string& more = "") const {
    Level(name, "function OnLoad() return 'Note," + tag +
                    " load' end\n"
                    "function OnUnload() return 'Note," +
                    tag + " unload' end\n" + more);
  }
  void Run(const char* statement, CScript* script = nullptr) {
    g_pSceneAssembleror->ExecuteStatement(statement, script, nullptr);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) lc_->Update();
  }
  CScript* LevelScript(const char* name = "autoexec") const {
    return dynamic_cast<CScript*>(g_pResourceController->FindResource(RESOURCE_SCRIPT, RESOURCE_LEVEL, name));
  }
  std::string ChangeLine(const std::string& level) const {
    return "CLevelControllerKernel(" + std::to_string(lc_->GetInstanceId()) + ")::ChangeLevel(" + level + ")";
  }
  void EnableLog() { GetStdUtils().SetEnabled(true); }

  std::unique_ptr<CApplication> app_;
  CLevelControler* lc_ = nullptr;
};

}  // namespace kelvo_test
