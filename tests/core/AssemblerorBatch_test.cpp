#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/AssemblerorTestSupport.h"

namespace {

using assembleror_test::InterpreterTest;
using Lines = std::vector<std::string>;

const EngineParameters& Settings() { return g_EngineParameters; }

class BatchFileTest : public InterpreterTest {};

TEST_F(BatchFileTest, TheProgramFolderComesFirstThenSetting) {
  dir.Write("both.txt", "System.SetGameDirectory,top\n");
  dir.Write("setting/both.txt", "System.SetGameDirectory,setting\n");
  dir.Write("setting/only.txt", "System.SetSceneDirectory,from setting\n");
  interpreter.ExecuteBatchFile("both.txt");
  interpreter.ExecuteBatchFile("only.txt");
  EXPECT_EQ(Settings().gameDirectory, "top");
  EXPECT_EQ(Settings().sceneDirectory, "from setting");

  // Missing files, a folder of that name, no name: nothing at all.
  dir.Write("folder.txt/inner.txt", "System.SetLanguage,1\n");
  Mark();
  for (const char* name : {"missing.txt", "folder.txt", "", static_cast<const char*>(nullptr)}) {
    interpreter.ExecuteBatchFile(name);
  }
  EXPECT_EQ(NewLog(), "");
  EXPECT_TRUE(console.lines.empty());
  EXPECT_EQ(Settings().language, 0);
}

// CR LF and LF ends are stepped over at once; whatever the line's end,
// spaces, tabs and returns around it are trimmed alike and one ";" goes.
TEST_F(BatchFileTest, LineEndsOfEveryKindAreTrimmedAlike) {
  dir.Write("ends.txt",
            "System.SetSceneDirectory,a\r\n"
            "System.SetSceneDirectory,b \r\n"
            "System.SetSceneDirectory,c;\r\n"
            "System.SetSceneDirectory,d\r\r\n"
            "System.SetSceneDirectory,e\t;\n"
            "System.SetSceneDirectory,f ; \r\n"
            "\r\n"
            "\r\r\n"
            "\n"
            "System.SetSceneDirectory,g\r\n"
            ";\r\n"
            "System.SetSceneDirectory,h;;\r");
  interpreter.ExecuteBatchFile("ends.txt");
  const Lines expected = {"System.SetSceneDirectory,a",  "System.SetSceneDirectory,b",
                          "System.SetSceneDirectory,c",  "System.SetSceneDirectory,d",
                          "System.SetSceneDirectory,e\t", "System.SetSceneDirectory,f ",
                          "System.SetSceneDirectory,g",  "System.SetSceneDirectory,h;"};
  EXPECT_EQ(console.lines, expected);
  EXPECT_EQ(Settings().sceneDirectory, "h;");
  EXPECT_FALSE(Logged("Invalid Command"));
}

TEST_F(BatchFileTest, EachLineIsOneStatementHandedToTheConsole) {
  const std::string longTitle(3000, 'x');
  dir.Write("lines.txt",
            "  System.SetGameDirectory, game ;\r\n"  // one ";" at the end goes
            "\r\n"
            "   \t \n"
            "// System.SetLanguage,9\n"
            "System.SetSceneDirectory,a;b\n"  // a ";" inside stays
            "System.SetWindowText," + longTitle + "\n"
            "/system Name Tester\n"
            ";\n"
            "Parameter.Ray.SetHistoryCount,12;;\n"
            "System.RPCServer.SetPort,8080");  // no line end
  const std::string savedName = g_UserName;
  interpreter.ExecuteBatchFile("lines.txt");

  EXPECT_EQ(Settings().gameDirectory, "game");
  EXPECT_EQ(Settings().sceneDirectory, "a;b");
  EXPECT_EQ(g_WindowTitle, longTitle);  // a long line is not cut into pieces
  EXPECT_EQ(g_UserName, "Tester");
  EXPECT_EQ(Settings().language, 0);
  EXPECT_EQ(Settings().serverPort, 8080);
  // "12;" reads as 12.
  EXPECT_EQ(Settings().rayParameters.historyCount, 12);
  // Every line that runs is echoed once, as it was handed on. A "//" line
  // begins with "/": the console takes it for one of its own commands.
  const Lines expected = {"System.SetGameDirectory, game ",
                          "// System.SetLanguage,9",
                          " -> Undefined Command.",
                          "System.SetSceneDirectory,a;b",
                          "System.SetWindowText," + longTitle,
                          "/system Name Tester",
                          "Parameter.Ray.SetHistoryCount,12;",
                          "System.RPCServer.SetPort,8080"};
  EXPECT_EQ(console.lines, expected);
  EXPECT_FALSE(Logged("Invalid Command"));
  g_UserName = savedName;
}

TEST_F(BatchFileTest, BadLinesAreReportedAndTheRestOfTheFileRuns) {
  dir.Write("bad.txt",
            "Unknown.Group,1\n"
            "Parameter.Renderer.SetShadowBufferWidth,wide\n"
            "System.SetLanguage\n"
            "exec,missing.txt\n"
            "System.RPCServer.SetHostName,example.test\n");
  interpreter.ExecuteBatchFile("bad.txt");
  EXPECT_TRUE(Logged("Report: Invalid Command: [ Unknown.Group,1 ]<br>\n"));
  EXPECT_TRUE(Logged("Report: GetValueInt - Invalid ID\tSystem.SetLanguage<br>\n"));
  EXPECT_EQ(g_RendererEngineSettings.sizes.shadowBufferWidth, 0);
  EXPECT_EQ(Settings().serverHostName, "example.test");
}

TEST_F(BatchFileTest, CommandFilesRunCommandFilesButALoopStops) {
  dir.Write("outer.txt", "exec,inner.txt\nSystem.SetGameDirectory,after inner\n");
  dir.Write("setting/inner.txt", "System.SetGameDirectory,inner\nSystem.SetSceneDirectory,inner\n");
  interpreter.ExecuteBatchFile("outer.txt");
  EXPECT_EQ(Settings().sceneDirectory, "inner");
  EXPECT_EQ(Settings().gameDirectory, "after inner");
  EXPECT_TRUE(Logged("BeginPeriod: [ System.ExecuteBatchFile,inner.txt ]<br>\n"));

  dir.Write("loop.txt", "Parameter.Ray.SetHistoryCount,1\nexec,loop.txt\n");
  Mark();
  interpreter.ExecuteBatchFile("loop.txt");
  EXPECT_TRUE(Logged("Report: CSceneAssembleror::ExecuteBatchFile - Nested Too Deeply, Ignored\tloop.txt<br>\n"));
  EXPECT_EQ(Settings().rayParameters.historyCount, 1);
  // Later statements still run after the loop is cut.
  Run("Parameter.Ray.SetHistoryCount,2");
  EXPECT_EQ(Settings().rayParameters.historyCount, 2);
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST_F(BatchFileTest, AFileThatRunsItselfOftenIsCutAtTheBudgetAndReportedOnce) {
  // Three runs of itself at each of 16 levels would be some 43 million files.
  dir.Write("loop.txt", "Parameter.Ray.SetHistoryCount,3\nexec,loop.txt\nexec,loop.txt\nexec,loop.txt\n");
  dir.Write("outer.txt", "exec,loop.txt\nParameter.Ray.SetHistoryCount,5\n");
  Mark();
  interpreter.ExecuteBatchFile("outer.txt");
  const std::string log = NewLog();
  EXPECT_EQ(Count(log, "Report: CSceneAssembleror::ExecuteBatchFile - Too Many Files, Stopped\tloop.txt<br>\n"), 1u);
  EXPECT_EQ(Count(log, "Nested Too Deeply"), 1u);
  // The files opened: the outer one and loop.txt up to the budget.
  EXPECT_EQ(Count(log, "BeginPeriod: [ Parameter.Ray.SetHistoryCount,3 ]"),
            static_cast<size_t>(CSceneAssembleror::kBatchFileBudget - 1));
  // The rest of the cut run is skipped, up to the outer file's last line.
  EXPECT_EQ(Settings().rayParameters.historyCount, 3);
  // The next file starts with a budget of its own.
  dir.Write("after.txt", "Parameter.Ray.SetHistoryCount,4\nexec,inner.txt\n");
  dir.Write("inner.txt", "Parameter.Ray.SetHistoryCount,6\n");
  interpreter.ExecuteBatchFile("after.txt");
  EXPECT_EQ(Settings().rayParameters.historyCount, 6);
}

}  // namespace

namespace {

// The file is read in pieces: lines that cross a piece's end, a line longer
// than a piece, a line feed as the last byte of a piece, a NUL inside a
// line and a last line without a line feed all arrive whole, in order.
TEST_F(BatchFileTest, LinesAcrossTheReadPiecesArriveWhole) {
  const size_t piece = CSceneAssembleror::kBatchReadSize;
  const std::string longTitle(piece * 2 + 123, 'y');
  // Filler lines so that the next line feed lands on the last byte of the
  // first piece.
  std::string text;
  const std::string filler = "System.RPCServer.SetPort,1\n";
  while (text.size() + filler.size() <= piece - 40) text += filler;
  std::string boundary = "System.SetSceneDirectory,";
  boundary += std::string(piece - text.size() - boundary.size() - 1, 's');
  boundary += '\n';
  text += boundary;
  ASSERT_EQ(text.size(), piece);
  text += "System.SetWindowText," + longTitle + "\r\n";
  text += std::string("System.SetGameDirectory,kept\0dropped\n", 37);
  text += "\r\n\r\n";
  text += "System.RPCServer.SetPort,8081";
  dir.Write("pieces.txt", text);
  const std::string savedTitle = g_WindowTitle;
  interpreter.ExecuteBatchFile("pieces.txt");

  EXPECT_EQ(g_WindowTitle, longTitle);
  EXPECT_EQ(Settings().sceneDirectory, boundary.substr(25, boundary.size() - 26));
  EXPECT_EQ(Settings().gameDirectory, "kept");
  EXPECT_EQ(Settings().serverPort, 8081);
  ASSERT_GE(console.lines.size(), 4u);
  const size_t n = console.lines.size();
  EXPECT_EQ(console.lines[n - 4], boundary.substr(0, boundary.size() - 1));
  EXPECT_EQ(console.lines[n - 3], "System.SetWindowText," + longTitle);
  EXPECT_EQ(console.lines[n - 2], "System.SetGameDirectory,kept");
  EXPECT_EQ(console.lines[n - 1], "System.RPCServer.SetPort,8081");
  EXPECT_FALSE(Logged("Invalid Command"));
  g_WindowTitle = savedTitle;
}

}  // namespace
