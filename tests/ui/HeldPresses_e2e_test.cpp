// Presses held as people hold them (8, 20 and 60 frames) at each place of
// the sample where a press changes the level or opens or closes a panel:
// each press acts once, in the place that took it, and what comes next
// waits for a new press. Played through the key script of headless runs,
// the mouse included.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/GameServer.h"
#include "tests/support/KeyScriptRun.h"

namespace {

using kelvo_test::KeyScript;
using kelvo_test::SampleRun;

constexpr int kHolds[] = {8, 20, 60};
constexpr size_t npos = std::string::npos;

// The log line of a level's load, written once its script has run.
std::string Loaded(const std::string& title) { return "[ System.SetWindowText,Kelvo Engine - " + title + " ]"; }
const char* const kLog = "kelvolog.html";

// How often the text occurs in the file after `from`.
size_t CountAfter(const SampleRun& run, const std::string& file, const std::string& text, size_t from) {
  const std::string content = run.Game().Read(file);
  size_t n = 0;
  for (size_t at = content.find(text, from); from <= content.size() && at != npos; at = content.find(text, at + 1)) ++n;
  return n;
}

// Waits until the started engine has loaded the title: the log position
// after it, or npos.
size_t OnTitle(const SampleRun& run) { return run.WaitAfter(Loaded("title"), 0, kelvo_test::kStartUpWaitMs, kLog); }

// The key script's frames: the first press at frame 10; the snapshot that
// marks the end a second after the last release.
constexpr int kFirst = 10;
constexpr int kSettle = 60;

// A snapshot's texel at a point of the 1024 x 768 virtual screen.
uint32_t TexelAt(const d3dx::ArgbImage& picture, int x, int y) {
  return picture.At(static_cast<uint32_t>(x) * picture.width / 1024, static_cast<uint32_t>(y) * picture.height / 768);
}
bool IsPale(uint32_t argb) { return ((argb >> 16) & 0xFF) > 180 && ((argb >> 8) & 0xFF) > 180 && (argb & 0xFF) > 180; }

// Where the status window's yellow row line is drawn, as a row of the
// 768-high virtual screen; -1 without one.
int YellowRow(const d3dx::ArgbImage& picture) {
  for (uint32_t y = 0; y < picture.height; ++y) {
    uint32_t yellow = 0;
    for (uint32_t x = 0; x < picture.width; ++x) {
      const uint32_t c = picture.At(x, y);
      yellow += ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && (c & 0xFF) < 90;
    }
    if (yellow > picture.width / 2) return static_cast<int>(y * 768 / picture.height);
  }
  return -1;
}

// Whether a snapshot shows what `check` looks for: first the one at `shot`,
// then, since a snapshot holds the last frame drawn and a loaded machine
// skips the drawing of late frames, up to four more taken a second apart.
template <class Check>
bool PictureShows(const SampleRun& run, std::string shot, Check check) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    d3dx::ArgbImage picture;
    if (!shot.empty() && kelvo_test::ReadPicture(shot, picture) && check(picture)) return true;
    const std::string last = run.LastSnapshot();
    if (!run.Play(KeyScript().Tap("F11", kSettle))) return false;
    shot = run.WaitForSnapshot(last);
  }
  return false;
}

TEST(HeldPressesE2E, TheMineSweepersQuitLeavesOnceAndTheTitleWaitsForANewPress) {
  SampleRun run;
  ASSERT_TRUE(run.Start("", true));
  size_t at = OnTitle(run);
  ASSERT_NE(at, npos) << run.Game().Read("stdout.txt");
  for (int hold : kHolds) {
    SCOPED_TRACE("held " + std::to_string(hold) + " frames");
    // Enter on the title's first entry.
    std::string last = run.LastSnapshot();
    ASSERT_TRUE(run.Play(KeyScript().Tap("Return", kFirst, hold).Tap("F11", kFirst + hold + kSettle)));
    at = run.WaitAfter(Loaded("mine sweeper"), at, kelvo_test::kFramesWaitMs, kLog);
    ASSERT_NE(at, npos) << "Enter did not start the mine sweeper";
    ASSERT_NE(run.WaitForSnapshot(last), "");
    EXPECT_EQ(CountAfter(run, kLog, "BeginPeriod: [ ChangeLevel", at), 0u) << "the held Enter acted again";

    // The pointer to the top-left corner, then onto QUIT (16..80, 16..36),
    // and the left button held there.
    last = run.LastSnapshot();
    ASSERT_TRUE(run.Play(KeyScript()
                             .Move(kFirst - 4, -5000, -5000)
                             .Move(kFirst - 2, 30, 24)
                             .Tap("MouseLeft", kFirst, hold)
                             .Tap("F11", kFirst + hold + kSettle)));
    at = run.WaitAfter(Loaded("title"), at, kelvo_test::kFramesWaitMs, kLog);
    ASSERT_NE(at, npos) << "QUIT did not lead to the title";
    ASSERT_NE(run.WaitForSnapshot(last), "");
    EXPECT_EQ(CountAfter(run, kLog, "BeginPeriod: [ ChangeLevel", at), 0u)
        << "the button that chose QUIT also chose on the title";
  }
  EXPECT_TRUE(run.Exit());
}

