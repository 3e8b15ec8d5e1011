#pragma once
// Whether a key is down on the keyboard itself. SDL forgets the keys held
// when the keyboard focus moves between windows, and the repeats of a key
// held across that move then look like fresh presses; the X server still
// knows the key is down.
namespace platform::window {

bool IsEscapeKeyHeld();

}  // namespace platform::window
