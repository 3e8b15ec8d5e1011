// The keys each game of the sample lists, pressed as a person presses them
// (held 8 frames and longer, through the key script of headless runs) in
// the running engine, each checked by what it does: a picture read back
// from an F11 snapshot, a line of the log, a level change. Every game's way
// out is pressed too.
#include <gtest/gtest.h>

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/EngineProcess.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::EngineProcess;
using kelvo_test::SendCommandLine;
using kelvo_test::TempFolder;

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// A 24-bit snapshot (bottom-up rows, blue, green, red).
struct Picture {
  int width = 0, height = 0;
  std::string bytes;

  bool Valid() const { return width > 0 && height > 0 && bytes.size() >= 54u + 3u * width * height; }
  Rgb At(int x, int y) const {
    const size_t o = 54u + 3u * (static_cast<size_t>(height - 1 - y) * width + x);
    return {static_cast<uint8_t>(bytes[o + 2]), static_cast<uint8_t>(bytes[o + 1]), static_cast<uint8_t>(bytes[o])};
  }
  // Pixels of the rectangle that differ clearly from the other picture's.
  int Differing(const Picture& other, int left, int top, int right, int bottom) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const Rgb a = At(x, y), b = other.At(x, y);
        n += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30;
      }
    return n;
  }
  // The mean position of the pixels of the columns (and rows) that pass
  // the test; false without one.
  bool Centroid(const std::function<bool(Rgb)>& match, int left, int right, double* x, double* y, int top = 0,
                int bottom = -1) const {
    double sx = 0, sy = 0;
    int n = 0;
    for (int py = top; py < (bottom < 0 ? height : bottom); ++py)
      for (int px = left; px < right; ++px)
        if (match(At(px, py))) sx += px, sy += py, ++n;
    if (n == 0) return false;
    *x = sx / n, *y = sy / n;
    return true;
  }
};

// The key script's lines of a key held from frame `from` for `frames`.
std::string Held(const std::string& key, int from, int frames) {
  return std::to_string(from) + " down " + key + "\n" + std::to_string(from + frames) + " up " + key + "\n";
}

bool Near(Rgb c, int r, int g, int b) { return std::abs(c.r - r) < 40 && std::abs(c.g - g) < 40 && std::abs(c.b - b) < 40; }

