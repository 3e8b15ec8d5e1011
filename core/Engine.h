#pragma once
#include <cstdint>
#include <string>

class CForm;
class CFPSCounter;
class CGameController;

// The one engine object: creates every singleton at start-up in a fixed
// order, runs each frame and the input step, and deletes the singletons at
// shut-down in a fixed order.
class CEngine {
 public:
  CEngine();
  virtual ~CEngine();

  void Initialize();
  void CreateSubsystems();
  void CreateObjects();
  // One frame: update, draw and present. Returns the renderer's present result.
  bool Frame();
  void ProcessInput();
  void Shutdown();

  int32_t m_SleepSetting = 0;
  CForm* m_pMainWindow = nullptr;
  // The current game controller (null: none); every controller is a
  // singleton of its own, so this is not owned.
  CGameController* m_pCurrentGameController = nullptr;

 private:
  bool m_ShutDown = false;
};

// Start-up steps outside the engine object.
void CreateLevelObjects();
void PlaceStartupWindows();

extern CEngine* g_pEngine;
// Raised by one for every frame and every loading frame.
extern uint32_t g_FrameCounter;
// The main window's title, set by commands before the window exists.
extern std::string g_WindowTitle;
// The user name ("Kelvo" until the console's "/system Name" changes it).
extern std::string g_UserName;
extern CFPSCounter* g_pFPSCounter;
