/*
 * Plays a text script of key and mouse actions into the program's input, one frame at a time. Step
 * drives it: it loads the script file again when that has changed, plays the lines whose frame has
 * come, sends repeats for keys still down and then advances the frame count. Key lines set a held
 * flag and push an SDL event, while mouse lines only change the state that IsMouseHeld and
 * TakeMouseMotion read. All of it sits in one static ScriptState without a lock, so the calls
 * belong on one thread.
 */
#include "platform/input/InputScript.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform::input {
namespace {

// Key repeat: the first repeat after this many frames, then one every
// kRepeatEvery frames.
constexpr int64_t kRepeatDelay = 30;
constexpr int64_t kRepeatEvery = 2;
constexpr int kMouseButtons = 3;

struct ScriptLine {
  enum Kind { kKey, kMouseButton, kMouseMove };
  int64_t frame = 0;
  Kind kind = kKey;
  bool down = false;
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  int button = 0;
  int dx = 0, dy = 0;
};

struct ScriptState {
  std::vector<ScriptLine> lines;  // in frame order, file order within a frame
  size_t next = 0;
  int64_t frame = 0;              // frames since the script was read
  bool held[SDL_NUM_SCANCODES] = {};
  // The frame at which the key went from up to down; it means something only while held is set.
  int64_t heldSince[SDL_NUM_SCANCODES] = {};
  bool mouseHeld[kMouseButtons] = {};
  int mouseDX = 0, mouseDY = 0;
  bool fileSeen = false;
  // No real file has size -1, so a file that appears after a failed look still counts as changed.
  off_t fileSize = -1;
  ino_t fileNode = 0;
  int64_t fileTime = -1;
};

ScriptState& State() {
  static ScriptState state;
  return state;
}

// Returns -1 for other names, which Load then looks up as keyboard keys.
int MouseButtonFromName(const std::string& name) {
  if (name == "MouseLeft") return 0;
  if (name == "MouseRight") return 1;
  if (name == "MouseMiddle") return 2;
  return -1;
}

void PushKey(uint32_t windowId, SDL_Scancode scancode, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = windowId;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  e.key.keysym.mod = KMOD_NONE;
  SDL_PushEvent(&e);
}

// Clears the held keys, buttons and unread motion. Without push the flags drop silently and no
// key-up events are sent, which is how Clear uses it.
void ReleaseAll(uint32_t windowId, bool push) {
  ScriptState& s = State();
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    if (!s.held[sc]) continue;
    s.held[sc] = false;
    if (push) PushKey(windowId, static_cast<SDL_Scancode>(sc), false);
  }
  for (bool& b : s.mouseHeld) b = false;
  s.mouseDX = s.mouseDY = 0;
}

// Reads the file again when it changed since the last look.
void Reload(const char* path, uint32_t windowId) {
  ScriptState& s = State();
  struct stat st {};
  if (stat(path, &st) != 0) {
    // Step looks every frame, so a missing file is reported once. If a script was loaded before,
    // it plays on.
    if (!s.fileSeen) {
      std::fprintf(stderr, "kelvo: input script \"%s\" cannot be read\n", path);
      s.fileSeen = true;
    }
    return;
  }
  const int64_t time = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  // The inode tells apart a file renamed into place with the same size and time.
  if (s.fileSeen && st.st_size == s.fileSize && time == s.fileTime && st.st_ino == s.fileNode) return;
  s.fileSeen = true;
  s.fileSize = st.st_size;
  s.fileTime = time;
  s.fileNode = st.st_ino;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Must come before Load, which restarts the frame count but leaves held keys alone: their
  // heldSince belongs to the old count.
  ReleaseAll(windowId, true);
  std::string errors;
  InputScript::Load(text.str(), &errors);
  if (!errors.empty()) std::fprintf(stderr, "kelvo: input script \"%s\": %s", path, errors.c_str());
}

}  // namespace

