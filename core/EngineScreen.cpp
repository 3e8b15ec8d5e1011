// The engine's screen settings and resource folder paths.
#include <cstdio>

#include "core/Engine.h"
#include "core/EngineRendererHooks.h"
#include "core/ScreenMetrics.h"
#include "core/ScreenScaler.h"
#include "foundation/StdUtils.h"

namespace {

// The widths the resolution commands know.
bool IsKnownWidth(int32_t width) { return width == 640 || width == 800 || width == 1024; }

// Reports a refused width under the setter's text and returns false, so the setter leaves before
// it changes anything. 1280 is refused, although FrameBufferWidthType has a value for it.
bool CheckWidth(const char* setter, int32_t width) {
  if (IsKnownWidth(width)) return true;
  char detail[32];
  std::snprintf(detail, sizeof detail, "%d", static_cast<int>(width));
  GetStdUtils().Report(setter, detail);
  return false;
}

// Widths outside the table get 0, the same value as 640.
int32_t FrameBufferWidthType(int32_t width) {
  if (g_EngineRendererHooks.GetFrameBufferWidthType) return g_EngineRendererHooks.GetFrameBufferWidthType(width);
  switch (width) {
    case 800:
      return 1;
    case 1024:
      return 2;
    case 1280:
      return 3;
    default:
      return 0;
  }
}

void ResourcePath(std::string& out, const std::string* folder, bool trailingBackslash) {
  out = GetStdUtils().ProgramFolder() + "resource";
  if (folder) out += "\\" + *folder;
  if (trailingBackslash) out += "\\";
}

}  // namespace

void CEngine::SetRenderResolution(int32_t width) {
  if (!CheckWidth("CEngine::SetRenderResolution - Invalid Width, kept", width)) return;
  ScreenMetrics& m = g_ScreenMetrics;
  // The limit applies after the check and before anything is derived: 1024 with a maximum of 800
  // becomes 800, and height, margin and viewports all follow from 800.
  if (width > m.maxRenderWidth) width = m.maxRenderWidth;
  m.renderWidth = width;
  m.renderHeight = HeightOfWidth(width);
  m_FrameBufferWidthType = FrameBufferWidthType(width);
  m.halfRenderWidth = HalfOf(m.renderWidth);
  m.halfRenderHeight = HalfOf(m.renderHeight);
  m.renderMargin = MarginOfWidth(m.renderWidth);
  m.virtualMargin = MarginOfWidth(m.virtualWidth);
  m.renderViewport = {0, 0, m.renderWidth, m.renderHeight, 0.0f, 1.0f};
  m.virtualViewport = {0, 0, m.virtualWidth, m.virtualHeight, 0.0f, 1.0f};
  m_VirtualRect = {0, 0, m.virtualWidth, m.virtualHeight};
  // The margin comes off both sides: a width of 800 with a margin of, say, 80 gives a viewport
  // that starts at 80 and is 640 wide.
  m.centreViewport = {m.renderMargin, 0, m.renderWidth - 2 * m.renderMargin, m.renderHeight, 0.0f, 1.0f};
  // The renderer and the scaler are told last, when every field of m fits the new width.
  if (g_EngineRendererHooks.SetScreenMetrics) g_EngineRendererHooks.SetScreenMetrics(m);
  if (m_pScreenScaler) m_pScreenScaler->Rebuild(m.renderWidth, m.renderHeight, m.virtualWidth, m.virtualHeight);
}

void CEngine::SetMaxRenderWidth(int32_t width) {
  if (!CheckWidth("CEngine::SetMaxRenderWidth - Invalid Width, kept", width)) return;
  g_ScreenMetrics.maxRenderWidth = width;
  g_ScreenMetrics.maxRenderHeight = HeightOfWidth(width);
  // The new maximum is stored first because SetRenderResolution clamps against it. Lowering it to
  // 800 while rendering at 1024 switches to 800; raising it leaves the resolution alone.
  if (width < g_ScreenMetrics.renderWidth) SetRenderResolution(width);
}

void CEngine::SetWindowSize(int32_t width) {
  if (!CheckWidth("CEngine::SetWindowSize - Invalid Width, kept", width)) return;
  ScreenMetrics& m = g_ScreenMetrics;
  // Only the virtual sizes and their halves change here. The virtual viewport, virtual margin,
  // m_VirtualRect and the scaler follow in SetRenderResolution, which has to run afterwards.
  m.virtualWidth = width;
  m.virtualHeight = HeightOfWidth(width);
  m.halfVirtualWidth = HalfOf(m.virtualWidth);
  m.halfVirtualHeight = HalfOf(m.virtualHeight);
}

void CEngine::GetResourceDirectoryPath(std::string& out, bool trailingBackslash) const {
  ResourcePath(out, nullptr, trailingBackslash);
}

void CEngine::GetGameDirectoryPath(std::string& out, bool trailingBackslash) const {
  ResourcePath(out, &m_GameDirectory, trailingBackslash);
}

void CEngine::GetSceneDirectoryPath(std::string& out, bool trailingBackslash) const {
  ResourcePath(out, &m_SceneDirectory, trailingBackslash);
}
