// The engine a test starts ends with the test's process, also when that
// process is killed before its destructors run (a timeout, an interrupted
// run): left running, it would take processors from every test after it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

// Whether the process has ended (gone, or a zombie nobody has reaped).
bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const size_t close = line.rfind(')');
  return close == std::string::npos || line.compare(close + 2, 1, "Z") == 0;
}

TEST(EngineProcessE2E, AnEngineEndsWithAKilledTestThatStartedIt) {
  kelvo_test::TempFolder game;
  game.Write("autoexec.txt", "");  // runs until it is ended
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t helper = fork();
  ASSERT_GE(helper, 0);
  if (helper == 0) {
    // The test's stand-in: starts the engine, says its pid, and waits to be
    // killed.
    close(pipeFds[0]);
    kelvo_test::EngineProcess engine(game.Path());
    const pid_t pid = engine.Start({}) ? engine.Pid() : -1;
    if (write(pipeFds[1], &pid, sizeof pid) != sizeof pid) _exit(1);
    for (;;) pause();
  }
  close(pipeFds[1]);
  pid_t engine = -1;
  const bool said = read(pipeFds[0], &engine, sizeof engine) == sizeof engine;
  close(pipeFds[0]);
  kill(helper, SIGKILL);
  waitpid(helper, nullptr, 0);
  ASSERT_TRUE(said && engine > 0) << "the engine did not start";
  const bool ended = kelvo_test::WaitUntil([engine] { return Ended(engine); }, 10000);
  if (!ended) kill(engine, SIGKILL);
  EXPECT_TRUE(ended) << "the engine ran on after the process that started it was killed";
}

}  // namespace
