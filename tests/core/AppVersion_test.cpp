/*
 * Checks CAppVersion's stored numbers, the operating system name it gives and logs, and the naming
 * of Windows versions from platform and version numbers.
 */
#include "core/AppVersion.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include "foundation/StdUtils.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(AppVersion, HoldsTheFourNumbersOfItsVersion) {
  CAppVersion v(1, 2, 345, 6);
  EXPECT_EQ(v.GetMajor(), 1);
  EXPECT_EQ(v.GetMinor(), 2);
  EXPECT_EQ(v.GetBuild(), 345);
  EXPECT_EQ(v.GetRevision(), 6);
}

TEST(AppVersion, TheBuildsOwnRecordNamesTheSystemInTheLog) {
  kelvo_test::TempGameFolder dir;
  CStdUtils log;
  // Enabled before the version object is made, since the last check looks for the system's line in
  // the log file.
  log.SetEnabled(true);
  CAppVersion v;
  EXPECT_GE(v.GetMajor(), 0);
  // A single number may be 0, but a record of four zeros fails.
  EXPECT_GT(v.GetMajor() + v.GetMinor() + v.GetBuild() + v.GetRevision(), 0) << "numbers from the build";
  struct utsname u;
  ASSERT_EQ(uname(&u), 0);
  std::string name;
  v.GetOSName(name);
  EXPECT_EQ(name, std::string(u.sysname) + " " + u.release);
  EXPECT_NE(dir.Read("kelvolog.html").find("Report: OS: " + name + "\n<br>\n"), std::string::npos);
}

// An unlisted pair falls back to its numbers even beside a listed one: platform 2 with 5.1 is
// Windows XP, while 5.2 becomes "Windows 5.2".
TEST(AppVersion, WindowsVersionsAreNamedByTheirNumbers) {
  struct Case {
    int platform, major, minor;
    const char* name;
  } cases[] = {
      {0, 3, 11, "Windows 3.11"}, {1, 4, 0, "Windows 95"},    {1, 4, 10, "Windows 98"},
      {1, 4, 90, "Windows ME"},   {2, 5, 0, "Windows 2000"},  {2, 5, 1, "Windows XP"},
      {2, 6, 0, "Windows Vista"}, {2, 6, 1, "Windows Vista"}, {2, 4, 0, "Windows NT"},
      {2, 10, 0, "Windows NT"},
      // Not in the table: by their numbers.
      {1, 4, 3, "Windows 4.3"},   {2, 5, 2, "Windows 5.2"},   {7, 1, 0, "Windows 1.0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowsOSName(c.platform, c.major, c.minor), c.name) << c.platform << " " << c.major << "." << c.minor;
  }
}

}  // namespace
