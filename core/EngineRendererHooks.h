#pragma once
#include <cstdint>

#include "platform/d3dx/Math.h"

struct ScreenMetrics;

// The renderer operations that the engine's frame, loading frame and screen
// settings call beyond begin, end and present of the scene. They stand here,
// in one place, until the renderer's device layer offers them; the renderer
// sets each hook when it is created. A null hook does nothing, and a null
// query answers 0 (off, no blink, no buffer view).
struct EngineRendererHooks {
  // CBitmapControler::Update: the per-frame tick (raster effect, colour
  // bias, light, tilt, flash and blink counters); first call of every frame.
  void (*Update)() = nullptr;
  // CBitmapControler::IsBlinking, and the blink toggle it flips.
  bool (*IsBlinking)() = nullptr;
  bool (*GetBlinkToggle)() = nullptr;

  // Feature states that switch the scene passes: reflect (pass at 1),
  // dynamic shadow (shadow map at 2), glare (1), environment map (cube pass
  // at 2), soft shadow (1), edge buffer (3), and the debug buffer view of
  // the overlay (0 none, 1 to 7). Without a hook the six feature states are
  // read from the renderer's own fields.
  int32_t (*GetReflectMode)() = nullptr;
  int32_t (*GetShadowMode)() = nullptr;
  int32_t (*GetGlareMode)() = nullptr;
  int32_t (*GetEnvMapMode)() = nullptr;
  int32_t (*GetSoftShadowMode)() = nullptr;
  int32_t (*GetEdgeBufferMode)() = nullptr;
  int32_t (*GetBufferViewMode)() = nullptr;

  // Reflection pass: the back colour becomes (1, 1, 1, 0) and the reflect
  // target is selected and cleared; the end puts the back colour back.
  void (*BeginReflectionPass)() = nullptr;
  void (*EndReflectionPass)() = nullptr;
  // Shadow-map pass: the renderer's light object (position and target) for
  // the light camera, false without one; the light camera's view matrix as
  // the renderer's shadow matrix; then the shadow-map target is selected
  // and cleared.
  bool (*GetLight)(d3dx::Vector3& position, d3dx::Vector3& target) = nullptr;
  void (*SetShadowMatrix)(const d3dx::Matrix& view) = nullptr;
  void (*BeginShadowMapPass)() = nullptr;
  // Glare-source pass: the glare target, cleared to transparent black.
  void (*BeginGlarePass)() = nullptr;
  // CBitmapControler::SelectRenderTarget (kind: 1 intermediate scene
  // target, 4 edge, 7 soft shadow; clear flags; ARGB clear colour).
  void (*SelectRenderTarget)(int32_t kind, int32_t clearColor, int32_t clearDepth, uint32_t color) = nullptr;
  // CBitmapControler::Clear (colour flag, depth flag, colour; -1 the back
  // colour) of the current target.
  void (*Clear)(int32_t clearColor, int32_t clearDepth, int32_t color) = nullptr;
  // Environment map: cube face 0 to 5 (+X, -X, +Y, -Y, +Z, -Z) becomes
  // device render target 0 and the current target, cleared (colour and
  // depth, back colour); the render viewport is set for a full-size target.
  void (*BeginEnvironmentFace)(int32_t face) = nullptr;
  // CBitmapControler::PopRenderTarget: back one target.
  void (*PopRenderTarget)() = nullptr;
  // Whether the environment cube texture exists (the cube buffer view).
  bool (*HasEnvironmentCube)() = nullptr;
  // CBitmapControler::ComposeEdge and ComposeSoftShadow.
  void (*ComposeEdge)() = nullptr;
  void (*ComposeSoftShadow)() = nullptr;
  // Draws the feature buffer of a buffer-view mode 1 to 7 over the overlay:
  // 7 soft-shadow buffer (512 x 512 at (160, 120)), 6 edge buffer (1024 x
  // 1024 at (160, 120)), 5 the smallest down-sample buffer, 1 the six cube
  // faces in 64 x 64 squares along the top, 2 the shadow map, 3 the reflect
  // buffer, 4 the glare buffer.
  void (*DrawBufferView)(int32_t mode) = nullptr;
  // CBitmapControler::DrawStats: "%dfps", "Object %d", "Culled %d".
  void (*DrawStats)() = nullptr;
  // CBitmapControler::End3DScene with its save-last-frame flag (1 in the
  // frame, 0 in a loading frame). Without the hook the renderer's own
  // End3DScene runs.
  void (*End3DScene)(int32_t saveLastFrame) = nullptr;
  // Loading frame: CBitmapControler::StretchRect from the last-frame
  // surface to the intermediate target over (0, 0, render width, render
  // height), without filtering.
  void (*StretchLastFrame)(int32_t width, int32_t height) = nullptr;
  // CBitmapControler::GetFrameBufferWidthTypeFromResolution. Without the
  // hook the engine uses the same table (640 0, 800 1, 1024 2, 1280 3).
  int32_t (*GetFrameBufferWidthType)(int32_t width) = nullptr;
  // The render context's copies of the screen metrics (viewports, render
  // and virtual sizes, render margin), written after every render
  // resolution change.
  void (*SetScreenMetrics)(const ScreenMetrics& metrics) = nullptr;
};
extern EngineRendererHooks g_EngineRendererHooks;
