/*
 * Turns messages from the command socket into work for the main loop. HasCommandMessage polls the
 * socket and has each message cut into entries of g_waiting; DispatchCommandMessage takes one
 * entry from the front, runs it and adds its run time to g_Spent. Both ask TimeLeft, so a loop
 * that alternates them stops once the frame's share is spent. HandleFormMessage and
 * RunCopyDataText run their text at once, past queue and budget.
 */
#include "core/FormMessages.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "core/ConsoleText.h"
#include "core/Engine.h"
#include "core/Form.h"
#include "core/SceneAssembleror.h"
#include "foundation/StdUtils.h"
#include "foundation/StringToken.h"
#include "platform/os/CommandSocket.h"
#include "platform/os/HostPath.h"

namespace {

constexpr const char* kSocketFile = "temp\\kelvo.sock";
constexpr const char* kReloadPrefix = "reload:";
constexpr long kLastResourceKind = 17;

// Statements of the socket's messages run for at most this long per frame
// (at least one each frame); the rest wait for the next frames, in order.
constexpr auto kTimePerFrame = std::chrono::milliseconds(10);
// Pieces of work waiting at most; beyond, the socket is left unread (its
// senders wait in the kernel) until they have run.
constexpr size_t kMaxWaiting = 4096;

// One piece of a message: a statement, or a reload request.
struct Waiting {
  bool reload = false;
  long kind = 0;
  std::string statement;
};

platform::os::CommandSocket g_socket;
std::deque<Waiting> g_waiting;
uint32_t g_BudgetFrame = 0;
std::chrono::steady_clock::duration g_Spent{};

// The reload test sees the whole message before any split, so "reload:3;Jump" is one reload
// request with kind -1, not two pieces.
void Queue(const std::string& message) {
  Waiting w;
  if (ParseReloadRequest(message, w.kind)) {
    w.reload = true;
    g_waiting.push_back(std::move(w));
    return;
  }
  StdUtils::CStringToken pieces;
  const uint32_t count = pieces.Tokenize(message.c_str(), ";");
  for (uint32_t i = 0; i < count; ++i) {
    if (pieces.m_Tokens[i].empty()) continue;
    Waiting statement;
    statement.statement = pieces.m_Tokens[i];
    g_waiting.push_back(std::move(statement));
  }
}

// The time of this frame is left; a new frame brings it back.
bool TimeLeft() {
  // The sum restarts at zero when the frame counter moves, which is what lets a first entry run in
  // every frame. An entry is not interrupted: one that takes 50 ms ends this frame's share, and
  // the excess is not carried over.
  if (g_FrameCounter != g_BudgetFrame) {
    g_BudgetFrame = g_FrameCounter;
    g_Spent = {};
  }
  return g_Spent < kTimePerFrame;
}

// Statements joined by ";", without a script.
void RunCommandText(const std::string& text) {
  if (g_pSceneAssembleror) g_pSceneAssembleror->ExecuteText(text.c_str(), nullptr, nullptr);
}

}  // namespace

void RunCopyDataText(const char* data, size_t size) {
  if (!data) return;
  // The search is bounded by size, so the data needs no terminator.
  const void* nul = std::memchr(data, 0, size);
  size_t len = nul ? static_cast<size_t>(static_cast<const char*>(nul) - data) : size;
  RunCommandText(std::string(data, len));
}

void ReloadResourceKind(long kind) {
  // Tested while still a long, before the cast to int could change the value. The -1 of an
  // unreadable number ends here too.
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
  // On this return kind is left untouched; past it the line counts as a reload request whatever
  // follows the prefix.
  if (t.compare(0, n, kReloadPrefix) != 0) return false;
  std::string number = TrimConsoleText(t.substr(n));
  kind = -1;
  // Nine digits give at most 999999999, which fits a 32-bit long, so strtol cannot overflow. A
  // sign is no digit: "+3" leaves -1.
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
  // The result is not checked because the folder usually exists already.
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
  // Entries that have not run yet are dropped.
  g_waiting.clear();
}

bool HasCommandMessage() {
  // Reading does not depend on the time left: messages are queued even when this frame may run no
  // more of them.
  if (g_waiting.size() < kMaxWaiting && g_socket.IsOpen()) {
    std::vector<std::string> messages, notes;
    g_socket.Poll(messages, notes);
    for (const std::string& n : notes) GetStdUtils().Report("MainWndProc - Command Socket", n.c_str());
    for (const std::string& m : messages) Queue(m);
  }
  return !g_waiting.empty() && TimeLeft();
}

bool DispatchCommandMessage() {
  if (g_waiting.empty() || !TimeLeft()) return false;
  // The entry leaves the queue before it runs, so a statement that gets back to the queue neither
  // meets itself again nor invalidates w.
  Waiting w = std::move(g_waiting.front());
  g_waiting.pop_front();
  const auto start = std::chrono::steady_clock::now();
  if (w.reload) {
    ReloadResourceKind(w.kind);
  } else {
    RunCommandText(w.statement);
  }
  g_Spent += std::chrono::steady_clock::now() - start;
  return true;
}