uint32_t U32(const std::string& s, size_t at) {
  return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 | static_cast<uint8_t>(s[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}

class GameKeysE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kelvo_test::CopySampleFolder(game_.Path(), true));
    Prepare();
    keys_ = game_.Path() + "keys.txt";  // not in temp/: the engine clears it at start
    game_.Write("keys.txt", "");
    setenv("KELVO_INPUT_SCRIPT", keys_.c_str(), 1);
    const bool started = engine_.Start({"-debug"});
    unsetenv("KELVO_INPUT_SCRIPT");
    ASSERT_TRUE(started);
    socket_ = game_.Path() + "temp/kelvo.sock";
    ASSERT_TRUE(WaitStdout("::ChangeLevel(title)\n", 120000)) << game_.Read("stdout.txt");
  }
  void TearDown() override {
    SendCommandLine(socket_, "exit\n");
    EXPECT_EQ(engine_.Wait(30000), 0);
    const std::string log = game_.Read("kelvolog.html");
    EXPECT_EQ(log.find("Caution:"), std::string::npos);
    EXPECT_EQ(log.find("Assert: "), std::string::npos);
  }

  // Changes the copied game folder before the engine starts.
  virtual void Prepare() {}

  // Waits until the file holds the text after what was seen before; moves
  // past it.
  bool WaitFor(const std::string& file, size_t* from, const std::string& text, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
      const std::string content = game_.Read(file);
      const size_t at = *from <= content.size() ? content.find(text, *from) : std::string::npos;
      if (at != std::string::npos) {
        *from = at + text.size();
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < end);
    return false;
  }
  bool WaitStdout(const std::string& text, int timeoutMs = kelvo_test::kFramesWaitMs) {
    return WaitFor("stdout.txt", &stdout_, text, timeoutMs);
  }
  bool WaitLog(const std::string& text, int timeoutMs = kelvo_test::kFramesWaitMs) {
    return WaitFor("kelvolog.html", &log_, text, timeoutMs);
  }
  // From here on, only what the log holds after now counts.
  void MarkLog() { log_ = game_.Read("kelvolog.html").size(); }

  void Command(const std::string& line) { ASSERT_TRUE(SendCommandLine(socket_, line + "\n")); }

  // Changes to the level and waits until it runs: its script has set the
  // window text, and a snapshot was taken in it after the arrival flash
  // (a second, over which every pixel fades from the flash's colour).
  void Level(const std::string& name, const std::string& windowText) {
    Command("ChangeLevel," + name);
    ASSERT_TRUE(WaitStdout("::ChangeLevel(" + name + ")\n")) << game_.Read("stdout.txt");
    ASSERT_TRUE(WaitLog("[ System.SetWindowText,Kelvo Engine - " + windowText + " ]"));
    Play("", 70);
  }

  // Plays the key lines (frames counted from when the engine reads them)
  // and F11 at the frame given, and returns that snapshot.
  Picture Play(const std::string& lines, int snapFrame) { return Shots(lines, {snapFrame})[0]; }
  // The same with F11 at each of the frames, in order. Snapshots are named
  // by the second: the frames lie at least 70 apart.
  std::vector<Picture> Shots(const std::string& lines, const std::vector<int>& snapFrames) {
    const std::string folder = game_.Path() + "snapshot/";
    ClearFolder(folder);
    std::string text = lines;
    for (int frame : snapFrames)
      text += std::to_string(frame) + " down F11\n" + std::to_string(frame + 4) + " up F11\n";
    game_.Write("keys.part", text);
    EXPECT_EQ(rename((game_.Path() + "keys.part").c_str(), keys_.c_str()), 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kelvo_test::kFramesWaitMs);
    std::vector<Picture> pictures;
    while (std::chrono::steady_clock::now() < end) {
      const std::vector<std::string> names = Files(folder);
      pictures.clear();
      for (const std::string& name : names) {
        const std::string bytes = game_.Read("snapshot/" + name);
        Picture p;
        if (bytes.size() >= 54 && bytes[0] == 'B' && bytes[1] == 'M' && bytes.size() == U32(bytes, 2)) {
          p.width = static_cast<int>(U32(bytes, 18));
          p.height = static_cast<int>(U32(bytes, 22));
          p.bytes = bytes;
        }
        if (p.Valid()) pictures.push_back(std::move(p));
      }
      if (pictures.size() == snapFrames.size()) return pictures;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "not every snapshot came after the keys:\n" << text;
    pictures.resize(snapFrames.size());
    return pictures;
  }
  Picture Snap() { return Play("", 1); }
  // The picture after the keys, or later ones until the test passes (at
  // most `tries` more): on a loaded machine a late frame is not drawn, and
  // a snapshot shows the last frame that was.
  Picture Until(Picture p, const std::function<bool(const Picture&)>& test, int tries = 10) {
    for (int i = 0; i < tries && !test(p); ++i) p = Snap();
    return p;
  }
  // Snapshots until the game's part of the picture stands still (a panel
  // has opened, a page is typed out), at most `tries` of them.
  Picture Still(int tries = 40);
  // The key held for `frames` frames from frame 10 on; the snapshot 20
  // frames after it was let go.
  Picture Hold(const std::string& key, int frames = 20) {
    return Play("10 down " + key + "\n" + std::to_string(10 + frames) + " up " + key + "\n", 30 + frames);
  }
  // Keys held together: the first goes down first, the others `gap` frames
  // later; all are let go together.
  Picture Chord(const std::vector<std::string>& keys, int frames = 20, int gap = 2) {
    std::string lines;
    int frame = 10;
    for (const std::string& k : keys) lines += std::to_string(frame) + " down " + k + "\n", frame += gap;
    for (const std::string& k : keys) lines += std::to_string(frame + frames) + " up " + k + "\n";
    return Play(lines, frame + frames + 20);
  }

  static void ClearFolder(const std::string& folder) {
    if (DIR* d = opendir(folder.c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') remove((folder + e->d_name).c_str());
      closedir(d);
    }
  }
  // The files of the folder in the order of their names (the time).
  static std::vector<std::string> Files(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.emplace_back(e->d_name);
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder game_;
  EngineProcess engine_{game_.Path()};
  std::string keys_, socket_;
  size_t stdout_ = 0, log_ = 0;
};

// The parts of the picture a game draws, without the statistics at the top
// right (the frame rate changes by itself).
int SceneChange(const Picture& a, const Picture& b) {
  return a.Differing(b, 0, 0, 560, 480) + a.Differing(b, 560, 60, 640, 480);
}

Picture GameKeysE2E::Still(int tries) {
  Picture last = Snap();
  for (int i = 0; i < tries; ++i) {
    Picture next = Snap();
    const bool still = SceneChange(next, last) == 0;
    last = std::move(next);
    if (still) break;
  }
  return last;
}

// The sample's 12 x 10 board of 24-pixel cells lies in the middle of the
// 640 x 480 picture. The pointer starts in the middle of the screen, on
// the top-left corner of cell (6, 5), and its picture covers that corner:
// the cell is read near its bottom-right corner.
constexpr int kCellX = (640 - 12 * 24) / 2 + 6 * 24 + 20, kCellY = (480 - 10 * 24) / 2 + 5 * 24 + 20;

TEST_F(GameKeysE2E, MineSweeperFlagsOpensRetriesAndQuitsWithTheKeysAndTheMouse) {
  Level("minesweeper", "mine sweeper");
  auto cell = [](int r, int g, int b) {
    return [=](const Picture& p) { return Near(p.At(kCellX, kCellY), r, g, b); };
  };
  const auto hidden = cell(128, 128, 128);
  auto opened = [&](const Picture& p) { return !hidden(p); };
  // X and the right button flag the cell under the pointer and take the
  // flag off again.
  struct Flag {
    const char* key;
    int r, g, b;
    const char* what;
  };
  for (const Flag& f : {Flag{"X", 0, 255, 0, "flagged"}, Flag{"X", 128, 128, 128, "no flag"},
                        Flag{"MouseRight", 0, 255, 0, "flagged"}, Flag{"MouseRight", 128, 128, 128, "no flag"}}) {
    SCOPED_TRACE(std::string(f.key) + ": " + f.what);
    EXPECT_TRUE(cell(f.r, f.g, f.b)(Until(Hold(f.key, 8), cell(f.r, f.g, f.b))));
  }
  Picture p = Until(Hold("Z", 8), opened);
  EXPECT_TRUE(opened(p)) << "Z opens the cell";
  // Enter is not the mine sweeper's.
  EXPECT_EQ(SceneChange(Hold("Return", 8), p), 0) << "Enter does nothing here";

  // The mine sweeper's pointer moves in the 640 x 480 pixels of the
  // picture. "Retry" (16..80, 44..64) deals a new board: the cell is hidden
  // again; the left button on it, the pointer back on its top-left corner,
  // opens it.
  const std::string corner = "4 move -5000 -5000\n";
  p = Until(Play(corner + "6 move 30 50\n10 down MouseLeft\n18 up MouseLeft\n", 40), hidden);
  EXPECT_TRUE(hidden(p)) << "Retry did not deal a new board";
  const std::string onCell = "6 move " + std::to_string(kCellX - 18) + " " + std::to_string(kCellY - 18) + "\n";
  p = Until(Play(corner + onCell + "10 down MouseLeft\n18 up MouseLeft\n", 40), opened);
  EXPECT_TRUE(opened(p)) << "the left button opens the cell";

  // "QUIT" (16..80, 16..36) goes to the title and gives button 0 back to
  // Enter: the title's menu takes it.
  MarkLog();
  Play(corner + "6 move 30 24\n10 down MouseLeft\n18 up MouseLeft\n", 40);
  ASSERT_TRUE(WaitStdout("::ChangeLevel(title)\n")) << "QUIT did not go to the title";
  ASSERT_TRUE(WaitLog("[ Input.Keyboard.Bind,0,28 ]"));
  Snap();
  Play("10 down Down\n18 up Down\n40 down Return\n48 up Return\n", 70);
  EXPECT_TRUE(WaitStdout("::ChangeLevel(dungeon)\n")) << "Enter chose the title's second entry";
}

TEST_F(GameKeysE2E, PhaseGameArrowsEnterAndBackspaceBackToItsMenuAndTheTitle) {
  Level("phase", "phase game");
  const Picture menu = Still();
  // The menu fills the middle of the screen; Down and Up move its cursor
  // line (the row's character is shown beside it, so a picture is compared
  // with the one before it).
  auto moved = [](const Picture& from) {
    return [&from](const Picture& p) { return p.Differing(from, 0, 40, 560, 480) >= 50; };
  };
  const Picture down = Until(Hold("Down", 8), moved(menu));
  EXPECT_TRUE(moved(menu)(down)) << "Down moves the cursor";
  const Picture up = Until(Hold("Up", 8), moved(down));
  EXPECT_TRUE(moved(down)(up)) << "Up moves it again";

  MarkLog();
  // The status window in the picture: a loaded machine may draw it frames
  // after the snapshot's frame.
  const Picture status = Until(Hold("Return"), moved(up));
  ASSERT_TRUE(WaitLog("[ StatusWindow.Show ]")) << "Enter opens the character's status window";
  EXPECT_TRUE(moved(up)(status)) << "the status window is drawn";

  // Backspace: the status window goes, the menu of the characters is back.
  MarkLog();
  const Picture back = Hold("Backspace");
  ASSERT_TRUE(WaitLog("[ StatusWindow.Hide ]"));
  ASSERT_TRUE(WaitLog("[ Selector.Add,Back to the title,back_to_title ]"));
  EXPECT_TRUE(moved(status)(Until(back, moved(status)))) << "the status window is gone";

  // Its last row (Up wraps to it) goes back to the title.
  Hold("Up", 8);
  Hold("Return");
  EXPECT_TRUE(WaitStdout("::ChangeLevel(title)\n"));
}

// The craft: the light blue of its picture, lit, between the side pictures.
bool CraftPixel(Rgb c) {
  return c.r >= 40 && std::abs(c.g * 100 - c.r * 146) < 800 && std::abs(c.b * 100 - c.r * 186) < 1200;
}

// A lock shows as a red bar of the indicator at the top left.
int LockBars(const Picture& p) {
  int n = 0;
  for (int i = 0; i < 8; ++i) n += Near(p.At(8, 4 + 15 * i), 255, 0, 0);
  return n;
}

// The rays are white; the craft, the enemies and the site are not.
int WhitePixels(const Picture& p) {
  int n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 140; x < 500; ++x) {
      const Rgb c = p.At(x, y);
      n += c.r > 220 && c.g > 220 && c.b > 220;
    }
  return n;
}

TEST_F(GameKeysE2E, ShooterArrowsMoveTheCraftZFiresAtTheLocksAndBackspaceGoesToTheTitle) {
  Level("shooting", "2D shooter");
  struct Move {
    const char* key;
    double dx, dy;  // the sign of the expected move
  };
  for (const Move& m : {Move{"Left", -1, 0}, Move{"Right", 1, 0}, Move{"Up", 0, -1}, Move{"Down", 0, 1}}) {
    SCOPED_TRACE(m.key);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    auto craft = [&](const Picture& p) { return p.Centroid(CraftPixel, 140, 500, &x0, &y0); };
    ASSERT_TRUE(craft(Until(Snap(), craft))) << "the craft is drawn";
    auto moved = [&](const Picture& p) {
      return p.Centroid(CraftPixel, 140, 500, &x1, &y1) && (x1 - x0) * m.dx + (y1 - y0) * m.dy > 8.0;
    };
    EXPECT_TRUE(moved(Until(Hold(m.key, 30), moved))) << "from " << x0 << "," << y0 << " to " << x1 << "," << y1;
  }

  // The waves come down onto the lock-on site; once it holds locks, Z
  // fires a white ray at each (the site may lock a sturdy enemy again at
  // once, so the rays are what shows).
  // A late frame may hide the rays' few frames: up to three tries.
  bool fired = false;
  for (int attempt = 0; attempt < 3 && !fired; ++attempt) {
    Picture p;
    for (int i = 0; i < 40 && LockBars(p = Snap()) == 0; ++i) {
    }
    ASSERT_GT(LockBars(p), 0) << "no enemy was locked";
    const int before = WhitePixels(p);
    p = Play("10 down Z\n18 up Z\n", 13);  // the snapshot 3 frames after Z went down
    fired = WhitePixels(p) > before + 150;
  }
  EXPECT_TRUE(fired) << "Z fired the rays";

  Hold("Backspace");
  EXPECT_TRUE(WaitStdout("::ChangeLevel(title)\n"));
}

TEST_F(GameKeysE2E, DungeonArrowsStepAndTurnAndBackspaceGoesToTheTitle) {
  Level("dungeon", "dungeon");
  // Turned towards the first corridor, every key changes the view: a turn
  // either way, a step forward and back again.
  for (const char* key : {"Left", "Right", "Up", "Down"}) {
    SCOPED_TRACE(key);
    const Picture before = Snap();
    auto changed = [&](const Picture& p) { return SceneChange(p, before) > 2000; };
    EXPECT_TRUE(changed(Until(Hold(key, 8), changed)));
  }
  Hold("Backspace");
  EXPECT_TRUE(WaitStdout("::ChangeLevel(title)\n"));
}

TEST_F(GameKeysE2E, MessageGameEnterGoesOnAndBackspaceGoesToTheTitle) {
  Level("eroge", "message game");
  // A page is typed out first; a typed page stands still.
  const Picture typed = Still();
  auto next = [&](const Picture& p) { return SceneChange(p, typed) > 100; };
  EXPECT_TRUE(next(Until(Hold("Return", 8), next))) << "Enter goes on to the next page";
  Hold("Backspace");
  EXPECT_TRUE(WaitStdout("::ChangeLevel(title)\n"));
}

TEST_F(GameKeysE2E, DemoGameEnterCaptionsTheOtherButtonsWriteALineAndXGoesToTheTitle) {
  Level("demogame", "demo game");
  MarkLog();
  // The demo hands presses on from a second after it was selected.
  Play("70 down Return\n90 up Return\n", 110);
  EXPECT_TRUE(WaitLog("[ Caption.Setup,Button 0: the demo goes on,120,beep ]"));
  struct Button {
    const char* key;
    int button;
  };
  for (const Button& b : {Button{"C", 2}, Button{"A", 3}, Button{"S", 4}, Button{"D", 5}}) {
    Hold(b.key, 8);
    // Each button's line has a row of its own below the first line.
    EXPECT_TRUE(WaitLog("[ ConsoleText.Add,button " + std::to_string(b.button) + " pressed,32," +
                        std::to_string(144 + 16 * b.button) + ",120 ]"))
        << b.key;
  }
  Hold("X");
  EXPECT_TRUE(WaitStdout("::ChangeLevel(title)\n"));
}

TEST_F(GameKeysE2E, FirstPersonModeCornerMenuGoesToTheTitle) {
  Level("fps", "first-person mode");
  Hold("Return");
  EXPECT_TRUE(WaitStdout("::ChangeLevel(title)\n"));
}

TEST_F(GameKeysE2E, ThirdPersonGameArrowsRunXJumpsTheMouseOrbitsCTurnsBackAndBackspaceGoesToTheTitle) {
  Level("yard", "third-person game");
  // The follow camera moves the whole view as the character runs: the
  // picture after a run of 40 frames differs from the one before it far
  // more than two pictures of the character standing do (its idle motion
  // and the wind move part of it).
  const Picture a = Snap(), b = Snap();
  const int idle = SceneChange(b, a);
  for (const char* key : {"Up", "Left", "Down", "Right"}) {
    SCOPED_TRACE(key);
    const Picture before = Snap();
    auto changed = [&](const Picture& p) { return SceneChange(p, before) > idle / 2 + 2000; };
    const Picture after = Until(Hold(key, 40), changed);
    EXPECT_TRUE(changed(after)) << SceneChange(after, before) << " pixels changed; standing, " << idle;
  }
  // Standing again (the run has stopped): what changes by itself now.
  const Picture before = Still(10);
  const int calm = SceneChange(Snap(), before) / 2 + 2000;
  // X jumps: the picture in the air differs from the one just before.
  {
    const std::vector<Picture> p = Shots(Held("X", 80, 8), {5, 92});
    EXPECT_GT(SceneChange(p[1], p[0]), calm) << "X did not jump";
  }
  // The mouse orbits the camera; C held swings it back behind the
  // character.
  const Picture standing = Still(10);
  const Picture orbited = Play("10 move 300 0\n", 40);
  EXPECT_GT(SceneChange(orbited, standing), calm) << "the mouse did not orbit the camera";
  const Picture behind = Hold("C", 60);
  EXPECT_GT(SceneChange(behind, orbited), calm) << "C did not swing the camera behind";
  Hold("Backspace");
  EXPECT_TRUE(WaitStdout("::ChangeLevel(title)\n"));
}

// The row of the run's main menu under its cursor (0 "Start", 1 "Replay",
// ...), read from the cursor's bar: the rows 15 pixels apart from 189 down,
// the bar a pale blue that neither the menu's other rows, the sky nor the
// countdown's picture has. -1 with no bar (the menu closed).
int RunMenuRow(const Picture& p) {
  double sum = 0;
  int rows = 0;
  for (int y = 181; y < 300; ++y) {
    int blue = 0;
    for (int x = 212; x < 426; ++x) {
      const Rgb c = p.At(x, y);
      blue += c.b - c.r > 50 && c.r > 135 && c.g > 150;
    }
    if (blue > 150) sum += y, ++rows;
  }
  return rows < 6 ? -1 : static_cast<int>(std::lround((sum / rows - 189.0) / 15.0));
}

// The yellow letters of the "100M RUN" picture a run's countdown shows in
// the middle of the screen.
int RunTitlePixels(const Picture& p) {
  int n = 0;
  for (int y = 220; y < 260; ++y)
    for (int x = 240; x < 400; ++x) {
      const Rgb c = p.At(x, y);
      n += c.r > 200 && c.g > 170 && c.b < 110;
    }
  return n;
}

TEST_F(GameKeysE2E, RunMenuKeysAndBackspaceGoesToTheTitle) {
  Level("run", "100 m run");
  // The main menu opens by itself on "Start": X closes it, A opens it
  // again. The cursor's row is read from each picture, so a press that
  // acts twice or not at all shows where it happens (the runner's idle
  // motion behind the menu changes the picture by itself).
  auto row = [](int r) { return [r](const Picture& p) { return RunMenuRow(p) == r; }; };
  EXPECT_EQ(RunMenuRow(Until(Snap(), row(0))), 0) << "the menu opens on Start";
  EXPECT_EQ(RunMenuRow(Until(Hold("X", 20), row(-1))), -1) << "X closes the menu";
  EXPECT_EQ(RunMenuRow(Until(Hold("A", 8), row(0))), 0) << "A opens it";
  // One row a press, however long the key is held.
  EXPECT_EQ(RunMenuRow(Until(Hold("Down", 8), row(1))), 1) << "Down held 8 frames";
  EXPECT_EQ(RunMenuRow(Until(Hold("Down", 60), row(2))), 2) << "Down held 60 frames";
  EXPECT_EQ(RunMenuRow(Until(Hold("Up", 20), row(1))), 1) << "Up held 20 frames";
  EXPECT_EQ(RunMenuRow(Until(Hold("Up", 8), row(0))), 0) << "Up held 8 frames";
  // Z takes "Start": the menu goes and the countdown begins.
  auto counting = [](const Picture& p) { return RunMenuRow(p) == -1 && RunTitlePixels(p) > 200; };
  const Picture start = Until(Hold("Z", 8), counting);
  EXPECT_TRUE(counting(start)) << "Z chooses Start: menu row " << RunMenuRow(start) << ", " << RunTitlePixels(start)
                               << " pixels of the run's picture";
  // Backspace, with no menu open, goes back to the title.
  Hold("Backspace");
  EXPECT_TRUE(WaitStdout("::ChangeLevel(title)\n")) << game_.Read("stdout.txt");
}

TEST_F(GameKeysE2E, RunCBeforeTheSignalIsAFoul) {
  Level("run", "100 m run");
  // Z takes "Start"; C during the countdown is a foul: "Foul" at the left.
  const Picture counting = Play("10 down Z\n18 up Z\n", 40);
  auto foul = [&](const Picture& p) { return p.Differing(counting, 8, 76, 60, 96) > 20; };
  EXPECT_TRUE(foul(Until(Hold("C", 8), foul))) << "C before the signal is no foul";
}

// The arena with enemies that neither fire nor fall: every press meets a
// living player and an enemy to lock, so what a key does is all that
// changes.
class ArenaKeysE2E : public GameKeysE2E {
 protected:
  void Prepare() override {
    for (const char* name : {"character_zab_small_gray", "character_zab_small_brown", "character_zab_brown",
                             "character_zab_blue"}) {
      const std::string file = "resource/sample/parameter/" + std::string(name) + ".xml";
      std::string record = game_.Read(file);
      ASSERT_TRUE(Replace(record, "<FireInterval>", "</FireInterval>", "600")) << file;
      ASSERT_TRUE(Replace(record, "<HPMax>", "</HPMax>", "100000")) << file;
      game_.Write(file, record);
    }
  }
  static bool Replace(std::string& text, const std::string& open, const std::string& close, const std::string& with) {
    const size_t from = text.find(open);
    const size_t to = from == std::string::npos ? from : text.find(close, from);
    if (to == std::string::npos) return false;
    text.replace(from + open.size(), to - from - open.size(), with);
    return true;
  }

  // Changes to the arena and waits until an enemy is locked.
  void Arena() {
    Level("arena", "arena shooter");
    EXPECT_TRUE(LockShown(Until(Snap(), LockShown, 40))) << "no enemy was locked";
  }
  static bool LockShown(const Picture& p) {
    double x = 0, y = 0;
    return Marker(p, &x, &y);
  }

  // The play area lies between the overlay's column at the left, the
  // statistics at the right and the bottom bar.
  static constexpr int kLeft = 100, kRight = 560, kTop = 0, kBottom = 440;
  // The player's bright blue; the enemies' blue is far darker.
  static bool PlayerPixel(Rgb c) {
    return c.r >= 50 && c.r <= 120 && c.g >= 75 && c.g <= 160 && c.b >= 140 && c.b - c.r >= 80 && c.g - c.r >= 20;
  }
  // The lock marker's grey ring, drawn over the dark ground at 0.6; the
  // player's light grey parts have the same tone.
  static bool MarkerTone(Rgb c) {
    return c.r >= 120 && c.r <= 175 && std::abs(c.g - c.r) <= 4 && c.b - c.r >= 4 && c.b - c.r <= 14;
  }
  // Where the lock marker is: its tone away from the player.
  static bool Marker(const Picture& p, double* x, double* y) {
    double px = -1000, py = -1000;
    Player(p, &px, &py);
    double sx = 0, sy = 0;
    int n = 0;
    for (int row = kTop; row < kBottom; ++row)
      for (int column = kLeft; column < kRight; ++column)
        if (MarkerTone(p.At(column, row)) && std::hypot(column - px, row - py) > 40) sx += column, sy += row, ++n;
    if (n < 50) return false;
    *x = sx / n, *y = sy / n;
    return true;
  }
  // Where the player stands, in the picture.
  static bool Player(const Picture& p, double* x, double* y) {
    return p.Centroid(PlayerPixel, kLeft, kRight, x, y, kTop, kBottom);
  }
  // How far the player moved from one picture to the other, a move into
  // the picture counted twice (the ground is seen slanted: a unit that way
  // is half as many pixels as one across); -1 when it is not seen in both.
  static double Moved(const Picture& from, const Picture& to) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!Player(from, &x0, &y0) || !Player(to, &x1, &y1)) return -1;
    return std::hypot(x1 - x0, 2 * (y1 - y0));
  }

  // The skill icons, in the column at the left of the 640 x 480 picture:
  // 0 Strike of Disrupter, 1 Celestial Star, 2 Impossible Odds, 3 Charge of
  // Lightning Haund, 4 Reflex. A started skill's icon darkens as it
  // recharges.
  static int IconChange(const Picture& a, const Picture& b, int icon) {
    return a.Differing(b, 10, 90 + 45 * icon, 50, 130 + 45 * icon);
  }
  // Plays the key lines (from frame 10 on, over `frames` frames) until the
  // icon differs from its ready look, at most three times: a skill still
  // running takes no new one.
  bool StartsSkill(const std::string& lines, int frames, const Picture& ready, int icon) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      auto started = [&](const Picture& p) { return IconChange(p, ready, icon) > 100; };
      if (started(Until(Play(lines, frames + 20), started, 4))) return true;
    }
    return false;
  }
  // Waits until the icon has its ready look again (at most 10 s of play).
  void WaitReady(const Picture& ready, int icon) {
    auto back = [&](const Picture& p) { return IconChange(p, ready, icon) <= 20; };
    EXPECT_TRUE(back(Until(Snap(), back, 200))) << "icon " << icon << " did not recharge";
  }
};

