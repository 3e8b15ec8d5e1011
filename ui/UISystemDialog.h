#pragma once
#include <cstdint>
#include <string>

#include "ui/PanelInputHold.h"
#include "ui/UIOwner.h"

// The engine's one message box: a framed window titled "Information" with a
// message in English and Japanese. While open it is on the modal stack; when
// its OK flag is set, button 0 or Enter closes it, otherwise only the code
// that opened it does. Closed (dead) until shown.
class CUISystemDialog : public CUIOwner {
 public:
  static constexpr int32_t kWidth = 384;
  static constexpr int32_t kHeight = 128;

  CUISystemDialog();
  ~CUISystemDialog() override;

  // Stores the texts and the flag, then opens the dialog.
  void Show(const char* english, const char* japanese, uint8_t ok);
  // Centred on the screen, the owner's open, onto the modal stack. The
  // normal-axis count is not touched.
  void Open() override;
  // Dead, off the modal stack, both texts emptied. Closing a closed dialog
  // changes nothing.
  virtual void Close();
  void Kill() override { Close(); }
  // The size, every frame; nothing else.
  void OnUpdate() override;
  void Draw2D() override;
  void OnInput(CInputController* input) override;

  std::string m_JapaneseText;
  std::string m_EnglishText;
  uint8_t m_OK = 1;  // 1 while the player may dismiss it

 private:
  CPanelInputHold m_Hold{CPanelInputHold::kModal};
};

// The one instance, created and deleted by the engine object.
extern CUISystemDialog* g_pUISystemDialog;
