// Commands that change levels and drive the level script's frame and phase
// counters and the cut timer of the client level controller
// (CLevelControler):
//   "ChangeLevel", name[, s]     CLevelControler::ChangeLevel (name, s seconds of
//                                fade-out; 0 when not given: at once)
//   "ResetLevel"/"ReloadLevel"   ChangeLevel (current level name, 0)
//   "Jump", frame                level script: CScript::SetFrame (frame)
//   "System.SetCut", phase       level script: SetPhase (phase); cut time 0
//   "System.AddCut", step        level script: SetPhase (phase + step); cut time 0
//   "System.SetCutRemainTime", s cut remaining time = s x 60, truncated
//   "this.SetFrameCounter", n    level script: SetFrame (n - 1)
//   "this.IncCutCounter"/"this.AddCutCounter"   SetPhase (phase + 1)
//   "this.SetCutCounter", n      SetPhase (n)
// Each does nothing without a level script; the "this" rows also need the
// statement's script, though they act on the level script.
#include <cstdint>
#include <string>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/LevelControler.h"
#include "core/Script.h"

namespace {

CScript* LevelScript() { return g_pLevelControler ? g_pLevelControler->m_pLevelScript : nullptr; }

void ChangeLevel(const CommandStatement& s) {
  const std::string level = s.Text(1);
  const float fadeOut = s.Float(2);
  if (g_pLevelControler) g_pLevelControler->ChangeLevel(level.c_str(), fadeOut);
}

// The argument is read and not used: the current level is loaded again.
void ResetLevel(const CommandStatement& s) {
  [[maybe_unused]] const char* unused = s.Text(1);
  if (!g_pLevelControler) return;
  // A copy: the change sets the name it is handed.
  const std::string level = g_pLevelControler->m_LevelName;
  g_pLevelControler->ChangeLevel(level.c_str(), 0.0f);
}

void Jump(const CommandStatement& s) {
  const int32_t frame = s.Int(1);
  if (CScript* script = LevelScript()) script->SetFrame(frame);
}

void SetCut(const CommandStatement& s) {
  const int32_t phase = s.Int(1);
  CScript* script = LevelScript();
  if (!script) return;
  // The timer stops first, so that the new phase's first events may start
  // it again.
  g_pLevelControler->m_CutCountdown = 0;
  script->SetPhase(phase);
}

void AddCut(const CommandStatement& s) {
  const int32_t step = s.Int(1);
  CScript* script = LevelScript();
  if (!script) return;
  g_pLevelControler->m_CutCountdown = 0;
  script->SetPhase(script->m_Phase + step);
}

// The fixed number 60, not the render context's frame rate.
void SetCutRemainTime(const CommandStatement& s) {
  const int32_t frames = static_cast<int32_t>(s.Float(1) * 60.0f);
  if (g_pLevelControler) g_pLevelControler->m_CutCountdown = frames;
}

void SetFrameCounter(const CommandStatement& s) {
  if (!s.Script()) return;
  const int32_t frame = s.Int(1) - 1;
  if (CScript* script = LevelScript()) script->SetFrame(frame);
}

void IncCutCounter(const CommandStatement& s) {
  if (!s.Script()) return;
  if (CScript* script = LevelScript()) script->SetPhase(script->m_Phase + 1);
}

void SetCutCounter(const CommandStatement& s) {
  if (!s.Script()) return;
  const int32_t phase = s.Int(1);
  if (CScript* script = LevelScript()) script->SetPhase(phase);
}

}  // namespace

void RegisterLevelCommands(CCommandTable& table) {
  table.AddGroup(4, "ChangeLevel").Add("", ChangeLevel);
  table.AddGroup(4, "Jump").Add("", Jump);
  table.AddPath(6, "ResetLevel", ResetLevel);
  table.AddPath(6, "ReloadLevel", ResetLevel);
  table.AddGroup(4, "System").Add("SetCut", SetCut).Add("AddCut", AddCut).Add("SetCutRemainTime", SetCutRemainTime);
  table.AddGroup(9, "this")
      .Add("SetFrameCounter", SetFrameCounter)
      .Add("IncCutCounter", IncCutCounter)
      .Add("AddCutCounter", IncCutCounter)
      .Add("SetCutCounter", SetCutCounter);
}
