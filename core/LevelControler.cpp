/*
 * Runs level changes that were put off for a fade-out and passes the engine's frame calls to the
 * client level controller. OnUpdate counts a pending change down and hands it to
 * ExecuteChangeLevel before the sky box, grid and tetra map are updated.
 */
#include "core/LevelControler.h"

#include "core/NewSingleton.h"
#include "core/Script.h"
#include "core/TetraMap.h"
#include "foundation/StdUtils.h"
#include "render/Grid.h"
#include "render/HexaSkyBox.h"

CLevelControler* g_pLevelControler = nullptr;

CLevelControler::CLevelControler() = default;

CLevelControler::~CLevelControler() = default;

void CLevelControler::OnUpdate() {
  CObject::OnUpdate();
  if (m_ChangeCountdown > 0) {
    // A countdown of 60 runs the change in the 60th update from here.
    --m_ChangeCountdown;
    if (m_ChangeCountdown == 0) {
      EndDeferredPeriods();
      // Without this the request would still ask for its fade and be deferred again instead of
      // running now.
      m_PendingRequest.m_FadeTime = 0.0f;
      ExecuteChangeLevel(&m_PendingRequest);
    }
  }
  if (g_pHexaSkyBox) g_pHexaSkyBox->RenderAndUpdate();
  if (g_pGrid) g_pGrid->RenderAndUpdate();
  if (m_pTetraMap) m_pTetraMap->RenderAndUpdate();
}

bool CLevelControler::ChangeLevel(const char* name, float fadeTime) {
  CChangeLevelParameters request;
  request.m_Name = name ? name : "";
  request.m_FadeTime = fadeTime;
  return ExecuteChangeLevel(&request);
}

void CLevelControler::SetLevelScript(CScript* script, const char* text1, const char* text2) {
  m_pLevelScript = script;
  // Set even for a null script, and before "OnLoad" is called.
  m_Age = -1;
  if (!script) return;
  script->Reset();
  script->CallFunction("OnLoad", text1, text2);
}

void CLevelControler::EndDeferredPeriods() {
  CStdUtils& log = GetStdUtils();
  // A period begun while logging was on is ended only while it still is:
  // the log object's period stack holds it only then.
  for (; m_OpenDeferredPeriods > 0; --m_OpenDeferredPeriods) {
    // The name must still be the pending request's, so the periods are ended before the change
    // runs. The count falls to zero even with logging off.
    if (log.IsEnabled()) log.EndPeriod(m_PendingRequest.m_Name.c_str(), "ChangeLevel_");
  }
}

void CreateServerLevelControler() {
  g_pServerLevelControler = NewSingleton<CLevelControlerKernel>("CLevelControlerKernel");
}

void CreateClientLevelControler() { g_pLevelControler = NewSingleton<CLevelControler>("CLevelControler"); }

void UpdateLevelControler() {
  if (g_pLevelControler) g_pLevelControler->Update();
}

void RenderLevelControler() {
  if (g_pLevelControler) g_pLevelControler->Render();
}

void RenderLevelControler2D() {
  if (g_pLevelControler) g_pLevelControler->Render2D();
}