TEST_F(ArenaKeysE2E, ArenaArrowsWalkZSlashesZWithXDashesAndALocksTheNextEnemy) {
  Arena();
  // The player starts at the near edge: up first. Up and down move it on
  // the picture less than left and right (the ground is seen slanted).
  struct Walk {
    const char* key;
    double dx, dy;  // the sign of the expected move
  };
  // The enemies go on meanwhile (the frames run while the test reads the
  // pictures, how many depends on the machine): one that has come close
  // may hold the player up, so each move has a few tries.
  for (const Walk& w : {Walk{"Up", 0, -1}, Walk{"Down", 0, 1}, Walk{"Left", -1, 0}, Walk{"Right", 1, 0}}) {
    SCOPED_TRACE(w.key);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
      const std::vector<Picture> p = Shots(Held(w.key, 10, 30), {5, 80});
      ASSERT_TRUE(Player(p[0], &x0, &y0) && Player(p[1], &x1, &y1)) << "the player is not seen";
      if ((x1 - x0) * w.dx + (y1 - y0) * w.dy > 10.0) break;
    }
    EXPECT_GT((x1 - x0) * w.dx + (y1 - y0) * w.dy, 10.0) << "from " << x0 << "," << y0 << " to " << x1 << "," << y1;
  }

  // Z: the blade lunges at the nearest enemy, some 90 pixels across the
  // picture, less when the enemies have come closer; turning on the spot
  // moves the player's picture 20 at most.
  std::vector<Picture> p;
  for (int attempt = 0; attempt < 3; ++attempt) {
    p = Shots(Held("Z", 10, 8), {5, 80});
    if (Moved(p[0], p[1]) > 30.0) break;
  }
  EXPECT_GT(Moved(p[0], p[1]), 30.0) << "Z did not swing the blade";
  // Z held and X pressed with it: the dash, half as far again as the
  // lunge. The blade's lunge has ended by the first snapshot; X alone would
  // only fire the gun where the player stands (turning to aim moves its
  // picture 40 at most).
  p = Shots(Held("Z", 10, 100) + Held("X", 100, 10), {80, 160});
  EXPECT_GT(Moved(p[0], p[1]), 80.0) << "Z and X did not dash";

  // A: the lock marker goes to another enemy (the next one out from the
  // player; one of a few presses finds one that stands apart).
  bool moved = false;
  for (int attempt = 0; attempt < 4 && !moved; ++attempt) {
    p = Shots(Held("A", 10, 8), {5, 80});
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(Marker(p[0], &x0, &y0) && Marker(p[1], &x1, &y1)) << "no lock marker";
    moved = std::hypot(x1 - x0, y1 - y0) > 25.0;
  }
  EXPECT_TRUE(moved) << "A did not lock another enemy";
}

