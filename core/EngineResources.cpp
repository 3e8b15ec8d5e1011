// The engine's side of the resource manager: the loading-job queue, the
// manager itself with what it needs of the engine (archives, folders, the
// loading frame), the renderer's lookup of shaders and textures, and the
// kind reload of the debug keys.
#include "core/EngineResources.h"

#include <algorithm>
#include <string>
#include <thread>

#include "core/Engine.h"
#include "core/EngineSubsystemHooks.h"
#include "core/Form.h"
#include "core/NewSingleton.h"
#include "platform/os/Clock.h"
#include "resources/LoadingWorkers.h"
#include "resources/RendererResourceLookup.h"
#include "resources/ResourceController.h"
#include "resources/ResourceHooks.h"
#include "resources/ThreadElementQueue.h"
#include "ui/ProgressBar.h"
#include "ui/StatusWindow.h"

namespace {

CRendererResourceLookup& Lookup() {
  static CRendererResourceLookup lookup;
  return lookup;
}

void CreateLoadingQueue() { g_pThreadElementQueue = NewSingleton<CThreadElementQueue>("CThreadElementQueue"); }

void PollLoadingQueue() {
  if (g_pThreadElementQueue) g_pThreadElementQueue->Poll();
}

void DeleteLoadingQueue() { DeleteSingleton(g_pThreadElementQueue); }

void ResourceDirectory(std::string& out, bool trailingBackslash) {
  if (g_pEngine) g_pEngine->GetResourceDirectoryPath(out, trailingBackslash);
}

void GameDirectory(std::string& out, bool trailingBackslash) {
  if (g_pEngine) g_pEngine->GetGameDirectoryPath(out, trailingBackslash);
}

void ReloadKind(int kind) {
  if (g_pResourceController) g_pResourceController->ReloadKind(kind);
  // The open status window draws its page again from the reloaded data.
  if (g_pStatusWindow && g_pStatusWindow->IsOpen()) g_pStatusWindow->UpdateTexture();
}

// The loading bar; it is made after the manager, so each call looks it up.
void SetProgressRange(int current, int maximum) {
  if (g_pProgressBar) g_pProgressBar->SetRange(current, maximum);
}

void StepProgress(const char* caption) {
  if (g_pProgressBar) g_pProgressBar->Step(caption);
}

void EndProgress() {
  if (g_pProgressBar) g_pProgressBar->Kill();
}

// A loading frame only when the bar would show something new (see
// CProgressBar::LoadingFrameDue): most files load faster than a refresh,
// and redrawing the same picture for each made loading mostly redrawing.
void DrawLoadingFrameWhenDue() {
  const int64_t now = platform::os::GetClock().Counter();
  if (g_pProgressBar && !g_pProgressBar->LoadingFrameDue(now)) return;
  Draw_2();
  if (g_pProgressBar) g_pProgressBar->NoteLoadingFrame(now);
}

void CreateResourceController() {
  ResourceHooks& hooks = g_ResourceHooks;
  hooks.archives = g_pEngine ? g_pEngine->m_pArchiveManager : nullptr;
  hooks.GetResourceDirectoryPath = ResourceDirectory;
  hooks.GetGameDirectoryPath = GameDirectory;
  hooks.DrawLoadingFrame = DrawLoadingFrameWhenDue;
  hooks.DrawWaitingFrame = DrawLoadingFrameWhenDue;
  // The loading passes decode on workers beside the main thread: one per
  // spare core, at most three.
  const unsigned cores = std::thread::hardware_concurrency();
  SetLoadingWorkerCount(cores > 1 ? static_cast<int>(std::min(cores - 1, 3u)) : 1);
  hooks.SetProgressRange = SetProgressRange;
  hooks.StepProgress = StepProgress;
  hooks.EndProgress = EndProgress;
  g_pResourceController = NewSingleton<CResourceController>("CResourceController");
  // The renderer binds its built-in shader slots through this when its
  // device is made, which comes later.
  g_pRendererResources = &Lookup();
  g_FormHooks.ReloadKind = ReloadKind;
}

void LoadPrimaryResources() {
  if (g_pResourceController) g_pResourceController->Load();
}

void StartPrimaryFileLoads() {
  if (g_pResourceController) g_pResourceController->StartEarlyLoads();
}

void DeleteResourceController() {
  g_FormHooks.ReloadKind = nullptr;
  if (g_pRendererResources == &Lookup()) g_pRendererResources = nullptr;
  DeleteSingleton(g_pResourceController);
  g_ResourceHooks = ResourceHooks{};
}

}  // namespace

void InstallEngineResourceHooks(EngineSubsystemHooks& hooks) {
  hooks.CreateLoadingQueue = CreateLoadingQueue;
  hooks.PollLoadingQueue = PollLoadingQueue;
  hooks.DeleteLoadingQueue = DeleteLoadingQueue;
  hooks.CreateResourceController = CreateResourceController;
  hooks.LoadPrimaryResources = LoadPrimaryResources;
  hooks.StartPrimaryFileLoads = StartPrimaryFileLoads;
  hooks.DeleteResourceController = DeleteResourceController;
}
