#pragma once

// The console's own commands, lines that begin with "/": "/test",
// "/system", "/quality", "/scene" and "/copyframe". Anything else that
// begins with "/" prints " -> Undefined Command.".

// Operations of other subsystems that the meta-commands drive. Each owner
// sets its hook when it is created; a null hook does nothing.
struct ConsoleHooks {
  // CBitmapControler::SetPointLight (light, diffuse, specular, ambient, position, range).
  void (*SetPointLight)(int light, const float diffuse[3], const float specular[3], const float ambient[3],
                        const float position[3], float range) = nullptr;
  // CWindowController::Show and Hide: the in-game window layer.
  void (*ShowWindowLayer)() = nullptr;
  void (*HideWindowLayer)() = nullptr;
  // The message window's reveal speed in pixels per frame (CErogeMessage).
  void (*SetMessageSpeed)(int pixelsPerFrame) = nullptr;
};
extern ConsoleHooks g_ConsoleHooks;

// Runs one meta-command line (already echoed). Words are the line split at
// " "; a command or key missing a word it needs does nothing.
void RunConsoleMetaCommand(const char* line);
