/*
 * Drives the sample game in a separate engine process with scripted input and watches what it
 * writes. A KeyScript gathers timed key and mouse lines; SampleRun copies the sample into a folder
 * of its own, starts the engine on an empty script, and Play later swaps in a real one. Tests then
 * wait for text in the output or for new snapshots, both by polling the folder, and send commands
 * through a socket.
 */
#include "tests/support/KeyScriptRun.h"

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "platform/d3dx/ImageDecoder.h"

namespace kelvo_test {

// Tap("A", 10, 4) writes "10 down A" and "14 up A". Lines stand in the order of the calls, not
// sorted by frame; last_ keeps the highest frame used.
KeyScript& KeyScript::Tap(const std::string& key, int frame, int hold) {
  text_ += std::to_string(frame) + " down " + key + "\n" + std::to_string(frame + hold) + " up " + key + "\n";
  last_ = std::max(last_, frame + hold);
  return *this;
}

KeyScript& KeyScript::Taps(const std::vector<std::string>& keys, int frame, int gap) {
  // Each key is held for 4 frames, so with a smaller gap the next key goes down before the last
  // one is up.
  for (const std::string& key : keys) Tap(key, frame, 4), frame += gap;
  return *this;
}

KeyScript& KeyScript::Chord(const std::string& with, const std::string& key, int frame, int hold) {
  // The modifier encloses the key by one frame on both sides: for frame 20 and hold 4 it is down
  // from 19 to 25, the key from 20 to 24.
  Tap(with, frame - 1, hold + 2);
  return Tap(key, frame, hold);
}

KeyScript& KeyScript::Move(int frame, int dx, int dy) {
  text_ += std::to_string(frame) + " move " + std::to_string(dx) + " " + std::to_string(dy) + "\n";
  last_ = std::max(last_, frame);
  return *this;
}

KeyScript& KeyScript::Append(const KeyScript& other, int frame) {
  std::istringstream lines(other.text_);
  for (std::string line; std::getline(lines, line);) {
    const size_t space = line.find(' ');
    // Only the leading frame number is shifted: "10 down A" appended at 100 becomes "110 down A".
    text_ += std::to_string(frame + std::stoi(line.substr(0, space))) + line.substr(space) + "\n";
  }
  last_ = std::max(last_, frame + other.last_);
  return *this;
}

bool StartWithKeyScript(EngineProcess& engine, const std::string& keys, const std::vector<std::string>& args) {
  // Set only around Start, so that processes started later do not pick up this script.
  setenv("KELVO_INPUT_SCRIPT", keys.c_str(), 1);
  const bool started = engine.Start(args);
  unsetenv("KELVO_INPUT_SCRIPT");
  return started;
}

SampleRun::SampleRun() : engine_(game_.Path()) {
  // Not in temp/: the engine empties that folder at start.
  keys_ = game_.Path() + "keys.txt";
  socket_ = game_.Path() + "temp/kelvo.sock";
}

bool SampleRun::Start(const std::string& beforeStart, bool drawEveryFrame) {
  if (!CopySampleFolder(game_.Path(), drawEveryFrame)) return false;
  // The given lines go ahead of the sample's own autoexec lines, so they run first.
  if (!beforeStart.empty()) game_.Write("autoexec.txt", beforeStart + game_.Read("autoexec.txt"));
  game_.Write("keys.txt", "");
  return StartWithKeyScript(engine_, keys_, {"-debug"});
}

// Writes the script under another name and renames it over keys.txt. The rename replaces the file
// in one step, so a reader finds the old script or the whole new one, not half of it.
bool SampleRun::Play(const KeyScript& script) const {
  game_.Write("keys.part", script.Text());
  return rename((game_.Path() + "keys.part").c_str(), keys_.c_str()) == 0;
}

// Returns the offset just past the match, to be passed as from in the next call: "ready" found at
// 120 gives 125. A file still shorter than from counts as no match yet, and npos means the time
// ran out. The file is read at least once, even with a timeout of 0.
size_t SampleRun::WaitAfter(const std::string& text, size_t from, int timeoutMs, const std::string& file) const {
  const std::string name = file.empty() ? "stdout.txt" : file;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledWaitMs(timeoutMs));
  do {
    const std::string content = game_.Read(name);
    const size_t at = from <= content.size() ? content.find(text, from) : std::string::npos;
    if (at != std::string::npos) return at + text.size();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < end);
  return std::string::npos;
}

bool SampleRun::Send(const std::string& line) const { return SendCommandLine(socket_, line + "\n"); }

namespace {

// The snapshots of the folder by name: the ".bmp" files (not a file being
// written, which has another name until it is whole).
std::vector<std::string> SnapshotNames(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bmp") == 0) names.push_back(name);
    }
    closedir(d);
  }
  // readdir gives no fixed order, and the callers take the last name as the latest snapshot.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::string LastSnapshotIn(const std::string& folder) {
  const std::vector<std::string> names = SnapshotNames(folder);
  if (names.empty()) return "";
  struct stat st {};
  if (stat((folder + "/" + names.back()).c_str(), &st) != 0) return "";
  // The inode number tells a file apart from an earlier one of the same name, as when a snapshot
  // is replaced by a rename.
  return names.back() + ":" + std::to_string(st.st_ino);
}

std::string WaitForSnapshotIn(const std::string& folder, const std::string& last, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ScaledWaitMs(timeoutMs));
  do {
    const std::string now = LastSnapshotIn(folder);
    // Cuts off the inode again; rfind is right even for a name with a colon, since the inode is
    // digits only.
    if (!now.empty() && now != last) return folder + "/" + now.substr(0, now.rfind(':'));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < end);
  return "";
}

size_t SampleRun::Snapshots() const { return SnapshotNames(game_.Path() + "snapshot").size(); }

std::string SampleRun::LastSnapshot() const { return LastSnapshotIn(game_.Path() + "snapshot"); }

std::string SampleRun::WaitForSnapshot(const std::string& last, int timeoutMs) const {
  return WaitForSnapshotIn(game_.Path() + "snapshot", last, timeoutMs);
}

bool SampleRun::Exit() {
  if (!Send("exit")) return false;
  // True only if the engine ends by itself with exit code 0.
  return engine_.Wait(30000) == 0;
}

bool ReadPicture(const std::string& path, d3dx::ArgbImage& picture) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<d3dx::ArgbImage> levels;
  d3dx::ImageInfo info;
  // Asks for one level only. On an unreadable or undecodable file picture keeps its old content.
  if (file.empty() || d3dx::DecodeImageFromMemory(file.data(), file.size(), 1, levels, info) != d3dx::ImageResult::Ok ||
      levels.empty())
    return false;
  picture = std::move(levels[0]);
  return true;
}

}  // namespace kelvo_test
