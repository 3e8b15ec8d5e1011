#pragma once
// Operations of other parts of the engine that the renderer calls and that
// are not resources: the sky box, the text drawing of the statistics
// overlay and a menu sound. Each owner sets its hook when it exists; a null
// hook does nothing.
#include <cstdint>
#include <string>
#include <vector>

// One line of text as the renderer hands it to the bitmap-font drawing:
// x and y on the virtual screen, colour as alpha, red, green, blue.
struct RendererTextLine {
  std::string text;
  int32_t x = 0;
  int32_t y = 0;
  float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  int32_t flags = 1;
  int32_t font = 0;
  int32_t alignment = 1;  // 1: right-aligned, x is the right end
};

struct RendererHooks {
  // CSkyBox::BuildCube when the sky box exists and is alive: copies its
  // faces into the renderer's new environment cube.
  void (*BuildSkyBoxCube)() = nullptr;
  // The statistics overlay's lines, top to bottom, drawn with the bitmap
  // font (CBitmapControler::DrawStatsText).
  void (*DrawStatsText)(const std::vector<RendererTextLine>& lines) = nullptr;
  // PlaySoundDirect of a sound effect by name ("menu_cancel").
  void (*PlaySound)(const char* name) = nullptr;
};
extern RendererHooks g_RendererHooks;
