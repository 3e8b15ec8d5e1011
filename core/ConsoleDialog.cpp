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

namespace pw = platform::window;

namespace {

// The dialog's size in pixels: 266 x 291 dialog units of its 9 point face,
// the list 278 units high, the edit line below it.
constexpr int kWidth = 399;
constexpr int kHeight = 436;
constexpr int kListHeight = 417;
constexpr int kFontPixels = 12;
constexpr int kWheelRows = 3;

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

}  // namespace

bool CreateServerDialog(pw::Window* owner) {
  DestroyServerDialog();
  auto d = std::make_unique<Dialog>();
  if (!d->window.Create(kWidth, kHeight, kListHeight, kFontPixels)) {
    GetStdUtils().Report("CreateServerDialog - Cannot Create Window");
    return false;
  }
  if (!d->window.HasFont()) GetStdUtils().Report("CreateServerDialog - No Japanese Font Found");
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
  pw::StartTextInput();
  g_dialog->Paint();
}

void HideServerDialog() {
  if (!g_dialog || !g_dialog->window.Frame().IsVisible()) return;
  g_dialog->window.Frame().Hide();
  if (g_FormHooks.SetDialogBoxMode) g_FormHooks.SetDialogBoxMode(0);
  if (g_dialog->owner) {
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
      g_dialog->edit->KeyDown(event.key);
      break;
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

CConsoleEdit* ServerDialogEdit() { return g_dialog ? g_dialog->edit.get() : nullptr; }
pw::ConsoleWindow* ServerDialogWindow() { return g_dialog ? &g_dialog->window : nullptr; }
