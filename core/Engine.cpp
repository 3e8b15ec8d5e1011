#include "core/Engine.h"

#include "core/FPSCounter.h"
#include "core/SceneAssembleror.h"
#include "render/BitmapControler.h"
#include "sound/AudioControler.h"
#include "ui/InputController.h"

CEngine* g_pEngine = nullptr;
uint32_t g_FrameCounter = 0;
std::string g_WindowTitle;
std::string g_UserName = "Kelvo";
CFPSCounter* g_pFPSCounter = nullptr;

CEngine::CEngine() { g_pEngine = this; }

CEngine::~CEngine() {
  Shutdown();
  if (g_pEngine == this) g_pEngine = nullptr;
}

void CEngine::Initialize() {
  if (!g_pSceneAssembleror) g_pSceneAssembleror = new CSceneAssembleror();
}

void CEngine::CreateSubsystems() {
  if (!g_pBitmapControler) g_pBitmapControler = new CBitmapControler();
  if (!g_pInputController) g_pInputController = new CInputController();
  if (!g_pAudioControler) g_pAudioControler = new CAudioControler();
}

void CEngine::CreateObjects() {
  if (!g_pFPSCounter) g_pFPSCounter = new CFPSCounter();
}

bool CEngine::Frame() {
  ++g_FrameCounter;
  if (!g_pBitmapControler) return true;
  g_pBitmapControler->BeginScene();
  g_pBitmapControler->End3DScene();
  g_pBitmapControler->EndScene();
  return g_pBitmapControler->Present();
}

void CEngine::ProcessInput() {
  if (g_pInputController) g_pInputController->Update();
}

void CEngine::Shutdown() {
  if (m_ShutDown) return;
  m_ShutDown = true;
  delete g_pInputController;
  g_pInputController = nullptr;
  delete g_pFPSCounter;
  g_pFPSCounter = nullptr;
  delete g_pAudioControler;
  g_pAudioControler = nullptr;
  delete g_pSceneAssembleror;
  g_pSceneAssembleror = nullptr;
  delete g_pBitmapControler;
  g_pBitmapControler = nullptr;
}

void CreateLevelObjects() {}
void PlaceStartupWindows() {}
