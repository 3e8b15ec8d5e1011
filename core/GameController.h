#pragma once
#include <string>
#include <vector>

#include "core/Object.h"

// The base of every game controller. A controller is a scene object that
// the engine treats as the game; at most one is current. It owns the scene
// objects of its five object lists; the base neither updates nor draws
// them, each game walks them itself.
class CGameController : public CObject {
 public:
  using ObjectList = std::vector<CObject*>;

  CGameController();
  // Frees the lists' storage; deletes no object.
  ~CGameController() override;

  // CObject::Reset, then deletes every object of the first, third, second
  // and fourth list, in that order of lists and front to back within each,
  // and empties those lists. The fifth list is left alone.
  void Reset() override;
  // The controller's part of the world pass; empty.
  virtual void DrawWorld() {}
  // Guarded call of DrawWorld, with the guard of CObject::Render.
  virtual void RenderWorld();
  // The draws of the controller's first frame that only read it, and those
  // its play brings later (effects, units, gauges) drawn as they will be
  // from objects of its own, made by a level's load where nobody sees them
  // (so that the driver builds their programs and state variants then);
  // none by default, since most games move as they draw.
  virtual void WarmUpDraws() {}
  // The controller stops being the current game: another one is selected,
  // none is, or the level resets. Puts back what it changed outside itself.
  virtual void OnLeaveCurrent() {}

  ObjectList m_ObjectList1;
  ObjectList m_ObjectList2;
  ObjectList m_ObjectList3;
  ObjectList m_ObjectList4;
  ObjectList m_ObjectList5;
  std::string m_Name;
};

// The current game controller, held by the engine object (null: none).
CGameController* GetCurrentGameController();
// Selecting: the controller is reset (its children deleted) and revived and
// becomes current; null leaves none current. The controller that was
// current before is left as it is.
void SelectGameController(CGameController* controller);
// Level reset: the current controller is killed and none is current.
void ReleaseGameController();
// The statement "GC.Setup, <name>" run through the interpreter, as the
// games' Show and Hide rows forward it ("NULL" leaves no game current).
void ExecuteGameSetup(const char* name);
