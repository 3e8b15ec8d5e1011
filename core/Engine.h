#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/EngineParameters.h"
#include "platform/d3dx/Math.h"
#include "render/BGController.h"

class CArchiveManager;
class CForm;
class CFPSCounter;
class CGameController;
class CObject;
class CEroGameController;
class ScreenScaler;
namespace platform::sound {
class Listener;
}

// A rectangle in the Windows layout: left, top, right, bottom.
struct EngineRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  friend bool operator==(const EngineRect&, const EngineRect&) = default;
};

// The one engine object. It owns every engine singleton: it creates them at
// start-up in a fixed order, runs each frame and the input step, resets the
// scene for a level change and deletes the singletons at shut-down in a
// fixed order. The singletons themselves are global pointers that every part
// of the engine reaches directly. It also holds the settings that several
// subsystems read.
class CInputController;

class CEngine {
 public:
  // The fields below with their defaults, then the level reset.
  CEngine();
  // Frees the engine's own members only; the singletons are Shutdown's.
  virtual ~CEngine();
  CEngine(const CEngine&) = delete;
  CEngine& operator=(const CEngine&) = delete;

  // Start-up, in the entry point's order: Initialize, (core.txt),
  // CreateSubsystems, (window, command files, devices), CreateLevelObjects,
  // CreateObjects, PlaceStartupWindows. Each runs once.
  // Seeds the random generator, creates the interpreter and the scaler.
  void Initialize();
  // The objects that need no device.
  void CreateSubsystems();
  // Every other singleton, then the primary resources are loaded.
  void CreateObjects();

  // One whole frame; returns the renderer's present result.
  bool Frame();
  // The input step that follows every frame.
  void ProcessInput();
  // The window's own keys, seen before any listener: Alt+Enter switches the
  // screen mode and its Enter goes no further.
  static void TakeWindowKeys(CInputController& input);
  // Parts of the frame.
  void UpdateFrame();
  void DrawScene();
  void DrawWorld();
  void DrawForeground();
  void RenderEnvironmentMap();
  void DrawOverlay();

  // Screen settings. Only the widths 640, 800 and 1024 are taken; any other
  // is logged and the last setting stays.
  void SetRenderResolution(int32_t width);
  void SetMaxRenderWidth(int32_t width);
  void SetWindowSize(int32_t width);

  // Program folder + "resource" (+ "\" + game or scene directory), with a
  // trailing backslash when asked.
  void GetResourceDirectoryPath(std::string& out, bool trailingBackslash) const;
  void GetGameDirectoryPath(std::string& out, bool trailingBackslash) const;
  void GetSceneDirectoryPath(std::string& out, bool trailingBackslash) const;

  // The level reset: flags, background controller, the current game
  // controller killed and none current, player slots 0 to 14 killed.
  void ResetObjects();
  // Deletes the singletons in their fixed order; runs once.
  void Shutdown();

  int32_t GetTextureWidthMax() const { return m_TextureWidthMax; }

  EngineRect m_VirtualRect{0, 0, 1024, 768};
  uint8_t m_ClearZ = 1;
  d3dx::Vector3 m_EnvironmentMapCameraPosition;
  int32_t m_FrameBufferWidthType = 0;
  int32_t m_SleepSetting = 0;
  // Not owned: every controller is a singleton of its own.
  CGameController* m_pCurrentGameController = nullptr;
  // The settings that commands set live in g_EngineParameters; these fields
  // are the engine's names for them, so both always hold the same values.
  std::string& m_SceneDirectory = g_EngineParameters.sceneDirectory;
  std::string& m_GameDirectory = g_EngineParameters.gameDirectory;
  int32_t m_TextureWidthMax = 1024;
  int32_t m_FrameBufferFormat = 22;    // X8R8G8B8
  int32_t m_DefaultTextureFormat = 21;  // A8R8G8B8
  CForm* m_pMainWindow = nullptr;
  ScreenScaler* m_pScreenScaler = nullptr;              // owned
  CEroGameController* m_pEroGameController = nullptr;  // owned
  RenderPermissions& m_RenderPermissions = g_RendererEngineSettings.permissions;
  RenderBufferSizes& m_RenderBufferSizes = g_RendererEngineSettings.sizes;
  // 1: text pairs in their first (Japanese) text unless right Ctrl is held.
  int32_t& m_Language = g_EngineParameters.language;
  uint8_t m_RightCtrl = 0;
  std::string& m_ServerHostName = g_EngineParameters.serverHostName;
  int32_t& m_ServerPort = g_EngineParameters.serverPort;
  std::string& m_ServerPath = g_EngineParameters.serverPath;
  RunningEffectParticleParameter& m_RunningEffectParticleParameter = g_EngineParameters.rayParameters;
  CBGController m_BGController;
  // The registry of open archives, from CreateSubsystems to the end of the
  // shut-down; the resource stream reads entries through it.
  CArchiveManager* m_pArchiveManager = nullptr;

 private:
  bool m_ShutDown = false;
};

// Start-up steps outside the engine object.
// The level controllers, the skill and bar windows and the sixteen players.
void CreateLevelObjects();
// The bar window activated, the mouse cursor at the centre of the render
// resolution.
void PlaceStartupWindows();
// One loading frame: the last picture with the progress bar over it.
void Draw_2();
// Deletes every temporary object, then the triangle particles' particles.
void ClearTemporaryObjects();
// The glare pass of every temporary object.
void RenderTemporaryObjectsGlare();
// One walk of an object list: dead objects are removed (the later ones move
// up) and deleted; the others are updated and drawn, in 2D or in the scene.
void WalkObjectList(std::vector<CObject*>& list, bool draw2D);
// The 3D listener follows the camera: position, orientation (front from the
// direction, top from the up vector) and zero velocity, each written as a
// deferred setting only when it differs from the listener's; one commit
// when anything was written. Returns whether it committed.
bool UpdateListenerFromCamera(platform::sound::Listener& listener, CObject& camera);

extern CEngine* g_pEngine;
// Raised by one for every frame and every loading frame.
extern uint32_t g_FrameCounter;
// Per-frame statistics, zeroed at the start of every frame: meshes drawn,
// meshes culled and two more.
extern int32_t g_FrameStatistics[4];
// The main window's title, set by commands before the window exists.
extern std::string g_WindowTitle;
// The user name ("Kelvo" until the console's "/system Name" changes it).
extern std::string g_UserName;
// Added per frame by the line particles.
extern d3dx::Vector3 g_ParticleGravity;
// Short-lived 3D effects and 2D live effects; each list owns its objects.
extern std::vector<CObject*> TemporaryObjectList;
extern std::vector<CObject*> LiveObjectList;
extern CFPSCounter* g_pFPSCounter;
