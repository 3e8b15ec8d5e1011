#include <gtest/gtest.h>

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

}  // namespace
