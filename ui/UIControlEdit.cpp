/*
 * A one-line text field that works on single bytes: OnInput turns keys into caret moves, deletions
 * or an inserted character, and Draw2D shows the text with a blinking caret. OnUpdate sets the
 * repeat phase that OnInput reads, so a held key acts on every second update. ClampCaret runs
 * before the text is changed at the caret, because insert and erase need a position inside the
 * text.
 */
#include "ui/UIControlEdit.h"

#include "platform/input/KeyCodes.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"
#include "render/SpriteRequest.h"
#include "ui/PanelSounds.h"
#include "ui/InputController.h"
#include "ui/PanelDrawing.h"

using namespace platform::input;

namespace {

// The letter keys in the order of the alphabet.
constexpr int32_t kLetterKeys[26] = {kKeyA, kKeyB, kKeyC, kKeyD, kKeyE, kKeyF, kKeyG, kKeyH, kKeyI,
                                     kKeyJ, kKeyK, kKeyL, kKeyM, kKeyN, kKeyO, kKeyP, kKeyQ, kKeyR,
                                     kKeyS, kKeyT, kKeyU, kKeyV, kKeyW, kKeyX, kKeyY, kKeyZ};
// The digits 0..9: the main row key, then the numeric pad key.
constexpr int32_t kDigitKeys[10][2] = {{kKey0, kKeyPad0}, {kKey1, kKeyPad1}, {kKey2, kKeyPad2}, {kKey3, kKeyPad3},
                                       {kKey4, kKeyPad4}, {kKey5, kKeyPad5}, {kKey6, kKeyPad6}, {kKey7, kKeyPad7},
                                       {kKey8, kKeyPad8}, {kKey9, kKeyPad9}};

}  // namespace

CUIControlEdit::CUIControlEdit() = default;
CUIControlEdit::~CUIControlEdit() = default;

void CUIControlEdit::Clear() {
  m_Text.clear();
  m_Caret = 0;
}

void CUIControlEdit::SetText(const std::string& text) {
  // The caret keeps its place unless the new text is shorter than that.
  m_Text = text.substr(0, kMaxLength);
  ClampCaret();
}

void CUIControlEdit::ClampCaret() {
  if (m_Text.empty()) {
    m_Caret = 0;
    return;
  }
  if (m_Caret < 0) m_Caret = 0;
  const int32_t length = static_cast<int32_t>(m_Text.size());
  if (m_Caret > length) m_Caret = length;
}

void CUIControlEdit::Insert(char c) {
  // At full length the key is still used up by OnInput, but without text or sound.
  if (m_Text.size() >= kMaxLength) return;
  ClampCaret();
  m_Text.insert(m_Text.begin() + m_Caret, c);
  ++m_Caret;
  ClampCaret();
  PlayPanelSound("menu_move");
}

void CUIControlEdit::OnUpdate() {
  CObject::OnUpdate();
  m_RepeatPhase = (m_Age % 2 == 0) ? 1 : 0;
}

// Handles at most one key per call, and the earlier test wins: with A and B pushed together only
// the A is inserted.
void CUIControlEdit::OnInput(CInputController* input) {
  if (!input) return;
  auto typed = [&](int32_t key) { return input->IsKeyPushed(key) || (input->IsKeyHeld(key) && m_RepeatPhase == 1); };

  if (typed(kKeyRight)) {
    ++m_Caret;
    ClampCaret();
    // Shows the caret right after a move, even if the blink had just hidden it.
    m_CaretVisible = 1;
    return;
  }
  if (typed(kKeyLeft)) {
    --m_Caret;
    ClampCaret();
    m_CaretVisible = 1;
    return;
  }
  if (typed(kKeyDelete)) {
    ClampCaret();
    // With the caret at the end there is nothing to delete, and erasing at end() would be
    // undefined.
    if (m_Caret < static_cast<int32_t>(m_Text.size())) m_Text.erase(m_Text.begin() + m_Caret);
    return;
  }
  if (typed(kKeyBackspace)) {
    ClampCaret();
    if (m_Caret > 0) {
      m_Text.erase(m_Text.begin() + (m_Caret - 1));
      --m_Caret;
      ClampCaret();
    }
    return;
  }
  for (int i = 0; i < 26; ++i) {
    if (!typed(kLetterKeys[i])) continue;
    // Only the left Shift gives capitals.
    const char base = input->IsKeyDown(kKeyLeftShift) ? 'A' : 'a';
    Insert(static_cast<char>(base + i));
    return;
  }
  for (int d = 0; d < 10; ++d) {
    if (!typed(kDigitKeys[d][0]) && !typed(kDigitKeys[d][1])) continue;
    Insert(static_cast<char>('0' + d));
    return;
  }
}

void CUIControlEdit::Draw2D() {
  CBitmapControler* renderer = g_pBitmapControler;
  if (!renderer) return;
  const int32_t x = ScreenX(), y = ScreenY();
  const int32_t w = Width(), h = Height();
  SetPanelRenderState(0);
  renderer->FillRect(x, y, w, h, 0.75f, 1.0f, 1.0f, 1.0f);
  const float edge = m_Focused ? 0.0f : 0.8f;
  renderer->DrawRectangleOutline2D(x, y, w, h, 0.0f, 1.0f, edge, edge, edge, 0);
  const std::string shown = m_Password ? std::string(m_Text.size(), '*') : m_Text;
  renderer->DrawString(x + 3, y + 4, shown.c_str(), 1.0f, 1.0f, 1.0f, 1.0f, 0, 0);

  const int32_t rate = g_pRenderContext ? g_pRenderContext->m_FrameRate : 60;
  // Half a second in frames: a rate of 60 flips the caret every 30 ages. A rate of 1 gives a
  // period of 0, which the test below keeps out of the modulo.
  const int32_t period = static_cast<int32_t>(static_cast<float>(rate) * 0.5f);
  if (period > 0 && m_Age % period == 0) m_CaretVisible = m_CaretVisible ? 0 : 1;
  if (m_Focused && m_CaretVisible) {
    TextRequest caret;
    // Counts on characters 10 pixels wide: caret 3 is drawn at x + 33.
    caret.x = x + 3 + 10 * m_Caret;
    caret.y = y + 3;
    caret.text = "_";
    renderer->DrawAsciiText(&caret);
  }
}