TEST_F(ArenaKeysE2E, ArenaGunSkillChordsReflexAndBackspaceGoesToTheTitle) {
  Arena();
  // X held fires the gun: the rounds under "RAR-47" at the top left count
  // down.
  const Picture before = Snap();
  auto fired = [&](const Picture& p) { return p.Differing(before, 8, 60, 100, 76) > 0; };
  EXPECT_TRUE(fired(Until(Hold("X", 30), fired))) << "X fires the gun";
  // S held with Z, C, A or X starts its skill, C alone Reflex: each one's
  // own icon starts recharging.
  const Picture ready = Snap();
  struct Skill {
    const char* keys;
    int icon;
  };
  for (const Skill& skill : {Skill{"S Z", 2}, Skill{"S C", 1}, Skill{"S A", 3}, Skill{"S X", 0}, Skill{"C", 4}}) {
    SCOPED_TRACE(skill.keys);
    const std::string keys = skill.keys;
    const std::string lines = keys.size() == 1 ? Held(keys, 10, 8) : Held("S", 10, 12) + Held(keys.substr(2), 12, 8);
    EXPECT_TRUE(StartsSkill(lines, 22, ready, skill.icon));
  }
  Hold("Backspace");
  EXPECT_TRUE(WaitStdout("::ChangeLevel(title)\n"));
}

