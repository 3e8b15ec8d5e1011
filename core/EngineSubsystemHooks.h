#pragma once
#include <cstdint>

#include "platform/d3dx/Math.h"

class CPlayer;

// The operations of other subsystems that the engine object creates, runs
// and deletes: the archive registry, the random generator, the direction
// constants, the loading-job queue, the resource manager, the three cameras,
// the level controllers and the command interpreter's frame step. The
// engine's own defaults (DefaultEngineSubsystemHooks) drive what exists
// already: the random generator, the archive registry and the cameras; the
// others are set by their owners when they land. A null hook does nothing;
// a null query answers false. Tests replace hooks to see the order of
// calls.
struct EngineSubsystemHooks {
  // EngineRandom seeded with the current time.
  void (*SeedEngineRandom)(uint32_t seed) = nullptr;
  // The archive registry (CArchiveManager), which opens the archive at the
  // path at once; its result is ignored. Destroyed at shut-down after the
  // renderer, closing every archive.
  void (*CreateArchiveManager)(const char* homeArchivePath) = nullptr;
  void (*DestroyArchiveManager)() = nullptr;
  // InitDirectionConstants: the global zero, up, down and forward vectors.
  void (*InitDirectionConstants)() = nullptr;

  // The loading-job queue (CThreadElementQueue): creation, the per-frame
  // poll of its front job, deletion (shut-down step 10).
  void (*CreateLoadingQueue)() = nullptr;
  void (*PollLoadingQueue)() = nullptr;
  void (*DeleteLoadingQueue)() = nullptr;
  // The resource manager (CResourceController): creation registers the
  // primary resources without loading them; the load reads every primary
  // resource with a loading frame (Draw_2) before each file and calls
  // "OnLoad" of the script "autoexec"; deletion is shut-down step 34.
  void (*CreateResourceController)() = nullptr;
  void (*LoadPrimaryResources)() = nullptr;
  // Begins the file half of the primary loads that need no device, on the
  // loading workers, before the devices are made (KelvoMain).
  void (*StartPrimaryFileLoads)() = nullptr;
  void (*DeleteResourceController)() = nullptr;
  // CPlayer::LoadParameter: copies the unit parameter record (kind 11).
  bool (*LoadPlayerParameter)(CPlayer* player, const char* recordName) = nullptr;

  // The cameras (CCamera, g_pMainCamera, g_pBackgroundCamera,
  // g_pLightCamera), created together and deleted at shut-down steps 47, 49
  // and 45.
  void (*CreateCameras)() = nullptr;
  void (*DeleteLightCamera)() = nullptr;
  void (*DeleteMainCamera)() = nullptr;
  void (*DeleteBackgroundCamera)() = nullptr;
  // The main and the background camera: CObject::RenderAndUpdate of each.
  void (*UpdateSceneCameras)() = nullptr;
  // CCamera::UpdateView of the main camera, which makes it the current
  // camera.
  void (*UpdateMainCamera)() = nullptr;
  // Shadow-map pass: the light camera copies the current camera's settings,
  // moves at once to the renderer's light position, takes the light's
  // target and is updated; its view matrix becomes the renderer's shadow
  // matrix (the light and the matrix through the renderer hooks).
  void (*PrepareLightCamera)() = nullptr;
  // Environment map: a local camera keeps a copy of the main camera's
  // settings, the main camera's field of view becomes 0.5 and it moves at
  // once to the position; Aim sets its target and up vector at once and
  // updates it; End gives the main camera its saved settings back.
  void (*BeginEnvironmentCamera)(const d3dx::Vector3& position) = nullptr;
  void (*AimEnvironmentCamera)(const d3dx::Vector3& direction, const d3dx::Vector3& up) = nullptr;
  void (*EndEnvironmentCamera)() = nullptr;

  // The level controllers: CLevelControlerKernel and CLevelControler,
  // created at start-up and never deleted; the client controller's update
  // (CLevelControlerKernel::Update), its CObject::Render and Render2D.
  void (*CreateServerLevelController)() = nullptr;
  void (*CreateClientLevelController)() = nullptr;
  void (*UpdateLevelController)() = nullptr;
  void (*RenderLevelController)() = nullptr;
  void (*RenderLevelController2D)() = nullptr;

  // The command interpreter's frame step: CObject::RenderAndUpdate of the
  // global CSceneAssembleror.
  void (*RunInterpreterFrame)() = nullptr;
};
extern EngineSubsystemHooks g_EngineSubsystemHooks;

// The hooks with the engine's own defaults; g_EngineSubsystemHooks starts
// with them.
EngineSubsystemHooks DefaultEngineSubsystemHooks();
