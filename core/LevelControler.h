#pragma once
#include <cstdint>

#include "core/ChangeLevelParameters.h"
#include "core/LevelControlerKernel.h"

class CScript;

// The level controller that the frame runs and that the interpreter, the
// menu, the login panel and the games call. It changes levels at once, or
// after a fade-out when the request gives a fade time, and updates the
// hexagonal sky box, the grid and its tetra map every frame.
class CLevelControler : public CLevelControlerKernel {
 public:
  CLevelControler();
  ~CLevelControler() override;

  // CObject::OnUpdate; a deferred change whose countdown ends now runs at
  // once; then the hexagonal sky box, the grid and the tetra map are drawn
  // and updated.
  void OnUpdate() override;

  // A request for the level with this fade time (seconds), without a
  // placement; true when the level was changed now. (The kernel's change
  // without resources stays hidden here.)
  bool ChangeLevel(const char* name, float fadeTime);
  // The level change (LevelControlerChange.cpp). With a fade time of at
  // least one frame the change is deferred until a fade-out has ended
  // (false); otherwise it runs now: the old level script's "OnUnload", the
  // reset of the scene, the level resources unloaded and the new ones
  // loaded, the level's "autoexec" made current with its "OnLoad", player
  // slot 0 placed as asked and the login panel opened when no login is
  // held. True when the level was changed now; false for a null request, a
  // deferred one, or while the program is quitting (then only the scene is
  // reset and the level resources unloaded).
  bool ExecuteChangeLevel(const CChangeLevelParameters* request);
  // The script becomes the level script with age -1; a script given is
  // reset and gets "OnLoad" with the two texts, whose result runs as
  // commands.
  void SetLevelScript(CScript* script, const char* text1 = nullptr, const char* text2 = nullptr);

  int32_t GetChangeCountdown() const { return m_ChangeCountdown; }
  const CChangeLevelParameters& GetPendingRequest() const { return m_PendingRequest; }
  // The request of the last level change that ran, kept from before the
  // new level's "autoexec" until the next change.
  const CChangeLevelParameters& GetLastRequest() const { return m_LastRequest; }

 private:
  // The deferred form: countdown, fade-out, the request kept.
  void DeferChangeLevel(const CChangeLevelParameters& request, int32_t frames);
  // The immediate form, with a copy of the request.
  bool RunChangeLevel(const CChangeLevelParameters request);
  // Every scene singleton back to its empty state.
  void ResetScene();
  // The level's "autoexec", else the primary one, made current.
  void RunAutoexec();
  // The new level's first frame drawn in part where nobody sees it (its
  // background), so that the GL driver's one-off work for those draws is
  // the load's.
  void WarmUpFirstFrame();
  // Logs how many draw states (gfx::Device::DrawStateCount) the level's
  // frames met that its load had not: each may have made the GL driver
  // compile in a frame. Told of the level being left, when one was loaded.
  void ReportDrawStatesMet() const;
  // Ends the timing periods that deferred requests began.
  void EndDeferredPeriods();

  // Frames until the pending request runs; 0 = none pending.
  int32_t m_ChangeCountdown = 0;
  CChangeLevelParameters m_PendingRequest;
  CChangeLevelParameters m_LastRequest;
  // "ChangeLevel_" periods begun by deferred requests and not ended yet.
  int32_t m_OpenDeferredPeriods = 0;
  // The script whose "OnUnload" runs now; a change started from its text
  // does not raise the event again.
  CScript* m_pUnloadingScript = nullptr;
  // The device's draw states at the end of the level's load, and whether
  // that figure is the current level's.
  uint64_t m_DrawStatesAfterLoad = 0;
  bool m_DrawStatesCounted = false;
};

// The level controller of the frame, created at start-up and never deleted.
extern CLevelControler* g_pLevelControler;

// The engine's start-up and frame calls on the level controllers: creation
// of each (reported by the engine), the client controller's update
// (CLevelControlerKernel::Update), its CObject::Render and Render2D.
void CreateServerLevelControler();
void CreateClientLevelControler();
void UpdateLevelControler();
void RenderLevelControler();
void RenderLevelControler2D();
