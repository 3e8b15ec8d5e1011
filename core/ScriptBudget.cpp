/*
 * Keeps the script limits and passes questions about close requests on to the window layer.
 */
#include "core/ScriptBudget.h"

#include "platform/window/Window.h"

namespace {

ScriptLimits g_Limits;

}  // namespace

ScriptLimits& GetScriptLimits() { return g_Limits; }

bool IsScriptStopRequested() { return platform::window::CloseRequestWaiting(); }

void LookForCloseRequest() { platform::window::GatherWindowEvents(); }
