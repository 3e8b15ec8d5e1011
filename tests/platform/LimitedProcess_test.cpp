#include "platform/os/LimitedProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

namespace {

using platform::os::ProcessLimits;
using platform::os::ProcessRun;
using platform::os::RunLimitedProcess;
using Outcome = ProcessRun::Outcome;
using Clock = std::chrono::steady_clock;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif

ProcessRun Shell(const std::string& script, std::string_view input = {}, ProcessLimits limits = {}) {
  return RunLimitedProcess("/bin/sh", {"-c", script}, input, limits);
}

// How each way of ending reads, the child's input and output passing both
// ways at once (more than a pipe holds), and a child that leaves its input
// unread not stopping the engine with SIGPIPE.
TEST(LimitedProcess, TellsHowTheChildEnded) {
  std::string big(3 << 20, 'x');
  for (size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>('a' + i / 4096 % 26);
  ProcessLimits small;
  small.outputBytes = 1 << 20;
  struct Row {
    const char* script;
    std::string input;
    ProcessLimits limits;
    Outcome outcome;
    int exitCode;
    int signal;
    const char* output;  // null: the input
  } rows[] = {
      {"cat", big, {}, Outcome::Exited, 0, 0, nullptr},
      {"echo out; echo err >&2; exit 7", "", {}, Outcome::Exited, 7, 0, "out\n"},
      {"exit 0", big, {}, Outcome::Exited, 0, 0, ""},
      // Without the sanitizer runtime a sanitizer build preloads: it would
      // take the signal and exit instead.
      {"exec env -u LD_PRELOAD sh -c 'kill -SEGV $$'", "", {}, Outcome::Signalled, -1, SIGSEGV, ""},
      {"kill -ABRT $$", "", {}, Outcome::Signalled, -1, SIGABRT, ""},
      {"yes", "", small, Outcome::OutputTooLarge, -1, 0, nullptr},
  };
  for (const Row& r : rows) {
    const ProcessRun run = Shell(r.script, r.input, r.limits);
    EXPECT_EQ(run.outcome, r.outcome) << r.script;
    EXPECT_EQ(run.exitCode, r.exitCode) << r.script;
    EXPECT_EQ(run.signal, r.signal) << r.script;
    if (r.outcome == Outcome::OutputTooLarge) {
      EXPECT_GT(run.output.size(), r.limits.outputBytes);
    } else {
      EXPECT_EQ(run.output, r.output ? std::string(r.output) : r.input) << r.script;
    }
  }
  EXPECT_EQ(Shell("echo err >&2").errors, "err\n");

  const ProcessRun missing = RunLimitedProcess("/nonexistent/program", {}, "input", {});
  EXPECT_EQ(missing.outcome, Outcome::NotStarted);
  EXPECT_EQ(missing.startError, ENOENT);
}

// A hang ends at the limit: one that spins at its processor limit, one that
// waits (using no processor) at its clock limit; neither holds the caller
// much past it.
TEST(LimitedProcess, AHangIsKilledWithinItsTimeLimit) {
  struct Row {
    const char* script;
    int cpuSeconds;
    int wallMs;
  } rows[] = {
      {"while :; do :; done", 1, 30000},
      {"sleep 60", 30, 1500},
      // A child that closed its output and hangs on.
      {"exec >&- 2>&-; sleep 60", 30, 1500},
  };
  for (const Row& r : rows) {
    ProcessLimits limits;
    limits.cpuSeconds = r.cpuSeconds;
    limits.wallMilliseconds = r.wallMs;
    const auto start = Clock::now();
    const ProcessRun run = Shell(r.script, {}, limits);
    const auto took = Clock::now() - start;
    EXPECT_EQ(run.outcome, Outcome::TimedOut) << r.script;
    // Processor time runs slower than the clock on a loaded machine, never
    // faster; the clock limit is the bound either way.
    EXPECT_GE(took, std::chrono::milliseconds(std::min(r.cpuSeconds * 1000, r.wallMs)) - std::chrono::milliseconds(50))
        << r.script;
    EXPECT_LT(took, std::chrono::milliseconds(r.wallMs + 5000)) << r.script;
  }
}

// A child that keeps growing ends at its memory limit instead of taking
// the machine's memory (it stops by itself at 256 MiB).
TEST(LimitedProcess, MemoryIsLimited) {
  if (kSanitizerBuild) GTEST_SKIP() << "no address-space limit under the sanitizers";
  ProcessLimits limits;
  limits.memoryBytes = size_t(64) << 20;
  const ProcessRun run =
      Shell("x=a; i=0; while [ $i -lt 28 ]; do x=$x$x; i=$((i+1)); done; echo grew", {}, limits);
  EXPECT_NE(run.outcome, Outcome::TimedOut);
  EXPECT_EQ(run.output.find("grew"), std::string::npos);
  EXPECT_FALSE(run.outcome == Outcome::Exited && run.exitCode == 0);
}

// The child starts clean whatever the calling thread holds: default signal
// handling, nothing blocked, no core file, only its three descriptors,
// a process group of its own.
TEST(LimitedProcess, TheChildGetsNoneOfTheEnginesState) {
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  sigset_t usr, oldMask;
  sigemptyset(&usr);
  sigaddset(&usr, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &usr, &oldMask);
  const int leaked = open("/dev/null", O_RDONLY);  // without close-on-exec
  ASSERT_GE(leaked, 0);
  const int high = dup2(leaked, 200);
  ASSERT_EQ(high, 200);

  const ProcessRun run =
      Shell("grep -E '^Sig(Blk|Ign)' /proc/self/status; ulimit -c; ls /proc/self/fd | tr '\\n' ' '");
  close(high);
  close(leaked);
  pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
  sigaction(SIGPIPE, &old, nullptr);

  EXPECT_EQ(run.outcome, Outcome::Exited);
  EXPECT_NE(run.output.find("SigBlk:\t0000000000000000\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("SigIgn:\t0000000000000000\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\n0\n"), std::string::npos) << run.output;
  // ls sees its own listing at 3; the caller's 200 and its leaked copy are gone.
  const std::string fds = run.output.substr(run.output.rfind('\n', run.output.size() - 2) + 1);
  EXPECT_EQ(fds, "0 1 2 3 ") << run.output;
}

}  // namespace
