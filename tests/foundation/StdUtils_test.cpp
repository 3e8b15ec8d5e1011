/*
 * Checks CStdUtils: its log file, nested time periods, held back log lines, file helpers and small
 * value functions. Constructing the object starts "kelvolog.html" anew in the current game folder,
 * so each test creates its TempGameFolder first and reads the log back from there, mostly without
 * the lines about the machine. Logging starts switched off, and many tests turn it on. Failed
 * asserts end the process, so they run inside EXPECT_EXIT in a child process, whose log the parent
 * can read afterwards from the same folder.
 */
#include "foundation/StdUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/os/Clock.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::TempGameFolder;

// The lines a fresh log object writes about the machine, which every log
// file starts with.
std::string StartupLines(const std::string& log) {
  std::string rest = log;
  std::string out;
  // Takes lines off the front as long as they are about the GPU or the unknown CPU. Searching with
  // rfind from position 0 matches only at the very start, so the same words later in the log do
  // not count.
  while (rest.rfind("Report: GPU: ", 0) == 0 || rest.rfind("Report: CPU: Unknown<br>\n", 0) == 0) {
    // The 5 is the length of the line end "<br>\n", which goes along with its line.
    size_t end = rest.find("<br>\n") + 5;
    out += rest.substr(0, end);
    rest = rest.substr(end);
  }
  return out;
}

// Gives what the test itself caused to be written, so that the expected text does not depend on
// the machine.
std::string AfterStartup(const TempGameFolder& dir) {
  std::string log = dir.Read("kelvolog.html");
  return log.substr(StartupLines(log).size());
}

TEST(StdUtilsLog, NewRunEmptiesTheLogAndReportsTheMachine) {
  TempGameFolder dir;
  dir.Write("kelvolog.html", "Report: old run<br>\n");
  CStdUtils log;
  std::string text = dir.Read("kelvolog.html");
  EXPECT_EQ(text.find("old run"), std::string::npos);
  EXPECT_NE(text.find("Report: CPU: Unknown<br>\n"), std::string::npos);
  // The startup lines make up the whole file, so a new object writes nothing else.
  EXPECT_EQ(StartupLines(text), text);
  EXPECT_FALSE(log.IsEnabled());
  EXPECT_EQ(log.m_SerialCounter, 0);
}

TEST(StdUtilsLog, LinesHaveTheExactForm) {
  TempGameFolder dir;
  CStdUtils log;
  log.SetEnabled(true);
  log.Log("Custom", "message", nullptr, nullptr);
  log.Log("Custom", "m", "d1", nullptr);
  // A missing first detail leaves no empty column: "d2" follows the message after a single tab.
  log.Log("Custom", "m", nullptr, "d2");
  log.Log("Custom", "m", "d1", "d2");
  log.Report("r", nullptr);
  log.Report("r", "detail");
  // Without a message nothing is written, even if a detail is given. That is why neither this call
  // nor the next one appears in the expected text.
  log.Log("Custom", "", "d1", nullptr);
  log.Log("Custom", nullptr, "d1", nullptr);
  EXPECT_EQ(AfterStartup(dir),
            "Custom: message<br>\n"
            "Custom: m\td1<br>\n"
            "Custom: m\td2<br>\n"
            "Custom: m\td1\td2<br>\n"
            "Report: r<br>\n"
            "Report: r\tdetail<br>\n");
}

TEST(StdUtilsLog, FlagOffWritesOnlyCautionAndAssert) {
  TempGameFolder dir;
  CStdUtils log;
  log.Report("hidden");
  log.Log("Custom", "hidden");
  log.BeginPeriod("p");
  // With the flag off a period is not timed, and its end returns 0.
  EXPECT_EQ(log.EndPeriod("p"), 0);
  EXPECT_EQ(log.EndPeriod("unmatched"), 0);  // empty stack, flag off: no assert
  // Caution does not depend on the flag, so it is the only line in the file.
  log.Caution("careful", "why");
  EXPECT_EQ(AfterStartup(dir), "Caution: careful\twhy<br>\n");
}

TEST(StdUtilsLog, LongLineIsCutButKeepsItsEnd) {
  TempGameFolder dir;
  CStdUtils log;
  log.SetEnabled(true);
  // A run of double-byte characters: the cut must not split one.
  std::string message(3000, 'a');
  // The two bytes form one code page 932 character, so the message holds 1500 of them.
  for (size_t i = 0; i + 1 < message.size(); i += 2) {
    message[i] = '\x82';
    message[i + 1] = '\xa0';
  }
  // The extra byte shifts all the characters by one, so in one of the two lines the limit falls
  // inside a character.
  std::string withOffset = "x" + message;
  log.Log("Report", message.c_str());
  log.Log("Report", withOffset.c_str());
  std::string text = AfterStartup(dir);
  size_t first = text.find("<br>\n");
  ASSERT_NE(first, std::string::npos);
  std::string line1 = text.substr(0, first + 5);
  std::string line2 = text.substr(first + 5);
  for (const std::string& line : {line1, line2}) {
    EXPECT_LE(line.size(), CStdUtils::kLineLimit);
    // That line has to give up one byte more, which is why a line may be one byte short of the
    // limit. The limit includes the line end.
    EXPECT_GE(line.size(), CStdUtils::kLineLimit - 1);
    EXPECT_EQ(line.substr(line.size() - 5), "<br>\n");
    // Body after "Report: " (and the odd 'x') is whole characters.
    size_t start = line.find(": ") + 2;
    if (line[start] == 'x') ++start;
    // Each character takes two bytes, so an odd length would mean that one was cut in half.
    EXPECT_EQ((line.size() - 5 - start) % 2, 0u);
  }
}

