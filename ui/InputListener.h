#pragma once

class CInputController;

// Anything that takes a frame's input from the input controller: menus,
// panels, the mouse cursor, the game controllers. The controller calls
// OnInput with itself; the listener reads the key arrays and the player
// states from it. The controller never owns a listener.
class CInputListener {
 public:
  virtual ~CInputListener() = default;
  virtual void OnInput(CInputController* input) = 0;
};
