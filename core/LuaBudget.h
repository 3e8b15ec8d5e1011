#pragma once
#include <chrono>
#include <cstddef>

struct lua_State;
struct lua_Debug;

// The budget of one Lua state (ScriptLimits): its allocator counts the bytes
// the state holds and refuses to go past the cap while the script's own
// code runs, and an instruction-count hook ends a call that has run out of
// time or that a quit signal or a close request interrupts (a call that has
// run long looks at the window system for one now and then). Main thread
// only, like scripts.
class CLuaBudget {
 public:
  enum class Stop { kNone, kTime, kMemory, kClose };
  // Instructions between two looks at the clock.
  static constexpr int kHookInstructions = 1000;

  CLuaBudget() = default;
  CLuaBudget(const CLuaBudget&) = delete;
  CLuaBudget& operator=(const CLuaBudget&) = delete;

  // The allocator to make the state with, with this budget as its data.
  static void* Allocate(void* budget, void* block, size_t oldSize, size_t newSize);
  // The budget of a state made with Allocate.
  static CLuaBudget* Of(lua_State* L);
  // Installs the hook in the state (coroutines made later inherit it).
  void Attach(lua_State* L);

  // One protected call of the script's code. The allocator refuses and the
  // hook acts only inside such a call; Stopped tells why the hook ended it.
  class Call {
   public:
    explicit Call(CLuaBudget& budget);
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    Stop Stopped() const;

   private:
    CLuaBudget& m_Budget;
    bool m_SavedRunning;
    Stop m_SavedStop;
    bool m_SavedLimitReached;
    std::chrono::steady_clock::time_point m_SavedDeadline;
    std::chrono::steady_clock::time_point m_SavedNextCloseLook;
  };

  // The engine's own work called from the script (its commands): neither
  // its time nor its memory counts. Null does nothing.
  class Pause {
   public:
    explicit Pause(CLuaBudget* budget);
    ~Pause();
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;

   private:
    CLuaBudget* m_pBudget;
    bool m_SavedRunning = false;
    std::chrono::steady_clock::time_point m_Start;
  };

  size_t Used() const { return m_Used; }

 private:
  static void Hook(lua_State* L, lua_Debug* debug);
  // Looks for a close request once the call has run long (ScriptBudget.h).
  void LookForCloseWhenDue();

  lua_State* m_pState = nullptr;
  size_t m_Used = 0;
  bool m_Running = false;
  bool m_LimitReached = false;
  Stop m_Stop = Stop::kNone;
  std::chrono::steady_clock::time_point m_Deadline{};
  std::chrono::steady_clock::time_point m_NextCloseLook{};
};
