/*
 * Follows a console line from OutputConsoleLine to the sink. In immediate mode the line arrives at
 * once; otherwise it waits in a queue until FlushConsoleOutput hands over the batch and asks for
 * one refresh. Mode, echo and sink are global, so each test holds a capture object that sets them
 * and puts them back at its end.
 */
#include "core/Console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "tests/core/ConsoleTestSupport.h"

namespace {

using console_test::ConsoleCapture;
using Texts = std::vector<std::string>;

TEST(ConsoleOutput, ImmediateLinesShowAtOnceQueuedLinesAtTheNextFlush) {
  ConsoleCapture console;
  OutputConsoleLine("start-up");
  EXPECT_EQ(console.lines, Texts{"start-up"});
  EXPECT_EQ(console.refreshes, 1);
  EXPECT_TRUE(PendingConsoleLines().empty());

  SetConsoleImmediateOutput(false);
  EXPECT_FALSE(IsConsoleImmediateOutput());
  OutputConsoleLine("one");
  OutputConsoleLine("two");
  EXPECT_EQ(console.lines.size(), 1u);
  EXPECT_EQ(PendingConsoleLines(), (Texts{"one", "two"}));
  FlushConsoleOutput();
  EXPECT_EQ(console.lines, (Texts{"start-up", "one", "two"}));
  EXPECT_EQ(console.refreshes, 2) << "one refresh per batch";
  EXPECT_TRUE(PendingConsoleLines().empty());
  FlushConsoleOutput();
  EXPECT_EQ(console.refreshes, 2) << "nothing to show, nothing to refresh";
}

TEST(ConsoleOutput, LinesBeforeTheConsoleExistsAreDropped) {
  ConsoleCapture console;
  SetConsoleSink(nullptr);
  SetConsoleImmediateOutput(false);
  OutputConsoleLine("early");
  // With no sink attached the flush still empties the queue, so "early" is not delivered to the
  // sink attached afterwards.
  FlushConsoleOutput();
  EXPECT_TRUE(PendingConsoleLines().empty());
  SetConsoleSink(&console);
  OutputConsoleLine("late");
  FlushConsoleOutput();
  EXPECT_EQ(console.lines, Texts{"late"});
}

TEST(ConsoleOutput, EveryLineAlsoGoesToStandardOutputAsUtf8) {
  ConsoleCapture console;
  // The capture object switched the echo off, so it has to come back on for standard output to
  // receive the line.
  SetConsoleEcho(true);
  ::testing::internal::CaptureStdout();
  OutputConsoleLine("Invalid Command: [ \x83\x65\x83\x58\x83\x67 ]");
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Invalid Command: [ テスト ]\n");
}

TEST(ConsoleOutput, LinesFromSeveralThreadsAllArriveWhole) {
  ConsoleCapture console;
  SetConsoleImmediateOutput(false);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 500; ++i) OutputConsoleLine(("thread " + std::to_string(t) + " line " + std::to_string(i)).c_str());
    });
  }
  // These flushes run while the threads may still be writing. The one after the joins collects
  // whatever is left, which makes 4 x 500 = 2000 lines.
  for (int f = 0; f < 50; ++f) FlushConsoleOutput();
  for (std::thread& th : threads) th.join();
  FlushConsoleOutput();
  ASSERT_EQ(console.lines.size(), 2000u);
  // Each thread's lines keep their order.
  int next[4] = {0, 0, 0, 0};
  for (const std::string& l : console.lines) {
    int t = 0, i = 0;
    ASSERT_EQ(std::sscanf(l.c_str(), "thread %d line %d", &t, &i), 2) << l;
    // next[t] is the line number expected next from thread t, so lines of different threads may
    // mix freely.
    EXPECT_EQ(i, next[t]++);
  }
}

}  // namespace
