#include "core/ScriptBudget.h"

#include <chrono>

#include "core/Application.h"
#include "platform/window/Window.h"

namespace {

// How often the window system's queue is looked at for a close request.
constexpr auto kQueueLookInterval = std::chrono::milliseconds(25);

ScriptLimits g_Limits;
std::chrono::steady_clock::time_point g_LastQueueLook{};
bool g_CloseWaiting = false;

}  // namespace

ScriptLimits& GetScriptLimits() { return g_Limits; }

bool IsScriptStopRequested() {
  if (platform::window::QuitSignalled()) return true;
  const auto now = std::chrono::steady_clock::now();
  // A request seen is looked for again at once: once the loop has taken it,
  // the scripts of the shut-down run as usual.
  if (g_CloseWaiting || now - g_LastQueueLook >= kQueueLookInterval) {
    g_LastQueueLook = now;
    const platform::window::Window* main = g_pApplication ? g_pApplication->m_hMainWindow : nullptr;
    g_CloseWaiting = platform::window::QuitOrCloseWaiting(main ? main->Id() : 0);
  }
  return g_CloseWaiting;
}
