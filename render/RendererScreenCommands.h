#pragma once
// The screen mode and render resolution of the running engine, switched by
// "Renderer.SetScreenMode" and "Renderer.SetResolution": the renderer's
// full-screen flag, the main window's frame, size and place, the mouse
// cursor and the device reset that follows.
#include <cstdint>

// 1 full screen, 0 window, -1 the other of the two; any other value
// changes nothing. An unchanged mode resets nothing. Before the main
// window exists only the flag is stored.
void SetRendererScreenMode(int32_t mode);
// 800 and 1024 are taken, any other width gives 640: the engine's render
// resolution, then (with the main window) its client size, the device
// reset with every texture loaded again, the window centred and, when
// visible, raised.
void SetRendererResolution(int32_t width);
// 800 and 1024 stay, anything else is 640.
int32_t ResolutionWidthOf(int32_t width);
