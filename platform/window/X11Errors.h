#pragma once
// Under X11 a window manager takes a window's frame down on its own time
// after the window is hidden, and SDL asks the server about that frame when
// it moves or shows the window again. Such a request fails with BadWindow,
// and Xlib's default handler then ends the process. This handler lets
// BadWindow pass (the window it names is gone, so there is nothing to do)
// and hands every other error to the handler it replaced.
namespace platform::window {

// Installs the handler once, when SDL runs on X11; nothing otherwise.
void GuardAgainstVanishedWindows();
// How many BadWindow errors the handler has let pass, for tests.
int VanishedWindowErrors();

}  // namespace platform::window
