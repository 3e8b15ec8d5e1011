// Saves killed part way: every kind of file the engine writes keeps its
// previous content when the process dies during the save.
#include "platform/os/AtomicFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ConsoleHistory.h"
#include "foundation/NGZLib.h"
#include "foundation/Profiler.h"
#include "foundation/StdUtils.h"
#include "platform/d3dx/BmpWriter.h"
#include "platform/os/HostPath.h"
#include "platform/os/ProgramFolder.h"
#include "tests/support/TempFolder.h"
#include "ui/InputRecorder.h"
#include "ui/InputState.h"

namespace {

using platform::os::AtomicFile;
using kelvo_test::TempGameFolder;

// Set in the forked child only.
AtomicFile::Stage g_StopStage = AtomicFile::Stage::Written;
int g_StopAfter = 0;
int g_ReadyPipe = -1;

// Tells the parent the save is under way, then waits to be killed.
[[noreturn]] void StopHere() {
  const char c = 'x';
  if (::write(g_ReadyPipe, &c, 1) != 1) _exit(3);
  for (;;) ::pause();
}

void StopHook(AtomicFile::Stage stage, const std::string&) {
  if (stage == g_StopStage && --g_StopAfter == 0) StopHere();
}

struct Killed {
  bool stopped = false;      // the child reached the stop before it was killed
  bool byKill = false;       // it died of SIGKILL
  std::string tempContent;  // the temporary file at that moment
};

// Forks a child that runs `save` and stops in it at the `nth` time the save
// hook sees `stage` (or where `save` calls StopHere), kills it with SIGKILL
// there, and reports what the temporary file beside `target` held.
Killed KillMidSave(const std::string& target, AtomicFile::Stage stage, int nth, const std::function<void()>& save) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    g_ReadyPipe = fds[1];
    g_StopStage = stage;
    g_StopAfter = nth;
    AtomicFile::SetHook(StopHook);
    save();
    _exit(0);  // the save finished without reaching the stop
  }
  ::close(fds[1]);
  Killed out;
  char c = 0;
  out.stopped = ::read(fds[0], &c, 1) == 1;
  ::close(fds[0]);
  if (out.stopped) {
    FILE* f = std::fopen((target + ".tmp").c_str(), "rb");
    if (f) {
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.tempContent.append(buf, n);
      std::fclose(f);
    }
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  out.byKill = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  return out;
}

std::vector<uint8_t> Picture(uint32_t w, uint32_t h, uint8_t seed) {
  std::vector<uint8_t> bgra(w * h * 4);
  for (size_t i = 0; i < bgra.size(); ++i) bgra[i] = static_cast<uint8_t>(i * 7 + seed);
  return bgra;
}

struct SaveCase {
  const char* what;
  const char* file;  // below the game folder
  std::function<void()> save;
  bool sameEachRun = true;  // a replay header holds fresh random bytes
};

std::vector<SaveCase> SaveCases() {
  return {
      {"settings", "setting/kelvo.ini",
       [] {
         CProfiler p("setting\\kelvo.ini");
         for (int i = 0; i < 50; ++i) p.SetValue(("key" + std::to_string(i)).c_str(), "new value");
         p.Save();
       }},
      {"console history", "setting/profile/CConsoleHistory.txt",
       [] {
         CConsoleHistory history;
         history.Add("help", true);
       }},
      {"window position", "setting/profile/CMainForm.txt",
       [] {
         CProfiler p("setting\\profile\\CMainForm.txt");
         p.SetValue("left", "640").SetValue("top", "480");
         p.Save();
       }},
      {"snapshot", "snapshot/shot.bmp",
       [] {
         const std::vector<uint8_t> bgra = Picture(64, 48, 9);
         d3dx::SaveBmp24(platform::os::HostPath(platform::os::ProgramFolder() + "snapshot\\shot.bmp"), bgra.data(), 64, 48);
       }},
      {"whole file", "data.bin",
       [] {
         const std::string bytes(10000, 'n');
         CStdUtils::SaveFile("data.bin", bytes.data(), bytes.size());
       }},
      {"replay", "replay/last.rep",
       [] {
         CInputRecorder recorder;
         recorder.Begin("replay\\last.rep", "stage1", "player", 1, 2);
         CInputState state;
         for (int i = 0; i < 600; ++i) {
           state.m_X = i;
           recorder.WriteFrame(state);
         }
         recorder.End();
       },
       false},
  };
}

