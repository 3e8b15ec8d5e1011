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
// Esc opens and closes the console. A press belongs to the window where it
// went down: an Esc still held after it opened or closed the console (its
// repeats, which may reach the other window once the focus moves) is not a
// new press. `TakeEscapePress` is asked at an Esc key-down and answers
// whether it is a press to act on; `NoteEscapeRelease` at an Esc key-up
// and once a frame (a release SDL lost in a focus change is seen there).
bool TakeEscapePress(const platform::window::Event& event);
void NoteEscapeRelease();

// The parts, for tests; null while there is no console.
CConsoleEdit* ServerDialogEdit();
platform::window::ConsoleWindow* ServerDialogWindow();
