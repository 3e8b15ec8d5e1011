// Commands that run scripts and command files, end the program and set the
// engine's folders, window text, language and server address.
#include <string>

#include "core/Application.h"
#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/Engine.h"
#include "core/EngineParameters.h"
#include "core/LevelControler.h"
#include "core/SceneAssembleror.h"
#include "core/Script.h"
#include "online/UILogin.h"
#include "platform/window/Window.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"

namespace {

// A script resource by name, the level's before the primary one; the lookup
// resets it.
CScript* FindScript(const char* name) {
  if (!g_pResourceController) return nullptr;
  return dynamic_cast<CScript*>(g_pResourceController->GetResource(RESOURCE_SCRIPT, name));
}

// "exec" and "exit" hand a statement of their own to the interpreter, with
// no script.
void Forward(const CommandStatement& s, const std::string& statement) {
  CSceneAssembleror* interpreter = s.Interpreter() ? s.Interpreter() : g_pSceneAssembleror;
  if (interpreter) interpreter->ExecuteStatement(statement.c_str(), nullptr, nullptr);
}

// "Call", script name, text, text: the script becomes the client level
// controller's level script (CLevelControler::SetLevelScript, which resets
// it and calls its "OnLoad" with the two texts), then its frame is set to -1.
// Nothing while there is no script resource by that name.
void Call(const CommandStatement& s) {
  const std::string name = s.Text(1);
  const std::string text1 = s.Text(2);
  const std::string text2 = s.Text(3);
  CScript* script = FindScript(name.c_str());
  if (!script || !g_pLevelControler) return;
  g_pLevelControler->SetLevelScript(script, text1.c_str(), text2.c_str());
  // "OnLoad" may have changed the level, and with it the level script.
  if (g_pLevelControler->m_pLevelScript == script) script->SetFrame(-1);
}

// "Exec", script name, text, text: CScript::CallFunction ("OnLoad", text,
// text) on the script when it exists; the level script stays.
void Exec(const CommandStatement& s) {
  const std::string text1 = s.Text(2);
  const std::string text2 = s.Text(3);
  if (CScript* script = FindScript(s.Text(1))) script->CallFunction("OnLoad", text1.c_str(), text2.c_str());
}

void ExecShort(const CommandStatement& s) { Forward(s, std::string("System.ExecuteBatchFile,") + s.Text(1)); }

void ExitShort(const CommandStatement& s) { Forward(s, "System.Exit"); }

void ExecuteBatchFile(const CommandStatement& s) {
  CSceneAssembleror* interpreter = s.Interpreter() ? s.Interpreter() : g_pSceneAssembleror;
  if (interpreter) interpreter->ExecuteBatchFile(s.Text(1));
}

// The main loop ends and the normal shut-down runs; before the main window
// exists there is nothing to close.
void Exit(const CommandStatement&) {
  if (g_pApplication && g_pApplication->m_hMainWindow) platform::window::PostQuit();
}

// Command files run before the main window exists leave the title for its
// creation.
void SetWindowText(const CommandStatement& s) {
  g_WindowTitle = s.Text(1);
  if (g_pApplication && g_pApplication->m_hMainWindow) g_pApplication->m_hMainWindow->SetTitle(g_WindowTitle);
}

void SetSceneDirectory(const CommandStatement& s) { g_EngineParameters.sceneDirectory = s.Text(1); }

void SetGameDirectory(const CommandStatement& s) { g_EngineParameters.gameDirectory = s.Text(1); }

// CResourceController::SetExternalPath (name, path): a primary sound effect
// or music resource read from that file when no resource file is found.
void SetExternalResource(const CommandStatement& s) {
  const std::string name = s.ReportedText(1);
  const std::string path = s.ReportedText(2);
  if (g_pResourceController) g_pResourceController->SetExternalPath(name.c_str(), path.c_str());
}

void SetLanguage(const CommandStatement& s) { g_EngineParameters.language = s.ReportedInt(1, 0); }

// The home level of the login panel (CUILogin): kept with the engine's
// settings for a panel made later, and handed to the panel that exists.
void SetHomeLevelName(const CommandStatement& s) {
  g_EngineParameters.homeLevelName = s.ReportedText(1);
  if (g_pUILogin) g_pUILogin->m_HomeLevelName = g_EngineParameters.homeLevelName;
}

void SetServerHostName(const CommandStatement& s) { g_EngineParameters.serverHostName = s.ReportedText(1); }

void SetServerPort(const CommandStatement& s) { g_EngineParameters.serverPort = s.ReportedInt(1, 0); }

void SetServerPath(const CommandStatement& s) { g_EngineParameters.serverPath = s.ReportedText(1); }

void SetReportLevel(const CommandStatement& s) { g_EngineParameters.rendererReportLevel = s.Int(1); }

void StopScene(const CommandStatement& s) {
  if (s.Interpreter()) s.Interpreter()->Kill();
}

}  // namespace

void RegisterSystemCommands(CCommandTable& table) {
  table.AddPath(2, "Call", Call);
  table.AddPath(2, "Exec", Exec);
  table.AddPath(2, "Execute", Exec);
  table.AddPath(2, "exec", ExecShort);
  table.AddPath(2, "exit", ExitShort);

  table.AddGroup(4, "System")
      .Add("ExecuteBatchFile", ExecuteBatchFile)
      .Add("Exit", Exit)
      .Add("SetWindowText", SetWindowText)
      .Add("SetSceneDirectory", SetSceneDirectory)
      .Add("SetGameDirectory", SetGameDirectory)
      .Add("SetExternalResource", SetExternalResource)
      .Add("SetLanguage", SetLanguage)
      .Add("SetHomeLevelName", SetHomeLevelName)
      .Add("RPCServer.SetHostName", SetServerHostName)
      .Add("RPCServer.SetPort", SetServerPort)
      .Add("RPCServer.SetURI", SetServerPath)
      .Add("Report.SetLevel", SetReportLevel);

  table.AddPath(6, "Scene.Stop", StopScene);
}
