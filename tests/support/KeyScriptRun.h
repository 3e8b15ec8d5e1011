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
  int Last() const { return last_; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  int last_ = 0;
};

// The shipped sample copied into a fresh folder and started headless with
// "-debug" and a key script of its own.
class SampleRun {
 public:
  SampleRun();
  // Starts the engine; `beforeStart` is put in front of the sample's
  // autoexec.txt first (server settings and the like). False when it could
  // not start.
  bool Start(const std::string& beforeStart = "");
  // Puts a new key script in place in one step (the engine never reads
  // half of it); its frames count from the engine's next frame.
  bool Play(const KeyScript& script) const;
  // Waits until the file holds the text after `from`; the position after
  // it, or npos when it did not within the time. "" as the file is
  // stdout.txt.
  size_t WaitAfter(const std::string& text, size_t from, int timeoutMs = 60000, const std::string& file = "") const;
  // Sends one console line.
  bool Send(const std::string& line) const;
  // The number of files in the snapshot folder.
  size_t Snapshots() const;
  // Waits until the snapshot folder holds more than `count` files; the
  // newest one's host path, or "" when none came within the time.
  std::string WaitForSnapshot(size_t count, int timeoutMs = 60000) const;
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

// Reads a picture file (a snapshot); false when it cannot be read.
bool ReadPicture(const std::string& path, d3dx::ArgbImage& picture);

}  // namespace kelvo_test
