// "Input" and "Device" commands: mouse set-up, key and pad bindings, the
// stick calibration and the normal-axis mode of the input controller, and
// the device capture flags read once when the controller starts. Input
// commands do nothing while no controller exists.
#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/FrameSettings.h"
#include "foundation/StdUtils.h"
#include "ui/InputController.h"

namespace {

enum BindDevice : int32_t { kKeyboard = 0, kGamePad = 1 };

void SetInvertFlag(const CommandStatement& s) {
  const int32_t flag = s.ReportedInt(1, 0);
  if (g_pInputController) g_pInputController->SetMouseInvert(flag != 0);
}

void SetSensitivity(const CommandStatement& s) {
  const int32_t n = s.ReportedInt(1, 0);
  if (g_pInputController) g_pInputController->SetMouseSensitivity(n);
}

template <int32_t Device>
void Bind(const CommandStatement& s) {
  if (!g_pInputController) return;
  if (!g_pInputController->SetKeyAssign(Device, s.Int(1), s.Int(2))) {
    GetStdUtils().Report("CInputController::SetKeyAssign - Out of Range, Ignored", std::string(s.Line(), s.LineLength()).c_str());
  }
}

// "Input.Keyboard.BindExec", key code, script name: the key runs the
// script (as "Exec") while the level lasts; no name unbinds the key.
void BindExec(const CommandStatement& s) {
  const int32_t code = s.ReportedInt(1, 0);
  if (g_pInputController) g_pInputController->SetKeyExec(code, s.Text(2));
}

// Every argument is read (and a missing one reported) before anything is set.
void SetupAxisCalibration(const CommandStatement& s) {
  const int32_t deadX = s.ReportedInt(1, 0);
  const int32_t deadY = s.ReportedInt(2, 0);
  const int32_t rangeX = s.ReportedInt(3, 0);
  const int32_t rangeY = s.ReportedInt(4, 0);
  if (g_pInputController) g_pInputController->SetAxisCalibration(deadX, deadY, rangeX, rangeY);
}

void BeginNormalAxisMode(const CommandStatement&) {
  if (g_pInputController) g_pInputController->BeginNormalAxisMode();
}

void EndNormalAxisMode(const CommandStatement&) {
  if (g_pInputController) g_pInputController->EndNormalAxisMode();
}

void SetCapture(const CommandStatement& s) {
  g_FrameSettings.captureMouse = s.Int(1) != 0 ? 1 : 0;
  g_FrameSettings.captureKeyboard = s.Int(2) != 0 ? 1 : 0;
  g_FrameSettings.captureGameController = s.Int(3) != 0 ? 1 : 0;
}

}  // namespace

void RegisterInputCommands(CCommandTable& table) {
  table.AddGroup(3, "Input")
      .Add("Mouse.SetInvertFlag", SetInvertFlag)
      .Add("Mouse.SetSensitivity", SetSensitivity)
      .Add("Keyboard.Bind", Bind<kKeyboard>)
      .Add("KeyBoard.Bind", Bind<kKeyboard>)
      .Add("Pad.Bind", Bind<kGamePad>)
      .Add("Keyboard.BindExec", BindExec)
      .Add("Calibration.Axis.Setup", SetupAxisCalibration)
      .Add("SetNormalAxisMode", BeginNormalAxisMode)
      .Add("BeginNormalAxisMode", BeginNormalAxisMode)
      .Add("EndNormalAxisMode", EndNormalAxisMode);
  table.AddGroup(3, "Device").Add("SetCapture", SetCapture);
}
