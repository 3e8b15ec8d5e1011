#include "platform/os/LimitedProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

extern char** environ;

namespace platform::os {

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif
#else
constexpr bool kSanitizerBuild = false;
#endif

constexpr size_t kErrorBytes = 64 * 1024;

// Everything the child needs, made before the vfork: between the vfork and
// the exec the child shares the engine's memory and may only make system
// calls (no allocation, no locks).
struct ChildPlan {
  const char* program;
  char* const* argv;
  char* const* envp;
  int stdinFd, stdoutFd, stderrFd;  // all >= 3
  int statusFd;                     // >= 3; gets errno when the exec fails
  rlimit cpu, memory, core;
  bool limitMemory;
};

[[noreturn]] void RunChild(const ChildPlan& plan) {
  // The engine's handlers are not the child's: every signal to its default.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int s = 1; s < NSIG; ++s) sigaction(s, &dfl, nullptr);
  // A group of its own: whatever it starts ends with it.
  setpgid(0, 0);
  setrlimit(RLIMIT_CPU, &plan.cpu);
  if (plan.limitMemory) setrlimit(RLIMIT_AS, &plan.memory);
  setrlimit(RLIMIT_CORE, &plan.core);
  if (dup2(plan.stdinFd, 0) < 0 || dup2(plan.stdoutFd, 1) < 0 || dup2(plan.stderrFd, 2) < 0) {
    const int e = errno;
    (void)!write(plan.statusFd, &e, sizeof e);
    _exit(127);
  }
  // Descriptors the engine opened without close-on-exec stay with it.
  if (plan.statusFd > 3) syscall(SYS_close_range, 3u, unsigned(plan.statusFd - 1), 0u);
  syscall(SYS_close_range, unsigned(plan.statusFd + 1), ~0u, 0u);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(plan.program, plan.argv, plan.envp);
  const int e = errno;
  (void)!write(plan.statusFd, &e, sizeof e);
  _exit(127);
}

// A close-on-exec copy of the descriptor at 3 or above (a process started
// with standard descriptors closed hands out 0 to 2), the original closed.
int AboveStandard(int fd) {
  if (fd < 0 || fd > 2) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  close(fd);
  return moved;
}

void CloseIf(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

using Clock = std::chrono::steady_clock;

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(left > 60000 ? 60000 : left);
}

}  // namespace

