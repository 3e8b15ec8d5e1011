/*
 * Gathers mouse, keyboard and game controller input into one logical state per player slot and
 * hands it to registered listeners. Initialize opens the wanted devices; after that each Update
 * saves the last state, clears the current one, merges the devices into it and ends in Dispatch.
 * Raw keys and mouse buttons are kept beside the slots and shared by them, so every Update that
 * gets past its slot check moves their history on by one step, whichever slot it names. The push
 * tests compare that history with the current values, so they hold for the span between two
 * Updates.
 */
#include "ui/InputController.h"

#include <cstdio>
#include <cstring>

#include "core/Application.h"
#include "core/Object.h"
#include "core/SceneAssembleror.h"
#include "foundation/StdUtils.h"
#include "platform/input/InputDevices.h"
#include "platform/input/KeyCodes.h"
#include "render/RenderContext.h"

using namespace platform::input;

CInputController* g_pInputController = nullptr;

namespace {

// Both tables run up, down, left, right, the order in which m_DirectionKeys is indexed; a new
// table has to keep it.
constexpr int32_t kArrowKeys[4] = {kKeyUp, kKeyDown, kKeyLeft, kKeyRight};
constexpr int32_t kWASDKeys[4] = {kKeyW, kKeyS, kKeyA, kKeyD};

// Guards the key arrays, which have kKeyCount entries; it also turns away -1, the mark of an
// unbound button.
bool IsKeyCode(int32_t code) { return code >= 0 && code < kKeyCount; }

// With no application object the window counts as active, so input is still read.
bool WindowActive() { return !g_pApplication || g_pApplication->m_WindowActive != 0; }

JoystickState NeutralJoystick() {
  JoystickState s;
  // A hat at rest has a value of its own, so it is written explicitly into each one.
  for (uint32_t& h : s.hats) h = kHatCentred;
  return s;
}

}  // namespace

// The defaults give a working layout before any command runs: buttons 0 to 5 have a key and the
// pad button of the same number, the rest are unbound at -1.
CInputController::CInputController() {
  m_DeadZone.Set(2000, 2000, 2000);
  m_AxisRange.Set(10000, 10000, 10000);
  m_JoyState = NeutralJoystick();
  std::memcpy(m_DirectionKeys, kArrowKeys, sizeof m_DirectionKeys);
  const int32_t keys[6] = {kKeyZ, kKeyX, kKeyC, kKeyA, kKeyS, kKeyD};
  for (int i = 0; i < kLogicalButtons; ++i) {
    m_KeyMap[i] = i < 6 ? keys[i] : -1;
    m_PadMap[i] = i < 6 ? i : -1;
  }
}

CInputController::~CInputController() { ReleaseDevices(); }

// The devices go before the input system that created them. Initialize also calls this first, so
// it can be run again to change the set of devices.
void CInputController::ReleaseDevices() {
  // Game controller, keyboard, mouse; each unacquires as it goes.
  m_pPad.reset();
  m_pKeyboard.reset();
  m_pMouse.reset();
  m_pInput.reset();
}

bool CInputController::Initialize(platform::window::Window* mainWindow, bool mouse, bool keyboard,
                                  bool gameController) {
  ReleaseDevices();
  m_hWnd = mainWindow;
  m_pInput = InputSystem::Create(mainWindow);
  if (!m_pInput) GetStdUtils().Assert("DirectInput8Create Failed");

  // A mouse that cannot be had is no error: the game runs without it.
  if (mouse) {
    m_pMouse = m_pInput->CreateMouse();
    if (m_pMouse) m_pMouse->Acquire();
  }
  if (keyboard) {
    m_pKeyboard = m_pInput->CreateKeyboard();
    if (!m_pKeyboard) GetStdUtils().Assert("CreateDevice Keyboard Failed");
    m_pKeyboard->Acquire();
  }
  if (gameController) {
    // A missing controller leaves m_pPad null, and one that refuses either axis range is dropped,
    // since the dead zone and the keyboard values assume that scale.
    m_pPad = m_pInput->CreateFirstGameController();
    // The controller applies its own dead zone, so the device reports the
    // stick unfiltered over plus and minus the axis range.
    if (m_pPad && (!m_pPad->SetAxisRange(Axis::X, -m_AxisRange.m_X, m_AxisRange.m_X) ||
                   !m_pPad->SetAxisRange(Axis::Y, -m_AxisRange.m_Y, m_AxisRange.m_Y))) {
      m_pPad.reset();
    }
    if (m_pPad) m_pPad->Acquire();
  }
  // Current and previous buttons are zeroed together, so opening the devices again leaves no false
  // press or release between them.
  for (int p = 0; p < kPlayerSlots; ++p) {
    std::memset(m_PrevState[p].m_Buttons, 0, sizeof m_PrevState[p].m_Buttons);
    std::memset(m_State[p].m_Buttons, 0, sizeof m_State[p].m_Buttons);
  }
  return true;
}

