#include "platform/os/CommandSocket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "tests/support/TempFolder.h"
#include "tests/support/UnixClient.h"

namespace {

using platform::os::CommandSocket;
using Texts = std::vector<std::string>;

TEST(CommandSocketPeer, OnlyTheSameUserIsAllowed) {
  struct Case {
    uid_t peer, self;
    bool allowed;
  } cases[] = {{1000, 1000, true}, {0, 0, true}, {1001, 1000, false}, {0, 1000, false}, {1000, 0, false}};
  for (const Case& c : cases) EXPECT_EQ(platform::os::IsPeerUserAllowed(c.peer, c.self), c.allowed) << c.peer << "/" << c.self;
}

int Connect(const std::string& path) { return kelvo_test::ConnectUnix(path); }

void Send(int fd, const std::string& bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

struct CommandSocketTest : ::testing::Test {
  kelvo_test::TempFolder dir;
  CommandSocket server;
  std::string path;
  Texts messages, notes;
  void SetUp() override {
    path = dir.Path() + "kelvo.sock";
    std::string error;
    ASSERT_TRUE(server.Open(path, error)) << error;
  }
  // Polls until `count` messages arrived or the time passed.
  void PollFor(size_t count, std::chrono::milliseconds wait = std::chrono::seconds(20)) {
    auto end = std::chrono::steady_clock::now() + wait;
    do {
      server.Poll(messages, notes);
      if (messages.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < end);
  }
};

TEST_F(CommandSocketTest, TheFileIsPrivateAndGoesWithTheSocket) {
  struct stat st;
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  server.Close();
  EXPECT_NE(lstat(path.c_str(), &st), 0);
  EXPECT_LT(Connect(path), 0);
}

TEST_F(CommandSocketTest, LinesArriveWholeAndInOrderHoweverTheyAreCut) {
  int a = Connect(path);
  ASSERT_GE(a, 0);
  Send(a, "Fir");
  server.Poll(messages, notes);
  EXPECT_TRUE(messages.empty()) << "half a line is no message";
  Send(a, "st,1\r\nSecond\n");
  Send(a, std::string("Th\0ird\n", 7));
  Send(a, "\n");
  PollFor(4);
  EXPECT_EQ(messages, (Texts{"First,1", "Second", "Th", ""}));
  EXPECT_TRUE(notes.empty());
  close(a);
}

TEST_F(CommandSocketTest, AnOverLongLineIsDroppedWholeAndTheNextOneStillArrives) {
  int a = Connect(path);
  ASSERT_GE(a, 0);
  const std::string longest(CommandSocket::kMaxMessage, 'a');
  Send(a, longest + "\n");
  Send(a, std::string(CommandSocket::kMaxMessage + 1, 'b'));
  PollFor(1);
  Send(a, std::string(100000, 'b') + "\nNext\n");
  PollFor(2);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], longest) << "exactly the limit is kept";
  EXPECT_EQ(messages[1], "Next");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("Message Too Long"), std::string::npos);
  close(a);
}

TEST_F(CommandSocketTest, AnUnterminatedLastLineEndsWithItsConnection) {
  int a = Connect(path);
  int b = Connect(path);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  Send(a, "From.A");
  Send(b, std::string(CommandSocket::kMaxMessage + 10, 'z'));
  close(a);
  close(b);
  // B's bytes and its end were all sent before it is first read, so the
  // read that drops its line (the note) reaches its end too.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((messages.empty() || notes.empty()) && std::chrono::steady_clock::now() < end) {
    server.Poll(messages, notes);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  server.Poll(messages, notes);
  EXPECT_EQ(messages, Texts{"From.A"}) << "an over-long remainder is not run either";
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("Message Too Long"), std::string::npos);
}

TEST_F(CommandSocketTest, PeersBeyondTheLimitWaitForASlotAndAreReadThen) {
  // Peers that have not been idle long keep their slots.
  server.SetIdleTimes(std::chrono::minutes(5), std::chrono::minutes(5));
  std::vector<int> fds;
  for (size_t i = 0; i < CommandSocket::kMaxPeers + 2; ++i) {
    fds.push_back(Connect(path));
    ASSERT_GE(fds.back(), 0);
    server.Poll(messages, notes);
  }
  Send(fds.back(), "Last\n");
  // A line sent later by a peer with a slot: once it is read, the last
  // peer's line would have been too, had that peer been let in.
  Send(fds[2], "Later\n");
  PollFor(1);
  EXPECT_EQ(messages, Texts{"Later"}) << "the last peer waits while every slot is taken";
  EXPECT_TRUE(notes.empty());
  close(fds[0]);
  close(fds[1]);
  PollFor(2);
  EXPECT_EQ(messages, (Texts{"Later", "Last"}));
  EXPECT_TRUE(notes.empty());
  for (size_t i = 2; i < fds.size(); ++i) close(fds[i]);
}

