/*
 * Runs single statements through an interpreter inside the test process and checks what they
 * change: the global engine parameters, the window title, the resource controller, the login panel
 * or the interpreter itself. A test hands statements to Run and then reads the changed state or
 * the log. Mark sets the point from which the log is searched, so that an older line cannot
 * satisfy a later check. An unknown command name, a missing argument and a missing target differ
 * in the log: the first two have their own reports, the last has none.
 */
#include <gtest/gtest.h>

#include <string>

#include "online/UILogin.h"
#include "platform/os/Cp932.h"
#include "resources/ResourceController.h"
#include "tests/core/AssemblerorTestSupport.h"

namespace {

using assembleror_test::InterpreterTest;

const EngineParameters& Settings() { return g_EngineParameters; }

class SystemCommandsTest : public InterpreterTest {};

TEST_F(SystemCommandsTest, SettingsAreStored) {
  const std::string title = platform::os::Utf8ToCp932("ケルボ・テスト");
  // The blanks after the comma and at the end are not part of the stored title, which is compared
  // without them below.
  Run("System.SetWindowText, " + title + " ");
  Run("System.SetSceneDirectory,scene\\first");
  Run("System.SetGameDirectory,game");
  Run("System.SetLanguage,1");
  Run("System.RPCServer.SetHostName,server.test");
  Run("System.RPCServer.SetPort,8080");
  Run("System.RPCServer.SetURI,/rpc/call");
  Run("System.Report.SetLevel,255");
  EXPECT_EQ(g_WindowTitle, title);
  EXPECT_EQ(Settings().sceneDirectory, "scene\\first");
  EXPECT_EQ(Settings().gameDirectory, "game");
  EXPECT_EQ(Settings().language, 1);
  EXPECT_EQ(Settings().serverHostName, "server.test");
  EXPECT_EQ(Settings().serverPort, 8080);
  EXPECT_EQ(Settings().serverPath, "/rpc/call");
  EXPECT_EQ(Settings().rendererReportLevel, 255);
  EXPECT_FALSE(Logged("Report:"));
}

TEST_F(SystemCommandsTest, ReportedReadsNameTheirGetterAndGiveTheDefault) {
  // Values other than the defaults go in first. The 0 and the empty string checked after the loop
  // then show that a missing argument overwrites the old setting and does not leave it alone.
  Run("System.RPCServer.SetPort,1");
  Run("System.RPCServer.SetHostName,old");
  const struct {
    const char* statement;
    const char* report;
  } cases[] = {
      {"System.RPCServer.SetPort", "GetValueInt - Invalid ID"},
      {"System.RPCServer.SetHostName", "GetValue - Invalid ID"},
      {"System.SetLanguage", "GetValueInt - Invalid ID"},
      {"System.SetHomeLevelName", "GetValue - Invalid ID"},
  };
  for (const auto& c : cases) {
    Mark();
    Run(c.statement);
    EXPECT_TRUE(Logged(std::string("Report: ") + c.report + "\t" + c.statement + "<br>\n")) << c.statement;
  }
  EXPECT_EQ(Settings().serverPort, 0);
  EXPECT_EQ(Settings().serverHostName, "");

  // Both arguments of the external resource are reported when missing.
  Mark();
  Run("System.SetExternalResource");
  const std::string log = NewLog();
  const std::string line = "Report: GetValue - Invalid ID\tSystem.SetExternalResource<br>\n";
  // Both reports have the same text, so the second search starts behind the first match and needs
  // a second line of its own.
  const size_t first = log.find(line);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(log.find(line, first + line.size()), std::string::npos);
}

// The external file goes to the resource manager that the stream asks; the
// home level reaches the login panel, one that exists and one made later.
TEST_F(SystemCommandsTest, TheExternalResourceAndTheHomeLevelReachTheirReaders) {
  dir.Write("resource/kelvo/readme.txt", "");
  CResourceController resources;
  Run("System.SetExternalResource,bgm\\title,music\\title.ogg");
  ASSERT_NE(resources.GetExternalPath("bgm\\title"), nullptr);
  EXPECT_STREQ(resources.GetExternalPath("bgm\\title"), "music\\title.ogg");

  Run("System.SetHomeLevelName,home");
  // Built after the command ran, so the name must have been kept until the panel's constructor
  // could pick it up.
  CUILogin later;
  EXPECT_EQ(later.m_HomeLevelName, "home");
  g_pUILogin = &later;
  Run("System.SetHomeLevelName,lobby");
  // The panel is a local object; the global pointer must be cleared before it goes out of scope,
  // or later tests would find a dangling one.
  g_pUILogin = nullptr;
  EXPECT_EQ(later.m_HomeLevelName, "lobby");
}

TEST_F(SystemCommandsTest, DebugDumpSelectsTheRenderersInspectionBuffer) {
  const struct {
    const char* statement;
    int view;
  } cases[] = {
      {"Debug.Dump.SoftShadowBuffer", 7}, {"Debug.Dump.EdgeBuffer", 6},   {"Debug.Dump.SuperLowBuffer", 5},
      {"Debug.Dump.EnvBuffer", 1},        {"Debug.Dump.ShadowBuffer", 2}, {"Debug.Dump.ReflectionBuffer", 3},
      {"Debug.Dump.GlareBuffer", 4},      {"Debug.Dump.Other", 0},        {"Debug.Dump.CubeMapBuffer", 1},
      {"Debug.Test", 1},                  {"Debug.Dump", 0},
  };
  // The rows share one setting and run in order: Debug.Dump.Other has to bring the 4 of the row
  // before it back to 0.
  for (const auto& c : cases) {
    Run(c.statement);
    EXPECT_EQ(Settings().rendererDebugView, c.view) << c.statement;
  }
  EXPECT_FALSE(Logged("Invalid Command"));
}

TEST_F(SystemCommandsTest, SceneStopKillsTheInterpreterOnly) {
  // Revived first, so that the death seen below is the work of the command.
  interpreter.Revive();
  Run("Scene.Stop,ignored");
  EXPECT_TRUE(interpreter.IsDead());
  // It still runs statements.
  Run("System.SetLanguage,1");
  EXPECT_EQ(Settings().language, 1);
}

TEST_F(SystemCommandsTest, ShortFormsForwardTheirStatement) {
  dir.Write("setting/short.txt", "System.SetGameDirectory,by exec\n");
  Run("exec,short.txt");
  EXPECT_EQ(Settings().gameDirectory, "by exec");
  // The log names the long form, which shows that "exec" passed its argument on in a new
  // statement.
  EXPECT_TRUE(Logged("BeginPeriod: [ System.ExecuteBatchFile,short.txt ]<br>\n"));
  // "exit" before the main window exists closes nothing.
  Run("exit");
  EXPECT_TRUE(Logged("BeginPeriod: [ System.Exit ]<br>\n"));
  // "Exec" and "exec" are two commands; so are "exit" and "Exit".
  Mark();
  Run("Exec,short.txt");
  Run("Exit");
  EXPECT_FALSE(Logged("System.ExecuteBatchFile"));
  EXPECT_TRUE(Logged("Report: Invalid Command: [ Exit ]<br>\n"));
}

TEST_F(SystemCommandsTest, LevelAndScriptCommandsWithoutTheirTargetsDoNothing) {
  const char* statements[] = {"Call,autoexec,a,b", "Execute,autoexec", "ChangeLevel,level01",
                              "ResetLevel",        "ReloadLevel,x",    "Jump,0",
                              "System.SetCut,2",   "System.AddCut,-1", "System.SetCutRemainTime,2.5",
                              "this.SetFrameCounter,1", "this.IncCutCounter", "Test",
                              "ConsoleText.Add,text,1,2,3"};
  for (const char* s : statements) Run(s);
  // No "Invalid Command" means that the names are all known. "GetValue" also covers "GetValueInt",
  // so no argument was reported missing either.
  EXPECT_FALSE(Logged("Invalid Command"));
  EXPECT_FALSE(Logged("GetValue"));
}

}  // namespace