TEST(StdUtilsPeriods, NestLikeBrackets) {
  TempGameFolder dir;
  // Time moves only through Advance, so the durations are exact. B runs from 1010 to 1015, which
  // is 5, and A from 1000 to 1042, which is 10 + 5 + 27 = 42.
  platform::os::ManualClock clock(1000);
  platform::os::SetClock(&clock);
  CStdUtils log;
  log.SetEnabled(true);
  log.BeginPeriod("A");
  clock.Advance(10);
  log.BeginPeriod("B", "detail");
  clock.Advance(5);
  EXPECT_EQ(log.EndPeriod("B", "detail"), 5);
  clock.Advance(27);
  EXPECT_EQ(log.EndPeriod("A"), 42);
  log.BeginPeriod("");  // no line, but still a start time
  clock.Advance(3);
  // The name in the line is the one given to EndPeriod. It is not compared with the name the
  // period began with.
  EXPECT_EQ(log.EndPeriod("quiet"), 3);
  // The clock is a local object, so it has to be taken out of use before the test ends.
  platform::os::SetClock(nullptr);
  EXPECT_EQ(AfterStartup(dir),
            "BeginPeriod: A<br>\n"
            "BeginPeriod: B\tdetail<br>\n"
            "EndPeriod: 5ms\tB\tdetail<br>\n"
            "EndPeriod: 42ms\tA<br>\n"
            "EndPeriod: 3ms\tquiet<br>\n");
}

TEST(StdUtilsPeriods, EachThreadHasItsOwnStack) {
  TempGameFolder dir;
  platform::os::ManualClock clock(1000);
  platform::os::SetClock(&clock);
  CStdUtils log;
  log.SetEnabled(true);
  log.BeginPeriod("main");
  clock.Advance(10);
  // A worker's periods nest among themselves: its unmatched end asserts on
  // its own empty stack instead of closing the main thread's period.
  int32_t worker = -1;
  std::thread t([&] {
    log.BeginPeriod("worker");
    clock.Advance(4);
    worker = log.EndPeriod("worker");
  });
  // The worker has to finish before its result is read and before the clock moves on.
  t.join();
  clock.Advance(6);
  EXPECT_EQ(worker, 4);
  // The main period also covers the worker's time: 10 + 4 + 6 = 20.
  EXPECT_EQ(log.EndPeriod("main"), 20);
  platform::os::SetClock(nullptr);
  // The flag is still on, which this needs: with the flag off an unmatched end only returns 0.
  EXPECT_EXIT(
      {
        std::thread other([&] { log.EndPeriod("unmatched on the worker"); });
        other.join();
      },
      ::testing::ExitedWithCode(3), "");
}

TEST(StdUtilsLog, CapturedLinesWaitUntilWrittenAndAnAssertWritesThemFirst) {
  TempGameFolder dir;
  CStdUtils log;
  log.SetEnabled(true);
  std::string held;
  std::thread t([&] {
    // From here until EndCapture the lines of this thread go into the string and not into the
    // file. The string has to outlive the capture.
    log.BeginCapture(&held);
    log.Report("decoded", "texture\\a");
    // Only the line is held back. The period itself begins on this thread and is never ended,
    // which has no effect on the main thread.
    log.BeginPeriod("texture\\a", "Texture Loading");
    log.EndCapture();
    log.Report("after the capture");
  });
  t.join();
  log.Report("main");
  EXPECT_EQ(AfterStartup(dir), "Report: after the capture<br>\nReport: main<br>\n");
  // Held lines are added at the moment of this call, so they come after lines that were reported
  // later than they were.
  log.WriteCaptured(held);
  EXPECT_EQ(AfterStartup(dir),
            "Report: after the capture<br>\nReport: main<br>\n"
            "Report: decoded\ttexture\\a<br>\nBeginPeriod: texture\\a\tTexture Loading<br>\n");
  EXPECT_EXIT(
      {
        std::string lines;
        log.BeginCapture(&lines);
        log.Report("held back");
        log.Assert("broken");
      },
      ::testing::ExitedWithCode(3), "");
  // The child ended in the middle of a capture. Its held line still reached the file, ahead of the
  // assert, so the log shows what led up to it.
  EXPECT_NE(dir.Read("kelvolog.html").find("Report: held back<br>\nAssert: broken<br>\n"), std::string::npos);
}

