// The sample's unit range in the running engine: the guard unit from the
// sample's records is placed and hit by homing rays, one AP of the ray
// record at a time; an unknown record is refused with a log line.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
using kelvo_test::SendCommandLine;
using kelvo_test::TempFolder;

TEST(UnitRangeE2E, RaysHitTheSampleUnitAndAnUnknownRecordIsRefused) {
  TempFolder game;
  ASSERT_TRUE(kelvo_test::CopySampleFolder(game.Path()));
  EngineProcess engine(game.Path());
  ASSERT_TRUE(engine.Start({"-debug"}));
  const std::string socket = game.Path() + "temp/kelvo.sock";
  ASSERT_TRUE(SendCommandLine(socket, "ChangeLevel,unitrange\n")) << game.Read("stdout.txt") << game.Read("stderr.txt");
  // "guard" has 400 HP; a ray ("skill_ray") has AP 12.
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "CUnitRange - Hit\tguard HP 388", kelvo_test::kLevelWaitMs)) << game.Read("kelvolog.html");
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "CUnitRange - Hit\tguard HP 376", kelvo_test::kLevelWaitMs));
  ASSERT_TRUE(SendCommandLine(socket, "Debug.UnitRange,no_such_unit\n"));
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "CUnitRange - Unit Record Not Found", kelvo_test::kLevelWaitMs));
  // The range in use goes on.
  ASSERT_TRUE(engine.WaitForText("kelvolog.html", "CUnitRange - Hit\tguard HP 364", kelvo_test::kLevelWaitMs));
  EXPECT_EQ(engine.StopWith(SIGTERM, 10000), 0);

  const std::string log = game.Read("kelvolog.html");
  const std::string after = log.substr(log.find("BeginPeriod: [ ChangeLevel,unitrange ]"));
  EXPECT_EQ(after.find("Invalid Command"), std::string::npos) << after;
}

}  // namespace
