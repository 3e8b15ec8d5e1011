/*
 * Starts the real program in debug mode on a temporary folder, stops it with SIGTERM, and checks
 * its exit code and the creation order in its log.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(EngineE2E, DebugRunLogsTheCreationOrderAndEndsCleanly) {
  kelvo_test::TempFolder game;
  kelvo_test::EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  // The message object is the last name in the list below, so once its line is there the earlier
  // ones should be too.
  EXPECT_TRUE(engine.WaitForText("kelvolog.html", "Report: new CErogeMessage", kelvo_test::kStartUpWaitMs));
  EXPECT_EQ(engine.StopWith(SIGTERM, 10000), 0);

  const std::string log = game.Read("kelvolog.html");
  size_t at = 0;
  for (const char* name : {"ServerLC", "ClientLC", "CWC", "ClientPlayers", "CFPSCounter", "CLineParticles", "CBombs",
                           "CTriangleParticles", "CFader", "CSkybox", "CHexaSkyBox", "CSounds", "CGrid", "CEffector",
                           "CDamegeMarker", "CSimpleTexts2D", "CSimpleTexts2D(front)", "CSimpleTexts2D(back)",
                           "CSimpleTextures", "Actors", "Actors", "CCrashGlass", "CSelector", "CCaption",
                           "CErogeMessage"}) {
    // The closing "<br>" keeps "CSimpleTexts2D" from matching the "(front)" line.
    const size_t next = log.find(std::string("Report: new ") + name + "<br>\n", at);
    ASSERT_NE(next, std::string::npos) << name << " missing or out of order";
    // Searching on past this hit makes the second "Actors" need a line of its own.
    at = next + 1;
  }
}

}  // namespace
