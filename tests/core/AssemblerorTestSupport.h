#pragma once
// A command interpreter in a game folder of its own, with the log on and
// the console captured; engine settings and hooks go back to their defaults
// before and after each test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CommandHooks.h"
#include "core/Engine.h"
#include "core/EngineParameters.h"
#include "core/SceneAssembleror.h"
#include "foundation/StdUtils.h"
#include "tests/core/ConsoleTestSupport.h"
#include "tests/support/TempFolder.h"

namespace assembleror_test {

class InterpreterTest : public ::testing::Test {
 protected:
  kelvo_test::TempGameFolder dir;
  CStdUtils log;
  console_test::ConsoleCapture console;
  CSceneAssembleror interpreter;

  // Command-file lines reach the interpreter through the console, which
  // knows only the global one.
  void SetUp() override {
    Defaults();
    previous_ = g_pSceneAssembleror;
    g_pSceneAssembleror = &interpreter;
    log.SetEnabled(true);
    Mark();
  }
  void TearDown() override {
    g_pSceneAssembleror = previous_;
    Defaults();
  }

  void Run(const std::string& statement) { interpreter.ExecuteStatement(statement.c_str(), nullptr, nullptr); }
  // Log and console from here on.
  void Mark() {
    mark_ = dir.Read("kelvolog.html").size();
    console.lines.clear();
  }
  std::string NewLog() const {
    const std::string all = dir.Read("kelvolog.html");
    return all.size() > mark_ ? all.substr(mark_) : std::string();
  }
  bool Logged(const std::string& line) const { return NewLog().find(line) != std::string::npos; }
  // The reports one statement writes, in order (their messages only); the
  // log and console from the statement on stay readable afterwards.
  std::vector<std::string> ReportsOf(const std::string& statement) {
    Mark();
    Run(statement);
    std::vector<std::string> out;
    const std::string log = NewLog();
    const std::string tag = "Report: ";
    for (size_t at = log.find(tag); at != std::string::npos; at = log.find(tag, at + 1)) {
      const size_t end = log.find_first_of("\t<", at);
      out.push_back(log.substr(at + tag.size(), end - at - tag.size()));
    }
    return out;
  }

 private:
  static void Defaults() {
    g_EngineParameters = EngineParameters{};
    g_RendererEngineSettings = RendererEngineSettings{};
    g_CommandHooks = CommandHooks{};
    g_WindowTitle.clear();
  }
  size_t mark_ = 0;
  CSceneAssembleror* previous_ = nullptr;
};

}  // namespace assembleror_test
