#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/DeviceStates.h"
#include "core/Position.h"

class CObject;
#include "ui/InputState.h"

namespace platform::window {
class Window;
}
namespace platform::input {
class InputSystem;
class Keyboard;
class Mouse;
class GameController;
}  // namespace platform::input


// The one reader of keyboard, mouse and game controller. Once per frame it
// turns the devices' raw state into the key arrays and one CInputState per
// player slot, then hands the frame's input to its listeners: the top of
// the modal stack alone when the stack holds a panel, otherwise the
// permanent and then the level listeners; the fixed listeners always last.
class CInputController {
 public:
  static constexpr int kPlayerSlots = 2;
  static constexpr int kLogicalButtons = CInputState::kButtonCount;
  static constexpr int kPadButtons = 32;
  enum Direction { kUp, kDown, kLeft, kRight };

  CInputController();

  // Level change: the normal-axis count drops to 0 and the level
  // listeners are forgotten.
  virtual void Reset();
  // Replayed input for a slot: the slot's x, y and buttons move to its
  // previous state and the given ones become current (the mouse fields are
  // not taken). A null state changes nothing.
  virtual void InjectState(int32_t playerSlot, const CInputState* state);
  virtual ~CInputController();

  // Creates the input system and, for each flag that is on, the mouse, the
  // keyboard and the first game controller, in that order.
  bool Initialize(platform::window::Window* mainWindow, bool mouse, bool keyboard, bool gameController);
  // The per-frame poll of the devices for a player slot, then the dispatch.
  void Update(int32_t playerSlot = 0);

  // Device 0 keyboard: index 0..15 binds a logical button to a key code
  // (-1 unbinds it), -1..-4 sets the up, down, left, right key. Device 1
  // game controller: index 0..15 binds a logical button to a controller
  // button 0..31 (-1 unbinds it). Anything else is ignored.
  void SetKeyAssign(int32_t device, int32_t index, int32_t code);
  void SetArrowKeys();
  void SetWASDKeys();
  void SetMouseInvert(bool flag);
  // The mouse sensitivity command's rule: n below 1 counts as 50, the factor
  // is n x 0.02.
  void SetMouseSensitivity(int32_t n);
  // The dead zone becomes (deadX, deadY, deadY), the range (rangeX, rangeY,
  // rangeY). The controller's own range set at creation stays.
  void SetAxisCalibration(int32_t deadX, int32_t deadY, int32_t rangeX, int32_t rangeY);
  // While the count is above 0 the arrow keys steer, whatever is assigned.
  void BeginNormalAxisMode() { ++m_NormalAxisCount; }
  void EndNormalAxisMode() {
    if (m_NormalAxisCount > 0) --m_NormalAxisCount;
  }

  // The listener lists. Changes made while a dispatch runs take effect on
  // the next frame's dispatch.
  void AddListener(CObject* listener) { m_Listeners.push_back(listener); }
  void AddLevelListener(CObject* listener) { m_LevelListeners.push_back(listener); }
  void AddFixedListener(CObject* listener) { m_FixedListeners.push_back(listener); }
  void PushModal(CObject* panel) { m_ModalStack.push_back(panel); }
  // Erases the lowest entry equal to the panel; the others keep their order.
  void RemoveModal(CObject* panel);
  bool IsModalStackEmpty() const { return m_ModalStack.empty(); }

  // A key of the level: when it is pushed while no panel holds the input,
  // the script of that name runs ("Exec": its OnLoad, whose text is run as
  // commands; the level script stays, so a level change from it still
  // raises the level's own OnUnload). Binding a key again replaces its
  // script; an empty name unbinds it. The level change forgets them all.
  void SetKeyExec(int32_t code, const std::string& scriptName);
  size_t KeyExecCount() const { return m_KeyExecs.size(); }

  bool IsKeyDown(int32_t code) const;
  bool IsKeyPushed(int32_t code) const;
  bool IsKeyHeld(int32_t code) const;
  // Frames a key must be held before it counts as held: the frame rate x 0.4.
  static int32_t HeldThreshold();

  // The mouse's own buttons (0 left, 1 right), apart from the logical
  // buttons that also carry keys: down this frame, and down this frame but
  // not in the last.
  bool IsMouseButtonDown(int32_t button) const;
  bool IsMouseButtonPushed(int32_t button) const;

  const CInputState& GetState(int32_t playerSlot) const;
  const CInputState& GetPrevState(int32_t playerSlot) const;

  bool HasMouse() const { return m_pMouse != nullptr; }
  bool HasKeyboard() const { return m_pKeyboard != nullptr; }
  bool HasGameController() const { return m_pPad != nullptr; }

  int32_t m_NormalAxisCount = 0;
  std::vector<CObject*> m_FixedListeners;
  std::vector<CObject*> m_ModalStack;
  std::vector<CObject*> m_Listeners;
  std::vector<CObject*> m_LevelListeners;
  std::vector<std::pair<int32_t, std::string>> m_KeyExecs;  // key code, script name
  CPosition3D m_DeadZone;  // x, y, z: dead zone per axis
  CPosition3D m_AxisRange;  // x, y, z: range per axis
  uint8_t m_PrevKeys[platform::input::kKeyCount] = {};
  uint8_t m_Keys[platform::input::kKeyCount] = {};
  uint8_t m_HeldFrames[platform::input::kKeyCount] = {};
  platform::input::JoystickState m_JoyState;
  platform::window::Window* m_hWnd = nullptr;
  int32_t m_DirectionKeys[4];
  int32_t m_KeyMap[kLogicalButtons];
  int32_t m_PadMap[kLogicalButtons];
  CInputState m_PrevState[kPlayerSlots];
  CInputState m_State[kPlayerSlots];
  uint8_t m_MouseButtons[2] = {};
  uint8_t m_PrevMouseButtons[2] = {};
  uint8_t m_MouseInvert = 0;
  float m_MouseSign = 1.0f;
  float m_MouseSensitivity = 1.0f;

 private:
  void ReleaseDevices();
  // Takes one frame of raw key bytes (null: every key up) into the key
  // array and the held counters.
  void TakeKeys(const uint8_t* raw);
  void ReadMouse(CInputState& state);
  void ReadKeyboard();
  void ReadGameController(CInputState& state);
  void Dispatch();
  void RunKeyExecs();

  std::unique_ptr<platform::input::InputSystem> m_pInput;
  std::unique_ptr<platform::input::Mouse> m_pMouse;
  std::unique_ptr<platform::input::Keyboard> m_pKeyboard;
  std::unique_ptr<platform::input::GameController> m_pPad;
  bool m_KeyboardLost = false;
};

// The one instance, created and deleted by the engine object.
extern CInputController* g_pInputController;

// The key tests of the one instance; false while it does not exist.
bool IsKeyDown(int32_t code);
bool IsKeyPushed(int32_t code);
bool IsKeyHeld(int32_t code);
