#pragma once
#include <string>
#include <vector>

// The debug console's output path and line executor. Lines go to the
// console's list (through the sink the console window installs) and to
// standard output.

// The application's console output callback.
void OutputConsoleLine(const char* line);
// Once per frame under the frame lock: moves queued lines to the console.
void FlushConsoleOutput();
// The application's console command callback: ExecuteConsoleLine.
void SubmitConsoleCommand(const char* line);
// Echoes one console line and executes it.
void ExecuteConsoleLine(const char* line);

// Immediate output (on at load) shows each line at once; the entry point
// switches it off once every object exists.
void SetConsoleImmediateOutput(bool on);
bool IsConsoleImmediateOutput();

// Where flushed lines go: the console window's list. Null drops them, as
// the list drops lines written before the console exists.
using ConsoleSink = void (*)(const std::string& line);
void SetConsoleSink(ConsoleSink sink);
// Whether console lines are also written to standard output (on).
void SetConsoleEcho(bool on);

// Lines not yet flushed (tests).
std::vector<std::string> PendingConsoleLines();
