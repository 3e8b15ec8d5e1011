#pragma once
#include <cstdint>
#include <string>

#include "core/GameController.h"
#include "games/EroGameMessageFrame.h"
#include "render/SimpleMesh.h"
#include "ui/PanelInputHold.h"

class CInputController;
class CScenario;

// The message game: plays a scenario (kind 16) line by line, types each
// "Output" message into its frame and waits for a fresh press of logical
// button 0 once the message is typed before it runs the next lines. It holds
// a character model and, with camera control on, fixes the main camera.
// The engine's instance is selected with "GC.Setup, Eroge" and loads with
// "EroGC.Load".
//
// Another game can embed one as a player of its own pages:
//   CEroGameController player;          // construct
//   player.m_CameraControl = 0;         // leave the camera alone
//   player.m_CloseAtEnd = 1;            // end after the last page
//   player.Reset();                     // the model and an empty frame
//   player.LoadScenario("manual");      // rewind and run to the first "Output"
//   player.Open();                      // revive; it alone takes the input
// then each frame Update() and Render2D() it. With close at end, the press
// after the last page kills it (IsDead()) and takes it off the input
// controller's modal stack (pushed by Open or by the caller's PushModal);
// it stays dead until opened again.
class CEroGameController : public CGameController {
 public:
  CEroGameController();
  ~CEroGameController() override;

  void OnUpdate() override;
  void Reset() override;
  void Draw2D() override;
  // The message frame as Draw2D draws it.
  void WarmUpDraws() override;
  void OnInput(CInputController* input) override;
  // The model is updated but drawn in no pass.
  void Draw() override {}
  void DrawDepthEdge() override {}

  // Revives the controller and puts it on the input controller's modal
  // stack, once however often it is called while open.
  void Open();
  // Finds the scenario (kind 16) and runs it from its first line to its
  // first "Output". A name that is no scenario leaves none.
  void LoadScenario(const char* name);
  // Runs lines until one stops the run (an "Output"): true then, false when
  // the scenario has run out (or there is none).
  bool RunLines();
  // One line of the scenario language; true only for "Output".
  bool ExecuteLine(const std::string& line);

  int32_t m_FullScreen = 0;                // 1 after "SetScreenMode,Full"
  CScenario* m_pScenario = nullptr;        // the resource manager's
  CSimpleMesh m_CharacterModels[2];        // only the first is used
  uint8_t m_CameraControl = 1;             // sets the main camera every frame
  uint8_t m_CloseAtEnd = 0;                // ends itself after the last page
  CEroGameMessageFrame m_MessageFrame;
  CPanelInputHold m_ModalHold{CPanelInputHold::kModal};
};
