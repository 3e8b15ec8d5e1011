// Runs the engine on the sample game folder as the executable does (headless
// under SDL's offscreen driver) and measures what a player sees: the time
// from the start of the process to the first frame of the main loop, the
// loading frames drawn before it, the CPU time spent before it (main thread
// and all threads), and over the next SECONDS (default 20)
// the work of each frame that drew (engine frame and input step), the time
// of handing its picture to the window once it is over, the interval
// between frame starts and the frames skipped (run late: updated, not
// drawn), each late frame with its cause: a pause of the whole process (the
// main thread was ready to run and kept waiting by the machine for much of
// the lateness), the hand-over of the picture before it to the window, or
// the frame's own work. At the end the whole process's CPU while framing
// (the SECONDS alone), the draw states the device first met while framing
// (gfx::Device::DrawStateCount: each may have made the GL driver compile in
// that frame) and the resident memory in its parts.
// With a LEVEL, the sample is sent there ("ChangeLevel,LEVEL") at its first
// frame and the figures are of that level: the SECONDS start a second (60
// frames) after the change's load, once the pacing has caught up with it;
// the load's own time (wall and main thread CPU) is printed too.
// KELVO_BENCH_TRACE=N prints the steps of the first N frames of each level
// (wall time and the main thread's CPU time), and KELVO_BENCH_SNAPSHOTS=FOLDER
// saves the back buffer of each traced frame that drew.
// With KELVO_BENCH_TEXTS_COMPOSED_EACH_TIME=1 texts are composed into the
// double buffer every time they are drawn, as before their pictures, for
// comparing in one build.
// The build puts it beside the executable, so its program folder is the
// game folder.
//
//   SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/bench_sample_frames [seconds [level]]
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/ProcessProbe.h"
#include "core/Application.h"
#include "core/Engine.h"
#include "core/Entry.h"
#include "core/FPSCounter.h"
#include "core/FrameSteps.h"
#include "core/LevelControler.h"
#include "render/BitmapControler.h"
#include "core/MainLoop.h"
#include "platform/os/Clock.h"
#include "platform/gfx/LevelMemory.h"
#include "platform/os/Memory.h"

