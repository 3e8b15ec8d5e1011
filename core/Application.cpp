/*
 * Creates the objects reached through g_pApplication and their own globals, and destroys them in
 * reverse. The log object is made first and deleted last, since the steps in between can report
 * through it. Lines from the constructor's file reads are captured in m_StartupLog, which
 * WriteStartupLog writes out later.
 */
#include "core/Application.h"

#include "core/AppVersion.h"
#include "core/AutoComplete.h"
#include "core/ConsoleHistory.h"
#include "foundation/StdUtils.h"
#include "render/RenderContext.h"

CApplication* g_pApplication = nullptr;

CApplication::CApplication() {
  // Set before the members are made, so code reached from here on can find the object, though its
  // later pointers are still null.
  g_pApplication = this;
  m_pStdUtils = new CStdUtils();
  m_pAppVersion = new CAppVersion();
  g_pAppVersion = m_pAppVersion;
  m_pRenderContext = new CRenderContext();
  g_pRenderContext = m_pRenderContext;
  // The log is switched on from the command line, after this constructor:
  // what reading the word list and the history says is kept and written
  // once the log is on (WriteStartupLog).
  CStdUtils& log = *m_pStdUtils;
  log.SetEnabled(true);
  log.BeginCapture(&m_StartupLog);
  m_pAutoComplete = new CAutoComplete();
  g_pAutoComplete = m_pAutoComplete;
  LoadWordFile(*m_pAutoComplete, "setting\\autocomplete.txt");
  m_pConsoleHistory = new CConsoleHistory();
  g_pConsoleHistory = m_pConsoleHistory;
  log.EndCapture();
  log.SetEnabled(false);
  m_pFrameLock = new std::mutex();
}

void CApplication::WriteStartupLog() {
  if (m_pStdUtils && m_pStdUtils->IsEnabled()) m_pStdUtils->WriteCaptured(m_StartupLog);
  // Emptied even when the log is off, so a second call has no lines left.
  m_StartupLog.clear();
}

CApplication::~CApplication() {
  delete m_pFrameLock;
  m_pFrameLock = nullptr;
  // A global is cleared only while it still points at this object's member; one that was
  // redirected is left alone.
  if (g_pConsoleHistory == m_pConsoleHistory) g_pConsoleHistory = nullptr;
  delete m_pConsoleHistory;
  m_pConsoleHistory = nullptr;
  if (g_pAutoComplete == m_pAutoComplete) g_pAutoComplete = nullptr;
  delete m_pAutoComplete;
  m_pAutoComplete = nullptr;
  if (g_pRenderContext == m_pRenderContext) g_pRenderContext = nullptr;
  delete m_pRenderContext;
  m_pRenderContext = nullptr;
  if (g_pAppVersion == m_pAppVersion) g_pAppVersion = nullptr;
  delete m_pAppVersion;
  m_pAppVersion = nullptr;
  delete m_pStdUtils;
  m_pStdUtils = nullptr;
  if (g_pApplication == this) g_pApplication = nullptr;
}