// The top bit of a raw byte means pressed, so 0x80 becomes 1. A null pointer stands for a keyboard
// that gave nothing: every key is released and its held count returns to 0.
void CInputController::TakeKeys(const uint8_t* raw) {
  for (int k = 0; k < kKeyCount; ++k) {
    m_Keys[k] = raw ? static_cast<uint8_t>(raw[k] >> 7) : 0;
    m_HeldFrames[k] = m_Keys[k] ? static_cast<uint8_t>(m_HeldFrames[k] + 1) : 0;
  }
}

void CInputController::ReadMouse(CInputState& state) {
  MouseState ms;
  // Update lets go of the devices while the window is inactive, so the first read after its return
  // has to acquire again.
  if (!m_pMouse->IsAcquired()) m_pMouse->Acquire();
  if (!m_pMouse->GetState(ms)) {
    // Lost: no mouse input this frame; try to get it back for the next.
    m_pMouse->Acquire();
    return;
  }
  for (int b = 0; b < 2; ++b) {
    if (!(ms.buttons[b] & kPressed)) continue;
    // The two mouse buttons double as logical buttons 0 and 1, and are also kept apart for the
    // mouse button queries.
    state.m_Buttons[b] = 1;
    m_MouseButtons[b] = 1;
  }
  state.m_MouseDX = ms.x;
  state.m_MouseDY = ms.y;
}

void CInputController::ReadKeyboard() {
  uint8_t raw[kKeyCount];
  if (!m_pKeyboard->IsAcquired()) m_pKeyboard->Acquire();
  if (!m_pKeyboard->GetState(raw)) {
    // The flag limits the message to one per loss; a successful read arms it again.
    if (!m_KeyboardLost) std::fputs("KB Lost\n", stderr);
    m_KeyboardLost = true;
    m_pKeyboard->Acquire();
    // Without this the keys of the last good read would stay down for as long as the keyboard is
    // lost.
    TakeKeys(nullptr);
    return;
  }
  m_KeyboardLost = false;
  TakeKeys(raw);
}

void CInputController::ReadGameController(CInputState& state) {
  JoystickState js;
  if (!m_pPad->IsAcquired()) m_pPad->Acquire();
  if (!m_pPad->Poll() || !m_pPad->GetState(js)) {
    // Lost or unplugged: the controller gives nothing until it is back.
    m_JoyState = NeutralJoystick();
    m_pPad->Acquire();
    return;
  }
  m_JoyState = js;
  if (js.x != 0 || js.y != 0) {
    // The keyboard wins where both act.
    if (state.m_X == 0) state.m_X = js.x;
    // The stick's y has the opposite sign to m_Y, where up is positive, so it is negated.
    if (state.m_Y == 0) state.m_Y = -js.y;
    // The dead zone acts on the merged value. With the defaults a stick at x 1500, y 6000 and no
    // key down gives m_X 0 and m_Y -6000, while a key's 10000 lies well outside the 2000 and
    // survives.
    if (state.m_X >= -m_DeadZone.m_X && state.m_X <= m_DeadZone.m_X) state.m_X = 0;
    if (state.m_Y >= -m_DeadZone.m_Y && state.m_Y <= m_DeadZone.m_Y) state.m_Y = 0;
  }
  for (int i = 0; i < kLogicalButtons; ++i) {
    const int32_t b = m_PadMap[i];
    // Buttons are only ever set here, never cleared, so the pad adds to what the mouse and
    // keyboard have pressed.
    if (b >= 0 && b < kPadButtons && (js.buttons[b] & kPressed)) state.m_Buttons[i] = 1;
  }
}

