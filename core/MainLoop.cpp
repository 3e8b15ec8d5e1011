#include "core/MainLoop.h"

#include "core/FPSCounter.h"
#include "core/FrameSettings.h"
#include "core/FrameSteps.h"
#include "platform/os/Clock.h"

void (*CMainLoop::s_FrameProbe)(int64_t, int64_t, bool) = nullptr;

frame_steps::Listener frame_steps::g_Listener = nullptr;

CMainLoop::CMainLoop(Host& host, CFPSCounter& counter, const FrameSettings& settings)
    : m_Host(host), m_Counter(counter), m_Settings(settings) {}

void CMainLoop::Run() {
  while (Pass()) {
  }
}

bool CMainLoop::Pass() {
  m_RanFrame = false;
  // 1. Messages first; a frame is considered only when none waits.
  if (m_Host.HasMessage()) return m_Host.DispatchOneMessage();

  platform::os::Clock& clock = platform::os::GetClock();
  // 2.
  m_Counter.m_Now = clock.Counter();

  // 3. Is a frame due? Back to the step after frames on every pass (the
  // window left full screen, say), the step starts from now: the deadline
  // those frames pushed on would hold every frame back until the clock
  // caught up with it.
  const bool unpaced = !m_Settings.frameRateLimiter || (m_Host.IsFullScreen() && m_Settings.verticalSync);
  if (m_WasUnpaced && !unpaced) m_Counter.m_Deadline = m_Counter.m_Now;
  m_WasUnpaced = unpaced;
  bool due = m_Host.IsLateFrame() || unpaced || m_Counter.m_Now >= m_Counter.m_Deadline;

  // 4.
  if (due) {
    m_RanFrame = true;
    const int32_t interval = m_Settings.EffectiveDrawInterval();
    if (m_Host.FrameCounter() % static_cast<uint32_t>(interval) != 0) m_Host.SetLateFrame(true);
    if (m_Settings.frameDropMethod == 1) {
      m_Counter.Resync();
    } else {
      m_Counter.m_Deadline += m_Counter.m_TicksPerFrame;
    }
    const bool late = m_Host.IsLateFrame();
    const int64_t start = s_FrameProbe ? clock.Counter() : 0;
    m_Host.RunFrame();
    if (s_FrameProbe) s_FrameProbe(start, clock.Counter(), late);
    if (m_Settings.frameDropMethod == 1) {
      m_Host.SetLateFrame(false);
      m_Counter.CountDrawn();
    } else {
      int64_t end = clock.Counter();
      if (end <= m_Counter.m_Deadline) {
        m_Host.SetLateFrame(false);
        m_Counter.CountDrawn();
      } else {
        m_Host.SetLateFrame(true);
        m_Counter.CountLate();
      }
    }
    m_Host.FinishPresent();
  }

  // 5. Statistics once a second, frame or not.
  if (m_Counter.m_Now >= m_Counter.m_NextStatsTime) m_Counter.UpdateStats();

  // 6. Sleep.
  if (m_Host.IsForeground() || m_Host.IsLateFrame()) {
    int s = m_Host.SleepSetting();
    if (s >= 0) Rest(static_cast<uint32_t>(s));
  } else {
    Rest(1);
  }
  return true;
}

void CMainLoop::Rest(uint32_t ms) {
  platform::os::Clock& clock = platform::os::GetClock();
  if (ms == 0) {
    clock.SleepMs(0);
    return;
  }
  // A sleep never runs past the time the next frame is due: it wakes at
  // that deadline itself, not a millisecond's rounding and a late wake-up
  // after it, so the frame starts on its step. Frames due on every pass
  // (no limiter, or presentation paced by the display) have no such time.
  const int64_t now = clock.Counter();
  int64_t wake = now + static_cast<int64_t>(ms) * m_Counter.m_Frequency / 1000;
  const bool paced = m_Settings.frameRateLimiter && !(m_Host.IsFullScreen() && m_Settings.verticalSync);
  if (paced && m_Counter.m_Deadline < wake) wake = m_Counter.m_Deadline;
  clock.SleepUntil(wake);
}
