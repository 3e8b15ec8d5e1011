#include "core/FormMessages.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "core/ConsoleText.h"
#include "core/Form.h"
#include "core/SceneAssembleror.h"
#include "foundation/StdUtils.h"
#include "platform/os/CommandSocket.h"
#include "platform/os/HostPath.h"

namespace {

constexpr const char* kSocketFile = "temp\\kelvo.sock";
constexpr const char* kReloadPrefix = "reload:";
constexpr long kLastResourceKind = 17;

platform::os::CommandSocket g_socket;
std::deque<std::string> g_waiting;

// Statements joined by ";", without a script.
void RunCommandText(const std::string& text) {
  if (g_pSceneAssembleror) g_pSceneAssembleror->ExecuteText(text.c_str(), nullptr, nullptr);
}

}  // namespace

void RunCopyDataText(const char* data, size_t size) {
  if (!data) return;
  const void* nul = std::memchr(data, 0, size);
  size_t len = nul ? static_cast<size_t>(static_cast<const char*>(nul) - data) : size;
  RunCommandText(std::string(data, len));
}

void ReloadResourceKind(long kind) {
  if (kind < 0 || kind > kLastResourceKind) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld", kind);
    GetStdUtils().Report("MainWndProc - Invalid Resource Kind, Ignored", buf);
    return;
  }
  if (g_FormHooks.ReloadKind) g_FormHooks.ReloadKind(static_cast<int>(kind));
}

bool ParseReloadRequest(const std::string& message, long& kind) {
  const std::string t = TrimConsoleText(message);
  const size_t n = std::strlen(kReloadPrefix);
  if (t.compare(0, n, kReloadPrefix) != 0) return false;
  std::string number = TrimConsoleText(t.substr(n));
  kind = -1;
  if (number.empty() || number.size() > 9) return true;
  for (char c : number) {
    if (c < '0' || c > '9') return true;
  }
  kind = std::strtol(number.c_str(), nullptr, 10);
  return true;
}

void HandleFormMessage(const std::string& message) {
  long kind = 0;
  if (ParseReloadRequest(message, kind)) {
    ReloadResourceKind(kind);
    return;
  }
  RunCopyDataText(message.data(), message.size());
}

bool OpenCommandSocket() {
  const std::string folder = GetStdUtils().ProgramFolder();
  mkdir(platform::os::HostPath(folder + "temp").c_str(), 0700);
  const std::string host = platform::os::HostPath(folder + kSocketFile);
  std::string error;
  if (!g_socket.Open(host, error)) {
    GetStdUtils().Report("MainWndProc - Command Socket Not Opened", error.c_str());
    return false;
  }
  return true;
}

void CloseCommandSocket() {
  g_socket.Close();
  g_waiting.clear();
}

bool HasCommandMessage() {
  if (g_waiting.empty() && g_socket.IsOpen()) {
    std::vector<std::string> messages, notes;
    g_socket.Poll(messages, notes);
    for (const std::string& n : notes) GetStdUtils().Report("MainWndProc - Command Socket", n.c_str());
    for (std::string& m : messages) g_waiting.push_back(std::move(m));
  }
  return !g_waiting.empty();
}

bool DispatchCommandMessage() {
  if (g_waiting.empty()) return false;
  std::string message = std::move(g_waiting.front());
  g_waiting.pop_front();
  HandleFormMessage(message);
  return true;
}
