/*
 * Checks how command text and reload requests are split, bounded and run, first by direct calls
 * and then through the Unix socket in the game's temp folder. A recording interpreter keeps the
 * statements and a hook appends reload kinds to a shared vector, so both can be compared with what
 * was sent. The socket tests write everything first and then dispatch while advancing
 * g_FrameCounter, because dispatching stops once a frame's time is spent.
 */
#include "core/FormMessages.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "core/Engine.h"
#include "core/Form.h"
#include "foundation/StdUtils.h"
#include "tests/core/ConsoleTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UnixClient.h"

namespace {

using console_test::RecordingInterpreter;
using Texts = std::vector<std::string>;

// Filled by the ReloadKind hook. SetUp empties it, since a global would carry kinds from one test
// into the next.
std::vector<int> g_reloaded;

// Members are destroyed in reverse order, so the temp folder outlives the log and the interpreter.
struct FormMessagesTest : ::testing::Test {
  kelvo_test::TempGameFolder dir;
  CStdUtils log;
  RecordingInterpreter interpreter;
  void SetUp() override {
    log.SetEnabled(true);
    g_reloaded.clear();
    g_FormHooks.ReloadKind = [](int kind) { g_reloaded.push_back(kind); };
  }
  // Hooks and socket are process-wide and are put back even when a test stops at a failed ASSERT.
  // One test has closed the socket itself by then, so a second close must be harmless.
  void TearDown() override {
    g_FormHooks = FormHooks{};
    CloseCommandSocket();
  }
};

// Statements are trimmed and empty ones dropped: " A ; ;B;" gives A and B, while the space inside
// "GC.Setup, FPS" stays. The NUL case passes its length, 7, because a plain literal would end at
// the NUL and not test it.
TEST_F(FormMessagesTest, CommandTextRunsItsStatementsInOrder) {
  struct Case {
    std::string message;
    Texts statements;
  } cases[] = {
      {"GC.Setup, FPS;Audio.BGM.SetVolume,10000", {"GC.Setup, FPS", "Audio.BGM.SetVolume,10000"}},
      {" A ; ;B;", {"A", "B"}},
      {"", {}},
      {";;", {}},
      {std::string("A;B\0C;D", 7), {"A", "B"}},  // up to the first NUL
      {"reloaded:1", {"reloaded:1"}},            // not a reload request
  };
  for (const Case& c : cases) {
    interpreter.statements.clear();
    HandleFormMessage(c.message);
    EXPECT_EQ(interpreter.statements, c.statements) << c.message;
  }
  EXPECT_TRUE(g_reloaded.empty());
}

TEST_F(FormMessagesTest, CopyDataTextIsBoundedByItsSizeAndItsFirstNul) {
  const char data[] = "A;B;C";
  // The first three bytes are "A;B". The text goes on in memory, but C lies past the size and must
  // not run.
  RunCopyDataText(data, 3);
  EXPECT_EQ(interpreter.statements, (Texts{"A", "B"}));
  interpreter.statements.clear();
  RunCopyDataText(data, sizeof data + 0);  // the NUL ends it
  EXPECT_EQ(interpreter.statements, (Texts{"A", "B", "C"}));
  RunCopyDataText(nullptr, 10);
  // The list was not cleared after the call before, so three entries mean that the null pointer
  // added none, whatever size came with it.
  EXPECT_EQ(interpreter.statements.size(), 3u);
}

// Blanks and a carriage return around the number are dropped, so " reload: 7 \r" asks for kind 7.
// 4294967296 is 2^32, which would wrap to the valid kind 0 in 32 bits; it has to be refused
// instead.
TEST_F(FormMessagesTest, ReloadRequestsTakeKindsZeroToSeventeenOnly) {
  struct Case {
    const char* message;
    std::vector<int> reloaded;
    bool logged;
  } cases[] = {
      {"reload:0", {0}, false}, {"reload:17", {17}, false}, {" reload: 7 \r", {7}, false},
      {"reload:18", {}, true},  {"reload:-1", {}, true},    {"reload:x", {}, true},
      {"reload:", {}, true},    {"reload:4294967296", {}, true},
  };
  for (const Case& c : cases) {
    g_reloaded.clear();
    // All rows share one log. Without this offset the line logged for "reload:18" would also
    // satisfy the refused rows after it.
    const size_t before = dir.Read("kelvolog.html").size();
    HandleFormMessage(c.message);
    EXPECT_EQ(g_reloaded, c.reloaded) << c.message;
    const std::string added = dir.Read("kelvolog.html").substr(before);
    EXPECT_EQ(added.find("MainWndProc - Invalid Resource Kind, Ignored") != std::string::npos, c.logged)
        << c.message << ": " << added;
  }
  EXPECT_TRUE(interpreter.statements.empty()) << "a reload request is never command text";
}

// A client of the command socket in the game's "temp" folder.
int Connect(const std::string& path) { return kelvo_test::ConnectUnix(path); }

// The message step of the main loop, until nothing more arrives for a
// while; each pass that finds nothing to run stands for a frame.
void Pump() {
  // The deadline moves on with each dispatched message, so Pump ends after 100 ms without one and
  // not after a fixed total time.
  auto quiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  while (std::chrono::steady_clock::now() < quiet) {
    if (HasCommandMessage()) {
      DispatchCommandMessage();
      quiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    } else {
      // HasCommandMessage is also false when the frame's time is used up, so waiting statements
      // run only once the counter has moved.
      ++g_FrameCounter;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
}

TEST_F(FormMessagesTest, TheSocketInTheTempFolderCarriesBothKindsOfMessage) {
  ASSERT_TRUE(OpenCommandSocket()) << "the temp folder is made when missing";
  const std::string path = dir.Path() + "temp/kelvo.sock";
  struct stat st;
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  int fd = Connect(path);
  ASSERT_GE(fd, 0);
  // One stream holds a line of two statements, a reload request, a line of 9000 characters that is
  // refused without harming the next one, and a last line that only the closing of the connection
  // ends.
  const std::string sent = "First.A,1;First.B,2\nreload:9\n" + std::string(9000, 'x') + "\nAfter.Long\nLast";
  ASSERT_EQ(write(fd, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  close(fd);
  EXPECT_FALSE(DispatchCommandMessage()) << "nothing is handled before it is read";
  Pump();
  EXPECT_EQ(interpreter.statements, (Texts{"First.A,1", "First.B,2", "After.Long", "Last"}));
  EXPECT_EQ(g_reloaded, std::vector<int>{9});
  EXPECT_NE(dir.Read("kelvolog.html").find("Message Too Long"), std::string::npos);

  CloseCommandSocket();
  EXPECT_NE(lstat(path.c_str(), &st), 0) << "the socket file goes with the socket";
}

// Statements that take a while each: a long message runs a few of them per
// frame, and everything runs in the order sent, reload requests between the
// statements where they came.
TEST_F(FormMessagesTest, LongMessagesRunOverSeveralFramesInOrder) {
  // Constructed after the fixture's interpreter, this one receives the statements; the fixture's
  // list stays out of the test.
  struct Slow : console_test::RecordingInterpreter {
    void ExecuteStatement(const char* statement, CScript* script, CObject* owner) override {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      RecordingInterpreter::ExecuteStatement(statement, script, owner);
    }
  } slow;
  g_FormHooks.ReloadKind = [](int kind) { g_reloaded.push_back(kind); };
  ASSERT_TRUE(OpenCommandSocket());
  int fd = Connect(dir.Path() + "temp/kelvo.sock");
  ASSERT_GE(fd, 0);
  std::string sent;
  Texts expected;
  for (int i = 0; i < 60; ++i) {
    sent += "S," + std::to_string(i) + ";";
    expected.push_back("S," + std::to_string(i));
  }
  // The newline ends the message of 60 statements. The reload and "After" are messages of their
  // own that must wait until it has run to its end.
  sent += "\nreload:4\nAfter\n";
  expected.push_back("After");
  ASSERT_EQ(write(fd, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  close(fd);

  int frames = 0;
  size_t reloadedAt = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (slow.statements.size() < expected.size() && std::chrono::steady_clock::now() < end) {
    // One frame's message step: until the frame's time is used up.
    size_t ran = 0;
    while (HasCommandMessage()) {
      ASSERT_TRUE(DispatchCommandMessage());
      ++ran;
      // Taken right after each dispatch, and only for the first reload seen, so it holds the
      // number of statements finished before the reload: 60.
      if (!g_reloaded.empty() && reloadedAt == 0) reloadedAt = slow.statements.size();
    }
    EXPECT_FALSE(DispatchCommandMessage()) << "nothing more runs in a frame whose time is used up";
    // Each statement takes 2 ms or more: five fill the frame's 10 ms, one
    // more may start before it is full, and the reload costs nothing.
    EXPECT_LE(ran, 7u);
    if (ran > 0) ++frames;
    ++g_FrameCounter;
  }
  EXPECT_EQ(slow.statements, expected);
  EXPECT_EQ(g_reloaded, std::vector<int>{4});
  EXPECT_EQ(reloadedAt, 60u) << "the reload ran between the statements it came between";
  // At no more than 7 dispatches a pass, the 61 statements need at least 9 frames, so the bound of
  // 3 leaves ample room.
  EXPECT_GT(frames, 3) << "60 statements of 2 ms or more take many frames' shares";
}

}  // namespace
