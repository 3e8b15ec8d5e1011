#pragma once
#include <cstdint>

// Frame statistics and the frame deadline of the main loop, on the
// performance counter.
class CFPSCounter {
 public:
  CFPSCounter();
  virtual ~CFPSCounter();

  void Reset();
  // The next frame is due one frame from now: time lost is not caught up.
  void Resync();
  void CountDrawn() { ++m_DrawnCount; }
  void CountLate() { ++m_LateCount; }
  // Closes the current second; returns the drawn figure.
  int32_t UpdateStats();

  int64_t m_Now = 0;
  int64_t m_Deadline = 0;
  int64_t m_Frequency = 0;
  uint32_t m_TicksPerFrame = 0;
  int32_t m_DrawnFigure = 0;
  int32_t m_LateFigure = 0;
  int32_t m_DrawnCount = 0;
  int32_t m_LateCount = 0;
  int64_t m_NextStatsTime = 0;
};
