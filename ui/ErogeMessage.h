#pragma once
#include <cstdint>
#include <memory>

#include "core/Object.h"

class CMesh;
class CSceneAssembleror;
class CSimpleMesh;
class CTexture;

// One line of the message window: how many pixels of it are shown and how
// wide the text drawn into the window's text texture is.
struct TextLineRecord {
  int32_t m_RevealWidth = 0;
  int32_t m_TextWidth = 0;
};

// The command-driven message window ("Static.Eroge" rows): texts are drawn
// once, line by line, into a 1024 x 1024 text texture and revealed from the
// left at a fixed number of pixels a frame. Type 0 is a box at the bottom of
// the screen showing lines 0 to 2; type 1 covers the screen and marks the
// end of a revealed text with a small spinning cursor model. Hidden (dead)
// until shown. A permanent input listener that does nothing with the input;
// drawn and updated in the overlay.
class CErogeMessage : public CObject {
 public:
  static constexpr int kLineCount = 64;
  static constexpr int kLinePitch = 45;  // texture rows per line
  static constexpr int kTextureSize = 1024;

  CErogeMessage();
  ~CErogeMessage() override;

  // The reveal of one frame (see ErogeMessage.cpp); the state afterwards.
  int32_t Update() override;
  // Shown: alive without a time limit, age -1, the two frame textures
  // loaded again.
  void Revive() override;
  // Hidden, and every line emptied.
  void Kill() override;
  void Draw() override;

  // Draws the text, pieces split at the two characters "\n", into a fresh
  // text texture from the write line on; the previous text texture is
  // freed. Never writes past the last line record.
  void WriteText(const char* text);
  // The next text starts on a new line. At the last record nothing moves.
  void NewLine();
  // Typing and writing start again on line 0; every line emptied.
  void Clear();
  // 0 a box at the bottom, 1 full screen; the position and size become the
  // type's defaults.
  void SetType(int32_t type);
  // x = -1: the type's default position; width = -1: 992 x 736.
  void SetPosition(int32_t x, int32_t y, int32_t width, int32_t height);

  CTexture* m_pFrameTexture = nullptr;  // "erogeframe", the resource manager's
  CTexture* m_pBackTexture = nullptr;   // "erogeframeback", the resource manager's
  CMesh* m_pCursorMesh = nullptr;       // "erogecursor", the resource manager's
  TextLineRecord m_Lines[kLineCount];
  int32_t m_WriteLine = 0;
  int32_t m_TypingLine = 0;
  std::unique_ptr<CTexture> m_pTextTexture;  // the last text written
  int32_t m_Type = 0;
  int32_t m_FullScreenX = 0;
  int32_t m_FullScreenY = 0;
  std::unique_ptr<CSimpleMesh> m_pCursorModel;
  std::unique_ptr<CSceneAssembleror> m_pAssembleror;  // nothing runs on it
  // Pixels revealed per frame (below 1: a whole line at once).
  int32_t m_MessageSpeed = 8;
  int32_t m_Width = 992;
  int32_t m_Height = 736;
  uint8_t m_Waiting = 0;  // the typing line is a wholly revealed, non-empty line

 private:
  void ClearLines();
  // Looks up the frame textures and the cursor mesh still missing.
  void FindResources();
  void DrawCursor();
};

// The one instance, created and deleted by the engine object.
extern CErogeMessage* g_pErogeMessage;
