/*
 * Delivers console lines to standard output and an installed sink, and runs typed lines as
 * commands. A line goes straight to the sink when output is immediate and nothing is queued;
 * otherwise it joins a queue that a flush empties in order. One mutex guards the queue, the sink
 * and both switches.
 */
#include "core/Console.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "core/ConsoleMetaCommands.h"
#include "core/SceneAssembleror.h"
#include "platform/os/Cp932.h"

namespace {
std::mutex ConsoleQueueLock;
std::vector<std::string> ConsoleLineQueue;
bool g_immediate = true;
bool g_echo = true;
ConsoleSink* g_sink = nullptr;
// No echo, no console and nothing queued: a line goes nowhere, and is
// dropped without taking the lock. Set with the lock held.
std::atomic<bool> g_nowhere{false};

// Immediate mode is part of the test because a queued line can still reach a sink installed before
// the next flush.
void UpdateNowhereLocked() {
  g_nowhere.store(!g_echo && !g_sink && g_immediate && ConsoleLineQueue.empty(), std::memory_order_relaxed);
}

void FlushLocked() {
  if (g_sink && !ConsoleLineQueue.empty()) {
    for (const std::string& l : ConsoleLineQueue) g_sink->AddConsoleLine(l);
    g_sink->RefreshConsole();
  }
  ConsoleLineQueue.clear();
  UpdateNowhereLocked();
}
}  // namespace

void OutputConsoleLine(const char* line) {
  if (!line || g_nowhere.load(std::memory_order_relaxed)) return;
  std::lock_guard<std::mutex> lock(ConsoleQueueLock);
  if (g_echo) {
    std::string shown = platform::os::Cp932ToUtf8(line);
    std::fprintf(stdout, "%s\n", shown.c_str());
    std::fflush(stdout);
  }
  if (g_immediate && ConsoleLineQueue.empty()) {
    // Nothing waits before it: the line goes straight to the console.
    if (g_sink) {
      g_sink->AddConsoleLine(line);
      g_sink->RefreshConsole();
    }
    return;
  }
  ConsoleLineQueue.emplace_back(line);
  // With immediate output on, this is reached only when older lines wait: with A queued, B is
  // appended and both go out as A, B.
  if (g_immediate) FlushLocked();
}

void FlushConsoleOutput() {
  std::lock_guard<std::mutex> lock(ConsoleQueueLock);
  FlushLocked();
}

void SubmitConsoleCommand(const char* line) { ExecuteConsoleLine(line); }

void ExecuteConsoleLine(const char* line) {
  if (!line) return;
  // Shown first, so the command stands above its own output. The queue lock is released before the
  // command runs, so the command can write lines.
  OutputConsoleLine(line);
  if (line[0] != '/') {
    // The whole line is one statement; it is not split at ";".
    if (g_pSceneAssembleror) g_pSceneAssembleror->ExecuteStatement(line, nullptr, nullptr);
    return;
  }
  RunConsoleMetaCommand(line);
}

void SetConsoleImmediateOutput(bool on) {
  std::lock_guard<std::mutex> lock(ConsoleQueueLock);
  g_immediate = on;
  UpdateNowhereLocked();
}

bool IsConsoleImmediateOutput() {
  std::lock_guard<std::mutex> lock(ConsoleQueueLock);
  return g_immediate;
}

// Sinks are called under this same lock, so once this returns the former sink is no longer being
// called.
void SetConsoleSink(ConsoleSink* sink) {
  std::lock_guard<std::mutex> lock(ConsoleQueueLock);
  g_sink = sink;
  UpdateNowhereLocked();
}

void SetConsoleEcho(bool on) {
  std::lock_guard<std::mutex> lock(ConsoleQueueLock);
  g_echo = on;
  UpdateNowhereLocked();
}

std::vector<std::string> PendingConsoleLines() {
  std::lock_guard<std::mutex> lock(ConsoleQueueLock);
  return ConsoleLineQueue;
}
