#pragma once
#include <cstdint>
#include <string>

namespace platform::input {

// A scripted player for headless runs. The file named by the environment
// variable KELVO_INPUT_SCRIPT holds lines "<frame> down|up <key name>" (SDL's
// key names: "Left", "Return", "Z", "Escape", "F11"; "#" starts a comment).
// At its frame each line becomes a real key event on the event queue (the
// window's key handling sees it) and holds or releases the key for the
// keyboard device (the input controller, its bindings and its replays see
// it), as if a person had pressed it. Frames count main-loop frames from
// the frame the file was read. The file is read at the first frame and read
// again whenever another file is put in its place (a different size or
// modification time), so one run can be fed game after game; the keys held
// by the old script are released first.
//
// A key held past half a second repeats its key-down event (marked as a
// repeat) every second frame, as a keyboard does. The mouse has its own
// lines: "<frame> down|up MouseLeft|MouseRight|MouseMiddle" holds or
// releases a button, "<frame> move <dx> <dy>" moves the mouse by so many
// units; both reach the mouse device only (its buttons and its relative
// motion), as the input controller reads them.
class InputScript {
 public:
  // One main-loop frame: reads the file when it is new, then sends the
  // lines of this frame. `windowId` is the window the events are for.
  static void Step(uint32_t windowId);
  // Whether the script holds the key (an SDL scancode) down.
  static bool IsHeld(int scancode);
  // Whether the script holds the mouse button (0 left, 1 right, 2 middle).
  static bool IsMouseHeld(int button);
  // The mouse motion of the lines played since the last call.
  static void TakeMouseMotion(int& dx, int& dy);
  // Reads a script from text: the number of lines taken; each bad line is
  // written to `errors` ("line N: ...") and skipped. Frames count from the
  // next Step. Used by Step and by the tests.
  static int Load(const std::string& text, std::string* errors);
  // Drops the loaded script and releases every key it holds.
  static void Clear();
};

}  // namespace platform::input
