#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/PanelInputHold.h"
#include "ui/UIOwner.h"

// One entry of a menu panel.
struct CUISelectorItem {
  int32_t id = 0;
  std::string caption;  // drawn in the list
  std::string name;     // a second text of the caller's
  int32_t value1 = 0;
  int32_t value2 = 0;
};

// A vertical list menu in a framed window: up and down move the cursor
// (wrapping), button 0 selects and button 1 cancels. While open it is on the
// modal stack and holds one share of the normal-axis count, so the arrow
// keys drive it whatever the game has bound. Subclasses fill the items and
// act in OnSelect and OnCancel.
class CUISelector : public CUIOwner {
 public:
  static constexpr int32_t kWidth = 384;
  static constexpr int32_t kHeight = 256;

  CUISelector();
  ~CUISelector() override;

  // Opening: the size and the centred position, the owner's open, the
  // input held, the open sound played once and forgotten.
  void Open() override;
  // Closing: dead, the input given back. Closing a closed menu changes
  // nothing.
  virtual void Close();
  void Kill() override { Close(); }
  // A menu made to wait (Delay) takes the input as Open does once its wait
  // ends, so a key held at that moment counts only when pressed anew.
  void OnUpdate() override;
  void Draw2D() override;
  void OnInput(CInputController* input) override;

  virtual void ClearItems();
  virtual void AddItem(const char* name, const char* caption, int32_t id, int32_t value1, int32_t value2);
  // Called after button 1 is pushed.
  virtual void OnCancel() {}
  // Called after button 0 is pushed, only while the cursor is on an item.
  virtual void OnSelect() {}

  int32_t ItemCount() const { return static_cast<int32_t>(m_Items.size()); }
  // The item at the cursor, or null.
  const CUISelectorItem* CurrentItem() const;

  std::string m_OpenSound;  // played at the next open, then emptied
  int32_t m_Cursor = 0;
  std::vector<std::unique_ptr<CUISelectorItem>> m_Items;

 protected:
  CPanelInputHold m_Hold{CPanelInputHold::kModal | CPanelInputHold::kNormalAxis};
};
