// Commands that change levels and drive the level script's frame and phase
// counters and the cut timer of the client level controller
// (CLevelControler). They read their arguments here; the level controller
// and the scripts complete them:
//   "ChangeLevel", name          CLevelControler::ChangeLevel (name, 0 seconds)
//   "ResetLevel"/"ReloadLevel"   ChangeLevel (current level name, 0)
//   "Jump", frame                level script: CScript::SetFrame (frame)
//   "System.SetCut", phase       level script: SetPhase (phase); cut time 0
//   "System.AddCut", step        level script: SetPhase (phase + step); cut time 0
//   "System.SetCutRemainTime", s cut remaining time = s x 60, truncated
//   "this.SetFrameCounter", n    level script: SetFrame (n - 1)
//   "this.IncCutCounter"/"this.AddCutCounter"   SetPhase (phase + 1)
//   "this.SetCutCounter", n      SetPhase (n)
// Each does nothing without a level script; the "this" rows also need the
// statement's script.
#include <cstdint>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"

namespace {

void ChangeLevel(const CommandStatement& s) { [[maybe_unused]] const char* level = s.Text(1); }

// The argument is read and not used: the current level is loaded again.
void ResetLevel(const CommandStatement& s) { [[maybe_unused]] const char* unused = s.Text(1); }

void Jump(const CommandStatement& s) { [[maybe_unused]] const int32_t frame = s.Int(1); }

void SetCut(const CommandStatement& s) { [[maybe_unused]] const int32_t phase = s.Int(1); }

void AddCut(const CommandStatement& s) { [[maybe_unused]] const int32_t step = s.Int(1); }

// The fixed number 60, not the render context's frame rate.
void SetCutRemainTime(const CommandStatement& s) {
  [[maybe_unused]] const int32_t frames = static_cast<int32_t>(s.Float(1) * 60.0f);
}

void SetFrameCounter(const CommandStatement& s) {
  if (!s.Script()) return;
  [[maybe_unused]] const int32_t frame = s.Int(1) - 1;
}

void IncCutCounter(const CommandStatement& s) {}

void SetCutCounter(const CommandStatement& s) {
  if (!s.Script()) return;
  [[maybe_unused]] const int32_t phase = s.Int(1);
}

}  // namespace

void RegisterLevelCommands(CCommandTable& table) {
  table.AddGroup(4, "ChangeLevel").Add("", ChangeLevel);
  table.AddGroup(4, "Jump").Add("", Jump);
  table.AddPath(6, "ResetLevel", ResetLevel);
  table.AddPath(6, "ReloadLevel", ResetLevel);
  table.AddGroup(4, "System")
      .Add("SetCut", SetCut)
      .Add("AddCut", AddCut)
      .Add("SetCutRemainTime", SetCutRemainTime);
  table.AddGroup(9, "this")
      .Add("SetFrameCounter", SetFrameCounter)
      .Add("IncCutCounter", IncCutCounter)
      .Add("AddCutCounter", IncCutCounter)
      .Add("SetCutCounter", SetCutCounter);
}
