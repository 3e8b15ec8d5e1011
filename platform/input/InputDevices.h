#pragma once
#include <cstdint>
#include <memory>

#include "platform/input/DeviceStates.h"

union SDL_Event;

namespace platform::window {
class Window;
}

namespace platform::input {

// What the three devices share: the window whose focus they follow, the
// source (SDL or the feed) and the acquired flag. A device is read only
// while acquired; acquiring succeeds only while the window is the
// foreground window, and a device that loses the foreground (or its
// hardware) is unacquired by the read that notices it.
class Device {
 public:
  virtual ~Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  virtual bool Acquire();
  virtual void Unacquire() { acquired_ = false; }
  bool IsAcquired() const { return acquired_; }

 protected:
  Device(const window::Window* window, bool fed) : window_(window), fed_(fed) {}
  bool InForeground() const;
  // Whether the device is usable apart from the foreground test.
  virtual bool Available() const = 0;
  // Called by a read: false (and unacquired) when the device cannot be read.
  bool CheckReadable();

  const window::Window* window_;
  bool fed_;
  bool acquired_ = false;
};

// The system keyboard, non-exclusive: other programs keep their keys.
class Keyboard : public Device {
 public:
  // Fills the 256 key bytes (kPressed or 0) indexed by key code.
  bool GetState(uint8_t (&keys)[kKeyCount]);

 private:
  friend class InputSystem;
  using Device::Device;
  bool Available() const override;
};

// The system mouse, exclusive: while acquired the pointer is hidden and
// held by the window, and only relative movement is reported.
class Mouse : public Device {
 public:
  ~Mouse() override;
  bool Acquire() override;
  void Unacquire() override;
  // Movement and wheel since the previous read, and the buttons now.
  bool GetState(MouseState& out);

 private:
  friend class InputSystem;
  Mouse(const window::Window* window, bool fed);
  bool Available() const override;
  static int WheelWatch(void* self, SDL_Event* event);

  int32_t wheel_ = 0;
  bool relativeMode_ = false;
};

// The first attached game controller, exclusive.
class GameController : public Device {
 public:
  ~GameController() override;
  bool Acquire() override;
  // Sets the range an axis reports (the minimum for one end of the stick,
  // the maximum for the other). False for an empty range.
  bool SetAxisRange(Axis axis, int32_t minimum, int32_t maximum);
  // Brings the state up to date (the device has no events of its own).
  bool Poll();
  bool GetState(JoystickState& out);

 private:
  friend class InputSystem;
  GameController(const window::Window* window, bool fed, void* joystick);
  bool Available() const override;
  bool Reopen();

  void* joystick_;  // SDL_Joystick*, null in feed mode
  uint8_t guid_[16] = {};
  int32_t min_[kAxisCount];
  int32_t max_[kAxisCount];
};

// The root object that creates the devices. Devices must be destroyed
// before the system that made them.
class InputSystem {
 public:
  // Null when the event system cannot be started. In feed mode every
  // device reads the feed instead of SDL.
  static std::unique_ptr<InputSystem> Create(const window::Window* window);
  ~InputSystem();
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  std::unique_ptr<Keyboard> CreateKeyboard();
  std::unique_ptr<Mouse> CreateMouse();
  // The first attached controller that can be opened, or null.
  std::unique_ptr<GameController> CreateFirstGameController();

 private:
  InputSystem(const window::Window* window, bool fed) : window_(window), fed_(fed) {}
  const window::Window* window_;
  bool fed_;
  bool joystickUp_ = false;
};

}  // namespace platform::input
