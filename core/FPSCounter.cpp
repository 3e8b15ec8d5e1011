/*
 * Counts drawn and late frames per second and keeps the next frame's deadline in clock ticks;
 * m_Now is set only in Reset, so the code that times the frames must keep it current.
 */
#include "core/FPSCounter.h"

#include "core/FrameSettings.h"
#include "platform/os/Clock.h"

CFPSCounter::CFPSCounter() { Reset(); }

CFPSCounter::~CFPSCounter() = default;

void CFPSCounter::Reset() {
  platform::os::Clock& clock = platform::os::GetClock();
  m_Frequency = clock.Frequency();
  m_TicksPerFrame = static_cast<uint32_t>(m_Frequency / FrameSettings::kFrameRate);
  m_DrawnCount = 0;
  m_LateCount = 0;
  m_Now = clock.Counter();
  m_Deadline = clock.Counter();
  m_NextStatsTime = m_Now + m_Frequency;
  m_DrawnFigure = 0;
  m_LateFigure = 0;
}

void CFPSCounter::Resync() { m_Deadline = platform::os::GetClock().Counter() + m_TicksPerFrame; }

int32_t CFPSCounter::UpdateStats() {
  // Integer division: 60 counted frames at a draw interval of 2 give 30.
  m_DrawnFigure = m_DrawnCount / g_FrameSettings.EffectiveDrawInterval();
  m_LateFigure = m_LateCount;
  m_DrawnCount = 0;
  m_LateCount = 0;
  m_NextStatsTime = m_Now + m_Frequency;
  return m_DrawnFigure;
}
