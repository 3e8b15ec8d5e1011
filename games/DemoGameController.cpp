/*
 * Frames the scene with two bars and turns fresh button presses into calls of the level script.
 * Nothing is kept between frames here: a press is found by comparing the input controller's
 * current and previous states.
 */
#include "games/DemoGameController.h"

#include "core/FrameSettings.h"
#include "core/LevelControler.h"
#include "core/ScreenMetrics.h"
#include "core/Script.h"
#include "render/BitmapControler.h"
#include "render/OverlayStates.h"
#include "ui/InputController.h"

CDemoGameController* g_pDemoGameController = nullptr;

CDemoGameController::CDemoGameController() { m_Name = "DemoGC::"; }
CDemoGameController::~CDemoGameController() = default;

void CDemoGameController::Draw2D() {
  CBitmapControler* bc = g_pBitmapControler;
  if (!bc) return;
  SetOverlayFillStates();
  bc->SetTexture(nullptr, 1, 1);
  const int32_t width = g_ScreenMetrics.virtualWidth;
  const int32_t height = g_ScreenMetrics.virtualHeight;
  // The first of the four colour values is alpha, so 1, 0, 0, 0 is opaque black.
  bc->FillRect(0, 0, width, kBarHeight, 1.0f, 0.0f, 0.0f, 0.0f);
  bc->FillRect(0, height - kBarHeight, width, kBarHeight, 1.0f, 0.0f, 0.0f, 0.0f);
}

void CDemoGameController::OnInput(CInputController* input) {
  if (!input) return;
  // The comparison includes the limit, so at 60 frames a second the first age that lets a press
  // through is 61.
  if (m_Age <= FrameSettings::kFrameRate) return;
  const CInputState& now = input->GetState(0);
  const CInputState& before = input->GetPrevState(0);
  for (int32_t i = 0; i < CInputState::kButtonCount; ++i) {
    if (!now.m_Buttons[i] || before.m_Buttons[i]) continue;
    // Looked up for each press: the text of one press may change the level,
    // and the old level script is gone with it.
    CScript* script = g_pLevelControler ? g_pLevelControler->m_pLevelScript : nullptr;
    if (script) script->CallFunction("OnButtonPressed", i);
  }
}