TEST(HeldPressesE2E, ThePhaseGamesMenuIsSeenAndTheStatusWindowKeepsItsRows) {
  SampleRun run;
  ASSERT_TRUE(run.Start("", true));
  size_t at = OnTitle(run);
  ASSERT_NE(at, npos) << run.Game().Read("stdout.txt");
  bool first = true;
  for (int hold : kHolds) {
    SCOPED_TRACE("held " + std::to_string(hold) + " frames");
    // The third entry; back on the title the menu stays on the entry
    // chosen, so Enter alone chooses it again.
    KeyScript toPhase;
    if (first) toPhase.Tap("Down", 2, 4).Tap("Down", 8, 4);
    const int enter = first ? kFirst + 10 : kFirst;
    first = false;
    toPhase.Tap("Return", enter, hold).Tap("F11", enter + hold + kSettle);
    std::string last = run.LastSnapshot();
    ASSERT_TRUE(run.Play(toPhase));
    at = run.WaitAfter(Loaded("phase game"), at, kelvo_test::kFramesWaitMs, kLog);
    ASSERT_NE(at, npos) << "Enter on the third entry did not start the phase game";
    ASSERT_NE(run.WaitForSnapshot(last), "");
    EXPECT_EQ(CountAfter(run, kLog, "CStatusWindow Page Changed", at), 0u)
        << "the Enter that chose the game also chose in its menu";

    // Enter on the first character opens its status window; Down then
    // moves the window's row menu to its second row.
    last = run.LastSnapshot();
    ASSERT_TRUE(run.Play(KeyScript().Tap("Return", kFirst, hold).Tap("Down", kFirst + hold + 20, 6)
                             .Tap("F11", kFirst + hold + kSettle)));
    const std::string shot = run.WaitForSnapshot(last);
    ASSERT_NE(shot, "");
    EXPECT_NE(CountAfter(run, kLog, "CStatusWindow Page Changed 0", at), 0u) << "no status window";
    int row = -1;
    EXPECT_TRUE(PictureShows(run, shot, [&](const d3dx::ArgbImage& picture) {
      row = YellowRow(picture);
      return row >= 100 && row <= 124;
    })) << "the row menu's line is not on its second row (80 + 32): " << row;

    ASSERT_TRUE(run.Send("Call,back_to_title"));
    at = run.WaitAfter(Loaded("title"), at, kelvo_test::kFramesWaitMs, kLog);
    ASSERT_NE(at, npos);
  }
  EXPECT_TRUE(run.Exit());
}

