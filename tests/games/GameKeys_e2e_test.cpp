// The keys each game of the sample lists, pressed as a person presses them
// (held 8 frames and longer, through the key script of headless runs) in
// the running engine, each checked by what it does: a picture read back
// from an F11 snapshot, a line of the log, a level change. Every game's way
// out is pressed too.
#include <gtest/gtest.h>

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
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
  // The mean position of the pixels that pass the test; false without one.
  bool Centroid(const std::function<bool(Rgb)>& match, int left, int right, double* x, double* y) const {
    double sx = 0, sy = 0;
    int n = 0;
    for (int py = 0; py < height; ++py)
      for (int px = left; px < right; ++px)
        if (match(At(px, py))) sx += px, sy += py, ++n;
    if (n == 0) return false;
    *x = sx / n, *y = sy / n;
    return true;
  }
};

bool Near(Rgb c, int r, int g, int b) { return std::abs(c.r - r) < 40 && std::abs(c.g - g) < 40 && std::abs(c.b - b) < 40; }

uint32_t U32(const std::string& s, size_t at) {
  return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 | static_cast<uint8_t>(s[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}

class GameKeysE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kelvo_test::CopySampleFolder(game_.Path()));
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
  bool WaitStdout(const std::string& text, int timeoutMs = 60000) { return WaitFor("stdout.txt", &stdout_, text, timeoutMs); }
  bool WaitLog(const std::string& text, int timeoutMs = 60000) { return WaitFor("kelvolog.html", &log_, text, timeoutMs); }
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
  Picture Play(const std::string& lines, int snapFrame) {
    const std::string folder = game_.Path() + "snapshot/";
    ClearFolder(folder);
    const std::string text =
        lines + std::to_string(snapFrame) + " down F11\n" + std::to_string(snapFrame + 4) + " up F11\n";
    game_.Write("keys.part", text);
    EXPECT_EQ(rename((game_.Path() + "keys.part").c_str(), keys_.c_str()), 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    Picture p;
    while (std::chrono::steady_clock::now() < end) {
      const std::string name = FirstFile(folder);
      if (!name.empty()) {
        const std::string bytes = game_.Read("snapshot/" + name);
        if (bytes.size() >= 54 && bytes[0] == 'B' && bytes[1] == 'M' && bytes.size() == U32(bytes, 2)) {
          p.width = static_cast<int>(U32(bytes, 18));
          p.height = static_cast<int>(U32(bytes, 22));
          p.bytes = bytes;
          if (p.Valid()) return p;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "no snapshot after the keys:\n" << text;
    return p;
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
  static std::string FirstFile(const std::string& folder) {
    std::string name;
    if (DIR* d = opendir(folder.c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.' && name.empty()) name = e->d_name;
      closedir(d);
    }
    return name;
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

TEST_F(GameKeysE2E, MineSweeperXFlagsZOpensAndEnterChoosesAgainOnceItIsLeft) {
  Level("minesweeper", "mine sweeper");
  auto cell = [](int r, int g, int b) {
    return [=](const Picture& p) { return Near(p.At(kCellX, kCellY), r, g, b); };
  };
  Picture p = Until(Hold("X"), cell(0, 255, 0));
  EXPECT_TRUE(cell(0, 255, 0)(p)) << "X flags the cell";
  p = Until(Hold("X", 8), cell(128, 128, 128));
  EXPECT_TRUE(cell(128, 128, 128)(p)) << "X again takes the flag off";
  p = Until(Hold("Z", 8), [&](const Picture& q) { return !cell(128, 128, 128)(q); });
  EXPECT_FALSE(cell(128, 128, 128)(p)) << "Z opens the cell";
  // Enter is not the mine sweeper's: Retry and QUIT need the pointer.
  const Picture opened = Hold("Return", 8);
  EXPECT_EQ(SceneChange(opened, p), 0) << "Enter does nothing here";

  // Leaving gives button 0 back to Enter: the title's menu takes it. (The
  // QUIT button needs the pointer moved, which a headless run cannot.)
  MarkLog();
  Command("ChangeLevel,title");
  ASSERT_TRUE(WaitStdout("::ChangeLevel(title)\n"));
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

TEST_F(GameKeysE2E, ThirdPersonGameArrowsRunAndBackspaceGoesToTheTitle) {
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
  Hold("Backspace");
  EXPECT_TRUE(WaitStdout("::ChangeLevel(title)\n"));
}

TEST_F(GameKeysE2E, RunMenuKeysAndBackspaceGoesToTheTitle) {
  Level("run", "100 m run");
  // The main menu opens by itself: X closes it, A opens it again.
  const Picture menu = Snap();
  auto changedFrom = [](const Picture& before) {
    return [&before](const Picture& p) { return SceneChange(p, before) > 1000; };
  };
  const Picture closed = Until(Hold("X", 8), changedFrom(menu));
  EXPECT_TRUE(changedFrom(menu)(closed)) << "X closes the menu";
  const Picture opened = Until(Hold("A", 8), changedFrom(closed));
  EXPECT_TRUE(changedFrom(closed)(opened)) << "A opens it";
  // Z takes "Start": the menu goes and the countdown begins.
  const Picture start = Until(Hold("Z", 8), changedFrom(opened));
  EXPECT_TRUE(changedFrom(opened)(start)) << "Z chooses Start";
  // Backspace, with no menu open, goes back to the title.
  Hold("Backspace");
  EXPECT_TRUE(WaitStdout("::ChangeLevel(title)\n"));
}

TEST_F(GameKeysE2E, ArenaGunSkillChordsAndBackspaceGoesToTheTitle) {
  Level("arena", "arena shooter");
  // X held fires the gun: the rounds under "RAR-47" at the top left count
  // down.
  const Picture before = Snap();
  auto fired = [&](const Picture& p) { return p.Differing(before, 8, 60, 100, 76) > 0; };
  EXPECT_TRUE(fired(Until(Hold("X", 30), fired))) << "X fires the gun";
  // S held with Z, then with C: each skill's icon in the column at the left
  // starts recharging. Each waits until the icons stand still.
  for (const char* key : {"Z", "C"}) {
    SCOPED_TRACE(key);
    Picture icons = Snap();
    for (int i = 0; i < 40; ++i) {
      const Picture next = Snap();
      const bool still = next.Differing(icons, 8, 88, 56, 312) == 0;
      icons = next;
      if (still) break;
    }
    auto started = [&](const Picture& p) { return p.Differing(icons, 8, 88, 56, 312) > 0; };
    EXPECT_TRUE(started(Until(Chord({"S", key}, 8), started))) << "S with " << key << " starts its skill";
  }
  Hold("Backspace");
  EXPECT_TRUE(WaitStdout("::ChangeLevel(title)\n"));
}

}  // namespace
