#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
using kelvo_test::TempFolder;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The running engine registers and loads the game folder's resources at
// start-up: shaders are assembled, and "OnLoad" of the script "autoexec"
// runs the command text it returns and the text it hands to ExecuteKASM.
TEST(ResourceStartupE2E, StartUpLoadsTheFolderAndRunsTheAutoexecScript) {
  TempFolder game;
  game.Write("resource/kelvo/vsh/plain.vsh", "vs.1.1\ndcl_position v0\nmov oPos, v0\n");
  game.Write("resource/psh/broken.psh", "ps.1.1\nthis is not an instruction\n");
  game.Write("resource/script/autoexec.lua",
             "function OnLoad()\n"
             "  ExecuteKASM(\"Unknown.FromKASM;Unknown.Second\")\n"
             "  return \"Unknown.FromOnLoad\"\n"
             "end\n");
  game.Write("setting/autoexec.txt", "exit\n");
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  EXPECT_EQ(engine.Wait(30000), 0);

  const std::string log = game.Read("kelvolog.html");
  EXPECT_TRUE(Has(log, "CVSH::AssembleShader(vsh\\plain)")) << log;
  // A shader that does not assemble leaves its slot empty; the run goes on.
  EXPECT_TRUE(Has(log, "psh\\broken"));
  const size_t kasm = log.find("Invalid Command: [ Unknown.FromKASM ]");
  const size_t second = log.find("Invalid Command: [ Unknown.Second ]");
  const size_t returned = log.find("Invalid Command: [ Unknown.FromOnLoad ]");
  ASSERT_NE(kasm, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  ASSERT_NE(returned, std::string::npos);
  EXPECT_LT(kasm, second);
  EXPECT_LT(second, returned);
  // The resources are loaded before the last start-up file runs.
  EXPECT_LT(returned, log.find("BeginPeriod: [ System.Exit ]"));
}

// A KSM autoexec works the same way, its OnInitialize section standing for
// OnLoad.
TEST(ResourceStartupE2E, AKsmAutoexecRunsItsOnLoadSection) {
  TempFolder game;
  game.Write("resource/script/autoexec.ksm",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KelvoScript><Value>\n"
             "<OnInitialize>Unknown.FromKsm</OnInitialize>\n</Value></KelvoScript>\n");
  game.Write("setting/autoexec.txt", "exit\n");
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  EXPECT_EQ(engine.Wait(30000), 0);
  EXPECT_TRUE(Has(game.Read("kelvolog.html"), "Invalid Command: [ Unknown.FromKsm ]"));
}

// An HLSL shader that the compiler underneath crashes on is a Caution
// naming it; the engine runs on, answers commands and ends normally, and
// the other HLSL shader compiles. Both results are kept for later runs.
TEST(ResourceStartupE2E, AnHlslShaderThatCrashesTheCompilerIsACaution) {
  TempFolder game;
  game.Write("resource/kelvo/vsh/bumpmap_hlsl.vsh",
             "float4 main(float4 p : POSITION) : POSITION { return mul++(p, p); }\n");
  game.Write("resource/kelvo/vsh/plain_hlsl.vsh", "float4 main(float4 p : POSITION) : POSITION { return p; }\n");
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  EXPECT_TRUE(engine.WaitForText("kelvolog.html", "the HLSL compiler crashed on this source", kelvo_test::kStartUpWaitMs))
      << game.Read("kelvolog.html");
  const std::string socket = game.Path() + "temp/kelvo.sock";
  ASSERT_TRUE(kelvo_test::SendCommandLine(socket, "Unknown.AfterTheShader\n"));
  EXPECT_TRUE(engine.WaitForText("kelvolog.html", "Invalid Command: [ Unknown.AfterTheShader ]", kelvo_test::kStartUpWaitMs));
  EXPECT_EQ(engine.StopWith(SIGTERM, 20000), 0);

  const std::string log = game.Read("kelvolog.html");
  EXPECT_TRUE(Has(log, "Caution: vsh\\bumpmap_hlsl\tvsh\\bumpmap_hlsl(0): error: the HLSL compiler crashed on this "
                       "source (signal 11)"))
      << log;
  EXPECT_TRUE(Has(log, "Caution: vsh\\bumpmap_hlsl\tFailed to D3DXAssembleShader")) << log;
  const size_t plain = log.find("CVSH::AssembleShader(vsh\\plain_hlsl)");
  ASSERT_NE(plain, std::string::npos) << log;
  EXPECT_EQ(log.find("Caution: vsh\\plain_hlsl"), std::string::npos) << log;
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(game.Path() + "temp/hlsl")) files += entry.is_regular_file();
  EXPECT_EQ(files, 2u);
}

}  // namespace
