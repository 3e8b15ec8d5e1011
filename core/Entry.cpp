/*
 * Takes the program from its command line to its exit code. KelvoMain brings up the engine, the
 * command files, the window, the devices and the level objects, with later stages using what
 * earlier ones have set, then runs CMainLoop and takes everything down again. The loop reaches the
 * engine through EngineLoopHost, which passes window events and console commands to their handlers
 * and runs one frame at a time under the application's frame lock.
 */
#include "core/Entry.h"

#include <cstdio>
#include <cstring>

#include "core/Application.h"
#include "core/AutoComplete.h"
#include "core/Console.h"
#include "core/ConsoleDialog.h"
#include "core/Engine.h"
#include "core/EngineSubsystemHooks.h"
#include "core/FPSCounter.h"
#include "core/Form.h"
#include "core/FormMessages.h"
#include "core/FrameSettings.h"
#include "core/FrameSteps.h"
#include "core/MainLoop.h"
#include "core/SceneAssembleror.h"
#include "core/ScreenMetrics.h"
#include "foundation/FileUtils.h"
#include "foundation/StdUtils.h"
#include "platform/input/InputScript.h"
#include "platform/os/Memory.h"
#include "platform/window/VideoDriverLoad.h"
#include "platform/window/Window.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"
#include "sound/AudioControler.h"
#include "ui/InputController.h"

// Accepts "-debug" but also "-nodebug" or "-x debug", as the word may stand anywhere after the
// dash. "debug" without a dash, an empty line and null give false.
bool IsDebugCommandLine(const char* commandLine) {
  if (!commandLine || commandLine[0] != '-') return false;
  return std::strstr(commandLine, "debug") != nullptr;
}

namespace {

// About what the sample's start-up keeps of the main thread's blocks.
constexpr size_t kStartupHeapBytes = 96u * 1024 * 1024;

// What the loop drives in the running engine.
class EngineLoopHost : public CMainLoop::Host {
 public:
  explicit EngineLoopHost(CForm& form) : m_Form(form) {}

  // Messages of other programs (the command socket) count as window messages.
  bool HasMessage() override { return HasCommandMessage() || platform::window::HasPendingEvent(); }

  // Handles at most one message, with commands of other programs ahead of window events. False is
  // kept for the quit event; an event that has vanished since HasMessage still gives true.
  bool DispatchOneMessage() override {
    if (DispatchCommandMessage()) return true;
    platform::window::Event e;
    if (!platform::window::PollEvent(e)) return true;
    if (e.kind == platform::window::EventKind::Quit) return false;
    // The console window gets its own events first, and the form's procedure does not see them.
    if (IsServerDialogEvent(e)) {
      ServerDialogProc(e);
    } else if (m_Form.Proc()) {
      m_Form.Proc()(e);
    }
    return true;
  }

  bool IsLateFrame() override { return g_pRenderContext && g_pRenderContext->m_LateFrame; }
  void SetLateFrame(bool late) override {
    if (g_pRenderContext) g_pRenderContext->m_LateFrame = late;
  }
  bool IsFullScreen() override { return g_pBitmapControler && !g_pBitmapControler->IsWindowed(); }
  uint32_t FrameCounter() override { return g_FrameCounter; }

  void RunFrame() override {
    // RunFrame and FinishPresent take the same lock separately, so another thread waiting for it
    // can get in between the frame and its presentation. The mutex is not recursive: nothing
    // called below on this thread may lock it again.
    std::lock_guard<std::mutex> lock(*g_pApplication->m_pFrameLock);
    // Headless runs may be played by a key script (KELVO_INPUT_SCRIPT).
    platform::input::InputScript::Step(m_Form.Window().Id());
    frame_steps::End("input script");
    NoteEscapeRelease();
    m_Form.KeepCentred();
    g_pEngine->Frame();
    g_pEngine->ProcessInput();
    frame_steps::End("input");
    // Console lines queued since SetConsoleImmediateOutput(false) come out here, once per frame.
    FlushConsoleOutput();
    frame_steps::End("console flush");
  }

  bool IsForeground() override { return platform::window::IsForeground(m_Form.Window()); }
  int SleepSetting() override { return g_pEngine->m_SleepSetting; }
  void FinishPresent() override {
    std::lock_guard<std::mutex> lock(*g_pApplication->m_pFrameLock);
    if (g_pBitmapControler) g_pBitmapControler->FinishPresent();
    frame_steps::End("picture to the window");
  }

 private:
  CForm& m_Form;
};

}  // namespace

