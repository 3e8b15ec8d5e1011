/*
 * Reads the keyboard, mouse and game controller either from SDL or from the hand-filled feed, the
 * source being fixed when the InputSystem is created. A device must be acquired before it is read,
 * and each read first checks that the window is still in the foreground and the device usable; if
 * not, the device is unacquired and the caller has to acquire it again. With SDL as the source,
 * input from the script is merged into keyboard and mouse reads. Keyboard and mouse state advances
 * only as the program pumps SDL events, which the reads here do not do.
 */
#include "platform/input/InputDevices.h"

#include <SDL.h>

#include <cstring>

#include "platform/input/InputFeed.h"
#include "platform/input/InputScript.h"
#include "platform/input/KeyCodes.h"
#include "platform/window/Window.h"

namespace platform::input {
namespace {

SDL_Joystick* J(void* j) { return static_cast<SDL_Joystick*>(j); }

// One wheel notch in the mouse's relative units.
constexpr int32_t kWheelNotch = 120;

uint32_t HatToAngle(Uint8 hat) {
  // SDL gives a diagonal as its own combined value, so eight cases cover the directions. Up is
  // angle 0, which is why centred needs a separate value.
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return kHatCentred;
  }
}

// SDL's -32768..32767 onto minimum..maximum, both ends included.
int32_t ScaleAxis(Sint16 v, int32_t minimum, int32_t maximum) {
  // For -1000..1000 the span is 2000: -32768 gives -1000, 0 gives -1000 + 32768 * 2000 / 65535 =
  // 0, and 32767 gives 1000. The arithmetic is 64-bit because even the default span of 65535 would
  // overflow 32 bits in the product.
  const int64_t span = static_cast<int64_t>(maximum) - minimum;
  return static_cast<int32_t>(minimum + (static_cast<int64_t>(v) + 32768) * span / 65535);
}

}  // namespace

// ---- Device ----

bool Device::InForeground() const {
  if (fed_) return Feed().foreground;
  return window_ && window::IsForeground(*window_);
}

bool Device::Acquire() {
  if (!InForeground() || !Available()) return false;
  acquired_ = true;
  return true;
}

bool Device::CheckReadable() {
  if (!acquired_) return false;
  if (!InForeground() || !Available()) {
    // Virtual, so a mouse that loses the foreground also gives the pointer back.
    Unacquire();
    return false;
  }
  return true;
}

// ---- Keyboard ----

bool Keyboard::Available() const { return !fed_ || !Feed().keyboardLost; }

bool Keyboard::GetState(uint8_t (&keys)[kKeyCount]) {
  if (!CheckReadable()) return false;
  if (fed_) {
    std::memcpy(keys, Feed().keys, kKeyCount);
    return true;
  }
  // SDL's table is translated by setting bytes and never clearing them, so if several scancodes
  // lead to one key code, any of them held is enough.
  std::memset(keys, 0, kKeyCount);
  int count = 0;
  const Uint8* sdl = SDL_GetKeyboardState(&count);
  // Keys held by the input script count as pressed, as a person's would.
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    // The loop runs over all scancodes for the script's sake; the test against count keeps it
    // inside SDL's array.
    if (!(sc < count && sdl[sc]) && !InputScript::IsHeld(sc)) continue;
    // A key code of 0 means that the scancode has no counterpart, and it is skipped.
    if (int key = KeyCodeFromScancode(sc)) keys[key] = kPressed;
  }
  return true;
}

// ---- Mouse ----

Mouse::Mouse(const window::Window* window, bool fed) : Device(window, fed) {
  // SDL reports the wheel only through events, with no state to poll, so a watch adds up the
  // notches between reads. The watch holds this pointer, so the destructor must remove it.
  if (!fed_) SDL_AddEventWatch(&Mouse::WheelWatch, this);
}

Mouse::~Mouse() {
  // Must be done here: by the time the base destructor runs, Mouse's override can no longer be
  // reached and relative mode would stay on.
  Unacquire();
  if (!fed_) SDL_DelEventWatch(&Mouse::WheelWatch, this);
}

