// What a screen-mode switch costs a player: the engine runs on the sample
// game folder as the executable does (headless under SDL's offscreen
// driver); once the level is in (the sample's own, or LEVEL) and a second
// of frames has passed, it switches the screen mode ("Renderer.SetScreenMode,-1",
// as Alt+Enter does) ROUNDS times (default 10), a few frames apart, then
// changes the resolution to 800 and back to 640 ("Renderer.SetResolution")
// as many times. Each switch is timed from the command to its return, on
// the main thread between two frames, as a key press or a console line runs
// it, and to the end of the next frame drawn after it (the frames that catch
// up with the fixed step in between update without drawing). Rows: median
// and largest time of each kind of switch, both ways. Under a window
// manager (SDL_VIDEODRIVER=x11 with DISPLAY set) the full screen is the
// window manager's.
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
  // The switch waiting for the next frame drawn: its start on the clock and
  // the list its time to that frame's end goes to.
  int64_t pendingStart = 0;
  std::vector<double>* pendingList = nullptr;
  std::vector<double> modeToFrameMs, resolutionToFrameMs;
};
Run g_run;

double Ms(int64_t ticks) { return static_cast<double>(ticks) / 1e6; }

// Runs the statement; its time goes to `list`, and its time to the end of
// the next frame drawn to `toFrame`.
void Timed(const char* statement, std::vector<double>& list, std::vector<double>& toFrame) {
  const int64_t start = platform::os::GetClock().Counter();
  g_pSceneAssembleror->ExecuteStatement(statement, nullptr, nullptr);
  list.push_back(Ms(platform::os::GetClock().Counter() - start));
  g_run.pendingStart = start;
  g_run.pendingList = &toFrame;
}

void OnFrame(int64_t, int64_t end, bool late) {
  Run& r = g_run;
  if (r.quitSent) return;
  if (r.pendingList && !late) {
    r.pendingList->push_back(Ms(end - r.pendingStart));
    r.pendingList = nullptr;
  }
  if (r.pendingList) return;  // the switch has not reached the screen yet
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
    Timed("Renderer.SetScreenMode,-1", r.modeMs, r.modeToFrameMs);
  } else if (r.step < 2 * r.rounds) {
    Timed((r.step - r.rounds) % 2 == 0 ? "Renderer.SetResolution,800" : "Renderer.SetResolution,640", r.resolutionMs,
          r.resolutionToFrameMs);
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
  Row("screen-mode switch to the next frame drawn", g_run.modeToFrameMs);
  Row("resolution change (Renderer.SetResolution, 800 and 640)", g_run.resolutionMs);
  Row("resolution change to the next frame drawn", g_run.resolutionToFrameMs);
  if (g_run.modeMs.empty()) {
    std::fprintf(stderr, "bench_screen_mode_switch: the main loop ran no switch\n");
    return 1;
  }
  return 0;
}
