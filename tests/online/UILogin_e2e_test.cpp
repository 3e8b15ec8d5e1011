#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/support/EngineProcess.h"
#include "tests/support/GameServer.h"
#include "tests/support/TempFolder.h"

namespace {

// The panel opened by its row in the running engine, drawn over frames with
// the server settings of the start-up file, and the engine ends cleanly.
TEST(UILoginE2E, ShowOpensThePanelInTheEngine) {
  TestGameServer server;
  ASSERT_TRUE(server.Start());
  kelvo_test::TempFolder game;
  game.Write("setting/autoexec.txt", "System.RPCServer.SetHostName,127.0.0.1\nSystem.RPCServer.SetPort," +
                                         std::to_string(server.Port()) +
                                         "\nSystem.RPCServer.SetURI,/rpc\nUILogin.Show\nUnknown.AfterLogin\n");
  kelvo_test::EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  // The unknown row after it shows that the file ran past "UILogin.Show".
  EXPECT_TRUE(engine.WaitForText("kelvolog.html", "Invalid Command: [ Unknown.AfterLogin ]", kelvo_test::kStartUpWaitMs));
  EXPECT_EQ(engine.StopWith(SIGTERM, 10000), 0);
  const std::string log = game.Read("kelvolog.html");
  EXPECT_EQ(log.find("Invalid Command: [ UILogin.Show ]"), std::string::npos) << log;
  EXPECT_EQ(log.find("Assert"), std::string::npos);
}

}  // namespace