ProcessRun RunLimitedProcess(const std::string& program, const std::vector<std::string>& args,
                             std::string_view input, const ProcessLimits& limits) {
  ProcessRun run;
  // Standard input is a socket, so that writing to a child that has ended
  // raises no SIGPIPE in the engine (MSG_NOSIGNAL).
  int inPair[2] = {-1, -1}, outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1}, status[2] = {-1, -1};
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inPair) != 0 || pipe2(outPipe, O_CLOEXEC) != 0 ||
      pipe2(errPipe, O_CLOEXEC) != 0 || pipe2(status, O_CLOEXEC) != 0) {
    run.startError = errno;
    for (int* fd : {&inPair[0], &inPair[1], &outPipe[0], &outPipe[1], &errPipe[0], &errPipe[1], &status[0], &status[1]})
      CloseIf(*fd);
    return run;
  }
  for (int* fd : {&inPair[0], &inPair[1], &outPipe[0], &outPipe[1], &errPipe[0], &errPipe[1], &status[0], &status[1]})
    *fd = AboveStandard(*fd);

  std::vector<std::string> argText;
  argText.push_back(program);
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argText) argv.push_back(a.data());
  argv.push_back(nullptr);

  ChildPlan plan{};
  plan.program = program.c_str();
  plan.argv = argv.data();
  plan.envp = environ;
  plan.stdinFd = inPair[1];
  plan.stdoutFd = outPipe[1];
  plan.stderrFd = errPipe[1];
  plan.statusFd = status[1];
  const rlim_t cpu = limits.cpuSeconds > 0 ? rlim_t(limits.cpuSeconds) : 1;
  plan.cpu = {cpu, cpu + 1};
  plan.memory = {rlim_t(limits.memoryBytes), rlim_t(limits.memoryBytes)};
  plan.core = {0, 0};
  plan.limitMemory = limits.memoryBytes > 0 && !kSanitizerBuild;
  const bool descriptorsOk = inPair[0] >= 0 && inPair[1] >= 0 && outPipe[0] >= 0 && outPipe[1] >= 0 &&
                             errPipe[0] >= 0 && errPipe[1] >= 0 && status[0] >= 0 && status[1] >= 0;

  pid_t pid = -1;
  if (descriptorsOk) {
    // No signal handler of the engine may run in the child before its
    // handlers are reset: all are blocked around the vfork.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    pid = vfork();
    if (pid == 0) RunChild(plan);
    run.startError = pid < 0 ? errno : 0;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  } else {
    run.startError = EMFILE;
  }
  CloseIf(inPair[1]);
  CloseIf(outPipe[1]);
  CloseIf(errPipe[1]);
  CloseIf(status[1]);
  if (pid > 0) {
    int e = 0;
    ssize_t n;
    do {
      n = read(status[0], &e, sizeof e);
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(sizeof e)) {
      // The exec failed: the child has ended with 127.
      waitpid(pid, nullptr, 0);
      pid = -1;
      run.startError = e;
    }
  }
  CloseIf(status[0]);
  if (pid <= 0) {
    CloseIf(inPair[0]);
    CloseIf(outPipe[0]);
    CloseIf(errPipe[0]);
    return run;
  }

  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits.wallMilliseconds);
  SetNonBlocking(inPair[0]);
  SetNonBlocking(outPipe[0]);
  SetNonBlocking(errPipe[0]);
  size_t written = 0;
  if (input.empty()) CloseIf(inPair[0]);
  bool killed = false;
  char buf[16384];
  while (outPipe[0] >= 0 || errPipe[0] >= 0) {
    pollfd fds[3];
    int n = 0;
    if (inPair[0] >= 0) fds[n++] = {inPair[0], POLLOUT, 0};
    if (outPipe[0] >= 0) fds[n++] = {outPipe[0], POLLIN, 0};
    if (errPipe[0] >= 0) fds[n++] = {errPipe[0], POLLIN, 0};
    const int wait = MillisecondsLeft(deadline);
    if (wait == 0) {
      run.outcome = ProcessRun::Outcome::TimedOut;
      killed = true;
      break;
    }
    const int ready = poll(fds, static_cast<nfds_t>(n), wait);
    if (ready < 0 && errno != EINTR) break;
    for (int i = 0; i < n && ready > 0; ++i) {
      if (!fds[i].revents) continue;
      const int fd = fds[i].fd;
      if (fd == inPair[0]) {
        const ssize_t w = send(fd, input.data() + written, input.size() - written, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w > 0) written += static_cast<size_t>(w);
        // All of it, or a child that reads no more: its end closes.
        if (written == input.size() || (w < 0 && errno != EAGAIN && errno != EINTR)) CloseIf(inPair[0]);
        continue;
      }
      const ssize_t r = read(fd, buf, sizeof buf);
      if (r < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (r <= 0) {
        if (fd == outPipe[0]) CloseIf(outPipe[0]);
        else CloseIf(errPipe[0]);
        continue;
      }
      if (fd == outPipe[0]) {
        run.output.append(buf, static_cast<size_t>(r));
      } else if (run.errors.size() < kErrorBytes) {
        run.errors.append(buf, std::min(static_cast<size_t>(r), kErrorBytes - run.errors.size()));
      }
    }
    if (run.output.size() > limits.outputBytes) {
      run.outcome = ProcessRun::Outcome::OutputTooLarge;
      killed = true;
      break;
    }
  }
  CloseIf(inPair[0]);
  CloseIf(outPipe[0]);
  CloseIf(errPipe[0]);

  // Its output is closed: it is ending, or ends at the deadline.
  int st = 0;
  rusage usage{};
  pid_t done = 0;
  while (!killed) {
    done = wait4(pid, &st, WNOHANG, &usage);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    if (MillisecondsLeft(deadline) == 0) {
      run.outcome = ProcessRun::Outcome::TimedOut;
      killed = true;
      break;
    }
    const timespec pause{0, 2 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  if (killed) {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    while ((done = wait4(pid, &st, 0, &usage)) < 0 && errno == EINTR) {
    }
    return run;
  }
  if (done != pid) {
    run.outcome = ProcessRun::Outcome::Signalled;
    return run;
  }
  if (WIFEXITED(st)) {
    run.outcome = ProcessRun::Outcome::Exited;
    run.exitCode = WEXITSTATUS(st);
  } else if (WIFSIGNALED(st)) {
    run.signal = WTERMSIG(st);
    const double used = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                        (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // SIGXCPU at the soft limit, SIGKILL at the hard one.
    const bool cpuLimit = run.signal == SIGXCPU || (run.signal == SIGKILL && used >= plan.cpu.rlim_cur);
    run.outcome = cpuLimit ? ProcessRun::Outcome::TimedOut : ProcessRun::Outcome::Signalled;
  }
  return run;
}

}  // namespace platform::os
