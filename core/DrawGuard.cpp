/*
 * Decides whether drawing may go ahead, from the render context's state and a replaceable
 * foreground query.
 */
#include "core/DrawGuard.h"

#include "platform/window/Window.h"
#include "render/RenderContext.h"

namespace {

bool MainWindowInFront() {
  const platform::window::Window* window = g_pRenderContext ? g_pRenderContext->m_hMainWindow : nullptr;
  return window && platform::window::IsForeground(*window);
}

ForegroundQuery g_ForegroundQuery = MainWindowInFront;

}  // namespace

bool IsDrawFrame() {
  const CRenderContext* context = g_pRenderContext;
  if (!context) return false;
  if (context->m_LateFrame) return false;
  if (!context->m_pDevice) return false;
  // With background drawing on, the query is not called at all.
  return context->m_BackgroundDraw || g_ForegroundQuery();
}

ForegroundQuery SetForegroundQuery(ForegroundQuery query) {
  ForegroundQuery previous = g_ForegroundQuery;
  // Null brings the default back, so the pointer IsDrawFrame() calls is never null.
  g_ForegroundQuery = query ? query : MainWindowInFront;
  return previous;
}
