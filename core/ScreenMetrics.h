#pragma once
#include <cstdint>

// A viewport: x, y, width, height and the depth range.
struct ScreenViewport {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  float minZ = 0.0f;
  float maxZ = 1.0f;
  friend bool operator==(const ScreenViewport&, const ScreenViewport&) = default;
};

// The engine-wide screen geometry: the render resolution (the back buffer),
// the virtual resolution (the space 2D layouts are written in), the maximum
// render resolution, their halves, margins and viewports. Heights are
// width x 0.75, margins width x 0.21875, and every derived value is
// truncated. Changed only through the engine object's resolution setters.
struct ScreenMetrics {
  int renderWidth = 640;
  int renderHeight = 480;
  int virtualWidth = 1024;
  int virtualHeight = 768;
  int maxRenderWidth = 1024;
  int maxRenderHeight = 768;
  int halfRenderWidth = 320;
  int halfRenderHeight = 240;
  int halfVirtualWidth = 512;
  int halfVirtualHeight = 384;
  int renderMargin = 140;
  int virtualMargin = 224;
  ScreenViewport renderViewport{0, 0, 640, 480, 0.0f, 1.0f};
  ScreenViewport virtualViewport{0, 0, 1024, 768, 0.0f, 1.0f};
  // The centred column of 9/16 of the render width.
  ScreenViewport centreViewport{140, 0, 360, 480, 0.0f, 1.0f};
};

extern ScreenMetrics g_ScreenMetrics;

// The derived values, truncated toward zero.
inline int HeightOfWidth(int width) { return static_cast<int>(width * 0.75); }
inline int HalfOf(int length) { return static_cast<int>(length * 0.5); }
inline int MarginOfWidth(int width) { return static_cast<int>(width * 0.21875); }
