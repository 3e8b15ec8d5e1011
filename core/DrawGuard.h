#pragma once

// Whether a scene object's draw pass may run this frame, the object's own
// life state aside: the frame is not a late (skipped) frame, the render
// context holds a device, and background drawing is on or the main window
// is the foreground window. Tested in that order.
bool IsDrawFrame();

// Whether the main window is the foreground window. The default asks the
// window system about the render context's main window (no window: not in
// front). Tests replace it; the call returns the query it replaced.
using ForegroundQuery = bool (*)();
ForegroundQuery SetForegroundQuery(ForegroundQuery query);
