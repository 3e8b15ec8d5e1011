#pragma once

// Render, virtual and maximum render sizes, engine-wide.
struct ScreenMetrics {
  int renderWidth = 640;
  int renderHeight = 480;
  int virtualWidth = 1024;
  int virtualHeight = 768;
  int maxRenderWidth = 1024;
  int maxRenderHeight = 768;
};

extern ScreenMetrics g_ScreenMetrics;
