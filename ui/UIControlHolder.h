#pragma once
#include <cstdint>
#include <vector>

class CInputController;
class CUIControl;

// A panel's controls in focus order and which of them has the keyboard
// focus. Tab moves the focus on, Shift+Tab back, both wrapping; FocusAt
// gives it to the control under a point. The panel owns the controls.
class CUIControlHolder {
 public:
  CUIControlHolder();
  virtual ~CUIControlHolder();

  // The focused control gets the input first; then Tab moves the focus.
  virtual void OnInput(CInputController* input);
  // The first control whose rectangle holds the point, edges included,
  // takes the focus (with "menu_move", also when it had it). Outside every
  // control the focus stays.
  void FocusAt(int32_t x, int32_t y);
  // The index becomes the focused one and every flag follows; an index
  // outside the list focuses none.
  void SetFocus(int32_t index);
  // Brings the focus index back into the list (an empty list: -1; at or
  // past the end: 0; negative: the last), focuses that control and plays
  // "menu_move". Panels call it after adding each control.
  void UpdateFocus();

  void Add(CUIControl* control) { m_Controls.push_back(control); }
  CUIControl* Focused() const;

  int32_t m_FocusedIndex = -1;
  std::vector<CUIControl*> m_Controls;  // not owned
};
