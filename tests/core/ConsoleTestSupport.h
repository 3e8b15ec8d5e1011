#pragma once
#include <string>
#include <vector>

#include "core/Console.h"
#include "core/SceneAssembleror.h"

namespace console_test {

// Stands in for the command interpreter: records each statement it is given.
class RecordingInterpreter : public CSceneAssembleror {
 public:
  RecordingInterpreter() : previous_(g_pSceneAssembleror) { g_pSceneAssembleror = this; }
  ~RecordingInterpreter() override { g_pSceneAssembleror = previous_; }
  void ExecuteStatement(const char* statement, CScript*, CObject*) override { statements.emplace_back(statement); }
  std::vector<std::string> statements;

 private:
  CSceneAssembleror* previous_;
};

// Takes the console's lines in place of the console window, with output
// immediate and standard output quiet; puts everything back afterwards.
class ConsoleCapture : public ConsoleSink {
 public:
  ConsoleCapture() {
    FlushConsoleOutput();
    SetConsoleEcho(false);
    SetConsoleImmediateOutput(true);
    SetConsoleSink(this);
  }
  ~ConsoleCapture() override {
    SetConsoleSink(nullptr);
    SetConsoleImmediateOutput(true);
    SetConsoleEcho(true);
  }
  void AddConsoleLine(const std::string& line) override { lines.push_back(line); }
  void RefreshConsole() override { ++refreshes; }
  std::vector<std::string> lines;
  int refreshes = 0;
};

}  // namespace console_test
