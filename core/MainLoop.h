#pragma once
#include <cstdint>

class CFPSCounter;
struct FrameSettings;

// The main loop: messages first, then a frame when one is due, on a fixed
// 60 Hz step of the performance counter, with late frames updating without
// drawing. What it drives is behind `Host`, so the pacing can be run on a
// hand-moved clock.
class CMainLoop {
 public:
  class Host {
   public:
    virtual ~Host() = default;
    // PeekMessage without removing.
    virtual bool HasMessage() = 0;
    // Takes one message and dispatches it; false when it was the quit message.
    virtual bool DispatchOneMessage() = 0;
    virtual bool IsLateFrame() = 0;
    virtual void SetLateFrame(bool late) = 0;
    // The device runs full screen (its present parameters are not windowed).
    virtual bool IsFullScreen() = 0;
    virtual uint32_t FrameCounter() = 0;
    // Under the frame lock: the engine frame, the input step, the console flush.
    virtual void RunFrame() = 0;
    // The main window is the foreground window.
    virtual bool IsForeground() = 0;
    virtual int SleepSetting() = 0;
    // After a frame, once it is over: the picture it presented to the
    // window, if the device only queued it.
    virtual void FinishPresent() {}
  };

  CMainLoop(Host& host, CFPSCounter& counter, const FrameSettings& settings);

  // One pass of the loop; false once the quit message was taken.
  bool Pass();
  // Passes until the quit message.
  void Run();

  // For tests and the benchmark: whether the last pass ran a frame.
  bool LastPassRanFrame() const { return m_RanFrame; }

  // For the sample benchmark: told after every frame its start and end on
  // the clock and whether it ran late (updated without drawing). Null (the
  // default) tells nobody.
  static void (*s_FrameProbe)(int64_t start, int64_t end, bool late);

 private:
  // Sleeps `ms` milliseconds (0 yields), waking no later than the next
  // frame's deadline.
  void Rest(uint32_t ms);

  Host& m_Host;
  CFPSCounter& m_Counter;
  const FrameSettings& m_Settings;
  bool m_RanFrame = false;
  // The last pass ran frames on every pass (no limiter, or the display's
  // vertical sync pacing them): the step's deadline moved on by a frame
  // each time, however fast they came.
  bool m_WasUnpaced = false;
};