int Mouse::WheelWatch(void* self, SDL_Event* e) {
  if (e->type == SDL_MOUSEWHEEL) {
    Mouse* m = static_cast<Mouse*>(self);
    // With a flipped direction SDL's sign is reversed: a y of -1 then counts as +1 notch and adds
    // 120. Notches that arrive while the mouse is not acquired are dropped.
    const int32_t notches = e->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e->wheel.y : e->wheel.y;
    if (m->acquired_) m->wheel_ += notches * kWheelNotch;
  }
  return 1;
}

bool Mouse::Available() const { return !fed_ || !Feed().mouseLost; }

bool Mouse::Acquire() {
  // Acquiring again must not reach the resets below, which would discard movement not yet read.
  if (acquired_) return true;
  if (!Device::Acquire()) return false;
  if (!fed_) {
    // Exclusive use: the pointer is held by the window. Drivers without a
    // relative mode (offscreen) still report movement, so a refusal is no
    // failure.
    relativeMode_ = SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
    SDL_GetRelativeMouseState(nullptr, nullptr);  // drop motion from before
    wheel_ = 0;
  }
  return true;
}

void Mouse::Unacquire() {
  // The flag lets this run repeatedly and leaves the mode alone if Acquire could not switch it on.
  if (relativeMode_) SDL_SetRelativeMouseMode(SDL_FALSE);
  relativeMode_ = false;
  Device::Unacquire();
}

bool Mouse::GetState(MouseState& out) {
  if (!CheckReadable()) return false;
  if (fed_) {
    out = Feed().mouse;
    return true;
  }
  int dx = 0, dy = 0;
  // Each call returns the motion since the previous one and starts afresh, matching the reset of
  // wheel_ below.
  SDL_GetRelativeMouseState(&dx, &dy);
  const Uint32 b = SDL_GetMouseState(nullptr, nullptr);
  out = MouseState{};
  out.x = dx;
  out.y = dy;
  out.wheel = wheel_;
  wheel_ = 0;
  out.buttons[0] = (b & SDL_BUTTON_LMASK) ? kPressed : 0;
  out.buttons[1] = (b & SDL_BUTTON_RMASK) ? kPressed : 0;
  out.buttons[2] = (b & SDL_BUTTON_MMASK) ? kPressed : 0;
  out.buttons[3] = (b & SDL_BUTTON_X1MASK) ? kPressed : 0;
  // The input script's mouse, as a person's.
  int scriptX = 0, scriptY = 0;
  InputScript::TakeMouseMotion(scriptX, scriptY);
  out.x += scriptX;
  out.y += scriptY;
  // The script covers only the first three buttons; the side button comes from SDL alone.
  for (int i = 0; i < 3; ++i)
    if (InputScript::IsMouseHeld(i)) out.buttons[i] = kPressed;
  return true;
}

// ---- GameController ----

GameController::GameController(const window::Window* window, bool fed, void* joystick)
    : Device(window, fed), joystick_(joystick) {
  for (int i = 0; i < kAxisCount; ++i) {
    min_[i] = 0;
    max_[i] = 65535;
  }
  if (joystick_) {
    // The GUID is kept so that Reopen can recognise the controller after its handle goes dead. It
    // identifies a kind of device, so another unit of the same model may match.
    SDL_JoystickGUID g = SDL_JoystickGetGUID(J(joystick_));
    std::memcpy(guid_, g.data, sizeof guid_);
  }
}

GameController::~GameController() {
  Unacquire();
  if (joystick_) SDL_JoystickClose(J(joystick_));
}

bool GameController::Available() const {
  if (fed_) return Feed().gameControllerAttached && !Feed().gameControllerLost;
  return joystick_ && SDL_JoystickGetAttached(J(joystick_));
}

// An unplugged controller comes back when a controller of the same kind is
// plugged in again.
bool GameController::Reopen() {
  // Feed mode has no handle to reopen; a lost or absent fed controller is refused later, by
  // Device::Acquire.
  if (fed_ || Available()) return true;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    SDL_JoystickGUID g = SDL_JoystickGetDeviceGUID(i);
    if (std::memcmp(g.data, guid_, sizeof guid_) != 0) continue;
    SDL_Joystick* j = SDL_JoystickOpen(i);
    if (!j) continue;
    // The old handle is closed only once a new one is open, so a failed attempt leaves joystick_
    // as it was.
    if (joystick_) SDL_JoystickClose(J(joystick_));
    joystick_ = j;
    return true;
  }
  return false;
}

