/*
 * Runs a list menu from opening to choice. Open places the window, revives it through the owner
 * and takes the input; OnInput then moves the cursor and calls the subclass's OnSelect or
 * OnCancel, whose base versions leave the menu open. Drawing and input both require the alive
 * state, so a waiting menu is neither shown nor driven until its wait ends.
 */
#include "ui/UISelector.h"

#include "core/ScreenMetrics.h"
#include "render/BitmapControler.h"
#include "render/SpriteRequest.h"
#include "resources/TextPair.h"
#include "ui/InputController.h"
#include "ui/PanelDrawing.h"
#include "ui/PanelSounds.h"

namespace {

// "Menu" and "Button0 - Select" (the first text of each pair is Japanese,
// code page 932).
const TextPair kTitle{"\x83\x81\x83j\x83\x85\x81[", "Menu"};
// The literal is split before the 0 because a hex escape takes in every hex digit that follows it.
const TextPair kHint{"\x83{\x83^\x83\x93" "0 - \x8C\x88\x92\xE8", "Button0 - Select"};

bool Pushed(const CInputController& input, int button) {
  return input.GetState(0).m_Buttons[button] && !input.GetPrevState(0).m_Buttons[button];
}

}  // namespace

CUISelector::CUISelector() = default;
CUISelector::~CUISelector() = default;

const CUISelectorItem* CUISelector::CurrentItem() const {
  if (m_Cursor < 0 || m_Cursor >= ItemCount()) return nullptr;
  return m_Items[static_cast<size_t>(m_Cursor)].get();
}

void CUISelector::ClearItems() { m_Items.clear(); }

void CUISelector::AddItem(const char* name, const char* caption, int32_t id, int32_t value1, int32_t value2) {
  // Each item is its own allocation, so a pointer from CurrentItem stays valid while the list
  // grows, until ClearItems.
  auto item = std::make_unique<CUISelectorItem>();
  item->id = id;
  item->caption = caption ? caption : "";
  item->name = name ? name : "";
  item->value1 = value1;
  item->value2 = value2;
  m_Items.push_back(std::move(item));
}

void CUISelector::Open() {
  // Size and position come before the owner's Open, which reads both for the appear effect.
  RotateTo(static_cast<float>(kWidth), static_cast<float>(kHeight), 0.0f, 0);
  MoveTo(static_cast<float>((g_ScreenMetrics.virtualWidth - kWidth) / 2),
         static_cast<float>((g_ScreenMetrics.virtualHeight - kHeight) / 2), 0.0f, 0);
  CUIOwner::Open();
  m_Hold.Take(this);
  if (!m_OpenSound.empty()) {
    PlayPanelSound(m_OpenSound.c_str());
    m_OpenSound.clear();
  }
}

void CUISelector::Close() {
  m_State = OBJECT_DEAD;
  m_Hold.Release();
}

void CUISelector::OnUpdate() {
  // The state is read before the base update, which may end the wait; only that change takes the
  // input.
  const bool waiting = m_State == OBJECT_DELAYED;
  CUIOwner::OnUpdate();
  if (waiting && m_State == OBJECT_ALIVE) m_Hold.Take(this);
}

void CUISelector::OnInput(CInputController* input) {
  if (!input || m_State != OBJECT_ALIVE) return;
  const CInputState& now = input->GetState(0);
  const CInputState& before = input->GetPrevState(0);
  bool moved = false;
  // The axis must have been at rest the frame before, so a held key moves the cursor one step.
  if (now.m_Y > 0 && before.m_Y == 0) {
    // Up from the first of three items gives 2; in an empty list it gives -1, for which
    // CurrentItem returns null.
    if (--m_Cursor < 0) m_Cursor = ItemCount() - 1;
    moved = true;
  } else if (now.m_Y < 0 && before.m_Y == 0) {
    ++m_Cursor;
    moved = true;
  }
  if (moved) {
    if (ItemCount() <= m_Cursor) m_Cursor = 0;
    PlayPanelSound("menu_move");
  }
  if (Pushed(*input, 0)) {
    PlayPanelSound("menu_enter");
    // An empty menu (cursor -1 or past the items) has nothing to select.
    if (CurrentItem()) OnSelect();
  }
  if (Pushed(*input, 1)) {
    PlayPanelSound("menu_cancel");
    OnCancel();
  }
}

void CUISelector::Draw2D() {
  CBitmapControler* renderer = g_pBitmapControler;
  if (!renderer || m_State != OBJECT_ALIVE) return;
  const int32_t x = static_cast<int32_t>(m_Position.x), y = static_cast<int32_t>(m_Position.y);
  const int32_t w = static_cast<int32_t>(m_Rotation.x), h = static_cast<int32_t>(m_Rotation.y);
  WindowFrameRequest frame;
  frame.x = x, frame.y = y, frame.width = w, frame.height = h;
  frame.alpha = 0.9f;
  frame.title = &kTitle;
  renderer->DrawWindowFrame(&frame);

  for (int32_t i = 0; i < ItemCount(); ++i) {
    // Rows are 24 apart and the bar 18 high: item 6 runs from y + 183 to y + 201, above the hint
    // at y + 216.
    const int32_t rowY = y + 39 + 24 * i;
    TextRequest text;
    text.x = x + 16;
    text.y = rowY;
    text.text = m_Items[static_cast<size_t>(i)]->caption.c_str();
    renderer->DrawAsciiText(&text);
    if (i == m_Cursor) {
      SetPanelRenderState(3);
      renderer->FillRect(x + 16, rowY, w - 32, 18, 0.5f, 0.75f, 0.75f, 1.0f);
    }
  }
  TextRequest hint;
  hint.x = x + 368;
  hint.y = y + 216;
  hint.pair = &kHint;
  hint.alignment = 1;
  renderer->DrawAsciiText(&hint);
}
