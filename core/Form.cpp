/*
 * Wraps a window that remembers its position, and handles the main window's events. Create reads
 * the position from a text profile named after the window class; SavePosition writes it back,
 * either on closing or in the destructor. MainWndProc is a free function that finds the form
 * through the engine and turns events into quitting, opening the console, snapshots, dragging and
 * timed hiding.
 */
#include "core/Form.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "core/AppVersion.h"
#include "core/Application.h"
#include "core/ConsoleDialog.h"
#include "core/Engine.h"
#include "foundation/Profiler.h"
#include "foundation/StdUtils.h"
#include "platform/window/VirtualKeys.h"

FormHooks g_FormHooks;

namespace pw = platform::window;

// The class name "Kelvo Engine" gives setting\profile\Kelvo Engine.txt. Forms with the same class
// name share one file.
std::string FormPositionFile(const std::string& className) { return "setting\\profile\\" + className + ".txt"; }

bool ParseFormCoordinate(const std::string& text, int& out) {
  const char* s = text.c_str();
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it, so an old ERANGE would reject a good
  // number. The separate range test is for a long wider than int: 3000000000 fits into 64 bits but
  // not into an int.
  errno = 0;
  long v = std::strtol(s, &end, 10);
  if (end == s || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // Trailing blanks are allowed, other text is not: "12 " gives 12, while "12px" fails and leaves
  // out untouched.
  if (*end != '\0') return false;
  out = static_cast<int>(v);
  return true;
}

CForm::CForm() = default;

CForm::~CForm() {
  if (m_HideTimer) pw::StopOneShotTimer(m_HideTimer);
  // A window that was closed has already saved in OnDestroy. Saving needs both the profile and the
  // window, so it comes before either is given up.
  if (!m_Destroyed && m_Window.IsValid()) SavePosition();
  m_pProfile.reset();
  m_Window.Destroy();
}

bool CForm::Create(void*, const char* className, FormProc proc, uint32_t style, uint32_t, int width, int height,
                   int defaultX, int defaultY) {
  m_ClassName = className ? className : "";
  m_Proc = proc;
  m_Destroyed = false;
  m_pProfile = std::make_unique<CProfiler>(FormPositionFile(m_ClassName).c_str());
  if (m_pProfile->GetLoadState() == CProfiler::LoadState::Unreadable) {
    GetStdUtils().Report("CForm::Create - Cannot Read Position File", m_pProfile->Path().c_str());
  }
  // Each coordinate falls back by itself: a good "left" with a broken "top" gives the saved x and
  // the default y. A missing or empty value is no error and is not reported.
  int x = defaultX, y = defaultY;
  const char* keys[2] = {"left", "top"};
  int* values[2] = {&x, &y};
  for (int i = 0; i < 2; ++i) {
    const std::string* v = m_pProfile->Find(keys[i]);
    if (!v || v->empty()) continue;
    int parsed = 0;
    if (ParseFormCoordinate(*v, parsed)) {
      *values[i] = parsed;
    } else {
      GetStdUtils().Report("CForm::Create - Invalid Position, Default Used", v->c_str());
    }
  }
  if (!m_Window.Create(std::string(), x, y, width, height, (style & kFormStyleVisible) != 0, true)) return false;
  // Closing the main window ends a script that is running.
  platform::window::WatchCloseOf(m_Window);
  return ResizeClient(width, height);
}

bool CForm::ResizeClient(int width, int height) {
  if (!m_Window.IsValid()) return false;
  m_Window.SetClientSize(width, height);
  return true;
}

namespace {
// About half a second: time enough for a window manager to finish a resize.
constexpr int kKeepCentredFrames = 30;
}  // namespace

void CForm::Centre(int width, int height) {
  m_CentreX = CentredCoordinate(GetScreenWidth(), width);
  m_CentreY = CentredCoordinate(GetScreenHeight(), height);
  m_CentreFrames = kKeepCentredFrames;
  m_Window.SetPosition(m_CentreX, m_CentreY);
}

void CForm::KeepCentred() {
  // A hidden or full-screen window does not use up the count, so the frames begin to run once it
  // is shown. While they run, a move by anyone else is undone.
  if (m_CentreFrames <= 0 || !m_Window.IsVisible() || m_Window.IsFullScreen()) return;
  --m_CentreFrames;
  int x = 0, y = 0;
  m_Window.GetPosition(x, y);
  if (x != m_CentreX || y != m_CentreY) m_Window.SetPosition(m_CentreX, m_CentreY);
}

// One timer at a time: a new delay replaces the one still running, so calling ShowForAWhile again
// on a visible form prolongs its stay.
int CForm::StartHideTimer(uint32_t delayMs) {
  if (m_HideTimer) pw::StopOneShotTimer(m_HideTimer);
  m_HideTimer = pw::StartOneShotTimer(delayMs, m_Window.Id());
  return m_HideTimer;
}

void CForm::SavePosition() {
  if (!m_pProfile || !m_Window.IsValid()) return;
  int x = 0, y = 0;
  m_Window.GetPosition(x, y);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", x);
  m_pProfile->SetValue("left", buf);
  std::snprintf(buf, sizeof buf, "%d", y);
  m_pProfile->SetValue("top", buf);
  if (!m_pProfile->Save()) GetStdUtils().Report("CForm::SavePosition - Cannot Write File", m_pProfile->Path().c_str());
}

void CForm::Hide() {
  if (m_Window.IsVisible()) m_Window.Hide();
}

void CForm::ShowForAWhile(uint32_t delayMs) {
  ShowNoActivate();
  StartHideTimer(delayMs);
}

void CForm::ShowNoActivate() {
  if (m_Window.IsVisible()) return;
  int x = 0, y = 0;
  m_Window.GetPosition(x, y);
  m_Window.SetPosition(x, y);
  m_Window.Show();
}

void CForm::ShowAndActivate() {
  if (m_Window.IsVisible()) return;
  int x = 0, y = 0;
  m_Window.GetPosition(x, y);
  m_Window.SetPosition(x, y);
  m_Window.Show();
  m_Window.Raise();
}

void CForm::OnDestroy() {
  SavePosition();
  // Keeps the destructor from saving again; the window itself is destroyed there and not here.
  m_Destroyed = true;
}

void CForm::SetText(const std::string& textCp932) { m_Window.SetTitle(textCp932); }

void MainWndProc(const pw::Event& event) {
  using pw::EventKind;
  CForm* form = g_pEngine ? g_pEngine->m_pMainWindow : nullptr;
  switch (event.kind) {
    case EventKind::Close:
      // WM_CLOSE destroys the window: WM_DESTROY saves the position and
      // posts the quit message.
      if (form) form->OnDestroy();
      pw::PostQuit();
      break;
    case EventKind::Activate:
      if (g_pApplication) g_pApplication->m_WindowActive = 1;
      break;
    case EventKind::Deactivate:
      if (g_pApplication) g_pApplication->m_WindowActive = 0;
      break;
    case EventKind::KeyDown:
      // A held key repeats its key-down; the window's keys act once a press.
      if (event.repeat) break;
      // TakeEscapePress stands last in the test below, so it is not called while the console is
      // missing or already open.
      if (event.key == pw::VK_ESCAPE_KEY) {
        // Without a console (its window could not be made) Esc does nothing;
        // an Esc still held since it closed the console does not open it.
        if (!ServerDialogWindow() || IsServerDialogVisible() || !TakeEscapePress(event)) break;
        if (g_FormHooks.SetDialogBoxMode) g_FormHooks.SetDialogBoxMode(1);
        ShowServerDialog();
        // Until the console is hidden again.
        if (form) form->SetEnabled(false);
      } else if (event.key == pw::VK_F11_KEY) {
        if (g_FormHooks.PlaySoundEffect) g_FormHooks.PlaySoundEffect("shutter_camera");
        if (g_FormHooks.SaveSnapshot) g_FormHooks.SaveSnapshot();
      }
      break;
    case EventKind::KeyUp:
      if (event.key == pw::VK_ESCAPE_KEY) NoteEscapeRelease();
      break;
    case EventKind::MouseDown:
      if (form && event.button == 0 && form->m_Drag) {
        pw::CaptureMouse(true);
        form->m_Dragging = 1;
        // The point where the window was gripped. MouseMove subtracts it from the cursor's screen
        // position: gripped at (40, 10) with the cursor now at (500, 300), the window goes to
        // (460, 290).
        form->m_DragOffsetX = static_cast<int16_t>(event.x);
        form->m_DragOffsetY = static_cast<int16_t>(event.y);
      }
      break;
    case EventKind::MouseMove:
      if (form && form->m_Dragging) {
        int cx = 0, cy = 0;
        pw::GetCursorScreenPosition(cx, cy);
        form->Window().SetPosition(cx - form->m_DragOffsetX, cy - form->m_DragOffsetY);
      }
      break;
    case EventKind::MouseUp:
      if (form && event.button == 0 && form->m_Drag) {
        pw::CaptureMouse(false);
        form->m_Dragging = 0;
      }
      break;
    case EventKind::Timer:
      if (form && event.timerId == form->m_HideTimer) {
        // The timer has fired, so its id is cleared and nothing tries to stop it later. An event
        // with another id, such as that of a replaced timer, hides nothing.
        form->m_HideTimer = 0;
        form->Hide();
      }
      break;
    default:
      break;
  }
}

// Neither function touches a window; both just report success.
bool SaveDesktopWindowPlacements() { return true; }
bool RestoreDesktopWindowPlacements() { return true; }
