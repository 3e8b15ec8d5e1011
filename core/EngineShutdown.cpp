// The engine's level reset and shut-down.
#include "core/Engine.h"
#include "core/ConsoleMetaCommands.h"
#include "core/EngineSubsystemHooks.h"
#include "core/FPSCounter.h"
#include "core/Form.h"
#include "core/GameController.h"
#include "core/NewSingleton.h"
#include "core/SceneAssembleror.h"
#include "core/ScreenScaler.h"
#include "games/DemoGameController.h"
#include "games/DungeonGameController.h"
#include "games/EroGameController.h"
#include "games/FPSGameController.h"
#include "games/MineSweeperGameController.h"
#include "games/PFShootingGameController.h"
#include "games/PhaseGameController.h"
#include "games/Player.h"
#include "games/RunGameController.h"
#include "games/ShootingGameController.h"
#include "games/TPSGameController.h"
#include "online/UILogin.h"
#include "render/BG.h"
#include "render/BGLoop.h"
#include "render/Balloon.h"
#include "render/BitmapControler.h"
#include "render/Bombs.h"
#include "render/Caption.h"
#include "render/CrashGlass.h"
#include "render/DamegeMarker.h"
#include "render/EMBMWater.h"
#include "render/Effector.h"
#include "render/Fader.h"
#include "render/Grid.h"
#include "render/HexaSkyBox.h"
#include "render/LensFlare.h"
#include "render/LineParticles.h"
#include "render/ParticleEffects.h"
#include "render/RectangleShadow.h"
#include "render/SimpleMeshes.h"
#include "render/SimpleTextTextures2D.h"
#include "render/SimpleTexts2D.h"
#include "render/SimpleTextures.h"
#include "render/SimpleTextures2D.h"
#include "render/SkyBox.h"
#include "render/TextureTextDebugger.h"
#include "render/TransitionController.h"
#include "render/TriangleParticles.h"
#include "render/WireBox.h"
#include "resources/TextTexture.h"
#include "sound/AudioControler.h"
#include "sound/SoundController.h"
#include "ui/ErogeMessage.h"
#include "ui/InputController.h"
#include "ui/MouseCursor.h"
#include "ui/ProgressBar.h"
#include "ui/Selector.h"
#include "ui/StatusWindow.h"
#include "ui/UISystemDialog.h"
#include "ui/WindowController.h"

namespace {

// Runs one entry of the hook table and skips a null one, so the steps of Shutdown keep their order
// when a subsystem has not set its hook or a test has cleared it.
void Call(void (*hook)()) {
  if (hook) hook();
}

}  // namespace

// Brings the engine back to a state between levels: drawing settings and background first, then
// the current game, then the players. This method itself deletes nothing and does not null the
// player slots.
void CEngine::ResetObjects() {
  m_ClearZ = 1;
  m_EnvironmentMapCameraPosition = d3dx::Vector3(0.0f, 0.0f, 0.0f);
  m_BGController.Reset();
  // The current game is killed and hears that it is no longer current.
  if (CGameController* current = m_pCurrentGameController) {
    // Kill must leave the controller usable, as OnLeaveCurrent is called on it straight after. The
    // local copy of the pointer keeps both calls on the same object even if one of them changes
    // m_pCurrentGameController.
    current->Kill();
    current->OnLeaveCurrent();
    m_pCurrentGameController = nullptr;
  }
  // Slots 0 to 14; slot 15 is left as it is.
  for (int i = 0; i < CPlayer::kSlotCount - 1; ++i)
    if (g_pPlayers[i]) g_pPlayers[i]->Kill();
}