int KelvoMain(const std::string& commandLine) {
  // The primary pictures and their GL storage are made in one go below.
  platform::os::BeginStartupHeap(kStartupHeapBytes);
  // The GL driver loads beside the first command files (step 7 waits).
  platform::window::BeginVideoDriverLoad();
  CStdUtils& log = GetStdUtils();
  // 1. Debug mode.
  if (IsDebugCommandLine(commandLine.c_str())) {
    log.SetEnabled(true);
  } else if (!commandLine.empty()) {
    std::fprintf(stderr, "kelvo: ignoring command line \"%s\" (only \"-debug\" is known)\n", commandLine.c_str());
  }
  g_pApplication->WriteStartupLog();

  // 3. Callbacks.
  g_pApplication->SetInstance(nullptr);
  g_pApplication->m_ConsoleCommand = SubmitConsoleCommand;
  g_pApplication->m_ConsoleOutput = OutputConsoleLine;

  // 4-6.
  g_pEngine->Initialize();
  // Runs ahead of CreateSubsystems and before g_ScreenMetrics is read, so a render size set by
  // this file still reaches the window. The later command files come too late to change w and h.
  g_pSceneAssembleror->ExecuteBatchFile("core.txt");
  g_pEngine->CreateSubsystems();

  // 7. The main window.
  if (!platform::window::InitVideo()) log.Assert("SDL_Init Failed");
  int sw = 0, sh = 0;
  platform::window::GetScreenSize(sw, sh);
  const int w = g_ScreenMetrics.renderWidth;
  const int h = g_ScreenMetrics.renderHeight;
  CForm* form = new CForm();
  if (!form->Create(nullptr, "Kelvo Engine", MainWndProc,
                    kFormStylePopup | kFormStyleVisible | kFormStyleCaption | kFormStyleSysMenu, 0, w, h,
                    CentredCoordinate(sw, w), CentredCoordinate(sh, h))) {
    log.Assert("CreateWindow Failed");
  }
  form->m_Drag = false;
  form->SetText(g_WindowTitle);
  form->Centre(w, h);
  // MainWndProc finds the form through this pointer and not through an argument, so it must be set
  // before events are dispatched.
  g_pEngine->m_pMainWindow = form;
  g_pApplication->SetMainWindow(&form->Window());

  // 8. The debug console, hidden.
  CreateServerDialog(&form->Window());

  // 9. Start-up command files.
  g_pSceneAssembleror->ExecuteBatchFile("system.txt");
  g_pSceneAssembleror->ExecuteBatchFile("system2.txt");
  g_pSceneAssembleror->ExecuteBatchFile("useredit.txt");

  // The workers read and decode the start-up pass's pictures and shaders
  // while the devices are made.
  if (g_EngineSubsystemHooks.StartPrimaryFileLoads) g_EngineSubsystemHooks.StartPrimaryFileLoads();

  // 10-14. Devices.
  g_pAudioControler->Initialize(&form->Window());
  // g_FrameSettings is read here, after the command files of step 9, so values they have set reach
  // the devices.
  if (!g_pBitmapControler->Initialize(&form->Window(), w, h, g_FrameSettings.verticalSync != 0,
                                      g_FrameSettings.frameRateLimiter != 0)) {
    log.Assert("Direct3DCreate Failed");
  }
  form->ShowAndActivate();
  g_pInputController->Initialize(&form->Window(), g_FrameSettings.captureMouse != 0,
                                 g_FrameSettings.captureKeyboard != 0, g_FrameSettings.captureGameController != 0);

  // 15.
  CreateLevelObjects();
  g_pEngine->CreateObjects();
  PlaceStartupWindows();

  // 16. Console output is queued from here on.
  SetConsoleImmediateOutput(false);

  // 17. More console words.
  if (g_pAutoComplete) LoadWordFile(*g_pAutoComplete, "init\\autocomplete.txt");

  // 18. The scratch folder, emptied and made anew.
  StdUtils::ClearTempDirectory();
  StdUtils::CreateTempDirectory();

  // Other programs' commands, once the scratch folder stands.
  OpenCommandSocket();

  // 20-21.
  g_pSceneAssembleror->ExecuteBatchFile("autoexec.txt");
  platform::os::EndStartupHeap();
  // Loading took time that would otherwise count as delay: Reset moves the deadline to now, and
  // UpdateStats begins the first one-second period with zero figures.
  g_pFPSCounter->Reset();
  g_pFPSCounter->UpdateStats();

  EngineLoopHost host(*form);
  CMainLoop loop(host, *g_pFPSCounter, g_FrameSettings);
  loop.Run();

  // Shut-down.
  g_pApplication->m_Quit = 1;
  g_pEngine->Shutdown();
  // The order matters: once the engine is down, the pointers to the form are cleared, and then the
  // form is deleted. Its destructor may still save the position and needs a live window, so video
  // ends after it.
  g_pEngine->m_pMainWindow = nullptr;
  g_pApplication->SetMainWindow(nullptr);
  if (g_pRenderContext) g_pRenderContext->m_hMainWindow = nullptr;
  CloseCommandSocket();
  DestroyServerDialog();
  delete form;
  platform::window::ShutdownVideo();
  StdUtils::ClearTempDirectory();
  return 0;
}
