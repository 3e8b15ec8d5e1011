/*
 * Sends command lines through SubmitConsoleCommand and compares what each one touches: the console
 * lines, the statements handed to the interpreter, the hook calls, the capture flags and the user
 * name. Recorders take the place of the hooks, the interpreter and the console window, so the
 * effects can be compared as text. A second test takes the hooks and the interpreter away and
 * expects nothing beyond the echo.
 */
#include "core/ConsoleMetaCommands.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "core/Console.h"
#include "core/Engine.h"
#include "core/FrameSettings.h"
#include "tests/core/ConsoleTestSupport.h"

namespace {

using console_test::ConsoleCapture;
using console_test::RecordingInterpreter;
using Texts = std::vector<std::string>;

// What the hooks were asked to do, in order.
Texts g_calls;

// The lambdas capture nothing and report through g_calls, which is cleared here so that each table
// row sees only its own calls.
void InstallHooks() {
  g_calls.clear();
  g_ConsoleHooks.SetPointLight = [](int light, const float d[3], const float s[3], const float a[3],
                                    const float p[3], float range) {
    char buf[160];
    // One decimal place turns the floats into stable text, so 0.1f compares as "0.1" without a
    // tolerance.
    std::snprintf(buf, sizeof buf, "light %d d%.1f,%.1f,%.1f s%.1f,%.1f,%.1f a%.1f,%.1f,%.1f p%.1f,%.1f,%.1f r%.0f",
                  light, d[0], d[1], d[2], s[0], s[1], s[2], a[0], a[1], a[2], p[0], p[1], p[2], range);
    g_calls.emplace_back(buf);
  };
  g_ConsoleHooks.ShowWindowLayer = [] { g_calls.emplace_back("show windows"); };
  g_ConsoleHooks.HideWindowLayer = [] { g_calls.emplace_back("hide windows"); };
  g_ConsoleHooks.SetMessageSpeed = [](int speed) { g_calls.push_back("speed " + std::to_string(speed)); };
}

// The digits stand for mouse, keyboard and game controller in that order, so "010" means that only
// the keyboard is captured.
std::string Capture() {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d%d%d", g_FrameSettings.captureMouse, g_FrameSettings.captureKeyboard,
                g_FrameSettings.captureGameController);
  return buf;
}

struct Case {
  const char* line;
  Texts statements;      // handed to the interpreter
  Texts output;          // console lines after the echo
  Texts calls;           // hooks
  const char* capture;   // device capture flags afterwards (from "111")
  const char* userName;  // afterwards (from "Kelvo")
};