// The order matters: history is saved before anything is read, the keyboard comes before the pad
// so that its directions win, and listeners run last, on the finished state.
void CInputController::Update(int32_t playerSlot) {
  if (playerSlot < 0 || playerSlot >= kPlayerSlots) return;
  CInputState& state = m_State[playerSlot];
  CInputState& prev = m_PrevState[playerSlot];

  std::memcpy(m_PrevKeys, m_Keys, sizeof m_Keys);
  std::memcpy(m_PrevMouseButtons, m_MouseButtons, sizeof m_MouseButtons);
  std::memset(m_MouseButtons, 0, sizeof m_MouseButtons);
  prev.m_X = state.m_X;
  prev.m_Y = state.m_Y;
  std::memcpy(prev.m_Buttons, state.m_Buttons, sizeof prev.m_Buttons);
  // Every frame's input is read afresh: nothing of the last frame (a
  // direction, mouse motion) survives into a frame that reads nothing.
  state.Clear();

  if (!WindowActive()) {
    // The devices follow the window's focus: let go of them (the mouse
    // pointer above all) until the window is active again.
    if (m_pMouse) m_pMouse->Unacquire();
    if (m_pKeyboard) m_pKeyboard->Unacquire();
    if (m_pPad) m_pPad->Unacquire();
    // A key still down when the window becomes active again therefore counts as newly pushed. The
    // return also skips Dispatch, so no listener is called meanwhile.
    TakeKeys(nullptr);
    m_JoyState = NeutralJoystick();
    return;
  }

  if (m_pMouse) ReadMouse(state);
  if (m_pKeyboard) ReadKeyboard();
  else TakeKeys(nullptr);

  // While the normal-axis count is above zero the arrow keys steer, whatever directions are bound.
  // Of two opposite keys held together, left beats right and up beats down.
  const int32_t* dir = m_NormalAxisCount > 0 ? kArrowKeys : m_DirectionKeys;
  if (m_Keys[dir[kLeft]]) state.m_X = -m_AxisRange.m_X;
  else if (m_Keys[dir[kRight]]) state.m_X = m_AxisRange.m_X;
  if (m_Keys[dir[kUp]]) state.m_Y = m_AxisRange.m_Y;
  else if (m_Keys[dir[kDown]]) state.m_Y = -m_AxisRange.m_Y;

  for (int i = 0; i < kLogicalButtons; ++i) {
    const int32_t k = m_KeyMap[i];
    if (IsKeyCode(k) && m_Keys[k]) state.m_Buttons[i] = 1;
  }

  if (m_pPad) ReadGameController(state);

  Dispatch();
}

// The newest modal panel takes the input alone: permanent and level listeners and the key scripts
// wait until the stack is empty. Fixed listeners run in either case, and last.
void CInputController::Dispatch() {
  // The lists are walked as they stood when the dispatch began, so a panel
  // that opens or closes inside OnInput changes the next frame only.
  const std::vector<CObject*> fixed = m_FixedListeners;
  CObject* modal = m_ModalStack.empty() ? nullptr : m_ModalStack.back();
  if (modal) {
    modal->OnInput(this);
  } else {
    const std::vector<CObject*> permanent = m_Listeners;
    const std::vector<CObject*> level = m_LevelListeners;
    for (CObject* l : permanent) {
      if (l) l->OnInput(this);
    }
    for (CObject* l : level) {
      if (l) l->OnInput(this);
    }
    RunKeyExecs();
  }
  for (CObject* l : fixed) {
    if (l) l->OnInput(this);
  }
}

// Drops what belongs to a level; permanent and fixed listeners, the modal stack and the key
// bindings stay.
void CInputController::Reset() {
  m_NormalAxisCount = 0;
  m_LevelListeners.clear();
  m_KeyExecs.clear();
}

// A code has at most one entry: binding it again replaces the script in place, and an empty name
// removes it.
void CInputController::SetKeyExec(int32_t code, const std::string& scriptName) {
  if (!IsKeyCode(code)) return;
  for (auto it = m_KeyExecs.begin(); it != m_KeyExecs.end(); ++it) {
    if (it->first != code) continue;
    if (scriptName.empty()) {
      m_KeyExecs.erase(it);
    } else {
      it->second = scriptName;
    }
    return;
  }
  if (!scriptName.empty()) m_KeyExecs.emplace_back(code, scriptName);
}

void CInputController::RunKeyExecs() {
  for (const auto& [code, name] : m_KeyExecs) {
    if (!IsKeyPushed(code)) continue;
    // One call a frame, by a copy: the script may change the level, which
    // clears the list.
    const std::string statement = "Exec," + name;
    if (g_pSceneAssembleror) g_pSceneAssembleror->ExecuteStatement(statement.c_str(), nullptr, nullptr);
    // The first pushed key in binding order wins. Returning at once also keeps the loop from going
    // on over a list the script may have changed.
    return;
  }
}

// Puts a supplied state in place of a device read, moving the history on as Update does. Mouse
// motion and raw keys are untouched and no listener is called, so only readers of the slot state
// see it.
void CInputController::InjectState(int32_t playerSlot, const CInputState* state) {
  if (!state || playerSlot < 0 || playerSlot >= kPlayerSlots) return;
  CInputState& cur = m_State[playerSlot];
  CInputState& prev = m_PrevState[playerSlot];
  prev.m_X = cur.m_X;
  prev.m_Y = cur.m_Y;
  std::memcpy(prev.m_Buttons, cur.m_Buttons, sizeof prev.m_Buttons);
  cur.m_X = state->m_X;
  cur.m_Y = state->m_Y;
  std::memcpy(cur.m_Buttons, state->m_Buttons, sizeof cur.m_Buttons);
}

