#include "tests/support/EngineProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>

namespace kelvo_test {

namespace {

// The running engines by game folder, so that a wait on one of their files
// or sockets can end as soon as that engine has ended.
std::mutex g_runningLock;
std::vector<std::pair<std::string, pid_t>> g_running;

void Enter(const std::string& folder, pid_t pid) {
  std::lock_guard<std::mutex> lock(g_runningLock);
  g_running.emplace_back(folder, pid);
}

void Leave(pid_t pid) {
  std::lock_guard<std::mutex> lock(g_runningLock);
  std::erase_if(g_running, [pid](const auto& e) { return e.second == pid; });
}

// The engine whose game folder holds the path, or -1.
pid_t EngineOf(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_runningLock);
  for (const auto& [folder, pid] : g_running) {
    if (path.compare(0, folder.size(), folder) == 0) return pid;
  }
  return -1;
}

// True once the process has ended; it is left to be reaped by Wait.
bool HasEnded(pid_t pid) {
  if (pid <= 0) return false;
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return errno == ECHILD;
  return info.si_pid == pid;
}

}  // namespace

int ScaledWaitMs(int ms) {
  const char* scale = std::getenv("KELVO_TEST_TIME_SCALE");
  const int factor = scale ? std::atoi(scale) : 1;
  return factor > 1 ? ms * factor : ms;
}

int DrawStatesMetAfterLoad(const std::string& log, const std::string& level) {
  static constexpr char kMet[] = "Report: Draw states first met after the level's load\t";
  const size_t at = log.find(kMet + level + ": ");
  if (at == std::string::npos) return -1;
  return std::atoi(log.c_str() + at + sizeof kMet - 1 + level.size() + 2);
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledWaitMs(timeoutMs));
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

EngineProcess::EngineProcess(const std::string& gameFolder) : folder_(gameFolder) {}

EngineProcess::~EngineProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    Leave(pid_);
  }
}

bool EngineProcess::Start(const std::vector<std::string>& args) {
  const char* built = std::getenv("KELVO_BINARY");
  if (!built) return false;
  std::string exe = folder_ + "kelvo";
  std::error_code ec;
  std::filesystem::copy_file(built, exe, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return false;
  std::filesystem::permissions(exe, std::filesystem::perms::owner_all, ec);
  // The engine finds its HLSL compiler program beside itself.
  const std::filesystem::path compiler = std::filesystem::path(built).parent_path() / "kelvo_hlslc";
  if (std::filesystem::exists(compiler)) {
    std::filesystem::remove(folder_ + "kelvo_hlslc", ec);
    std::filesystem::create_symlink(compiler, folder_ + "kelvo_hlslc", ec);
  }
  // A game folder always has its primary resource folder; without one the
  // engine ends at start-up.
  std::filesystem::create_directories(folder_ + "resource/kelvo", ec);
  const pid_t test = getpid();
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    // The engine ends with the test that started it, also when the test is
    // killed before its destructors run (a timeout, an interrupted run):
    // left running, it would take processors from every test after it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != test) _exit(125);
    int out = open((folder_ + "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open((folder_ + "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) dup2(out, 1);
    if (err >= 0) dup2(err, 2);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("KELVO_HEADLESS", "1", 1);
    unsetenv("KELVO_HLSL_COMPILER");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The working folder is elsewhere on purpose: paths start at the executable.
    if (chdir("/") != 0) _exit(126);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  Enter(folder_, pid_);
  return true;
}

int EngineProcess::Wait(int timeoutMs) {
  if (pid_ <= 0) return -1;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledWaitMs(timeoutMs));
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      Leave(pid_);
      pid_ = -1;
      ShowSanitizerReport();
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

void EngineProcess::ShowSanitizerReport() const {
  std::ifstream in(folder_ + "stderr.txt", std::ios::binary);
  if (!in) return;
  std::stringstream content;
  content << in.rdbuf();
  const std::string err = content.str();
  if (err.find("Sanitizer") != std::string::npos || err.find("runtime error:") != std::string::npos) {
    std::fprintf(stderr, "The engine's stderr.txt:\n%s\n", err.c_str());
  }
}

int EngineProcess::StopWith(int signal, int timeoutMs) {
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  return Wait(timeoutMs);
}

bool EngineProcess::WaitForText(const std::string& relative, const std::string& text, int timeoutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledWaitMs(timeoutMs));
  while (std::chrono::steady_clock::now() < deadline) {
    // Read once more after the end: the engine may have written it last.
    const bool ended = HasEnded(pid_);
    std::ifstream in(folder_ + relative, std::ios::binary);
    if (in) {
      std::stringstream content;
      content << in.rdbuf();
      if (content.str().find(text) != std::string::npos) return true;
    }
    if (ended) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

int ConnectWhenReady(const std::string& path, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledWaitMs(timeoutMs));
  const pid_t engine = EngineOf(path);
  while (std::chrono::steady_clock::now() < end) {
    // An engine that has ended will never accept: no need to wait on.
    if (HasEnded(engine)) return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
    close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

bool SendCommandLines(const std::string& path, const std::string& lines, int timeoutMs) {
  const int fd = ConnectWhenReady(path, timeoutMs);
  if (fd < 0) return false;
  const bool sent = write(fd, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
  close(fd);
  return sent;
}

bool SendCommandLine(const std::string& socketPath, const std::string& line) { return SendCommandLines(socketPath, line); }

bool CopySampleFolder(const std::string& to, bool drawEveryFrame) {
  const char* sample = std::getenv("KELVO_SAMPLE_DIR");
  if (!sample) return false;
  std::error_code ec;
  std::filesystem::copy(sample, to, std::filesystem::copy_options::recursive, ec);
  if (ec) return false;
  if (!drawEveryFrame) return true;
  const std::string autoexec = to + "/autoexec.txt";
  std::stringstream lines;
  {
    std::ifstream in(autoexec, std::ios::binary);
    if (!in) return false;
    lines << in.rdbuf();
  }
  std::ofstream out(autoexec, std::ios::binary | std::ios::trunc);
  out << "Renderer.SetFrameDropMethod,1\n" << lines.str();
  return static_cast<bool>(out);
}

}  // namespace kelvo_test