int InputScript::Load(const std::string& text, std::string* errors) {
  ScriptState& s = State();
  s.lines.clear();
  s.next = 0;
  s.frame = 0;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string frame, action, key;
    if (!(words >> frame)) continue;  // empty or comment
    words >> action;
    // The rest of the line is the key, since SDL names can hold spaces, as "Left Shift" does.
    std::getline(words, key);
    const size_t first = key.find_first_not_of(" \t\r");
    const size_t last = key.find_last_not_of(" \t\r");
    key = first == std::string::npos ? std::string() : key.substr(first, last - first + 1);
    char* end = nullptr;
    const long long f = std::strtoll(frame.c_str(), &end, 10);
    ScriptLine parsed;
    parsed.frame = f;
    parsed.down = action == "down";
    const char* fault = nullptr;
    // A frame such as "12x" leaves end at the x and is refused.
    if (!end || *end != '\0' || f < 0) {
      fault = "the frame is not a number of 0 or more";
    } else if (action == "move") {
      parsed.kind = ScriptLine::kMouseMove;
      std::istringstream numbers(key);
      std::string rest;
      // A third word is a fault too: "5 1.5" reads 5 and 1, then finds ".5" left over.
      if (!(numbers >> parsed.dx >> parsed.dy) || (numbers >> rest)) fault = "a move needs two whole numbers";
    } else if (action != "down" && action != "up") {
      fault = "the action is neither \"down\", \"up\" nor \"move\"";
    } else if ((parsed.button = MouseButtonFromName(key)) >= 0) {
      parsed.kind = ScriptLine::kMouseButton;
    } else {
      parsed.scancode = key.empty() ? SDL_SCANCODE_UNKNOWN : SDL_GetScancodeFromName(key.c_str());
      if (parsed.scancode == SDL_SCANCODE_UNKNOWN) fault = "unknown key name";
    }
    if (fault) {
      if (errors) *errors += "line " + std::to_string(number) + ": " + fault + " (" + line + ")\n";
      continue;
    }
    s.lines.push_back(parsed);
  }
  // Must be stable: "5 down Z" followed by "5 up Z" has to stay a press and then a release.
  std::stable_sort(s.lines.begin(), s.lines.end(),
                   [](const ScriptLine& a, const ScriptLine& b) { return a.frame < b.frame; });
  return static_cast<int>(s.lines.size());
}

void InputScript::Step(uint32_t windowId) {
  if (const char* path = std::getenv("KELVO_INPUT_SCRIPT"); path && *path) Reload(path, windowId);
  ScriptState& s = State();
  while (s.next < s.lines.size() && s.lines[s.next].frame <= s.frame) {
    const ScriptLine& l = s.lines[s.next++];
    switch (l.kind) {
      case ScriptLine::kKey:
        // A second down for a held key keeps the first start frame, so its repeat rhythm goes on
        // unbroken.
        if (l.down && !s.held[l.scancode]) s.heldSince[l.scancode] = s.frame;
        s.held[l.scancode] = l.down;
        PushKey(windowId, l.scancode, l.down);
        break;
      case ScriptLine::kMouseButton:
        s.mouseHeld[l.button] = l.down;
        break;
      case ScriptLine::kMouseMove:
        s.mouseDX += l.dx;
        s.mouseDY += l.dy;
        break;
    }
  }
  // Keys still held after this frame's lines repeat, as a keyboard's do.
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    if (!s.held[sc]) continue;
    const int64_t held = s.frame - s.heldSince[sc];
    // A key down since frame 10 repeats at frames 40, 42, 44 and so on.
    if (held >= kRepeatDelay && (held - kRepeatDelay) % kRepeatEvery == 0)
      PushKey(windowId, static_cast<SDL_Scancode>(sc), true, true);
  }
  // Counted last, so the Step that loads a script also plays its frame 0.
  ++s.frame;
}

bool InputScript::IsHeld(int scancode) {
  return scancode >= 0 && scancode < SDL_NUM_SCANCODES && State().held[scancode];
}

bool InputScript::IsMouseHeld(int button) {
  return button >= 0 && button < kMouseButtons && State().mouseHeld[button];
}

// Taking the motion empties the sum, so a second call before more move lines gives 0, 0.
void InputScript::TakeMouseMotion(int& dx, int& dy) {
  ScriptState& s = State();
  dx = s.mouseDX;
  dy = s.mouseDY;
  s.mouseDX = s.mouseDY = 0;
}

// The remembered file size, time and inode stay, so Step does not load an unchanged file again.
void InputScript::Clear() {
  ScriptState& s = State();
  s.lines.clear();
  s.next = 0;
  s.frame = 0;
  ReleaseAll(0, false);
}

}  // namespace platform::input
