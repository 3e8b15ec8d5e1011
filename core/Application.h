#pragma once
#include <cstdint>
#include <mutex>
#include <string>

class CStdUtils;
class CRenderContext;
class CAppVersion;
class CAutoComplete;
class CConsoleHistory;
namespace platform::window {
class Window;
}

using ConsoleLineCallback = void (*)(const char* line);

// The static application object: handles, quit and window-active flags, the
// console callbacks, and the objects every part reaches through it (log
// object, version record, render context, the console's word list and
// history, frame lock).
class CApplication {
 public:
  CApplication();
  ~CApplication();
  CApplication(const CApplication&) = delete;
  CApplication& operator=(const CApplication&) = delete;

  void SetInstance(void* instance) { m_hInstance = instance; }
  void SetMainWindow(platform::window::Window* window) { m_hMainWindow = window; }
  // Writes the lines the constructor's file reads gave, once the log is on
  // (nothing when it stays off), and forgets them.
  void WriteStartupLog();

  void* m_hInstance = nullptr;
  platform::window::Window* m_hMainWindow = nullptr;
  uint8_t m_Quit = 0;
  uint8_t m_WindowActive = 1;
  ConsoleLineCallback m_ConsoleCommand = nullptr;
  ConsoleLineCallback m_ConsoleOutput = nullptr;

  CStdUtils* m_pStdUtils = nullptr;
  CAppVersion* m_pAppVersion = nullptr;
  CRenderContext* m_pRenderContext = nullptr;
  CAutoComplete* m_pAutoComplete = nullptr;
  CConsoleHistory* m_pConsoleHistory = nullptr;
  std::mutex* m_pFrameLock = nullptr;

 private:
  std::string m_StartupLog;
};

// The one application object, or null before it exists.
extern CApplication* g_pApplication;
