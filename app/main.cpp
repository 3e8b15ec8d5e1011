// The engine's executable: the static application and engine objects, then
// start-up, the main loop and shut-down.
#include <string>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Entry.h"
#include "platform/os/Memory.h"
#include "platform/window/Window.h"

// Constructed in this order before main runs, destroyed in reverse after.
static CApplication theApplication;
static CEngine theEngine;

int main(int argc, char** argv) {
  platform::os::TuneAllocator();
  platform::window::InstallQuitSignals();
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return KelvoMain(commandLine);
}
