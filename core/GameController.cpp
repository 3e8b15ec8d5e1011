/*
 * Keeps track of which controller is the current game, through a pointer held by the engine
 * object. Selecting tells the old controller that it leaves, resets and revives the new one, and
 * only then stores the pointer.
 */
#include "core/GameController.h"

#include <string>

#include "core/DrawGuard.h"
#include "core/Engine.h"
#include "core/SceneAssembleror.h"

namespace {

// Takes the list's objects out first, so that a destructor that looks at
// the list finds it empty.
void DeleteObjects(CGameController::ObjectList& list) {
  CGameController::ObjectList objects;
  objects.swap(list);
  for (CObject* object : objects) delete object;
}

}  // namespace

CGameController::CGameController() = default;

CGameController::~CGameController() = default;

void CGameController::Reset() {
  CObject::Reset();
  DeleteObjects(m_ObjectList1);
  DeleteObjects(m_ObjectList3);
  DeleteObjects(m_ObjectList2);
  DeleteObjects(m_ObjectList4);
}

void CGameController::RenderWorld() {
  // A dead controller, or a frame that is not drawn, skips the world pass.
  if (!IsDead() && IsDrawFrame()) DrawWorld();
}

CGameController* GetCurrentGameController() {
  return g_pEngine ? g_pEngine->m_pCurrentGameController : nullptr;
}

void SelectGameController(CGameController* controller) {
  CGameController* previous = g_pEngine ? g_pEngine->m_pCurrentGameController : nullptr;
  // Selecting the current controller again restarts it through Reset without a leave call.
  if (previous && previous != controller) previous->OnLeaveCurrent();
  if (controller) {
    controller->Reset();
    controller->Revive();
  }
  // Stored last: while Reset and Revive run, GetCurrentGameController still returns the previous
  // controller.
  if (g_pEngine) g_pEngine->m_pCurrentGameController = controller;
}

void ReleaseGameController() {
  if (!g_pEngine) return;
  if (CGameController* current = g_pEngine->m_pCurrentGameController) {
    current->Kill();
    current->OnLeaveCurrent();
  }
  g_pEngine->m_pCurrentGameController = nullptr;
}

void ExecuteGameSetup(const char* name) {
  if (!g_pSceneAssembleror) return;
  // The name must not be null, as it is appended to a std::string.
  const std::string statement = std::string("GC.Setup, ") + name;
  g_pSceneAssembleror->ExecuteStatement(statement.c_str(), nullptr, nullptr);
}
