/*
 * Carries the version numbers set at build time and answers questions about the operating system
 * and the screen. The default constructor also reports the system's name through GetStdUtils, and
 * CApplication creates its CStdUtils before it. ProgramVersion takes the same numbers through the
 * four-argument constructor, which reports nothing.
 */
#include "core/AppVersion.h"

#include <sys/utsname.h>

#include <cstdio>

#include "foundation/StdUtils.h"
#include "platform/window/Window.h"

#ifndef KELVO_VERSION_MAJOR
#error "the version numbers come from cmake/version.cmake"
#endif

CAppVersion* g_pAppVersion = nullptr;

CAppVersion::CAppVersion() {
  std::string os;
  GetOSName(os);
  char buf[256];
  std::snprintf(buf, sizeof buf, "OS: %s\n", os.c_str());
  GetStdUtils().Report(buf);
  m_Major = KELVO_VERSION_MAJOR;
  m_Minor = KELVO_VERSION_MINOR;
  m_Build = KELVO_VERSION_BUILD;
  m_Revision = KELVO_VERSION_REVISION;
}

const CAppVersion& ProgramVersion() {
  // Built once, at the first call; the reference handed out stays valid until the program's static
  // objects are destroyed.
  static const CAppVersion version(KELVO_VERSION_MAJOR, KELVO_VERSION_MINOR, KELVO_VERSION_BUILD,
                                   KELVO_VERSION_REVISION);
  return version;
}

CAppVersion::CAppVersion(int32_t major, int32_t minor, int32_t build, int32_t revision)
    : m_Major(major), m_Minor(minor), m_Build(build), m_Revision(revision) {}

void CAppVersion::GetOSName(std::string& out) const {
  struct utsname u;
  if (uname(&u) != 0) {
    out = "Unknown";
    return;
  }
  char buf[256];
  std::snprintf(buf, sizeof buf, "%s %s", u.sysname, u.release);
  out = buf;
}

std::string WindowsOSName(int platformId, int major, int minor) {
  char buf[256];
  switch (platformId) {
    case 0:
      std::snprintf(buf, sizeof buf, "Windows %d.%d", major, minor);
      return buf;
    case 1:
      // A minor number outside these three leaves the switch and is formatted below.
      if (minor == 0) return "Windows 95";
      if (minor == 10) return "Windows 98";
      if (minor == 90) return "Windows ME";
      break;
    case 2:
      if (major == 5 && minor == 0) return "Windows 2000";
      if (major == 5 && minor == 1) return "Windows XP";
      // Tested before the general case, which would otherwise take 6.x as well: 6.1 ends here, 4.0
      // goes on to "Windows NT".
      if (major == 6) return "Windows Vista";
      if (major != 5) return "Windows NT";
      break;
    default:
      break;
  }
  // Versions the table does not name (9x with another minor number, NT 5.2
  // and later 5.x, other platforms) are given by their numbers.
  std::snprintf(buf, sizeof buf, "Windows %d.%d", major, minor);
  return buf;
}

int GetScreenWidth() {
  // Both sizes start at 0, the result if the call leaves them unset.
  int w = 0, h = 0;
  platform::window::GetScreenSize(w, h);
  return w;
}

int GetScreenHeight() {
  int w = 0, h = 0;
  platform::window::GetScreenSize(w, h);
  return h;
}