// Every slot held by peers that send nothing or half a line, and one that
// sends a line now and then: a new peer gets the slot of the one idle
// longest, the silent ones are closed once idle (their half lines never
// run), and the one that talks keeps its slot.
TEST_F(CommandSocketTest, IdlePeersAreClosedAndGiveTheirSlotsToNewOnes) {
  using std::chrono::milliseconds;
  server.SetIdleTimes(milliseconds(1500), milliseconds(300));
  std::vector<int> quiet;
  for (size_t i = 0; i + 1 < CommandSocket::kMaxPeers; ++i) {
    quiet.push_back(Connect(path));
    ASSERT_GE(quiet.back(), 0);
    if (i % 2 == 1) Send(quiet.back(), "Half.Line,");
    server.Poll(messages, notes);
  }
  const int talker = Connect(path);
  ASSERT_GE(talker, 0);
  Send(talker, "Talk\n");
  PollFor(1);
  ASSERT_EQ(messages, Texts{"Talk"});

  const int newcomer = Connect(path);
  ASSERT_GE(newcomer, 0);
  Send(newcomer, "Newcomer\n");
  // Until every quiet peer is closed: the talker keeps talking meanwhile.
  auto closedAll = [&] {
    for (int fd : quiet) {
      char c;
      if (recv(fd, &c, 1, MSG_DONTWAIT) != 0) return false;
    }
    return true;
  };
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int talks = 1;
  while (!closedAll() && std::chrono::steady_clock::now() < end) {
    Send(talker, "Talk\n");
    ++talks;
    server.Poll(messages, notes);
    std::this_thread::sleep_for(milliseconds(50));
  }
  ASSERT_TRUE(closedAll());
  Send(talker, "Last\n");
  PollFor(static_cast<size_t>(talks) + 2);
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "Newcomer"), 1);
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "Talk"), talks);
  EXPECT_EQ(messages.back(), "Last") << "the talker still has its slot";
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "Half.Line,"), 0);
  EXPECT_EQ(std::count(notes.begin(), notes.end(), "Connection Closed (idle, its slot given to a new peer)"), 1);
  // The newcomer, silent after its line, may have gone the same way by now.
  const long timedOut = std::count(notes.begin(), notes.end(), "Connection Closed (no whole line for 1.5 s)");
  EXPECT_GE(timedOut, static_cast<long>(quiet.size()) - 1);
  EXPECT_LE(timedOut, static_cast<long>(quiet.size()));
  for (int fd : quiet) close(fd);
  close(talker);
  close(newcomer);
}

TEST_F(CommandSocketTest, LinesSentWhileTheServerIsBusyAreAllRead) {
  // Many senders of one line each while nobody polls (a level loading):
  // every connect succeeds and every line arrives, in order.
  constexpr int kSenders = 100;
  for (int i = 0; i < kSenders; ++i) {
    int fd = kelvo_test::ConnectUnix(path, false);
    ASSERT_GE(fd, 0) << "sender " << i << " was refused: " << std::strerror(errno);
    Send(fd, "Line," + std::to_string(i) + "\n");
    close(fd);
  }
  PollFor(kSenders);
  ASSERT_EQ(messages.size(), static_cast<size_t>(kSenders));
  for (int i = 0; i < kSenders; ++i) EXPECT_EQ(messages[i], "Line," + std::to_string(i));
  EXPECT_TRUE(notes.empty());
}

TEST_F(CommandSocketTest, AnotherUsersConnectionIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  // Open the way for the other user; only the credential check stands.
  chmod(dir.Path().c_str(), 0755);
  chmod(path.c_str(), 0666);
  // The child keeps its connection open until the server has answered it
  // (or the test gave up): it waits for the end of the pipe.
  int done[2];
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(done[1]);
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    int fd = Connect(path);
    if (fd < 0) _exit(3);
    const char line[] = "Intruder.Command\n";
    if (write(fd, line, sizeof line - 1) < 0) _exit(4);
    char c;
    while (read(done[0], &c, 1) < 0 && errno == EINTR) {
    }
    _exit(0);
  }
  close(done[0]);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (notes.empty() && std::chrono::steady_clock::now() < end) {
    server.Poll(messages, notes);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  close(done[1]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  server.Poll(messages, notes);
  EXPECT_TRUE(messages.empty());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "Connection Refused (uid 65534)");
}

TEST(CommandSocketOpen, ReplacesAStaleSocketButNoOtherFile) {
  kelvo_test::TempFolder dir;
  std::string error;
  {
    CommandSocket first;
    ASSERT_TRUE(first.Open(dir.Path() + "s.sock", error));
    // A crashed run leaves its file behind.
    std::string copy = dir.Path() + "s.sock";
    ASSERT_EQ(link(copy.c_str(), (dir.Path() + "stale.sock").c_str()), 0);
  }
  CommandSocket again;
  EXPECT_TRUE(again.Open(dir.Path() + "stale.sock", error)) << error;
  int fd = Connect(dir.Path() + "stale.sock");
  EXPECT_GE(fd, 0);
  close(fd);

  dir.Write("plain.txt", "keep me");
  CommandSocket refused;
  EXPECT_FALSE(refused.Open(dir.Path() + "plain.txt", error));
  EXPECT_EQ(error, "Path Is Not a Socket");
  EXPECT_EQ(dir.Read("plain.txt"), "keep me");
  EXPECT_FALSE(refused.Open(dir.Path() + std::string(200, 'p'), error));
  EXPECT_EQ(error, "Path Too Long");
}

}  // namespace
