/*
 * Plays a scenario as a small script: LoadScenario rewinds it, and RunLines executes lines until
 * an "Output" fills the message frame. OnUpdate lets the frame type that text, and OnInput resumes
 * with the next line on a fresh press. The reading position is kept by the scenario object, so the
 * controller only has to rewind it to start over.
 */
#include "games/EroGameController.h"

#include <cstdlib>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/Engine.h"
#include "foundation/StringToken.h"
#include "render/Camera.h"
#include "resources/Mesh.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Scenario.h"
#include "ui/InputController.h"

CEroGameController::CEroGameController() : m_MessageFrame(this) {}

CEroGameController::~CEroGameController() { m_ModalHold.Release(); }

void CEroGameController::OnUpdate() {
  CObject::OnUpdate();
  m_MessageFrame.Update();
  m_CharacterModels[0].Update();
  if (!m_CameraControl || !g_pMainCamera) return;
  g_pMainCamera->SetAngleOfView(0.05f);
  g_pMainCamera->MoveTo(0.0f, 1.25f, -5.0f, 0);
  g_pMainCamera->SetTargetMode(TARGET_POINT);
  g_pMainCamera->SetTarget(0.0f, 0.0f, 10000.0f, 0);
}

void CEroGameController::Reset() {
  CGameController::Reset();
  m_MessageFrame.Clear();
  if (m_pScenario) m_pScenario->Rewind();
  CSimpleMesh& model = m_CharacterModels[0];
  CMesh* mesh = g_pResourceController ? dynamic_cast<CMesh*>(g_pResourceController->GetResource(RESOURCE_MESH, "kelvo5a"))
                                      : nullptr;
  model.m_pMesh = mesh;
  MotionRequest stand;
  stand.name = "stand";
  stand.loop = 1;
  stand.speed = 1.0;
  model.SetMotion(stand);
  model.MoveTo(-0.2f, 0.0f, 0.0f, 0);
  // Facing the camera: along (-x, -y, -1 - z) from where it stands.
  const d3dx::Vector3 at = model.m_Position;
  // The target is a direction, not a point: from (-0.2, 0, 0) it is (0.2, 0, -1).
  model.SetTarget(-at.x, -at.y, -1.0f - at.z, 0);
}

void CEroGameController::Draw2D() { m_MessageFrame.Render2D(); }

void CEroGameController::WarmUpDraws() { m_MessageFrame.Render2D(); }

void CEroGameController::OnInput(CInputController* input) {
  if (!input) return;
  // Down now and up in the previous state, so a held button turns one page only.
  const bool pressed = input->GetState(0).m_Buttons[0] != 0 && input->GetPrevState(0).m_Buttons[0] == 0;
  if (!pressed || !m_pScenario || !m_MessageFrame.IsTyped()) return;
  // RunLines must be tested first, because the call itself brings up the next page. Its false
  // means the scenario has run out, and only then does m_CloseAtEnd count.
  if (RunLines() || !m_CloseAtEnd) return;
  Kill();
  // An entry made by Open is given back through the hold; one pushed by the caller is removed
  // directly.
  if (m_ModalHold.OnModalStack()) {
    m_ModalHold.Release();
  } else {
    input->RemoveModal(this);
  }
}

void CEroGameController::Open() {
  Revive();
  m_ModalHold.Take(this);
}

void CEroGameController::LoadScenario(const char* name) {
  // A failed lookup or a resource of another type replaces the earlier scenario with null.
  m_pScenario = g_pResourceController && name
                    ? dynamic_cast<CScenario*>(g_pResourceController->GetResource(RESOURCE_SCENARIO, name))
                    : nullptr;
  if (!m_pScenario) return;
  m_pScenario->Rewind();
  RunLines();
}

bool CEroGameController::RunLines() {
  if (!m_pScenario) return false;
  std::string line;
  // Lines that return false run on within the same call, so a "SetPosition" ahead of an "Output"
  // has moved the frame before that page is typed.
  while (m_pScenario->GetNextLine(line)) {
    if (ExecuteLine(line)) return true;
  }
  return false;
}

bool CEroGameController::ExecuteLine(const std::string& line) {
  StdUtils::CStringToken fields;
  fields.Tokenize(line.c_str(), ",");
  const std::string command = fields.GetString(0);
  if (command == "Output") {
    m_MessageFrame.SetText(fields.GetString(1), fields.GetString(2));
    return true;
  }
  if (command == "Clear") {
    m_MessageFrame.Clear();
  } else if (command == "SetPosition") {
    // atoi drops fractions and gives 0 for text that is no number: "SetPosition,12.7,abc" moves
    // the frame to (12, 0).
    const float x = static_cast<float>(std::atoi(fields.GetString(1).c_str()));
    const float y = static_cast<float>(std::atoi(fields.GetString(2).c_str()));
    m_MessageFrame.MoveTo(x, y, 0.0f, 0);
  } else if (command == "SetScreenMode") {
    // Any word but "Full" selects window mode. SetText reads this flag to decide whether to clear
    // the page, so the mode has to be set before the "Output" it is meant for.
    m_FullScreen = fields.GetString(1) == "Full" ? 1 : 0;
  }
  // "SetCharacter" is known and does nothing, as does any other command.
  return false;
}

// ---------------------------------------------------------------------------
// "EroGC.Load", scenario: the engine's message game plays the scenario,
// whether or not it is the current game.

namespace {

void Load(const CommandStatement& s) {
  if (g_pEngine && g_pEngine->m_pEroGameController) g_pEngine->m_pEroGameController->LoadScenario(s.Text(1));
}

}  // namespace

void RegisterEroGameCommands(CCommandTable& table) { table.Group("EroGC").Add("Load", Load); }