bool GameController::Acquire() {
  // Has to come first: with the handle of an unplugged controller, the check in Device::Acquire
  // would keep failing.
  if (!Reopen()) return false;
  return Device::Acquire();
}

bool GameController::SetAxisRange(Axis axis, int32_t minimum, int32_t maximum) {
  const int i = static_cast<int>(axis);
  if (i < 0 || i >= kAxisCount || minimum >= maximum) return false;
  min_[i] = minimum;
  max_[i] = maximum;
  return true;
}

bool GameController::Poll() {
  if (!CheckReadable()) return false;
  // GetState does not update SDL's joystick data itself, so Poll comes before it when fresh values
  // are wanted.
  if (!fed_) SDL_JoystickUpdate();
  return true;
}

bool GameController::GetState(JoystickState& out) {
  if (!CheckReadable()) return false;
  if (fed_) {
    out = Feed().joystick;
    return true;
  }
  SDL_Joystick* j = J(joystick_);
  out = JoystickState{};
  // Follows the order of Axis, so index i picks the field and its range in min_ and max_ alike.
  int32_t* axes[kAxisCount] = {&out.x, &out.y, &out.z, &out.rx, &out.ry, &out.rz, &out.sliders[0], &out.sliders[1]};
  const int axisCount = SDL_JoystickNumAxes(j);
  for (int i = 0; i < kAxisCount; ++i) {
    *axes[i] = i < axisCount ? ScaleAxis(SDL_JoystickGetAxis(j, i), min_[i], max_[i]) : 0;
  }
  const int hatCount = SDL_JoystickNumHats(j);
  for (int i = 0; i < 4; ++i) out.hats[i] = i < hatCount ? HatToAngle(SDL_JoystickGetHat(j, i)) : kHatCentred;
  const int buttonCount = SDL_JoystickNumButtons(j);
  // Buttons past the 32nd have no place in the record and are ignored.
  for (int i = 0; i < 32 && i < buttonCount; ++i) out.buttons[i] = SDL_JoystickGetButton(j, i) ? kPressed : 0;
  return true;
}

// ---- InputSystem ----

std::unique_ptr<InputSystem> InputSystem::Create(const window::Window* window) {
  // The mode is read once and passed on to every device this system makes; switching it later does
  // not change them.
  if (IsFeedMode()) return std::unique_ptr<InputSystem>(new InputSystem(window, true));
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return nullptr;
  return std::unique_ptr<InputSystem>(new InputSystem(window, false));
}

InputSystem::~InputSystem() {
  if (fed_) return;
  // SDL counts subsystem starts, so each successful start is matched by exactly one quit.
  if (joystickUp_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

std::unique_ptr<Keyboard> InputSystem::CreateKeyboard() {
  return std::unique_ptr<Keyboard>(new Keyboard(window_, fed_));
}

std::unique_ptr<Mouse> InputSystem::CreateMouse() { return std::unique_ptr<Mouse>(new Mouse(window_, fed_)); }

std::unique_ptr<GameController> InputSystem::CreateFirstGameController() {
  if (fed_) {
    if (!Feed().gameControllerAttached) return nullptr;
    return std::unique_ptr<GameController>(new GameController(window_, true, nullptr));
  }
  // Started on first demand and kept up even if no controller is found, so a later call only has
  // to look again.
  if (!joystickUp_) {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return nullptr;
    joystickUp_ = true;
  }
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    SDL_Joystick* j = SDL_JoystickOpen(i);
    if (!j) continue;
    // SDL answers a negative count for a handle it cannot query; such a device is closed and the
    // next one tried.
    if (SDL_JoystickNumAxes(j) < 0 || SDL_JoystickNumButtons(j) < 0) {
      SDL_JoystickClose(j);
      continue;
    }
    return std::unique_ptr<GameController>(new GameController(window_, false, j));
  }
  return nullptr;
}

}  // namespace platform::input