TEST_F(ArenaKeysE2E, ArenaSkillsComeByTheirCommandInputs) {
  Arena();
  const Picture ready = Snap();
  // Each direction held 5 frames, one after the other, the button last and
  // held 8: within the 18 frames a command is read in.
  struct Command {
    const char* what;
    std::vector<std::string> directions;  // "" is a frame with no direction
    const char* button;
    int icon;
  };
  const Command commands[] = {
      {"left, neutral, left, Z: Charge of Lightning Haund", {"Left", "", "Left"}, "Z", 3},
      {"left, down, right, Z: Impossible Odds", {"Left", "Down", "Right"}, "Z", 2},
      {"left, down, right, X: Celestial Star", {"Left", "Down", "Right"}, "X", 1},
      {"right, neutral, right, X: Strike of Disrupter", {"Right", "", "Right"}, "X", 0},
      {"right, neutral, right, Z: Charge of Lightning Haund, the mirror", {"Right", "", "Right"}, "Z", 3},
  };
  for (const Command& c : commands) {
    SCOPED_TRACE(c.what);
    if (c.icon == 3 && &c != &commands[0]) WaitReady(ready, c.icon);
    std::string lines;
    int frame = 10;
    for (const std::string& d : c.directions) {
      if (d.empty()) {
        frame += 2;
        continue;
      }
      lines += Held(d, frame, 5);
      frame += 5;
    }
    lines += Held(c.button, frame, 8);
    EXPECT_TRUE(StartsSkill(lines, frame + 8, ready, c.icon));
  }
}

}  // namespace
