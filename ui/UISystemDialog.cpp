/*
 * Shows a message box in two languages that stays on the modal stack while it is up. Show stores
 * the texts and the flag, then Revive leads through the owner to Open, which centres the box and
 * takes the hold. Close releases the hold and empties the texts, so the next message has to come
 * in through Show. With the flag at 0 OnInput ignores the player, and the box stays until Close or
 * Kill is called.
 */
#include "ui/UISystemDialog.h"

#include "core/ScreenMetrics.h"
#include "platform/input/KeyCodes.h"
#include "render/BitmapControler.h"
#include "render/SpriteRequest.h"
#include "resources/TextPair.h"
#include "ui/InputController.h"
#include "ui/PanelDrawing.h"
#include "ui/PanelSounds.h"

CUISystemDialog* g_pUISystemDialog = nullptr;

namespace {

// "Information" (the Japanese text first, code page 932).
const TextPair kTitle{"\x8F\xEE\x95\xF1", "Information"};

}  // namespace

CUISystemDialog::CUISystemDialog() = default;
CUISystemDialog::~CUISystemDialog() = default;

void CUISystemDialog::Show(const char* english, const char* japanese, uint8_t ok) {
  // A null text is stored as empty, since a std::string must not be assigned from a null pointer.
  m_EnglishText = english ? english : "";
  m_JapaneseText = japanese ? japanese : "";
  m_OK = ok;
  Revive();
}

void CUISystemDialog::Open() {
  MoveTo(static_cast<float>((g_ScreenMetrics.virtualWidth - kWidth) / 2),
         static_cast<float>((g_ScreenMetrics.virtualHeight - kHeight) / 2), 0.0f, 0);
  CUIOwner::Open();
  m_Hold.Take(this);
}

void CUISystemDialog::Close() {
  m_State = OBJECT_DEAD;
  m_Hold.Release();
  m_JapaneseText.clear();
  m_EnglishText.clear();
}

void CUISystemDialog::OnUpdate() { RotateTo(static_cast<float>(kWidth), static_cast<float>(kHeight), 0.0f, 0); }

void CUISystemDialog::OnInput(CInputController* input) {
  if (!input || IsDead() || !m_OK) return;
  const bool button = input->GetState(0).m_Buttons[0] && !input->GetPrevState(0).m_Buttons[0];
  // Button 0 and Enter in one frame close the dialog once.
  if (button || input->IsKeyPushed(platform::input::kKeyReturn)) {
    Close();
    PlayPanelSound("menu_cancel");
  }
}

void CUISystemDialog::Draw2D() {
  CBitmapControler* renderer = g_pBitmapControler;
  if (!renderer) return;
  SetPanelRenderState(0);
  // The frame keeps only the address of this local pair, so the pair must live until
  // DrawWindowFrame returns.
  const TextPair body{m_JapaneseText, m_EnglishText};
  WindowFrameRequest frame;
  frame.x = static_cast<int32_t>(m_Position.x);
  frame.y = static_cast<int32_t>(m_Position.y);
  frame.width = static_cast<int32_t>(m_Rotation.x);
  frame.height = static_cast<int32_t>(m_Rotation.y);
  frame.alpha = 0.9f;
  frame.title = &kTitle;
  frame.body = &body;
  renderer->DrawWindowFrame(&frame);
}
