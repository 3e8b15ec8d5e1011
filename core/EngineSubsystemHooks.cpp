/*
 * Fills the table of function pointers through which the engine drives its subsystems. The
 * functions defined here work on global objects and test them for null where they may be missing,
 * so those hooks can be called early at start-up or late at shut-down. The cameras take up most of
 * the code: they are created together, updated, used for the shadow pass and the environment map,
 * and deleted one at a time so that Shutdown can put other steps between them.
 */
#include "core/EngineSubsystemHooks.h"

#include <sys/stat.h>

#include <memory>

#include "core/Engine.h"
#include "core/EngineRendererHooks.h"
#include "core/EngineResources.h"
#include "core/LevelControler.h"
#include "core/NewSingleton.h"
#include "core/SceneAssembleror.h"
#include "foundation/ArchiveManager.h"
#include "foundation/Random.h"
#include "platform/os/HostPath.h"
#include "render/Camera.h"
#include "render/RendererEngineSettings.h"

namespace {

void SeedRandom(uint32_t seed) { EngineRandom.Seed(seed); }

// The registry opens the archive at once; a missing or unreadable one is no
// error, resources then come from folders alone. Most game folders have
// none, so only one that is there is opened (and reported when broken).
void CreateArchives(const char* homeArchivePath) {
  if (!g_pEngine) return;
  g_pEngine->m_pArchiveManager = NewSingleton<CArchiveManager>("CArchiveManager");
  struct stat st;
  // stat needs the host's form of the path, while OpenArchive takes it as given. With a null path
  // or a failed stat the registry exists but no archive is opened.
  if (homeArchivePath && stat(platform::os::HostPath(homeArchivePath).c_str(), &st) == 0)
    g_pEngine->m_pArchiveManager->OpenArchive(homeArchivePath);
}

void DestroyArchives() {
  if (g_pEngine) DeleteSingleton(g_pEngine->m_pArchiveManager);
}

void CreateCameras() {
  g_pMainCamera = NewSingleton<CCamera>("CCamera");
  g_pBackgroundCamera = NewSingleton<CCamera>("CCamera");
  g_pLightCamera = NewSingleton<CCamera>("CCamera");
}

void DeleteLightCamera() { DeleteSingleton(g_pLightCamera); }
void DeleteMainCamera() { DeleteSingleton(g_pMainCamera); }
void DeleteBackgroundCamera() { DeleteSingleton(g_pBackgroundCamera); }

void UpdateSceneCameras() {
  if (g_pMainCamera) g_pMainCamera->RenderAndUpdate();
  if (g_pBackgroundCamera) g_pBackgroundCamera->RenderAndUpdate();
}

void UpdateMainCamera() {
  if (g_pMainCamera) g_pMainCamera->UpdateView();
}

void PrepareLightCamera() {
  if (!g_pLightCamera) return;
  // CopySettings writes into its argument, so the light camera is the receiver. The copy comes
  // first because it would otherwise overwrite the projection, position and target set below.
  if (CurrentCamera) CurrentCamera->CopySettings(g_pLightCamera);
  // The shadow buffer has clip distances of its own
  // ("DynamicShadow.SetShadowBufferNearClip" / "...FarClip").
  g_pLightCamera->SetProjection(-1.0f, -1.0f, g_RendererEngineSettings.shadowBufferFarClip,
                                g_RendererEngineSettings.shadowBufferNearClip);
  d3dx::Vector3 position, target;
  if (g_EngineRendererHooks.GetLight && g_EngineRendererHooks.GetLight(position, target)) {
    g_pLightCamera->MoveTo(position, 0);
    g_pLightCamera->SetTarget(target, 0);
  }
  // The shadow matrix is read from this camera on the next line, so the view has to be rebuilt
  // from the new position first.
  g_pLightCamera->UpdateView();
  if (g_EngineRendererHooks.SetShadowMatrix) g_EngineRendererHooks.SetShadowMatrix(g_pLightCamera->GetView());
}

// The main camera's settings while it renders the environment faces.
std::unique_ptr<CCamera>& SavedMainCamera() {
  // Holds a camera only between Begin and End. Begin must not be nested: a second one would save
  // the already altered settings in place of the original ones.
  static std::unique_ptr<CCamera> saved;
  return saved;
}

void BeginEnvironmentCamera(const d3dx::Vector3& position) {
  if (!g_pMainCamera) return;
  SavedMainCamera() = std::make_unique<CCamera>();
  g_pMainCamera->CopySettings(SavedMainCamera().get());
  g_pMainCamera->SetAngleOfView(0.5f);
  g_pMainCamera->MoveTo(position, 0);
}

void AimEnvironmentCamera(const d3dx::Vector3& direction, const d3dx::Vector3& up) {
  if (!g_pMainCamera) return;
  g_pMainCamera->SetTarget(direction, 0);
  g_pMainCamera->SetUpVector(up, 0);
  g_pMainCamera->UpdateView();
}

void EndEnvironmentCamera() {
  // The copy runs in the opposite direction to the one in Begin. End without a Begin changes
  // nothing, and the saved copy is dropped even if the main camera is gone.
  if (g_pMainCamera && SavedMainCamera()) SavedMainCamera()->CopySettings(g_pMainCamera);
  SavedMainCamera().reset();
}

// The interpreter's own frame step.
void RunInterpreterFrame() {
  if (g_pSceneAssembleror) g_pSceneAssembleror->RenderAndUpdate();
}

}  // namespace

EngineSubsystemHooks DefaultEngineSubsystemHooks() {
  EngineSubsystemHooks hooks;
  hooks.SeedEngineRandom = SeedRandom;
  hooks.CreateArchiveManager = CreateArchives;
  hooks.DestroyArchiveManager = DestroyArchives;
  hooks.CreateCameras = CreateCameras;
  hooks.DeleteLightCamera = DeleteLightCamera;
  hooks.DeleteMainCamera = DeleteMainCamera;
  hooks.DeleteBackgroundCamera = DeleteBackgroundCamera;
  hooks.UpdateSceneCameras = UpdateSceneCameras;
  hooks.UpdateMainCamera = UpdateMainCamera;
  hooks.PrepareLightCamera = PrepareLightCamera;
  hooks.BeginEnvironmentCamera = BeginEnvironmentCamera;
  hooks.AimEnvironmentCamera = AimEnvironmentCamera;
  hooks.EndEnvironmentCamera = EndEnvironmentCamera;
  hooks.CreateServerLevelController = CreateServerLevelControler;
  hooks.CreateClientLevelController = CreateClientLevelControler;
  hooks.UpdateLevelController = UpdateLevelControler;
  hooks.RenderLevelController = RenderLevelControler;
  hooks.RenderLevelController2D = RenderLevelControler2D;
  hooks.RunInterpreterFrame = RunInterpreterFrame;
  // Runs after the assignments above, so an entry it also sets wins over theirs. Entries that are
  // not set stay null, and callers must test for that.
  InstallEngineResourceHooks(hooks);
  return hooks;
}

// Filled while the program's globals are initialised, in no fixed order between source files, so
// the constructor of another global must not count on it.
EngineSubsystemHooks g_EngineSubsystemHooks = DefaultEngineSubsystemHooks();