// Device 0 is the keyboard, 1 the pad. Keyboard indexes -1 to -4 name direction slots 0 to 3, so
// -3 rebinds left. Values out of range change nothing.
void CInputController::SetKeyAssign(int32_t device, int32_t index, int32_t code) {
  if (device == 0) {
    if (index >= 0 && index < kLogicalButtons) {
      if (code == -1 || IsKeyCode(code)) m_KeyMap[index] = code;
    } else if (index >= -4 && index <= -1) {
      // Unlike a button, a direction cannot be unbound with -1, because Update indexes m_Keys with
      // it unchecked.
      if (IsKeyCode(code)) m_DirectionKeys[-index - 1] = code;
    }
  } else if (device == 1) {
    if (index >= 0 && index < kLogicalButtons && code >= -1 && code < kPadButtons) m_PadMap[index] = code;
  }
}

void CInputController::SetArrowKeys() { std::memcpy(m_DirectionKeys, kArrowKeys, sizeof m_DirectionKeys); }

void CInputController::SetWASDKeys() { std::memcpy(m_DirectionKeys, kWASDKeys, sizeof m_DirectionKeys); }

void CInputController::SetMouseInvert(bool flag) {
  m_MouseInvert = flag ? 1 : 0;
  m_MouseSign = flag ? -1.0f : 1.0f;
}

// 50 is the neutral setting, giving a factor of 1, and 100 gives 2; anything below 1 falls back to
// 50. Update stores mouse motion unscaled.
void CInputController::SetMouseSensitivity(int32_t n) {
  if (n < 1) n = 50;
  m_MouseSensitivity = static_cast<float>(n) * 0.02f;
}

// Dead zone and keyboard deflection change from the next Update; the device itself is given its
// range only in Initialize.
void CInputController::SetAxisCalibration(int32_t deadX, int32_t deadY, int32_t rangeX, int32_t rangeY) {
  m_DeadZone.Set(deadX, deadY, deadY);
  m_AxisRange.Set(rangeX, rangeY, rangeY);
}

// The panel may sit anywhere in the stack, not just on top. One entry is removed per call, and an
// unknown panel is ignored.
void CInputController::RemoveModal(CObject* panel) {
  for (auto it = m_ModalStack.begin(); it != m_ModalStack.end(); ++it) {
    if (*it == panel) {
      m_ModalStack.erase(it);
      return;
    }
  }
}

// Held means 0.4 seconds' worth of frames: 24 at a rate of 60, which is also assumed while there
// is no render context.
int32_t CInputController::HeldThreshold() {
  const int rate = g_pRenderContext ? g_pRenderContext->m_FrameRate : 60;
  return static_cast<int32_t>(static_cast<float>(rate) * 0.4f);
}

bool CInputController::IsKeyDown(int32_t code) const { return IsKeyCode(code) && m_Keys[code] != 0; }

bool CInputController::IsKeyPushed(int32_t code) const {
  return IsKeyCode(code) && m_Keys[code] != 0 && m_PrevKeys[code] == 0;
}

bool CInputController::IsMouseButtonDown(int32_t button) const {
  return button >= 0 && button < 2 && m_MouseButtons[button] != 0;
}

bool CInputController::IsMouseButtonPushed(int32_t button) const {
  return IsMouseButtonDown(button) && m_PrevMouseButtons[button] == 0;
}

bool CInputController::IsKeyHeld(int32_t code) const {
  return IsKeyCode(code) && m_HeldFrames[code] >= HeldThreshold();
}

// An invalid slot reads as slot 0. The reference is to live state, which the next Update of that
// slot overwrites.
const CInputState& CInputController::GetState(int32_t playerSlot) const {
  return m_State[playerSlot >= 0 && playerSlot < kPlayerSlots ? playerSlot : 0];
}

const CInputState& CInputController::GetPrevState(int32_t playerSlot) const {
  return m_PrevState[playerSlot >= 0 && playerSlot < kPlayerSlots ? playerSlot : 0];
}

// These answer false while no controller exists, so callers need no check of their own.
bool IsKeyDown(int32_t code) { return g_pInputController && g_pInputController->IsKeyDown(code); }
bool IsKeyPushed(int32_t code) { return g_pInputController && g_pInputController->IsKeyPushed(code); }
bool IsKeyHeld(int32_t code) { return g_pInputController && g_pInputController->IsKeyHeld(code); }
