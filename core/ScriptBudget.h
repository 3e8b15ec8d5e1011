#pragma once
#include <cstddef>

// What one call into a script may take. A Lua call that runs longer than
// `seconds` (time spent in the engine's own commands not counted) or whose
// state would grow past `stateBytes` is ended with a Caution naming the
// script and the event. A call whose command text raises more than
// `eventsPerCall` further script events (scripts that raise each other, KSM
// or Lua) has the rest refused. A quit signal (SIGTERM, SIGINT) ends every
// running script at once.
struct ScriptLimits {
  double seconds = 3.0;
  size_t stateBytes = size_t{64} << 20;
  int eventsPerCall = 10000;
};

// The limits in force; tests shorten them.
ScriptLimits& GetScriptLimits();

// True when the program is asked to close (SIGTERM or SIGINT arrived and the
// loop has not taken it yet): running scripts end. Cheap enough to ask often.
bool IsScriptStopRequested();