namespace {

double CpuSeconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

struct Run {
  int64_t processStart = 0;
  int64_t firstFrame = -1;
  uint32_t loadingFrames = 0;
  double mainCpuAtFirst = 0.0;     // the main thread's CPU seconds up to the first frame
  double processCpuAtFirst = 0.0;  // every thread's
  double seconds = 20.0;
  bool quitSent = false;
  std::string level;      // where to send the sample at its first frame
  int settleFrames = -1;  // frames to let pass after the change, -1 before it
  double loadMs = 0.0, loadCpuMs = 0.0;  // the change's load: wall time, the main thread's CPU
  // The device's draw states met (gfx::Device::DrawStateCount) at the first
  // frame and at the end of the framing.
  uint64_t drawStatesAtFirst = 0, drawStatesAtEnd = 0;
  std::vector<double> workMs;  // of the frames that drew
  std::vector<int64_t> starts;
  int skipped = 0;
  int32_t statsCompositions = 0, textCompositions = 0;  // over the whole run
  // The steps of the frame under way, each with the counter at its end.
  std::vector<std::pair<const char*, int64_t>> steps;
  std::vector<double> stepCpu;  // the main thread's CPU seconds at each step's end
  double frameCpu = 0.0;        // and at the frame's start
  // KELVO_BENCH_TRACE=N: every step of the first N frames of each level
  // (from the first frame and from each level change on).
  int traceFrames = 0, traceLeft = 0;
  std::string tracedLevel;
  // One line per frame the loop counted late (so the next one was
  // skipped): what made it late.
  std::vector<std::string> lateCauses;
  std::string pendingCause;  // of the last frame, if it ended after the next was due
  // After each frame that drew, once it is over: its picture handed to the
  // window (the loop's step after the frame, outside its work).
  std::vector<double> showMs;
  int64_t lastEnd = 0;
  bool lastDrew = false;
  double lastShowMs = 0.0;
  // Run-queue waits (ready to run, kept waiting by the machine) up to the
  // end of the frame before, of the main thread and of every thread.
  bench::RunQueueWaits* waits = nullptr;
  double mainWaitBefore = 0.0, allWaitBefore = 0.0;
  double mainWaitMs = 0.0, allWaitMs = 0.0;  // since then, up to this frame's end
  // The late frames by cause: the frame's own work, the picture's hand-over
  // to the window before it, a pause of the whole process.
  int lateOwnWork = 0, lateHandOver = 0, latePause = 0;
  char pendingKind = 0;
  double processCpuAtEnd = 0.0;
  int64_t framingEnd = 0;
  bench::MemoryReport memory;
};
Run g_run;

int32_t g_statsBefore = 0, g_textsBefore = 0;

uint64_t DrawStates() {
  const gfx::Device* device = g_pBitmapControler ? g_pBitmapControler->GetDevice() : nullptr;
  return device ? device->DrawStateCount() : 0;
}

// The compositions of the frame are counted from its first step on, and
// after its level load when it has one: the load composes ahead on purpose.
void CountCompositionsFromHere() {
  if (!g_pBitmapControler) return;
  g_statsBefore = g_pBitmapControler->m_StatsCompositions;
  g_textsBefore = g_pBitmapControler->m_TextCompositions;
}

void OnStep(const char* step) {
  if (std::string_view(step) == "picture to the window") {
    Run& r = g_run;
    r.lastShowMs = r.lastDrew ? static_cast<double>(platform::os::GetClock().Counter() - r.lastEnd) / 1e6 : 0.0;
    if (r.lastDrew && r.firstFrame >= 0) r.showMs.push_back(r.lastShowMs);
    return;
  }
  if (g_run.steps.empty() || std::string_view(step) == "level load") CountCompositionsFromHere();
  g_run.steps.emplace_back(step, platform::os::GetClock().Counter());
  if (g_run.traceFrames > 0) g_run.stepCpu.push_back(CpuSeconds(CLOCK_THREAD_CPUTIME_ID));
}

void TraceFrame(int64_t start, int64_t end, bool late) {
  Run& r = g_run;
  const std::string level = g_pLevelControler ? g_pLevelControler->m_LevelName : std::string();
  if (level != r.tracedLevel) r.tracedLevel = level, r.traceLeft = r.traceFrames;
  if (r.traceLeft <= 0) return;
  const int traced = r.traceFrames - r.traceLeft;
  --r.traceLeft;
  // KELVO_BENCH_SNAPSHOTS=FOLDER: each traced frame that drew, as
  // FOLDER/<level>-<n>.bmp, for comparing two builds' pictures.
  if (const char* folder = std::getenv("KELVO_BENCH_SNAPSHOTS"); folder && !late && g_pBitmapControler)
    g_pBitmapControler->SaveBackBuffer((std::string(folder) + "/" + level + "-" + std::to_string(traced) + ".bmp").c_str(),
                                       nullptr);
  std::printf("trace %s at %.3f s (clock %.6f to %.6f): %s, %.2f ms, ended %.2f ms %s the deadline\n", level.c_str(),
              static_cast<double>(start - (r.firstFrame < 0 ? start : r.firstFrame)) / 1e9,
              static_cast<double>(start) / 1e9, static_cast<double>(end) / 1e9, late ? "skipped" : "drawn",
              static_cast<double>(end - start) / 1e6,
              std::abs(static_cast<double>(end - g_pFPSCounter->m_Deadline) / 1e6),
              end > g_pFPSCounter->m_Deadline ? "after" : "before");
  int64_t from = start;
  double cpuFrom = r.frameCpu;
  for (size_t i = 0; i < r.steps.size(); ++i) {
    const double ms = static_cast<double>(r.steps[i].second - from) / 1e6;
    const double cpu = i < r.stepCpu.size() ? 1e3 * (r.stepCpu[i] - cpuFrom) : 0.0;
    if (ms >= 0.5) std::printf("  %-34s %7.2f ms (main thread CPU %6.2f ms)\n", r.steps[i].first, ms, cpu);
    from = r.steps[i].second;
    if (i < r.stepCpu.size()) cpuFrom = r.stepCpu[i];
  }
}

// Why the frame from `start` to `end` ended after the next one was due:
// it began late (the sleep before it overslept) or some of its steps were
// long. Names the steps of 2 ms or more, longest first.
std::string LateCause(int64_t start, int64_t end, bool late, int32_t statsBefore, int32_t textsBefore) {
  Run& r = g_run;
  const int64_t due = g_pFPSCounter->m_Deadline - g_pFPSCounter->m_TicksPerFrame;
  char head[160];
  std::snprintf(head, sizeof head, "at %.3f s: %s frame began %.2f ms after it was due, ran %.2f ms, ended %.2f ms late",
                static_cast<double>(start - r.firstFrame) / 1e9, late ? "skipped" : "drawn",
                static_cast<double>(start - due) / 1e6, static_cast<double>(end - start) / 1e6,
                static_cast<double>(end - g_pFPSCounter->m_Deadline) / 1e6);
  std::string text = head;
  // A pause: the main thread was ready to run and kept waiting for much of
  // the time the frame ended late by. Else a late start after a long
  // hand-over of the picture before; else the frame's own work.
  const double lateMs = static_cast<double>(end - g_pFPSCounter->m_Deadline) / 1e6;
  if (r.mainWaitMs >= 2.0 && r.mainWaitMs >= 0.5 * lateMs) {
    r.pendingKind = 'p';
    text += "; cause: a pause of the whole process";
  } else if (start - due >= 2000000 && r.lastShowMs >= 2.0) {
    r.pendingKind = 'h';
    text += "; cause: the picture's hand-over";
  } else {
    r.pendingKind = 'w';
    text += "; cause: the frame's own work";
  }
  std::snprintf(head, sizeof head, " (run-queue waits: main thread %.2f ms, all threads %.2f ms)", r.mainWaitMs,
                r.allWaitMs);
  text += head;
  if (start - due >= 2000000 && r.lastShowMs >= 2.0) {
    std::snprintf(head, sizeof head, "; the frame before's picture to the window %.2f ms", r.lastShowMs);
    text += head;
  }
  std::vector<std::pair<double, const char*>> long_steps;
  int64_t from = start;
  for (const auto& [name, at] : r.steps) {
    const double ms = static_cast<double>(at - from) / 1e6;
    if (ms >= 2.0) long_steps.emplace_back(ms, name);
    from = at;
  }
  std::sort(long_steps.rbegin(), long_steps.rend());
  for (const auto& [ms, name] : long_steps) {
    std::snprintf(head, sizeof head, "; %s %.2f ms", name, ms);
    text += head;
  }
  if (g_pBitmapControler && g_pBitmapControler->m_StatsCompositions != statsBefore) text += "; statistics composed";
  if (g_pBitmapControler && g_pBitmapControler->m_TextCompositions != textsBefore) text += "; texts composed";
  return text;
}

void OnFrame(int64_t start, int64_t end, bool late) {
  Run& r = g_run;
  struct NextFrame {
    ~NextFrame() {
      g_run.steps.clear();
      g_run.stepCpu.clear();
      if (g_run.traceFrames > 0) g_run.frameCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    }
  } next;
  r.lastEnd = end;
  r.lastDrew = !late;
  if (r.quitSent) return;
  if (r.waits) {
    const double mainWait = r.waits->MainMs(), allWait = r.waits->AllMs();
    r.mainWaitMs = mainWait - r.mainWaitBefore, r.allWaitMs = allWait - r.allWaitBefore;
    r.mainWaitBefore = mainWait, r.allWaitBefore = allWait;
  }
  if (g_pBitmapControler)
    r.statsCompositions = g_pBitmapControler->m_StatsCompositions, r.textCompositions = g_pBitmapControler->m_TextCompositions;
  if (r.traceFrames > 0) TraceFrame(start, end, late);
  if (!r.level.empty() && r.settleFrames < 0) {
    // The change runs its load here, between two frames, as a command
    // socket line would.
    std::lock_guard<std::mutex> lock(*g_pApplication->m_pFrameLock);
    const int64_t loadStart = platform::os::GetClock().Counter();
    const double loadCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    g_pLevelControler->ChangeLevel(r.level.c_str(), 0.0f);
    r.loadMs = static_cast<double>(platform::os::GetClock().Counter() - loadStart) / 1e6;
    r.loadCpuMs = 1e3 * (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - loadCpu);
    r.settleFrames = 60;
    return;
  }
  if (r.settleFrames > 0) {
    --r.settleFrames;
    return;
  }
  if (r.firstFrame < 0) {
    if (std::getenv("KELVO_BENCH_TEXTS_COMPOSED_EACH_TIME") && g_pBitmapControler)
      g_pBitmapControler->m_UseTextPictures = false;
    r.firstFrame = start;
    r.drawStatesAtFirst = DrawStates();
    // The probe runs on the main thread.
    r.mainCpuAtFirst = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    r.processCpuAtFirst = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    // Every frame counted before the loop's first one was a loading frame.
    r.loadingFrames = g_FrameCounter > 0 ? g_FrameCounter - 1 : 0;
  }
  // A skipped frame only updates: its work says nothing of drawing.
  if (!late) r.workMs.push_back(static_cast<double>(end - start) / 1e6);
  r.starts.push_back(start);
  if (late) ++r.skipped;
  // The loop skips drawing the frame after one it counts late: name what
  // made that one late once the skip shows.
  if (late && !r.pendingCause.empty()) {
    r.lateCauses.push_back(r.pendingCause);
    if (r.pendingKind == 'p') ++r.latePause;
    if (r.pendingKind == 'h') ++r.lateHandOver;
    if (r.pendingKind == 'w') ++r.lateOwnWork;
  }
  r.pendingCause.clear();
  r.pendingKind = 0;
  if (g_pFPSCounter && end > g_pFPSCounter->m_Deadline)
    r.pendingCause = LateCause(start, end, late, g_statsBefore, g_textsBefore);
  if (static_cast<double>(start - r.firstFrame) / 1e9 >= r.seconds) {
    r.quitSent = true;
    r.processCpuAtEnd = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    r.drawStatesAtEnd = DrawStates();
    r.framingEnd = end;
    r.memory = bench::ReadMemory(static_cast<double>(gfx::LevelMemory::LiveBytes()) / (1024.0 * 1024.0));
    raise(SIGTERM);  // closes the engine like its window's close button
  }
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

// As in the executable: built before main runs, destroyed after it.
static CApplication theApplication;
static CEngine theEngine;

int main(int argc, char** argv) {
  g_run.processStart = platform::os::GetClock().Counter();
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // The allocator as the executable sets it, so start-up costs what it does there.
  platform::os::TuneAllocator();
  if (argc > 1) g_run.seconds = std::atof(argv[1]);
  if (argc > 2) g_run.level = argv[2];
  if (const char* trace = std::getenv("KELVO_BENCH_TRACE")) g_run.traceFrames = std::atoi(trace);
  CMainLoop::s_FrameProbe = OnFrame;
  frame_steps::g_Listener = OnStep;
  const double cpu0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  bench::RunQueueWaits waits;
  g_run.waits = &waits;
  KelvoMain("");
  g_run.waits = nullptr;
  const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
  CMainLoop::s_FrameProbe = nullptr;
  frame_steps::g_Listener = nullptr;

  const Run& r = g_run;
  if (r.starts.size() < 2) {
    std::fprintf(stderr, "bench_sample_frames: the main loop ran no frames\n");
    return 1;
  }
  std::vector<double> intervals;
  for (size_t i = 1; i < r.starts.size(); ++i)
    intervals.push_back(static_cast<double>(r.starts[i] - r.starts[i - 1]) / 1e6);
  const double span = static_cast<double>(r.starts.back() - r.starts.front()) / 1e9;
  std::printf("sample folder, level %s, %.0f s of frames after the first\n",
              r.level.empty() ? "(the sample's own)" : r.level.c_str(), r.seconds);
  if (r.level.empty()) {
    std::printf("first frame after start: %.0f ms, loading frames before it: %u\n",
                static_cast<double>(r.firstFrame - r.processStart) / 1e6, r.loadingFrames);
    std::printf("CPU before the first frame: main thread %.0f ms, all threads %.0f ms\n", 1e3 * r.mainCpuAtFirst,
                1e3 * r.processCpuAtFirst);
  }
  if (!r.level.empty())
    std::printf("level load: %.1f ms (main thread CPU %.1f ms)\n", r.loadMs, r.loadCpuMs);
  std::printf("frames: %zu, skipped frames: %d\n", r.starts.size(), r.skipped);
  std::printf("frame work (frames drawn) median %.3f ms, p99 %.3f ms, max %.3f ms\n", Percentile(r.workMs, 0.5),
              Percentile(r.workMs, 0.99), Percentile(r.workMs, 1.0));
  std::printf("frame interval median %.3f ms, p99 %.3f ms, max %.3f ms\n", Percentile(intervals, 0.5),
              Percentile(intervals, 0.99), Percentile(intervals, 1.0));
  std::printf("picture to the window after each frame drawn: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
              Percentile(r.showMs, 0.5), Percentile(r.showMs, 0.99), Percentile(r.showMs, 1.0));
  for (const std::string& cause : r.lateCauses) std::printf("late frame %s\n", cause.c_str());
  std::printf("late frames: %zu (the frame's own work %d, the picture's hand-over %d, a pause of the whole process %d)\n",
              r.lateCauses.size(), r.lateOwnWork, r.lateHandOver, r.latePause);
  std::printf("statistics composed %d times, texts %d times\n", r.statsCompositions, r.textCompositions);
  if (r.framingEnd > r.firstFrame)
    std::printf("draw states first met while framing: %llu (of %llu)\n",
                static_cast<unsigned long long>(r.drawStatesAtEnd - r.drawStatesAtFirst),
                static_cast<unsigned long long>(r.drawStatesAtEnd));
  std::printf("process CPU %.2f s over the run (%.0f%% of one core while framing %.1f s)\n", cpu,
              100.0 * cpu / (span + static_cast<double>(r.firstFrame - r.processStart) / 1e9), span);
  if (r.framingEnd > r.firstFrame) {
    const double framed = static_cast<double>(r.framingEnd - r.firstFrame) / 1e9;
    std::printf("process CPU while framing only: %.0f%% of one core\n",
                100.0 * (r.processCpuAtEnd - r.processCpuAtFirst) / framed);
    std::printf("%s\n", bench::FormatMemory(r.memory).c_str());
  }
  return 0;
}