TEST(HeldPressesE2E, TheEnterOfALoginDoesNotReachTheTitle) {
  for (int hold : kHolds) {
    SCOPED_TRACE("held " + std::to_string(hold) + " frames");
    TestGameServer server;
    ASSERT_TRUE(server.Start());
    server.AddUser("bob", "pw", 7);
    SampleRun run;
    ASSERT_TRUE(run.Start("System.RPCServer.SetHostName,127.0.0.1\nSystem.RPCServer.SetPort," +
                          std::to_string(server.Port()) + "\nSystem.RPCServer.SetURI,/rpc\n",
                          true));
    size_t at = OnTitle(run);
    ASSERT_NE(at, npos) << run.Game().Read("stdout.txt");
    // The panel opened with the title; the name, Tab, the password, Enter.
    KeyScript keys;
    int frame = kFirst;
    for (const char* key : {"B", "O", "B", "Tab", "P", "W"}) keys.Tap(key, frame, 4), frame += 8;
    keys.Tap("Return", frame, hold).Tap("F11", frame + hold + kSettle);
    const std::string last = run.LastSnapshot();
    ASSERT_TRUE(run.Play(keys));
    ASSERT_NE(run.WaitForSnapshot(last), "");
    // The request thread runs at the lowest priority: on a loaded machine
    // it sends the login well after the snapshot.
    EXPECT_TRUE(kelvo_test::WaitUntil([&] { return server.Requests().size() >= 2; }, kelvo_test::kLevelWaitMs))
        << "no login was sent";
    EXPECT_EQ(CountAfter(run, kLog, "BeginPeriod: [ ChangeLevel", at), 0u) << "the login's Enter chose on the title";
    EXPECT_TRUE(run.Exit());
  }
}

TEST(HeldPressesE2E, AltEnterSwitchesTheScreenModeAndItsEnterGoesNoFurther) {
  SampleRun run;
  ASSERT_TRUE(run.Start("", true));
  size_t at = OnTitle(run);
  ASSERT_NE(at, npos) << run.Game().Read("stdout.txt");
  for (int hold : kHolds) {
    SCOPED_TRACE("held " + std::to_string(hold) + " frames");
    // To full screen and back.
    const int back = kFirst + hold + 30;
    const std::string last = run.LastSnapshot();
    const size_t switches = CountAfter(run, kLog, "BeginPeriod: [ Renderer.SetScreenMode,-1 ]", 0);
    ASSERT_TRUE(run.Play(KeyScript()
                             .Chord("Left Alt", "Return", kFirst, hold)
                             .Chord("Left Alt", "Return", back, hold)
                             .Tap("F11", back + hold + kSettle)));
    ASSERT_NE(run.WaitForSnapshot(last), "");
    EXPECT_EQ(CountAfter(run, kLog, "BeginPeriod: [ Renderer.SetScreenMode,-1 ]", 0), switches + 2);
    EXPECT_EQ(CountAfter(run, kLog, "BeginPeriod: [ ChangeLevel", at), 0u) << "the Enter of Alt+Enter chose on the title";
  }
  EXPECT_TRUE(run.Exit());
}

TEST(HeldPressesE2E, AClickOnTheBottomBarTogglesTheSkillWindowAndNothingElse) {
  SampleRun run;
  ASSERT_TRUE(run.Start("", true));
  size_t at = OnTitle(run);
  ASSERT_NE(at, npos) << run.Game().Read("stdout.txt");
  ASSERT_TRUE(run.Send("MouseCursor.Show"));
  // The bar lies along the bottom; its skill button spans 154..281 from
  // its left edge. The pointer goes to the bottom-left corner, then onto
  // the button's right part.
  bool open = false;
  for (int hold : kHolds) {
    for (int click = 0; click < 2; ++click) {
      SCOPED_TRACE("held " + std::to_string(hold) + " frames, click " + std::to_string(click + 1));
      const std::string last = run.LastSnapshot();
      ASSERT_TRUE(run.Play(KeyScript()
                               .Move(kFirst - 4, -5000, 5000)
                               .Move(kFirst - 2, 270, -12)
                               .Tap("MouseLeft", kFirst, hold)
                               .Tap("F11", kFirst + hold + kSettle)));
      const std::string shot = run.WaitForSnapshot(last);
      ASSERT_NE(shot, "");
      open = !open;
      // The skill window's pale body at its top-left corner.
      uint32_t texel = 0;
      EXPECT_TRUE(PictureShows(run, shot, [&](const d3dx::ArgbImage& picture) {
        texel = TexelAt(picture, 40, 200);
        return IsPale(texel) == open;
      })) << (open ? "not opened: " : "not closed: ") << std::hex << texel;
      EXPECT_EQ(CountAfter(run, kLog, "BeginPeriod: [ ChangeLevel", at), 0u) << "the click also chose on the title";
    }
  }
  EXPECT_TRUE(run.Exit());
}