TEST(StdUtilsDeathTest, AssertEndsWithExitCodeThree) {
  TempGameFolder dir;
  // The flag is off in this child, and the assert is written all the same.
  EXPECT_EXIT(
      {
        CStdUtils log;
        log.Assert("broken", "detail");
      },
      ::testing::ExitedWithCode(3), "");
  EXPECT_NE(dir.Read("kelvolog.html").find("Assert: broken\tdetail<br>\n"), std::string::npos);
  // The same unmatched end that returns 0 with the flag off is an assert with it on.
  EXPECT_EXIT(
      {
        CStdUtils log;
        log.SetEnabled(true);
        log.EndPeriod("unmatched");
      },
      ::testing::ExitedWithCode(3), "");
  // This child built its own CStdUtils and so emptied the log first. The line can only come from
  // it.
  EXPECT_NE(dir.Read("kelvolog.html").find("Assert: PeriodCounterST.size()==0<br>\n"), std::string::npos);
}

TEST(StdUtilsFiles, LoadAndSave) {
  TempGameFolder dir;
  dir.Write("ten.bin", "0123456789");
  std::string path = dir.Path() + "ten.bin";
  size_t size = 0;
  // The last argument asks for a NUL after the data, and the size counts it: 10 bytes are reported
  // as 11. The buffer belongs to the caller and is released with std::free.
  char* withNul = static_cast<char*>(CStdUtils::LoadFile(path.c_str(), &size, true));
  ASSERT_NE(withNul, nullptr);
  EXPECT_EQ(size, 11u);
  EXPECT_EQ(withNul[10], 0);
  std::free(withNul);
  char* plain = static_cast<char*>(CStdUtils::LoadFile(path.c_str(), &size, false));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(size, 10u);
  // Without the NUL the buffer is no C string, so it is compared by length.
  EXPECT_EQ(std::memcmp(plain, "0123456789", 10), 0);
  std::free(plain);
  EXPECT_EQ(CStdUtils::LoadFile((dir.Path() + "missing").c_str(), &size, true), nullptr);
  // A folder of that name opens, but is no file to read (its end would ask
  // for an allocation of LONG_MAX bytes).
  dir.Write("folder.bin/inner", "x");
  // A value other than 0 shows that the failed load really resets the size.
  size = 99;
  EXPECT_EQ(CStdUtils::LoadFile((dir.Path() + "folder.bin").c_str(), &size, true), nullptr);
  EXPECT_EQ(size, 0u);

  std::string empty = dir.Path() + "empty.bin";
  // Null data means an empty file, whatever size is passed, and still counts as success.
  EXPECT_TRUE(CStdUtils::SaveFile(empty.c_str(), nullptr, 5));
  EXPECT_TRUE(dir.Exists("empty.bin"));
  EXPECT_EQ(dir.Read("empty.bin"), "");
  // Saving replaces the old contents. It does not create missing folders, so the last call fails.
  EXPECT_TRUE(CStdUtils::SaveFile(empty.c_str(), "abc", 3));
  EXPECT_EQ(dir.Read("empty.bin"), "abc");
  EXPECT_FALSE(CStdUtils::SaveFile((dir.Path() + "no/such/folder/x").c_str(), "abc", 3));
}

TEST(StdUtilsFiles, AppendToFileCreatesAndAppends) {
  TempGameFolder dir;
  CStdUtils log;
  EXPECT_TRUE(log.AppendToFile("out.txt", "one"));
  EXPECT_TRUE(log.AppendToFile("out.txt", "two"));
  EXPECT_EQ(dir.Read("out.txt"), "onetwo");
  // A null text empties the file instead of adding nothing.
  EXPECT_TRUE(log.AppendToFile("out.txt", nullptr));
  EXPECT_EQ(dir.Read("out.txt"), "");
}

TEST(StdUtilsValues, SaturatePackAndTimeStamp) {
  // The arguments fill the bytes from the highest to the lowest. 0.5 * 255 = 127.5 is cut to 127,
  // or 0x7F, and -3 is first raised to 0.
  EXPECT_EQ(CStdUtils::PackColor(1, 1, 0.5f, -3), 0xFFFF7F00u);
  // Every ordered comparison with NaN is false, so a plain clamp could let it through. It has to
  // become 0.
  EXPECT_EQ(CStdUtils::Saturate(std::nanf("")), 0.0f);
  EXPECT_EQ(CStdUtils::Saturate(-1), 0.0f);
  EXPECT_EQ(CStdUtils::Saturate(2), 1.0f);
  EXPECT_EQ(CStdUtils::Saturate(0.25f), 0.25f);
  std::string stamp;
  CStdUtils::GetTimeStamp(stamp);
  ASSERT_EQ(stamp.size(), 14u);
  for (char c : stamp) EXPECT_TRUE(c >= '0' && c <= '9');
}

}  // namespace