// Takes the engine down in a fixed order. KelvoMain calls it after the main loop has returned and
// before the window is destroyed. EngineSubsystemHooks.h quotes some of the step numbers below
// (10, 34, 45, 47 and 49), so a step that is moved or inserted has to be renumbered there as well.
void CEngine::Shutdown() {
  if (m_ShutDown) return;
  // Set before the first deletion, so a second call, or one made from a destructor below, returns
  // at once instead of deleting twice.
  m_ShutDown = true;
  EngineSubsystemHooks& hooks = g_EngineSubsystemHooks;
  // The effects still running own nothing the engine needs: they go first,
  // while everything they were made with is still there.
  ClearTemporaryObjects();
  // Frees the objects that are still registered. The loop leaves their old addresses in the list,
  // and clear drops them before a later step can come across one.
  for (CObject* object : LiveObjectList) delete object;
  LiveObjectList.clear();
  DeleteSingleton(g_pUISystemDialog);          // 1
  DeleteSingleton(g_pUILogin);                 // 2
  DeleteSingleton(g_pParticleEffects);         // 3
  DeleteSingleton(g_pBalloon);                 // 4
  DeleteSingleton(g_pTextureTextDebugger);     // 5
  DeleteSingleton(g_pStatusWindow);            // 6
  DeleteSingleton(g_pRectangleShadow);         // 7
  DeleteSingleton(g_pTextTexture);             // 8
  DeleteSingleton(g_pProgressBar);             // 9
  // The loading queue goes well ahead of the resource manager (34), which therefore still exists
  // while the queue is taken down.
  Call(hooks.DeleteLoadingQueue);              // 10
  DeleteSingleton(g_pEMBMWater);               // 11
  DeleteSingleton(g_pBGLoop);                  // 12
  DeleteSingleton(g_pBG);                      // 13
  DeleteSingleton(g_pSimpleTextures);          // 14
  DeleteSingleton(g_pSimpleTextTextures2D);    // 15
  DeleteSingleton(m_pScreenScaler);            // 16
  DeleteSingleton(g_pSceneAssembleror);        // 17
  DeleteSingleton(g_pSelector);                // 18
  DeleteSingleton(m_pEroGameController);       // 19
  DeleteSingleton(g_pDemoGameController);      // 20
  DeleteSingleton(g_pPhaseGameController);     // 21
  DeleteSingleton(g_pMineSweeperGameController);  // 22
  DeleteSingleton(g_pPFShootingGameController);   // 23
  DeleteSingleton(g_pFPSGameController);       // 24
  DeleteSingleton(g_pTPSGameController);       // 25
  DeleteSingleton(g_pRunGameController);       // 26
  DeleteSingleton(g_pDungeonGameController);   // 27
  DeleteSingleton(g_pShootingGameController);  // 28
  DeleteSingleton(g_pWindowController);        // 29
  // Cleared together with the window controller (29). The console and the command socket outlive
  // this method, since KelvoMain closes them afterwards, so no pointer into a deleted subsystem
  // may stay in the console's table.
  g_ConsoleHooks.ShowWindowLayer = nullptr;
  g_ConsoleHooks.HideWindowLayer = nullptr;
  DeleteSingleton(g_pMouseCursor);             // 30
  DeleteSingleton(g_pLineParticles);           // 31
  DeleteSingleton(g_pInputController);         // 32
  // The loop object in KelvoMain was built on this counter, so Shutdown may run only once
  // CMainLoop::Run has returned.
  DeleteSingleton(g_pFPSCounter);              // 33
  // The renderer's own texture came from the resource lookup, which the
  // next step deletes; the renderer itself goes last (59).
  if (g_pBitmapControler) g_pBitmapControler->ReleaseDoubleBufferTexture();
  Call(hooks.DeleteResourceController);        // 34
  DeleteSingleton(g_pAudioControler);          // 35
  DeleteSingleton(g_pFader);                   // 36
  DeleteSingleton(g_pSkyBox);                  // 37
  DeleteSingleton(g_pHexaSkyBox);              // 38
  DeleteSingleton(g_pBombs);                   // 39
  DeleteSingleton(g_pTriangleParticles);       // 40
  DeleteSingleton(g_pLensFlare);               // 41
  DeleteSingleton(g_pSoundController);         // 42
  DeleteSingleton(g_pGrid);                    // 43
  DeleteSingleton(g_pWireBox);                 // 44
  // Cameras and actors alternate: light camera, actors (46), main camera (47), background actors
  // (48), background camera (49). Both groups of actors thus go while the camera deleted right
  // after them still exists.
  Call(hooks.DeleteLightCamera);               // 45
  DeleteSingleton(g_pActors);                  // 46
  Call(hooks.DeleteMainCamera);                // 47
  DeleteSingleton(g_pBGActors);                // 48
  Call(hooks.DeleteBackgroundCamera);          // 49
  DeleteSingleton(g_pEffector);                // 50
  DeleteSingleton(g_pDamegeMarker);            // 51
  DeleteSingleton(g_pCaption);                 // 52
  DeleteSingleton(g_pSimpleTexts2D);           // 53
  DeleteSingleton(g_pSimpleTextures2DFront);   // 54
  DeleteSingleton(g_pSimpleTextures2DBack);    // 55
  DeleteSingleton(g_pErogeMessage);            // 56
  g_ConsoleHooks.SetMessageSpeed = nullptr;
  DeleteSingleton(g_pCrashGlass);              // 57
  DeleteSingleton(g_pTransitionController);    // 58
  g_ConsoleHooks.SetPointLight = nullptr;
  // The renderer is the last numbered step, because the drawing objects deleted above may still
  // need it while their destructors run.
  DeleteSingleton(g_pBitmapControler);         // 59
  // The timer resolution has nothing to give back here.
  RestoreDesktopWindowPlacements();
  // The default hook reaches the registry through g_pEngine, so that global must still point to
  // the engine here.
  Call(hooks.DestroyArchiveManager);
  // COM has nothing to end here.
  // The level controllers, the skill and bar windows and the players live
  // until the end of the process.
}