const std::string kOld = "previous,content\r\nkept,whole\r\n";

TEST(AtomicFile, EverySaveKilledBeforeTheRenameLeavesThePreviousFile) {
  for (const SaveCase& c : SaveCases()) {
    SCOPED_TRACE(c.what);
    TempGameFolder dir;
    dir.Write(c.file, kOld);
    const Killed k = KillMidSave(dir.Path() + c.file, AtomicFile::Stage::Flushed, 1, c.save);
    ASSERT_TRUE(k.stopped);
    EXPECT_TRUE(k.byKill);
    // The new file was complete beside the old one, which is untouched.
    EXPECT_FALSE(k.tempContent.empty());
    EXPECT_NE(k.tempContent, kOld);
    EXPECT_EQ(dir.Read(c.file), kOld);

    // Run to the end, the same save replaces the file and leaves no
    // temporary file behind.
    c.save();
    if (c.sameEachRun) { EXPECT_EQ(dir.Read(c.file), k.tempContent); }
    EXPECT_NE(dir.Read(c.file), kOld);
    EXPECT_FALSE(dir.Exists(std::string(c.file) + ".tmp"));
  }
}

TEST(AtomicFile, SavesKilledMidWriteLeaveThePreviousFile) {
  // Settings are written line by line (sorted, the old keys kept): killed
  // after the first of fifty-two.
  {
    TempGameFolder dir;
    dir.Write("setting/kelvo.ini", kOld);
    const Killed k = KillMidSave(dir.Path() + "setting/kelvo.ini", AtomicFile::Stage::Written, 1, SaveCases()[0].save);
    ASSERT_TRUE(k.stopped);
    EXPECT_TRUE(k.byKill);
    EXPECT_EQ(k.tempContent, "kept,whole\r\n");
    EXPECT_EQ(dir.Read("setting/kelvo.ini"), kOld);
  }
  // A replay killed while frames are still being recorded.
  {
    TempGameFolder dir;
    dir.Write("replay/last.rep", kOld);
    const Killed k = KillMidSave(dir.Path() + "replay/last.rep", AtomicFile::Stage::Written, 0, [] {
      CInputRecorder recorder;
      recorder.Begin("replay\\last.rep", "stage1", "player", 1, 2);
      CInputState state;
      for (int i = 0; i < 5000; ++i) recorder.WriteFrame(state);
      StopHere();
    });
    ASSERT_TRUE(k.stopped);
    EXPECT_TRUE(k.byKill);
    EXPECT_EQ(dir.Read("replay/last.rep"), kOld);
  }
}

TEST(AtomicFile, UncommittedSavesLeaveTheTargetAndNoTemporaryFile) {
  TempGameFolder dir;
  dir.Write("a.txt", kOld);
  {
    AtomicFile f;
    ASSERT_TRUE(f.Open(dir.Path() + "a.txt"));
    EXPECT_TRUE(f.Write("half", 4));
    EXPECT_TRUE(dir.Exists("a.txt.tmp"));
  }  // dropped without Commit
  EXPECT_EQ(dir.Read("a.txt"), kOld);
  EXPECT_FALSE(dir.Exists("a.txt.tmp"));

  // A replay stream closed without being finished is not a replay.
  dir.Write("r.rep", kOld);
  CNGZLibCompressor c;
  ASSERT_EQ(c.OpenFile("r.rep", 9), 0);
  EXPECT_EQ(c.Write("frames", 6), 6);
  EXPECT_EQ(c.Close(), -1);
  EXPECT_EQ(dir.Read("r.rep"), kOld);
  EXPECT_FALSE(dir.Exists("r.rep.tmp"));

  // Nothing open: nothing to commit.
  AtomicFile idle;
  EXPECT_EQ(idle.Commit(), AtomicFile::Outcome::NotWritten);
  EXPECT_FALSE(idle.Write("x", 1));
  EXPECT_EQ(AtomicFile::Save(dir.Path() + "missing/b.txt", "x", 1), AtomicFile::Outcome::NotWritten);
}

}  // namespace
