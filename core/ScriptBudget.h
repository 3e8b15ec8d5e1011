#pragma once
#include <cstddef>

// What one call into a script may take. A Lua call that runs longer than
// `seconds` (time spent in the engine's own commands not counted) or whose
// state would grow past `stateBytes` is ended with a Caution naming the
// script and the event. A call whose command text raises more than
// `eventsPerCall` further script events (scripts that raise each other, KSM
// or Lua) has the rest refused. A quit signal (SIGTERM, SIGINT), a quit
// request or a close request of the main window ends every running script
// at once.
struct ScriptLimits {
  double seconds = 3.0;
  size_t stateBytes = size_t{64} << 20;
  int eventsPerCall = 10000;
};

// The limits in force; tests shorten them.
ScriptLimits& GetScriptLimits();

// True when the program is asked to close (SIGTERM or SIGINT arrived, or a
// quit or main-window close request waits, and the loop has not taken it
// yet): running scripts end. Cheap enough to ask often.
bool IsScriptStopRequested();

// How long a call runs before it looks at the window system for a close
// request, and how often it looks then: no call of a frame that runs as
// it should ever looks.
constexpr double kCloseLookAfterSeconds = 0.1;
constexpr double kCloseLookIntervalSeconds = 0.025;
// Looks at the window system for a close request the user made while a
// script runs long; every event stays for the loop.
void LookForCloseRequest();
