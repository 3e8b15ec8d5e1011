#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/LevelControlerBase.h"

class CScript;
class CTetraMap;

// The level controller without resources: it holds the current level's
// name, its script and the scene folder it was loaded from, steps the level
// script once per frame and counts down the script's cut timer.
class CLevelControlerKernel : public CLevelControlerBase {
 public:
  CLevelControlerKernel();
  ~CLevelControlerKernel() override;

  // Once per frame: the age goes up and, unless the controller is dead, its
  // OnUpdate runs; then the level script (when there is one) steps a frame
  // and the cut countdown runs: when it reaches 0 this way the script moves
  // to its next phase. Without a level script the countdown stays.
  // Returns the life state read at the start.
  int32_t Update() override;
  // CObject::Reset, then no cut countdown.
  void Reset() override;

  // Does nothing.
  virtual void ReservedLevelOperation() {}
  // The change without resources: false while the program is quitting;
  // otherwise the console line of the change, the level name, LevelRandom
  // seeded again, "OnUnload" of the level script, and no level script.
  virtual bool ChangeLevel(const char* name);

  CTetraMap* GetTetraMap() const { return m_pTetraMap.get(); }
  // A number that tells this controller apart from the other one in the
  // console line of a change.
  int32_t GetInstanceId() const { return m_InstanceId; }

  // Owned by the resource manager; null when the level has no script.
  CScript* m_pLevelScript = nullptr;
  // Frames until the level script moves to its next phase; 0 = not counting.
  int32_t m_CutCountdown = 0;
  std::string m_LevelName;
  // The scene directory the level was loaded from, without a trailing
  // backslash.
  std::string m_SceneFolder;

 protected:
  // "CLevelControllerKernel(<id>)::ChangeLevel(<name>)" to the console
  // output, at most 255 characters.
  void WriteChangeLine(const char* name) const;

  std::unique_ptr<CTetraMap> m_pTetraMap;

 private:
  int32_t m_InstanceId;
};

// The controller that start-up creates beside the client one; nothing calls
// it.
extern CLevelControlerKernel* g_pServerLevelControler;

// True while the program is quitting: no level is changed then.
bool IsQuitting();
