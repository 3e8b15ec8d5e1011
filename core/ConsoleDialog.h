#pragma once
#include "platform/window/Window.h"

class CConsoleEdit;
namespace platform::window {
class ConsoleWindow;
}

// The debug console "ServerDialog": a second window beside the main window
// with the output list and the edit line. It is created hidden, shown by Esc
// in the main window, and hidden by Esc in its edit line or its close box.
// While it is shown the main window is disabled.

// Creates the console owned by `owner` and makes it the console's sink.
bool CreateServerDialog(platform::window::Window* owner);
void DestroyServerDialog();
bool IsServerDialogEvent(const platform::window::Event& event);
// The dialog procedure with its edit line's key handling.
void ServerDialogProc(const platform::window::Event& event);

// Shown: centred on the screen and brought to the top. Hidden: the
// renderer's dialog-box mode goes off and the owner is enabled and brought
// to the front again.
void ShowServerDialog();
void HideServerDialog();
bool IsServerDialogVisible();

// The parts, for tests; null while there is no console.
CConsoleEdit* ServerDialogEdit();
platform::window::ConsoleWindow* ServerDialogWindow();