// The pointer after a game of mine sweeper, which draws and reads it in
// render pixels while it runs: back on the title it is drawn where its
// position is read again. It goes onto the bottom bar's skill button, at
// (270, 756) of the 1024 x 768 virtual screen; the picture with the pointer
// shown differs from the one with it hidden just there, and a click there
// opens the skill window.
TEST(HeldPressesE2E, AfterTheMineSweeperThePointerIsDrawnWhereItClicks) {
  SampleRun run;
  ASSERT_TRUE(run.Start("", true));
  size_t at = OnTitle(run);
  ASSERT_NE(at, npos) << run.Game().Read("stdout.txt");
  ASSERT_TRUE(run.Play(KeyScript().Tap("Return", kFirst, 8)));
  at = run.WaitAfter(Loaded("mine sweeper"), at, kelvo_test::kFramesWaitMs, kLog);
  ASSERT_NE(at, npos) << "Enter did not start the mine sweeper";
  ASSERT_TRUE(run.Play(KeyScript().Move(kFirst - 4, -5000, -5000).Move(kFirst - 2, 30, 24).Tap("MouseLeft", kFirst, 8)));
  at = run.WaitAfter(Loaded("title"), at, kelvo_test::kFramesWaitMs, kLog);
  ASSERT_NE(at, npos) << "QUIT did not lead to the title";

  // The pointer is hidden on the title: moved there, then shown.
  std::string last = run.LastSnapshot();
  ASSERT_TRUE(run.Play(KeyScript().Move(kFirst - 4, -5000, 5000).Move(kFirst - 2, 270, -12).Tap("F11", kSettle)));
  const std::string hiddenShot = run.WaitForSnapshot(last);
  d3dx::ArgbImage hidden;
  ASSERT_TRUE(kelvo_test::ReadPicture(hiddenShot, hidden));
  ASSERT_TRUE(run.Send("MouseCursor.Show"));
  int left = -1, top = -1;
  EXPECT_TRUE(PictureShows(run, "", [&](const d3dx::ArgbImage& shown) {
    // The top-left corner of what the pointer changed, in the bottom-left
    // quarter of the picture.
    left = top = -1;
    if (shown.width != hidden.width || shown.height != hidden.height) return false;
    for (uint32_t y = shown.height / 2; y < shown.height; ++y)
      for (uint32_t x = 0; x < shown.width / 2; ++x)
        if (shown.At(x, y) != hidden.At(x, y)) {
          if (top < 0) top = static_cast<int>(y);
          if (left < 0 || static_cast<int>(x) < left) left = static_cast<int>(x);
        }
    const int wantX = static_cast<int>(270u * shown.width / 1024), wantY = static_cast<int>(756u * shown.height / 768);
    return std::abs(left - wantX) <= 2 && std::abs(top - wantY) <= 2;
  })) << "the pointer is drawn at " << left << "," << top;

  // The click where it is drawn opens the skill window.
  last = run.LastSnapshot();
  ASSERT_TRUE(run.Play(KeyScript().Tap("MouseLeft", kFirst, 8).Tap("F11", kFirst + 8 + kSettle)));
  const std::string shot = run.WaitForSnapshot(last);
  ASSERT_NE(shot, "");
  EXPECT_TRUE(PictureShows(run, shot, [](const d3dx::ArgbImage& picture) { return IsPale(TexelAt(picture, 40, 200)); }))
      << "the click did not open the skill window";
  EXPECT_TRUE(run.Exit());
}

TEST(HeldPressesE2E, OneF11PressSavesOneSnapshot) {
  SampleRun run;
  ASSERT_TRUE(run.Start("", true));
  size_t at = OnTitle(run);
  ASSERT_NE(at, npos) << run.Game().Read("stdout.txt");
  // Snapshots are named by the second: the presses lie two seconds apart,
  // and the Enter after them (the mine sweeper) marks the end.
  KeyScript keys;
  int frame = kFirst;
  for (int hold : kHolds) keys.Tap("F11", frame, hold), frame += hold + 120;
  keys.Tap("Return", frame, 8);
  const size_t snapshots = run.Snapshots();
  ASSERT_TRUE(run.Play(keys));
  ASSERT_NE(run.WaitAfter(Loaded("mine sweeper"), at, kelvo_test::kFramesWaitMs, kLog), npos);
  EXPECT_EQ(run.Snapshots(), snapshots + std::size(kHolds));
  EXPECT_TRUE(run.Exit());
}

}  // namespace
