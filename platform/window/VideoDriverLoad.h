#pragma once
// Loading the GL driver (its libraries and their start-up code) is a large
// part of making the first window. A helper thread can do it while the
// engine reads its first command files, which cannot change it: it opens a
// display of the system's GL interface without any window, which loads the
// driver the window's context uses later. The display is kept until the
// video goes, so the driver stays loaded in between.
namespace platform::window {

// Starts the helper (once; nothing when a helper already ran).
void BeginVideoDriverLoad();
// Waits for the helper; InitVideo calls it before the video starts.
void FinishVideoDriverLoad();
// Closes the helper's display; ShutdownVideo calls it after the video ends.
void EndVideoDriverLoad();

}  // namespace platform::window