TEST(ConsoleLine, EachLineDoesWhatItsCommandSays) {
  const char* kUndefined = " -> Undefined Command.";
  // All fields are compared for each row, so an empty list or "111" says that the command left
  // that part alone. Of the capture rows, "2 0 x" gives "100": 2 counts as on, and x, which is not
  // a number, as off; two values instead of three change nothing. The frame rate key is the one
  // "/system" row that ends as an interpreter statement.
  const Case cases[] = {
      // Plain lines are one statement each, never split.
      {"GC.Setup, FPS", {"GC.Setup, FPS"}, {}, {}, "111", "Kelvo"},
      {"A,1;B,2", {"A,1;B,2"}, {}, {}, "111", "Kelvo"},
      // "/scene": the rest of the line after one separator.
      {"/scene GC.Setup, FPS", {"GC.Setup, FPS"}, {}, {}, "111", "Kelvo"},
      {"/scene  A;B", {" A;B"}, {}, {}, "111", "Kelvo"},
      {"/scene", {}, {}, {}, "111", "Kelvo"},
      {"/scene ", {}, {}, {}, "111", "Kelvo"},
      {"/scene    ", {}, {}, {}, "111", "Kelvo"},
      {"/sceneX GC.Setup", {}, {kUndefined}, {}, "111", "Kelvo"},
      // "/copyframe": the first ten characters decide.
      {"/copyframe", {}, {}, {}, "111", "Kelvo"},
      {"/copyframeAndMore 1", {}, {}, {}, "111", "Kelvo"},
      {"/copyf", {}, {kUndefined}, {}, "111", "Kelvo"},
      // "/test light" and nothing else.
      {"/test light",
       {},
       {},
       {"light 0 d0.1,0.1,0.1 s0.0,0.0,0.0 a0.1,0.1,0.1 p0.0,0.0,0.0 r100"},
       "111",
       "Kelvo"},
      {"/test", {}, {}, {}, "111", "Kelvo"},
      {"/test dark", {}, {}, {}, "111", "Kelvo"},
      // "/system" keys with their values.
      {"/system TaskBar.Hide", {}, {}, {"hide windows"}, "111", "Kelvo"},
      {"/system TaskBar.Show", {}, {}, {"show windows"}, "111", "Kelvo"},
      {"/system Eroge.MessageSpeed 3", {}, {}, {"speed 3"}, "111", "Kelvo"},
      {"/system Eroge.MessageSpeed", {}, {}, {}, "111", "Kelvo"},
      {"/system Name Alice", {}, {}, {}, "111", "Alice"},
      {"/system Name", {}, {}, {}, "111", "Kelvo"},
      {"/system Name ", {}, {}, {}, "111", "Kelvo"},
      {"/system Device.SetCapture 0 1 0", {}, {}, {}, "010", "Kelvo"},
      {"/system Device.SetCapture 2 0 x", {}, {}, {}, "100", "Kelvo"},
      {"/system Device.SetCapture 0 0", {}, {}, {}, "111", "Kelvo"},
      {"/system Renderer.SetFrameRateLimitFlag 0", {"Renderer.System.SetFrameRateLimiter,0"}, {}, {}, "111", "Kelvo"},
      {"/system Renderer.SetFrameRateLimitFlag", {}, {}, {}, "111", "Kelvo"},
      {"/system NPC.Add", {}, {}, {}, "111", "Kelvo"},
      {"/system Unknown.Key 1", {}, {}, {}, "111", "Kelvo"},
      {"/system", {}, {}, {}, "111", "Kelvo"},
      // "/quality" keys are accepted and change nothing.
      {"/quality Sky.SetQuality 2", {}, {}, {}, "111", "Kelvo"},
      {"/quality Other 2", {}, {}, {}, "111", "Kelvo"},
      {"/quality", {}, {}, {}, "111", "Kelvo"},
      // Anything else that begins with "/", command-file comments included.
      {"/unknown", {}, {kUndefined}, {}, "111", "Kelvo"},
      {"// a comment", {}, {kUndefined}, {}, "111", "Kelvo"},
      {"/", {}, {kUndefined}, {}, "111", "Kelvo"},
  };
  // The rows overwrite the global user name, so it is kept here and put back after the loop for
  // the tests that follow.
  const std::string savedName = g_UserName;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Both recorders install themselves when built and undo that at the end of the row, so lines
    // and statements start empty each time.
    ConsoleCapture console;
    RecordingInterpreter interpreter;
    InstallHooks();
    g_FrameSettings.captureMouse = g_FrameSettings.captureKeyboard = g_FrameSettings.captureGameController = 1;
    g_UserName = "Kelvo";

    SubmitConsoleCommand(c.line);

    // This has to stop the test on failure, because lines[0] and begin() + 1 are invalid on an
    // empty list.
    ASSERT_FALSE(console.lines.empty());
    EXPECT_EQ(console.lines[0], c.line) << "the echo comes first";
    EXPECT_EQ(Texts(console.lines.begin() + 1, console.lines.end()), c.output);
    EXPECT_EQ(interpreter.statements, c.statements);
    EXPECT_EQ(g_calls, c.calls);
    EXPECT_EQ(Capture(), c.capture);
    EXPECT_EQ(g_UserName, c.userName);
  }
  g_ConsoleHooks = ConsoleHooks{};
  g_UserName = savedName;
  g_FrameSettings.captureMouse = g_FrameSettings.captureKeyboard = g_FrameSettings.captureGameController = 1;
}

TEST(ConsoleLine, WorksWithoutHooksOrInterpreter) {
  ConsoleCapture console;
  g_ConsoleHooks = ConsoleHooks{};
  CSceneAssembleror* saved = g_pSceneAssembleror;
  g_pSceneAssembleror = nullptr;
  for (const char* l : {"/test light", "/system TaskBar.Hide", "/system Eroge.MessageSpeed 1", "/scene A", "A"}) {
    SubmitConsoleCommand(l);
  }
  g_pSceneAssembleror = saved;
  // Five commands give five lines, the echoes alone. The null line below is not even echoed, so
  // the count stays at five.
  EXPECT_EQ(console.lines.size(), 5u);
  SubmitConsoleCommand(nullptr);
  EXPECT_EQ(console.lines.size(), 5u);
}

}  // namespace
