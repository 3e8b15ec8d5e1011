#pragma once
#include <string>
#include <vector>

// The debug console's output path and line executor. Lines wait in a queue
// under its own lock and go to the console's list (through the sink the
// console window installs); each is also written to standard output.

// The application's console output callback.
void OutputConsoleLine(const char* line);
// Once per frame under the frame lock: moves queued lines to the console.
void FlushConsoleOutput();
// The application's console command callback: ExecuteConsoleLine.
void SubmitConsoleCommand(const char* line);
// Echoes one console line and executes it: a line that begins with "/" is a
// console meta-command, any other is one statement for the interpreter.
void ExecuteConsoleLine(const char* line);

// Immediate output (on at load) shows each line at once; the entry point
// switches it off once every object exists.
void SetConsoleImmediateOutput(bool on);
bool IsConsoleImmediateOutput();

// Where flushed lines go: the console window's list. Without a sink the
// lines are dropped, as the list drops lines written before it exists.
// The sink runs under the queue lock and must not write console lines.
class ConsoleSink {
 public:
  virtual ~ConsoleSink() = default;
  virtual void AddConsoleLine(const std::string& line) = 0;
  // After a batch of lines: show them (UpdateWindow).
  virtual void RefreshConsole() = 0;
};
void SetConsoleSink(ConsoleSink* sink);
// Whether console lines are also written to standard output (on).
void SetConsoleEcho(bool on);

// Lines not yet flushed (tests).
std::vector<std::string> PendingConsoleLines();
