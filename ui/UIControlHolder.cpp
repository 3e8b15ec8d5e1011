/*
 * Routes keyboard input to the one focused control of a list and moves that focus by Tab, by a
 * point or by index. The focus is recorded twice, as an index here and as a flag in each control,
 * so OnInput, FocusAt and UpdateFocus move it through SetFocus, which rewrites both.
 */
#include "ui/UIControlHolder.h"

#include "platform/input/KeyCodes.h"
#include "ui/PanelSounds.h"
#include "ui/InputController.h"
#include "ui/UIControl.h"

using namespace platform::input;

CUIControlHolder::CUIControlHolder() = default;
CUIControlHolder::~CUIControlHolder() = default;

CUIControl* CUIControlHolder::Focused() const {
  if (m_FocusedIndex < 0 || m_FocusedIndex >= static_cast<int32_t>(m_Controls.size())) return nullptr;
  return m_Controls[static_cast<size_t>(m_FocusedIndex)];
}

void CUIControlHolder::SetFocus(int32_t index) {
  m_FocusedIndex = index;
  for (size_t i = 0; i < m_Controls.size(); ++i) {
    if (m_Controls[i]) m_Controls[i]->m_Focused = static_cast<int32_t>(i) == index ? 1 : 0;
  }
}

void CUIControlHolder::OnInput(CInputController* input) {
  if (!input) return;
  if (CUIControl* focused = Focused()) focused->OnInput(input);
  if (!input->IsKeyPushed(kKeyTab)) return;
  const bool back = input->IsKeyDown(kKeyLeftShift) || input->IsKeyDown(kKeyRightShift);
  // With three controls, Tab on index 2 gives 3 and wraps to 0; Shift+Tab on 0 gives -1 and wraps
  // to 2.
  int32_t index = m_FocusedIndex + (back ? -1 : 1);
  const int32_t count = static_cast<int32_t>(m_Controls.size());
  if (count == 0) {
    m_FocusedIndex = -1;
    return;
  }
  if (index >= count) index = 0;
  if (index < 0) index = count - 1;
  SetFocus(index);
  PlayPanelSound("menu_move");
}

void CUIControlHolder::FocusAt(int32_t x, int32_t y) {
  for (size_t i = 0; i < m_Controls.size(); ++i) {
    const CUIControl* c = m_Controls[i];
    if (!c) continue;
    const int32_t left = c->ScreenX(), top = c->ScreenY();
    if (x >= left && x <= left + c->Width() && y >= top && y <= top + c->Height()) {
      SetFocus(static_cast<int32_t>(i));
      PlayPanelSound("menu_move");
      return;
    }
  }
}

void CUIControlHolder::UpdateFocus() {
  const int32_t count = static_cast<int32_t>(m_Controls.size());
  if (count == 0) {
    m_FocusedIndex = -1;
    return;
  }
  int32_t index = m_FocusedIndex;
  if (index >= count) index = 0;
  // A new holder starts at -1, so the first control added (count 1) takes the focus at 0, and
  // later additions leave it there.
  if (index < 0) index = count - 1;
  SetFocus(index);
  PlayPanelSound("menu_move");
}
