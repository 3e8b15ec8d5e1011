#pragma once
// Runs a helper program in a process of its own, with limits, so that its
// crash, hang or runaway memory cannot take the engine with it. The engine
// is threaded, so it is never forked: the child is made with vfork and
// replaced by the program at once, its limits set between the two.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::os {

struct ProcessLimits {
  // Processor time (RLIMIT_CPU): SIGXCPU at the limit, SIGKILL a second on.
  int cpuSeconds = 5;
  // Time on the clock, however the child spends it (blocked, or starved by
  // a loaded machine): it is killed then.
  int wallMilliseconds = 20000;
  // Address space (RLIMIT_AS); 0 for none. Left unset in sanitizer builds,
  // whose run time reserves terabytes of address space at start-up.
  size_t memoryBytes = size_t(512) << 20;
  // More on its standard output than this and it is killed.
  size_t outputBytes = size_t(16) << 20;
};

struct ProcessRun {
  enum class Outcome {
    Exited,          // ended by itself: exitCode
    Signalled,       // ended by a signal of its own making (a crash): signal
    TimedOut,        // killed at its processor or clock limit
    OutputTooLarge,  // killed for writing more than outputBytes
    NotStarted,      // could not be started: startError (an errno value)
  };
  Outcome outcome = Outcome::NotStarted;
  int exitCode = -1;
  int signal = 0;
  int startError = 0;
  std::string output;  // its standard output
  std::string errors;  // the start of its standard error (64 KiB at most)
};

// Starts `program` (a path, not looked up in PATH) with `args` after its
// name and the engine's environment, writes `input` to its standard input
// and closes that, and waits for its end, at most the clock limit. Only the
// calling thread waits. The child gets default signal handling, an empty
// signal mask, no core file, none of the engine's other descriptors and a
// process group of its own, which is killed whole at a limit.
ProcessRun RunLimitedProcess(const std::string& program, const std::vector<std::string>& args,
                             std::string_view input, const ProcessLimits& limits);

}  // namespace platform::os
