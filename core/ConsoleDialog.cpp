#include "core/ConsoleDialog.h"

#include <memory>

#include "core/AppVersion.h"
#include "core/Application.h"
#include "core/AutoComplete.h"
#include "core/Console.h"
#include "core/ConsoleEdit.h"
#include "core/ConsoleHistory.h"
#include "core/Form.h"
#include "foundation/StdUtils.h"
#include "platform/os/Cp932.h"
#include "platform/window/ConsoleWindow.h"
#include "platform/window/HeldKeys.h"
#include "platform/window/VirtualKeys.h"

namespace pw = platform::window;

namespace {

// The dialog's size in pixels: 266 x 291 dialog units of its 9 point face,
// the list 278 units high, the edit line below it.
constexpr int kWidth = 399;
constexpr int kHeight = 436;
constexpr int kListHeight = 417;
constexpr int kFontPixels = 12;
constexpr int kWheelRows = 3;
constexpr const char* kTitle = "Debug console";

void SubmitLine(const char* line) {
  if (g_pApplication && g_pApplication->m_ConsoleCommand) {
    g_pApplication->m_ConsoleCommand(line);
  } else {
    SubmitConsoleCommand(line);
  }
}

struct Dialog : ConsoleSink {
  pw::ConsoleWindow window;
  pw::Window* owner = nullptr;
  std::unique_ptr<CConsoleEdit> edit;

  void AddConsoleLine(const std::string& line) override { window.AddLine(line); }
  void RefreshConsole() override { Paint(); }

  void Paint() {
    if (!window.Frame().IsVisible()) return;
    window.SetEditText(edit->Edit().Text(), edit->Edit().Caret());
    window.Paint();
  }
};

Dialog* g_dialog = nullptr;

// The Esc that last opened or closed the console is still down.
bool g_escapeHeldOver = false;

}  // namespace

bool CreateServerDialog(pw::Window* owner) {
  DestroyServerDialog();
  auto d = std::make_unique<Dialog>();
  if (!d->window.Create(kWidth, kHeight, kListHeight, kFontPixels)) {
    GetStdUtils().Report("CreateServerDialog - Cannot Create Window");
    return false;
  }
  if (!d->window.HasFont()) GetStdUtils().Report("CreateServerDialog - No Japanese Font Found");
  // A window manager names an untitled window itself ("Unnamed Window").
  d->window.Frame().SetTitle(kTitle);
  d->owner = owner;
  d->edit = std::make_unique<CConsoleEdit>(g_pConsoleHistory, g_pAutoComplete, SubmitLine, HideServerDialog);
  g_dialog = d.release();
  SetConsoleSink(g_dialog);
  return true;
}

void DestroyServerDialog() {
  if (!g_dialog) return;
  SetConsoleSink(nullptr);
  delete g_dialog;
  g_dialog = nullptr;
}

bool IsServerDialogEvent(const pw::Event& event) {
  return g_dialog && event.windowId != 0 && event.windowId == g_dialog->window.Frame().Id();
}

bool IsServerDialogVisible() { return g_dialog && g_dialog->window.Frame().IsVisible(); }

void ShowServerDialog() {
  if (!g_dialog || g_dialog->window.Frame().IsVisible()) return;
  pw::Window& w = g_dialog->window.Frame();
  w.SetPosition(CentredCoordinate(GetScreenWidth(), kWidth), CentredCoordinate(GetScreenHeight(), kHeight));
  w.Show();
  w.Raise();
  // Keys that still reach the main window before the focus moves belong
  // to the console (the main window is disabled while it shows).
  if (g_dialog->owner) g_dialog->owner->RedirectKeysTo(&w);
  pw::StartTextInput();
  g_dialog->Paint();
}

void HideServerDialog() {
  if (!g_dialog || !g_dialog->window.Frame().IsVisible()) return;
  g_dialog->window.Frame().Hide();
  if (g_FormHooks.SetDialogBoxMode) g_FormHooks.SetDialogBoxMode(0);
  if (g_dialog->owner) {
    g_dialog->owner->RedirectKeysTo(nullptr);
    g_dialog->owner->SetEnabled(true);
    g_dialog->owner->Raise();
  }
}

void ServerDialogProc(const pw::Event& event) {
  if (!g_dialog) return;
  using pw::EventKind;
  switch (event.kind) {
    case EventKind::Close:
      HideServerDialog();
      return;
    case EventKind::KeyDown:
      if (event.key == pw::VK_ESCAPE_KEY && !TakeEscapePress(event)) return;
      g_dialog->edit->KeyDown(event.key);
      break;
    case EventKind::KeyUp:
      if (event.key == pw::VK_ESCAPE_KEY) NoteEscapeRelease();
      return;
    case EventKind::TextInput:
      g_dialog->edit->TextInput(platform::os::Utf8ToCp932(event.text));
      break;
    case EventKind::MouseWheel:
      g_dialog->window.ScrollBy(event.wheel * kWheelRows);
      break;
    case EventKind::Exposed:
      break;
    default:
      return;
  }
  g_dialog->Paint();
}

bool TakeEscapePress(const pw::Event& event) {
  if (event.repeat) return false;
  // Held over, unless its release went by unseen (while the focus moved).
  if (g_escapeHeldOver && pw::IsEscapeKeyHeld()) return false;
  g_escapeHeldOver = true;
  return true;
}

void NoteEscapeRelease() {
  // A key-up that the focus change made up while the key is still down
  // does not count; the real one may then never come as an event.
  if (g_escapeHeldOver && !pw::IsEscapeKeyHeld()) g_escapeHeldOver = false;
}

CConsoleEdit* ServerDialogEdit() { return g_dialog ? g_dialog->edit.get() : nullptr; }
pw::ConsoleWindow* ServerDialogWindow() { return g_dialog ? &g_dialog->window : nullptr; }
