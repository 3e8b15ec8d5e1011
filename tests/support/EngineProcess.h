#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace kelvo_test {

// The built engine, copied into a game folder and run there headless, for
// end-to-end tests. The executable's folder is the game folder, so the copy
// sits beside the test's own command files, and its HLSL compiler program
// (a link to the built one) beside it.
class EngineProcess {
 public:
  explicit EngineProcess(const std::string& gameFolder);
  ~EngineProcess();

  // Starts the copy with the arguments; stdout and stderr go to files in
  // the game folder ("stdout.txt", "stderr.txt").
  bool Start(const std::vector<std::string>& args);
  // Sends a signal and waits up to `timeoutMs` for the end; returns the exit
  // code, or -1 when it did not end normally (killed, or still running).
  int StopWith(int signal, int timeoutMs);
  // Waits for the process to end by itself.
  int Wait(int timeoutMs);
  // Waits until the file of the game folder (the log, "stdout.txt") holds
  // the text; false when it did not within the time. Tests use it instead
  // of fixed sleeps, so a slow start-up on a loaded machine does not make
  // them fail. It ends early, false, once the engine has ended without it.
  bool WaitForText(const std::string& relative, const std::string& text, int timeoutMs) const;
  pid_t Pid() const { return pid_; }

 private:
  // In a sanitizer build a report of the engine's ends in its stderr.txt,
  // in the game folder that the test removes: it is copied to the test's
  // own output once the engine ended.
  void ShowSanitizerReport() const;

  std::string folder_;
  pid_t pid_ = -1;
};

// The time a wait may take, stretched by KELVO_TEST_TIME_SCALE: a sanitizer
// build (scripts/sanitizer-env) runs the engine several times slower.
int ScaledWaitMs(int ms);

// Waits until `done` holds (asked every 50 ms) or the time, stretched as
// ScaledWaitMs says, is up; whether it held.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs);

// The figure a debug log gives, as the level is left, of the draw states the
// level's frames met that its load had not drawn (each may make the GL
// driver build a program variant in a frame); -1 without one.
int DrawStatesMetAfterLoad(const std::string& log, const std::string& level);

// How long a test waits for a started engine to open its command socket. The
// sample takes a few seconds alone and far longer on a machine loaded by
// parallel builds and tests; the waits end at once when the engine ends.
constexpr int kStartUpWaitMs = 120000;
// How long a test waits for a running engine to change its level (or for
// the first events of the level's game): a few seconds alone, far longer
// when loaded; the waits end at once when it is done or the engine ends.
constexpr int kLevelWaitMs = 60000;
// How long a test waits for a key script's frames (a few hundred at most)
// to run in a sample copy that draws every frame (CopySampleFolder): a few
// a second on a loaded machine.
constexpr int kFramesWaitMs = 180000;

// Connects to the engine's command socket at that path once it accepts;
// the descriptor, or -1 when it did not within the time or the engine
// started in that game folder has ended.
int ConnectWhenReady(const std::string& path, int timeoutMs);

// Connects as ConnectWhenReady and writes the command lines; false when that
// failed.
bool SendCommandLines(const std::string& path, const std::string& lines, int timeoutMs = kStartUpWaitMs);

// Copies the shipped sample folder (KELVO_SAMPLE_DIR) into `to`; false
// without it or when the copy failed. With `drawEveryFrame` the copy's
// start-up file first sets the frame drop method that draws every frame:
// with the fixed step, a loaded machine skips drawing the frames that end
// late for as long as it stays behind, and a snapshot then shows a picture
// from before the keys a test pressed. Every frame drawn, the pictures of
// the frames (which the key script counts) are the same on any machine,
// only slower; tests that read pictures ask for it, the others keep the
// fixed step's pace.
bool CopySampleFolder(const std::string& to, bool drawEveryFrame = false);
// Sends one command line (with its line feed) on a connection of its own,
// waiting as SendCommandLines for the engine to accept; false when it could
// not.
bool SendCommandLine(const std::string& socketPath, const std::string& line);

}  // namespace kelvo_test
