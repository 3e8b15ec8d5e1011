#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/d3dx/Image.h"
#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace kelvo_test {

// A key script for the engine (KELVO_INPUT_SCRIPT): key and mouse lines at
// frames counted from the moment the engine reads the file.
class KeyScript {
 public:
  // Presses the key (an SDL key name, or MouseLeft / MouseRight) at
  // `frame` and lets it go `hold` frames later.
  KeyScript& Tap(const std::string& key, int frame, int hold = 4);
  // Taps the keys one after the other, `gap` frames apart, from `frame`.
  KeyScript& Taps(const std::vector<std::string>& keys, int frame, int gap = 12);
  // Holds the key from `frame` to `frame + hold` while `with` (a modifier)
  // is down from one frame before to one frame after.
  KeyScript& Chord(const std::string& with, const std::string& key, int frame, int hold);
  // Moves the mouse by (dx, dy) units at `frame`.
  KeyScript& Move(int frame, int dx, int dy);
  // Adds the other script's lines, each `frame` frames later than it has it.
  KeyScript& Append(const KeyScript& other, int frame);
  int Last() const { return last_; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  int last_ = 0;
};

// Starts the engine with the arguments, played by the key script file at
// `keys` (a host path, not in the game folder's "temp": the engine empties
// that folder at start).
bool StartWithKeyScript(EngineProcess& engine, const std::string& keys, const std::vector<std::string>& args);

// The shipped sample copied into a fresh folder and started headless with
// "-debug" and a key script of its own.
class SampleRun {
 public:
  SampleRun();
  // Starts the engine; `beforeStart` is put in front of the sample's
  // autoexec.txt first (server settings and the like). `drawEveryFrame` as
  // CopySampleFolder takes it. False when it could not start.
  bool Start(const std::string& beforeStart = "", bool drawEveryFrame = false);
  // Puts a new key script in place in one step (the engine never reads
  // half of it); its frames count from the engine's next frame.
  bool Play(const KeyScript& script) const;
  // Waits until the file holds the text after `from`; the position after
  // it, or npos when it did not within the time. "" as the file is
  // stdout.txt.
  size_t WaitAfter(const std::string& text, size_t from, int timeoutMs = kFramesWaitMs,
                   const std::string& file = "") const;
  // Sends one console line.
  bool Send(const std::string& line) const;
  // The number of snapshots in the snapshot folder.
  size_t Snapshots() const;
  // The newest snapshot, as LastSnapshotIn gives it for the snapshot folder.
  std::string LastSnapshot() const;
  // Waits until the newest snapshot is another than `last` (LastSnapshot
  // before the keys were played); its host path, or "" when none came
  // within the time.
  std::string WaitForSnapshot(const std::string& last, int timeoutMs = kFramesWaitMs) const;
  // Ends by the console's "exit": true for exit code 0.
  bool Exit();

  TempFolder& Game() { return game_; }
  const TempFolder& Game() const { return game_; }
  EngineProcess& Engine() { return engine_; }

 private:
  TempFolder game_;
  EngineProcess engine_;
  std::string keys_;
  std::string socket_;
};

// The newest snapshot of the folder (F11's pictures, named by the time to
// the second), told apart from any earlier one: its name and its file's
// inode. One taken within the same second as the last takes its name, but
// it is written under another and renamed into place, so it is another
// file. "" when the folder holds none.
std::string LastSnapshotIn(const std::string& folder);
// Waits until the folder's newest snapshot is another than `last`; its host
// path, or "" when none came within the time.
std::string WaitForSnapshotIn(const std::string& folder, const std::string& last, int timeoutMs);

// Reads a picture file (a snapshot); false when it cannot be read.
bool ReadPicture(const std::string& path, d3dx::ArgbImage& picture);

}  // namespace kelvo_test
