/*
 * Keeps the single process-wide feed record and the flag that selects it over SDL.
 */
#include "platform/input/InputFeed.h"

namespace platform::input {
namespace {
bool g_feedMode = false;
InputFeed& TheFeed() {
  static InputFeed feed;
  return feed;
}
}  // namespace

void InputFeed::Reset() {
  *this = InputFeed{};
  // A hat value of 0 would mean pointing up, so the centred value is set here.
  for (uint32_t& h : joystick.hats) h = kHatCentred;
}

void InputFeed::SetKey(int keyCode, bool down) {
  if (keyCode < 0 || keyCode >= kKeyCount) return;
  keys[keyCode] = down ? kPressed : 0;
}

void SetFeedMode(bool on) {
  g_feedMode = on;
  if (on) TheFeed().Reset();
}

bool IsFeedMode() { return g_feedMode; }

InputFeed& Feed() { return TheFeed(); }

}  // namespace platform::input
