/*
 * Feeds statements to a command interpreter and checks what they leave behind: engine settings,
 * log lines, console lines and the state of the owner object. The tests that run statements use a
 * fixture that makes its interpreter the global one and resets settings and hooks around each
 * test, so settings carry over from statement to statement within a test but not between tests.
 * Inside a test, a mark hides earlier log and console output from the checks that follow. Times,
 * registers and constants are tested by direct calls without the fixture. The last tests add a
 * version object and a device hook, which supply the values for text variables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/AppVersion.h"
#include "core/CommandConstants.h"
#include "core/Object.h"
#include "tests/core/AssemblerorTestSupport.h"

namespace {

using assembleror_test::InterpreterTest;

const EngineParameters& Settings() { return g_EngineParameters; }

// The cases share one interpreter and are not reset between rows, so their order matters. For
// example, "system.SetLanguage,3" is expected to leave language at 2, the value set by the row
// before it, and the next row brings it back to 0 by giving no argument.
TEST_F(InterpreterTest, StatementsTheirEffectsAndTheirLogLines) {
  struct Case {
    std::string statement;
    bool period;   // a period "[ statement ]" is logged
    bool invalid;  // reported as an invalid command
    // Null skips the check, for statements with no setting to look at.
    std::function<bool()> effect;
    // Left empty, it also demands that no "GetValue" line appears, so a row whose statement reads
    // a missing argument has to name the report here.
    std::string logged;  // one more line expected in the log
  };
  // These lambdas read the setting when called, after the statement has run, not while the table
  // is being built.
  auto language = [](int v) { return [v] { return Settings().language == v; }; };
  auto stride = [](int v) { return [v] { return Settings().rayParameters.drawStride == v; }; };
  const Case cases[] = {
      {"", false, false, language(0), ""},
      {"   ", true, true, nullptr, ""},
      {"// System.SetLanguage,1", false, false, language(0), ""},
      {"//,a,b", false, false, nullptr, ""},
      // Slashes later in the path are part of a component.
      {"System.//SetLanguage,1", true, false, language(0), ""},
      // Spaces around dots and commas do not matter for groups.
      {" System . SetLanguage , 2 ", true, false, language(2), ""},
      {"system.SetLanguage,3", true, true, language(2), ""},
      {"System.SetLanguage", true, false, language(0), "Report: GetValueInt - Invalid ID\tSystem.SetLanguage<br>\n"},
      // An empty argument is there: it reads as 0 and is not reported.
      {"System.SetLanguage,,5", true, false, language(0), ""},
      // Known group, unknown method: silent.
      {"System.NoSuchMethod,1", true, false, nullptr, ""},
      {"Parameter.Nothing.SetCount,1", true, false, nullptr, ""},
      // "Renderer" is never reported; "renderer" is another name.
      {"Renderer.NoSuchMethod,1", true, false, nullptr, ""},
      {"Renderer . SetScreenMode,1", true, false, nullptr, ""},
      {"renderer.SetScreenMode,1", true, true, nullptr, ""},
      {"Unknown.Command, 1", true, true, nullptr, ""},
      // A full path with spaces around its dot is not that path.
      {"Scene . Stop", true, true, nullptr, ""},
      // Malformed and extra arguments, extra components.
      {"Parameter.Ray.SetDrawStride,abc", true, false, stride(0), ""},
      {"Parameter.Ray.SetDrawStride,3,extra,args", true, false, stride(3), ""},
      {"Parameter.Ray.SetDrawStride.More.Parts,4", true, false, stride(4), ""},
      // Full paths compare the trimmed path; "exec" runs its file
      // statement in a period of its own.
      {" exec , missing.txt", true, false, nullptr,
       "BeginPeriod: [ System.ExecuteBatchFile,missing.txt ]<br>\n"},
  };
  for (const Case& c : cases) {
    Mark();
    Run(c.statement);
    const std::string log = NewLog();
    // The period quotes the statement as it was passed in, with outer and inner spaces kept,
    // although matching ignores them for groups.
    const std::string period = "[ " + c.statement + " ]";
    const std::string invalid = "Invalid Command: " + period;
    if (c.period) {
      EXPECT_NE(log.find("BeginPeriod: " + period + "<br>\n"), std::string::npos) << c.statement;
      EXPECT_NE(log.find("ms\t" + period + "<br>\n"), std::string::npos) << c.statement;
    } else {
      // A statement without a period must leave the log completely empty, not just lack the two
      // period lines.
      EXPECT_EQ(log, "") << c.statement;
    }
    // The console gets the bare message as a whole line, while the log wraps the same message in
    // "Report: " and a line break.
    const bool onConsole = std::find(console.lines.begin(), console.lines.end(), invalid) != console.lines.end();
    EXPECT_EQ(log.find("Report: " + invalid + "<br>\n") != std::string::npos, c.invalid) << c.statement;
    EXPECT_EQ(onConsole, c.invalid) << c.statement;
    if (!c.invalid) {
      EXPECT_EQ(log.find("Invalid Command"), std::string::npos) << c.statement;
    }
    if (c.effect) {
      EXPECT_TRUE(c.effect()) << c.statement;
    }
    if (!c.logged.empty()) {
      EXPECT_NE(log.find(c.logged), std::string::npos) << c.statement << "\n" << log;
    } else {
      EXPECT_EQ(log.find("GetValue"), std::string::npos) << c.statement;
    }
  }
}

// The full message would be 19 bytes of "Invalid Command: [ ", 408 of statement and 2 of closing
// bracket, 429 in all. Cut at 255 it keeps the first 236 bytes of the statement and loses the
// bracket.
TEST_F(InterpreterTest, LongInvalidStatementsAreReportedInAtMost255Bytes) {
  const std::string statement = "Unknown." + std::string(400, 'x');
  Run(statement);
  ASSERT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(console.lines[0].size(), 255u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(console.lines[0].rfind("Invalid Command: [ Unknown.xxx", 0), 0u);
  EXPECT_TRUE(Logged("Report: " + console.lines[0] + "<br>\n"));
}

TEST_F(InterpreterTest, NothingIsLoggedWhileTheLogIsOff) {
  log.SetEnabled(false);
  Run("Unknown.Command");
  // With the log on this would report the missing argument. The exact console comparison below
  // also shows that this report does not go to the console.
  Run("System.SetLanguage");
  EXPECT_EQ(NewLog(), "");
  // The console still hears of the invalid command.
  EXPECT_EQ(console.lines, std::vector<std::string>{"Invalid Command: [ Unknown.Command ]"});
}

TEST_F(InterpreterTest, CommandTextRunsEachStatementInOrderWithItsContext) {
  // Both statements write the same setting, so the value left over tells which ran last.
  interpreter.ExecuteText("System.SetGameDirectory,a;System.SetGameDirectory,b", nullptr, nullptr);
  EXPECT_EQ(Settings().gameDirectory, "b");

  interpreter.ExecuteText("  ;System.SetSceneDirectory, scene ;; System.SetLanguage,1  ;", nullptr, nullptr);
  EXPECT_EQ(Settings().sceneDirectory, "scene");
  EXPECT_EQ(Settings().language, 1);

  // Drops the output of the statements above, so that the empty log speaks for the three blank
  // texts alone.
  Mark();
  interpreter.ExecuteText(" ;; ; ", nullptr, nullptr);
  interpreter.ExecuteText("", nullptr, nullptr);
  interpreter.ExecuteText(nullptr, nullptr, nullptr);
  EXPECT_EQ(NewLog(), "");

  // The owner travels with every statement of the text.
  CObject owner;
  interpreter.ExecuteText("owner.SetPosition,1,2,3,0;owner.Die", nullptr, &owner);
  EXPECT_EQ(owner.m_Position, d3dx::Vector3(1, 2, 3));
  // Die only marks the owner, which lives on this test's stack and is still read afterwards.
  EXPECT_TRUE(owner.IsDead());
}

TEST_F(InterpreterTest, TheInterpreterIsADeadObjectWhoseResetOnlyRewindsItsAge) {
  EXPECT_TRUE(interpreter.IsDead());
  interpreter.m_Position = d3dx::Vector3(1, 2, 3);
  // Any value other than -1 would do here, so that the rewind by Reset can be seen.
  interpreter.m_Age = 5;
  interpreter.Reset();
  EXPECT_EQ(interpreter.m_Age, -1);
  EXPECT_TRUE(interpreter.IsDead());
  EXPECT_EQ(interpreter.m_Position, d3dx::Vector3(1, 2, 3));
}

// Seconds count 60 frames each and the fraction is dropped: 0.01s is 0.6 frames and gives 0. The
// upper edge is 35791394 * 60 = 2147483640, which still fits a 32-bit int, while one second more
// gives 2147483700 and counts as 0. A float cannot hold 35791394 exactly, so that row also needs
// the seconds read in higher precision.
TEST(InterpreterArguments, TimeArgumentsAreFramesOrSeconds) {
  const struct {
    const char* text;
    int frames;
  } cases[] = {
      {"90", 90}, {"1.5s", 90}, {"2s", 120}, {"0.01s", 0}, {"0.5s", 30}, {"-1s", -60},
      {"word", 0}, {"", 0},     {"s", 0},    {"12x", 12},  {nullptr, 0},
      // Seconds past the frame counter's range, and not a number, count as
      // none (a fuzz find: the conversion was undefined).
      {"-1e39s", 0}, {"1e39s", 0}, {"35791394s", 2147483640}, {"35791395s", 0}, {"nans", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CSceneAssembleror::ParseFrameCount(c.text), c.frames) << (c.text ? c.text : "null");
  }
}

// -1 means the text is not a register, whereas "r" without digits is register 0. The sign flag
// belongs to registers only: "-r" sets it even without a number, but "-1" does not.
TEST(InterpreterArguments, RegisterArguments) {
  const struct {
    const char* text;
    int number;
    bool negated;
  } cases[] = {
      {"r7", 7, false}, {"-r2", 2, true}, {"r", 0, false},   {"rx", 0, false}, {"-r", 0, true},
      {"r12", 12, false}, {"x1", -1, false}, {"-1", -1, false}, {"", -1, false}, {"R3", -1, false},
  };
  for (const auto& c : cases) {
    // Starts at false for each row because ParseRegister does not clear a flag that is already
    // set.
    bool negate = false;
    EXPECT_EQ(CSceneAssembleror::ParseRegister(c.text, &negate), c.number) << c.text;
    EXPECT_EQ(negate, c.negated) << c.text;
  }
  // A set flag is left as it is by a plain register; no flag is fine too.
  bool negate = true;
  EXPECT_EQ(CSceneAssembleror::ParseRegister("r1", &negate), 1);
  EXPECT_TRUE(negate);
  EXPECT_EQ(CSceneAssembleror::ParseRegister("-r4"), 4);
}

TEST(InterpreterArguments, NamedConstants) {
  DefineConstant("StatusWindow::MODE_SKILL", 8);
  DefineConstant("Test::Replaced", 1);
  // A second definition under the same name replaces the first.
  DefineConstant("Test::Replaced", -42);
  EXPECT_EQ(LookupConstant("StatusWindow::MODE_SKILL"), 8);
  EXPECT_EQ(LookupConstant("Test::Replaced"), -42);
  EXPECT_EQ(LookupConstant("Test::NeverDefined"), 0);
  // Asked again so that a first failed lookup cannot change the answer. A result of 0 does not
  // tell an unknown name from one defined as 0.
  EXPECT_EQ(LookupConstant("Test::NeverDefined"), 0);
  EXPECT_EQ(LookupConstant(nullptr), 0);
}

// A device with made-up capabilities for the text variables.
bool FakeDevice(RendererDeviceInfo& out) {
  out.vertexShaderMajor = 2;
  out.vertexShaderMinor = 0;
  out.pixelShaderMajor = 1;
  out.pixelShaderMinor = 4;
  out.maxTextureBlendStages = 8;
  out.maxSimultaneousTextures = 4;
  out.maxVertexShaderConsts = 256;
  // pureDevice is not written here, so the expected "Hardware (Fast)" needs it to arrive as false;
  // with both set the text is the pure hardware one.
  out.hardwareVertexProcessing = true;
  return true;
}

class TextVariablesTest : public InterpreterTest {
 protected:
  // The third number, 345, is the one that <System.BuildNo> shows.
  CAppVersion version{1, 2, 345, 6};
  CAppVersion* previous = nullptr;
  void SetUp() override {
    InterpreterTest::SetUp();
    previous = g_pAppVersion;
    g_pAppVersion = &version;
  }
  void TearDown() override {
    // The global points at a member of this fixture, so it has to be put back before the fixture
    // is destroyed.
    g_pAppVersion = previous;
    InterpreterTest::TearDown();
  }
};

// The build number stands at both ends of the text, so replacing only its first occurrence would
// fail.
TEST_F(TextVariablesTest, VariablesAreReplacedEverywhereTheyOccur) {
  const std::string all =
      "<System.BuildNo>|<Renderer.VertexShader.Version>|<Renderer.PixelShader.Version>|"
      "<Renderer.Texture.MaxTextureBlendStages>|<Renderer.Texture.MaxSimultaneousTextures>|"
      "<Renderer.VertexShader.MaxVertexShaderConst>|<Renderer.VertexProcessingMode>|<System.BuildNo>";
  std::string text = all;
  CSceneAssembleror::ReplaceTextVariables(text);
  // Without a device the capabilities are zero and the processing mode stays.
  EXPECT_EQ(text, "345|0.0|0.0|0|0|0|<Renderer.VertexProcessingMode>|345");

  g_CommandHooks.GetDeviceInfo = FakeDevice;
  text = all;
  CSceneAssembleror::ReplaceTextVariables(text);
  EXPECT_EQ(text, "345|2.0|1.4|8|4|256|Hardware (Fast)|345");

  const struct {
    bool pure, hardware, software;
    const char* shown;
  } modes[] = {
      {true, true, false, "Pure Hardware (more Fast)"},
      {false, false, true, "Software (Slow)"},
      {false, false, false, "<Renderer.VertexProcessingMode>"},
  };
  for (const auto& m : modes) {
    // Static, so that the hook can reach it without a capture. It keeps its values between passes
    // and is therefore cleared at the start of each.
    static RendererDeviceInfo device;
    device = RendererDeviceInfo{};
    device.pureDevice = m.pure;
    device.hardwareVertexProcessing = m.hardware;
    device.softwareVertexProcessing = m.software;
    g_CommandHooks.GetDeviceInfo = [](RendererDeviceInfo& out) {
      out = device;
      return true;
    };
    text = "<Renderer.VertexProcessingMode>";
    CSceneAssembleror::ReplaceTextVariables(text);
    EXPECT_EQ(text, m.shown);
  }
}

// The alias is rebuilt from its trimmed pieces: 10 becomes 10.000000 and 20.5 becomes 20.500000,
// the last number stays an integer, and arguments after the fourth are dropped. Missing arguments
// turn into empty text and zeros.
TEST_F(TextVariablesTest, TheConsoleTextAliasIsRewrittenBeforeMatching) {
  std::string line = " System . AddConsoleText , Build <System.BuildNo> , 10, 20.5 ,3,extra";
  CSceneAssembleror::PreprocessLine(line);
  EXPECT_EQ(line, "ConsoleText.Add,Build 345,10.000000,20.500000,3");

  line = "System.AddConsoleText";
  CSceneAssembleror::PreprocessLine(line);
  EXPECT_EQ(line, "ConsoleText.Add,,0.000000,0.000000,0");

  // Lines that are not exactly the alias come back untouched, and even a text variable in them
  // stays as written, since variables are filled in only as part of the rewriting.
  for (const char* other : {"ConsoleText.Add,<System.BuildNo>", "System.AddConsoleTextX,a", "AddConsoleText,a"}) {
    line = other;
    CSceneAssembleror::PreprocessLine(line);
    EXPECT_EQ(line, other);
  }

  // Run, the rewritten line is the statement: its period and no report.
  Run("System.AddConsoleText,v<System.BuildNo>,1.5,2,30");
  EXPECT_TRUE(Logged("BeginPeriod: [ ConsoleText.Add,v345,1.500000,2.000000,30 ]<br>\n"));
  EXPECT_FALSE(Logged("Invalid Command"));

  // The rewritten line is not capped.
  const std::string text(2000, 'a');
  line = "System.AddConsoleText," + text + ",1,2,3";
  CSceneAssembleror::PreprocessLine(line);
  EXPECT_EQ(line, "ConsoleText.Add," + text + ",1.000000,2.000000,3");
}

}  // namespace
