// Runs the main loop headless for 600 frames with an empty frame (clear and
// present on an offscreen window) and prints the frame-interval median,
// 99th percentile and maximum against the ideal 16.667 ms, the frames the
// loop skipped (updated without drawing because they were late), plus the
// process CPU time, how late after its due time each frame started, and
// how long the loop's sleeps really took and how far past the asked wake
// time they woke: a 1 ms sleep that takes 20 ms is the machine's scheduler,
// not the loop, so a p99 near the longest sleeps says the load made it.
// The argument is the sleep setting ("Renderer.
// SetSleepRatio": 0 yields between passes, 1 sleeps a millisecond, -1
// spins); the default is 1, the sample's.
//
//   SDL_VIDEODRIVER=offscreen build/bench/bench_main_loop [sleep]
#include <SDL_opengl.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/FPSCounter.h"
#include "core/FrameSettings.h"
#include "core/MainLoop.h"
#include "platform/gfx/gl/GlContext.h"
#include "platform/os/Clock.h"
#include "platform/window/Window.h"

namespace {

class BenchHost : public CMainLoop::Host {
 public:
  BenchHost(platform::window::Window& w, platform::gfx::gl::GlContext& gl) : window_(w), gl_(gl) {}
  bool HasMessage() override { return platform::window::HasPendingEvent(); }
  bool DispatchOneMessage() override {
    platform::window::Event e;
    platform::window::PollEvent(e);
    return e.kind != platform::window::EventKind::Quit;
  }
  bool IsLateFrame() override { return late_; }
  void SetLateFrame(bool l) override { late_ = l; }
  bool IsFullScreen() override { return false; }
  uint32_t FrameCounter() override { return frame_; }
  void RunFrame() override {
    const int64_t now = platform::os::GetClock().Counter();
    starts.push_back(now);
    // The deadline has moved on to the next frame's already.
    if (counter) startDelays.push_back(static_cast<double>(now - (counter->m_Deadline - counter->m_TicksPerFrame)) / 1e6);
    ++frame_;
    if (late_) ++skipped;
    if (!late_) {
      glClear(GL_COLOR_BUFFER_BIT);
      gl_.SwapBuffers();
    }
  }
  bool IsForeground() override { return true; }
  int SleepSetting() override { return sleep; }
  std::vector<int64_t> starts;
  std::vector<double> startDelays;  // ms from the time each frame was due to its start
  CFPSCounter* counter = nullptr;
  int skipped = 0;
  int sleep = 1;

 private:
  platform::window::Window& window_;
  platform::gfx::gl::GlContext& gl_;
  bool late_ = false;
  uint32_t frame_ = 0;
};

// The system clock, timing every sleep the loop asks for.
class TimedSleepClock : public platform::os::Clock {
 public:
  explicit TimedSleepClock(platform::os::Clock& inner) : inner_(inner) {}
  uint32_t TickMs() override { return inner_.TickMs(); }
  int64_t Counter() override { return inner_.Counter(); }
  int64_t Frequency() override { return inner_.Frequency(); }
  void SleepMs(uint32_t ms) override {
    const int64_t t0 = inner_.Counter();
    inner_.SleepMs(ms);
    if (ms > 0) taken.push_back(static_cast<double>(inner_.Counter() - t0) * 1e3 / static_cast<double>(Frequency()));
  }
  void SleepUntil(int64_t counter) override {
    const int64_t t0 = inner_.Counter();
    inner_.SleepUntil(counter);
    if (counter <= t0) return;  // a yield
    const int64_t t1 = inner_.Counter();
    taken.push_back(static_cast<double>(t1 - t0) * 1e3 / static_cast<double>(Frequency()));
    lateWakes.push_back(static_cast<double>(t1 - counter) * 1e3 / static_cast<double>(Frequency()));
  }
  std::vector<double> taken;      // ms, of sleeps of 1 ms or more, or until a later time
  std::vector<double> lateWakes;  // ms after the asked time, of sleeps until a time

 private:
  platform::os::Clock& inner_;
};

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  platform::window::Window window;
  platform::gfx::gl::GlContext gl;
  if (!window.Create("bench", 0, 0, 640, 480, true, true) || !gl.Create(window, false)) {
    std::fprintf(stderr, "bench_main_loop: no window or GL context\n");
    return 1;
  }
  BenchHost host(window, gl);
  if (argc > 1) host.sleep = std::atoi(argv[1]);
  TimedSleepClock clock(platform::os::GetClock());
  platform::os::SetClock(&clock);
  CFPSCounter counter;
  host.counter = &counter;
  CMainLoop loop(host, counter, g_FrameSettings);
  const double cpu0 = CpuSeconds();
  const int64_t t0 = platform::os::GetClock().Counter();
  while (host.starts.size() < 601) loop.Pass();
  const double wall = (platform::os::GetClock().Counter() - t0) / 1e9;
  const double cpu = CpuSeconds() - cpu0;

  std::vector<double> ms;
  for (size_t i = 1; i < host.starts.size(); ++i) ms.push_back((host.starts[i] - host.starts[i - 1]) / 1e6);
  std::sort(ms.begin(), ms.end());
  auto at = [](std::vector<double>& v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * v.size()))];
  };
  auto pct = [&](double p) { return at(ms, p); };
  std::printf("frames: %zu intervals, ideal 16.667 ms, sleep setting %d\n", ms.size(), host.sleep);
  std::printf("skipped frames: %d\n", host.skipped);
  std::printf("median %.3f ms, p99 %.3f ms, max %.3f ms\n", pct(0.5), pct(0.99), ms.back());
  std::printf("wall %.2f s, process CPU %.2f s (%.0f%% of one core)\n", wall, cpu, 100.0 * cpu / wall);
  std::printf("frame start after its due time: median %.3f ms, p99 %.3f ms, max %.3f ms\n", at(host.startDelays, 0.5),
              at(host.startDelays, 0.99), at(host.startDelays, 1.0));
  if (!clock.taken.empty()) {
    std::vector<double>& t = clock.taken;
    std::printf("sleeps of up to %d ms: %zu, took median %.3f ms, p99 %.3f ms, max %.3f ms\n", host.sleep, t.size(),
                at(t, 0.5), at(t, 0.99), at(t, 1.0));
  }
  if (!clock.lateWakes.empty()) {
    std::vector<double>& t = clock.lateWakes;
    std::printf("woke after the asked time by median %.3f ms, p99 %.3f ms, max %.3f ms\n", at(t, 0.5), at(t, 0.99),
                at(t, 1.0));
  }
  platform::os::SetClock(nullptr);
  return 0;
}
