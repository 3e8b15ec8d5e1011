// What a screen-mode switch costs a player: the engine runs on the sample
// game folder as the executable does (headless under SDL's offscreen
// driver); once the level is in (the sample's own, or LEVEL) and a second
// of frames has passed, it switches the screen mode ("Renderer.SetScreenMode,-1",
// as Alt+Enter does) ROUNDS times (default 10), a few frames apart, then
// changes the resolution to 800 and back to 640 ("Renderer.SetResolution")
// as many times. Each switch is timed from the command to its return, on
// the main thread between two frames, as a key press or a console line runs
// it. Rows: median and largest time of each kind of switch.
// The build puts it beside the executable, so its program folder is the
// game folder.
//
//   SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/bench_screen_mode_switch [rounds [level]]
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "core/Application.h"
#include "core/Engine.h"
#include "core/Entry.h"
#include "core/LevelControler.h"
#include "core/MainLoop.h"
#include "core/SceneAssembleror.h"
#include "platform/os/Clock.h"
#include "platform/os/Memory.h"

namespace {

constexpr int kFramesBetween = 6;

struct Run {
  int rounds = 10;
  std::string level;
  bool changed = false;
  int wait = 60;   // frames before the next step
  int step = 0;    // switches done
  bool quitSent = false;
  std::vector<double> modeMs, resolutionMs;
};
Run g_run;

double Timed(const char* statement) {
  const int64_t start = platform::os::GetClock().Counter();
  g_pSceneAssembleror->ExecuteStatement(statement, nullptr, nullptr);
  return static_cast<double>(platform::os::GetClock().Counter() - start) / 1e6;
}

void OnFrame(int64_t, int64_t, bool) {
  Run& r = g_run;
  if (r.quitSent) return;
  std::lock_guard<std::mutex> lock(*g_pApplication->m_pFrameLock);
  if (!r.level.empty() && !r.changed) {
    g_pLevelControler->ChangeLevel(r.level.c_str(), 0.0f);
    r.changed = true;
    r.wait = 60;
    return;
  }
  if (--r.wait > 0) return;
  r.wait = kFramesBetween;
  if (r.step < r.rounds) {
    r.modeMs.push_back(Timed("Renderer.SetScreenMode,-1"));
  } else if (r.step < 2 * r.rounds) {
    r.resolutionMs.push_back(Timed((r.step - r.rounds) % 2 == 0 ? "Renderer.SetResolution,800" : "Renderer.SetResolution,640"));
  } else {
    r.quitSent = true;
    raise(SIGTERM);  // closes the engine like its window's close button
    return;
  }
  ++r.step;
}

void Row(const char* what, std::vector<double> ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  std::printf("%s: median %.1f ms, max %.1f ms, %zu switches\n", what, ms[ms.size() / 2], ms.back(), ms.size());
}

}  // namespace

// As in the executable: built before main runs, destroyed after it.
static CApplication theApplication;
static CEngine theEngine;

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  platform::os::TuneAllocator();
  if (argc > 1) g_run.rounds = std::max(1, std::atoi(argv[1]));
  if (argc > 2) g_run.level = argv[2];
  CMainLoop::s_FrameProbe = OnFrame;
  KelvoMain("");
  CMainLoop::s_FrameProbe = nullptr;
  std::printf("sample folder, level %s\n", g_run.level.empty() ? "(the sample's own)" : g_run.level.c_str());
  Row("screen-mode switch (Renderer.SetScreenMode,-1)", g_run.modeMs);
  Row("resolution change (Renderer.SetResolution, 800 and 640)", g_run.resolutionMs);
  if (g_run.modeMs.empty()) {
    std::fprintf(stderr, "bench_screen_mode_switch: the main loop ran no switch\n");
    return 1;
  }
  return 0;
}
