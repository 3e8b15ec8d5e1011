/*
 * Limits what one protected call of Lua code may use. A Call sets a fresh deadline and clears the
 * stop marks; while it runs, Allocate refuses growth past the cap and notes the refusal, and the
 * count hook turns that note, a passed deadline or a stop request into a Lua error. Calls and
 * Pauses can nest on one budget: each saves what it found and restores it, so they must be
 * destroyed in reverse order of creation.
 */
#include "core/LuaBudget.h"

#include <cstdlib>

#include "core/ScriptBudget.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace {

using Clock = std::chrono::steady_clock;

Clock::duration Seconds(double seconds) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

const char* StopMessage(CLuaBudget::Stop stop) {
  switch (stop) {
    case CLuaBudget::Stop::kTime:
      return "script ended: time limit reached";
    case CLuaBudget::Stop::kMemory:
      return "script ended: memory limit reached";
    default:
      return "script ended: the program is closing";
  }
}

}  // namespace

void* CLuaBudget::Allocate(void* data, void* block, size_t oldSize, size_t newSize) {
  CLuaBudget* budget = static_cast<CLuaBudget*>(data);
  if (newSize == 0) {
    std::free(block);
    budget->m_Used -= oldSize;
    return nullptr;
  }
  // Shrinking never fails; growing fails past the cap while the script runs.
  if (newSize > oldSize && budget->m_Running &&
      budget->m_Used - oldSize + newSize > GetScriptLimits().stateBytes) {
    // A script can catch Lua's own memory error, so the flag stays set for the hook to act on.
    // With a cap of 1000 and 900 bytes used, growing a block from 100 to 300 would give 1100 and
    // is refused.
    budget->m_LimitReached = true;
    return nullptr;
  }
  void* grown = std::realloc(block, newSize);
  if (!grown) return nullptr;
  budget->m_Used = budget->m_Used - oldSize + newSize;
  return grown;
}

CLuaBudget* CLuaBudget::Of(lua_State* L) {
  void* data = nullptr;
  if (lua_getallocf(L, &data) != &CLuaBudget::Allocate) return nullptr;
  return static_cast<CLuaBudget*>(data);
}

void CLuaBudget::Attach(lua_State* L) {
  m_pState = L;
  if (L) lua_sethook(L, Hook, LUA_MASKCOUNT, kHookInstructions);
}

void CLuaBudget::Hook(lua_State* L, lua_Debug*) {
  CLuaBudget* budget = Of(L);
  if (!budget || !budget->m_Running) return;
  if (budget->m_Stop == Stop::kNone) {
    if (budget->m_LimitReached) {
      budget->m_Stop = Stop::kMemory;
    } else if (Clock::now() >= budget->m_Deadline) {
      budget->m_Stop = Stop::kTime;
    } else {
      budget->LookForCloseWhenDue();
      if (!IsScriptStopRequested()) return;
      budget->m_Stop = Stop::kClose;
    }
    // From now on every instruction fails, so that a script catching the
    // error (pcall, a coroutine) cannot go on.
    lua_sethook(budget->m_pState, Hook, LUA_MASKCOUNT, 1);
    // A coroutine can have a hook of its own, so both are set; otherwise the main state could run
    // on for up to kHookInstructions after the coroutine failed.
    if (L != budget->m_pState) lua_sethook(L, Hook, LUA_MASKCOUNT, 1);
  }
  luaL_error(L, "%s", StopMessage(budget->m_Stop));
}

void CLuaBudget::LookForCloseWhenDue() {
  const auto now = Clock::now();
  if (now < m_NextCloseLook) return;
  LookForCloseRequest();
  m_NextCloseLook = now + Seconds(kCloseLookIntervalSeconds);
}

CLuaBudget::Call::Call(CLuaBudget& budget)
    : m_Budget(budget),
      m_SavedRunning(budget.m_Running),
      m_SavedStop(budget.m_Stop),
      m_SavedLimitReached(budget.m_LimitReached),
      m_SavedDeadline(budget.m_Deadline),
      m_SavedNextCloseLook(budget.m_NextCloseLook) {
  budget.m_Running = true;
  budget.m_Stop = Stop::kNone;
  budget.m_LimitReached = false;
  const auto now = Clock::now();
  budget.m_Deadline = now + Seconds(GetScriptLimits().seconds);
  budget.m_NextCloseLook = now + Seconds(kCloseLookAfterSeconds);
  if (budget.m_pState) lua_sethook(budget.m_pState, Hook, LUA_MASKCOUNT, kHookInstructions);
}

CLuaBudget::Call::~Call() {
  m_Budget.m_Running = m_SavedRunning;
  m_Budget.m_Stop = m_SavedStop;
  // A state that reached its cap stays full for the call around this one.
  m_Budget.m_LimitReached = m_SavedLimitReached || m_Budget.m_LimitReached;
  m_Budget.m_Deadline = m_SavedDeadline;
  m_Budget.m_NextCloseLook = m_SavedNextCloseLook;
  // The inner call put the hook back to its slow count, so an outer call already being stopped
  // needs the count of 1 again.
  if (m_Budget.m_pState) {
    lua_sethook(m_Budget.m_pState, Hook, LUA_MASKCOUNT, m_SavedStop == Stop::kNone ? kHookInstructions : 1);
  }
}

// A refused allocation can end the call before the hook next runs, leaving m_Stop at kNone, so the
// flag alone also reports kMemory. Ask before the Call is destroyed, since its destructor restores
// the outer values.
CLuaBudget::Stop CLuaBudget::Call::Stopped() const {
  if (m_Budget.m_Stop != Stop::kNone) return m_Budget.m_Stop;
  return m_Budget.m_LimitReached ? Stop::kMemory : Stop::kNone;
}

CLuaBudget::Pause::Pause(CLuaBudget* budget) : m_pBudget(budget), m_Start(Clock::now()) {
  if (!budget) return;
  m_SavedRunning = budget->m_Running;
  budget->m_Running = false;
}

CLuaBudget::Pause::~Pause() {
  if (!m_pBudget) return;
  m_pBudget->m_Running = m_SavedRunning;
  const auto paused = Clock::now() - m_Start;
  // A deadline at 5 s with a pause from 2 s to 3.5 s becomes 6.5 s.
  m_pBudget->m_Deadline += paused;
  m_pBudget->m_NextCloseLook += paused;
}
