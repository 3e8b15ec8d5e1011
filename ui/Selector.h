#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Position.h"
#include "platform/gfx/device.h"
#include "ui/PanelInputHold.h"

class CSound;
class CTexture;

// One entry of the command menu: the caption shown, a badge in a second
// column ("S" is drawn yellow), and what selecting it does: start the named
// script as the level script, or run the command text.
class CSelectorElement : public CObject {
 public:
  CSelectorElement();
  ~CSelectorElement() override;

  std::string m_Caption;
  std::string m_Badge;
  std::string m_ScriptName;
  std::string m_CommandText;
};

// The command menu: a small framed list whose entries start a script or run
// command text. The engine's one instance is a permanent input listener
// filled and shown by the "Selector" commands; the status window owns one
// more for its rows. The list is drawn as text into the menu's own 512 x 512
// texture. Its Revive opens and its Kill closes it; while open it holds one
// share of the normal-axis count, so the arrow keys drive it.
class CSelector : public CObject {
 public:
  static constexpr int32_t kTextureSize = 512;
  static constexpr int32_t kTextSize = 18;

  CSelector();
  ~CSelector() override;

  // The object's reset, then closed; size 256 x 96, cursor 0, the frame
  // drawn, adds render at once again, the four sounds looked up anew.
  void Reset() override;
  // Opens the menu; inside the reset only the life state is revived.
  void Revive() override;
  // A menu built anew (after a reset or a clear) opens with its cursor on
  // the entry last chosen in this level, when it has one of that caption:
  // a game that goes back to the title finds the title's menu where it was
  // left.
  void Kill() override { Close(); }
  virtual void Open();
  // Dead and the normal-axis share given back; closing a closed menu
  // changes nothing.
  virtual void Close();
  void Draw2D() override;
  void OnInput(CInputController* input) override;
  // Draws the captions and badges into the texture.
  virtual void RenderText();

  void AddCommandItem(const char* caption, const char* commandText);
  void AddScriptItem(const char* caption, const char* scriptName);
  // Every element deleted; the texture keeps its old text until the next
  // render.
  void Clear();

  int32_t ElementCount() const { return static_cast<int32_t>(m_Elements.size()); }
  const CSelectorElement* Element(int32_t index) const;
  bool IsOpen() const { return m_State == OBJECT_ALIVE; }
  CTexture* Texture() const { return m_pTexture.get(); }

  int32_t m_Cursor = 0;
  CSound* m_pMoveSound = nullptr;
  CSound* m_pEnterSound = nullptr;
  CSound* m_pCancelSound = nullptr;
  CSound* m_pOpenSound = nullptr;
  std::vector<std::unique_ptr<CSelectorElement>> m_Elements;
  uint8_t m_DrawFrame = 1;
  uint8_t m_DeferRender = 0;  // while set, adding an element does not render
  CPosition2D m_Rect;         // where the menu draws, in virtual screen pixels
  // The caption last chosen, by level name; kept across resets.
  std::map<std::string, std::string> m_Chosen;

 private:
  void Append(std::unique_ptr<CSelectorElement> element);
  void Select();
  void MoveCursor(int32_t step);

  std::unique_ptr<CTexture> m_pTexture;
  // Where the last RenderText wrote texels (see CTexture::TextBounds).
  gfx::Rect m_TextCover{};
  bool m_TextCoverKnown = false;
  CPanelInputHold m_Hold{CPanelInputHold::kNormalAxis};
  bool m_Resetting = false;
  bool m_Rebuilt = true;  // reset or cleared since it last opened
};

// The one instance, created and deleted by the engine object.
extern CSelector* g_pSelector;
