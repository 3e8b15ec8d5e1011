#pragma once
#include <cstdint>
#include <string>

// The program's version record: major, minor, build and revision of its
// file version, fixed when it is built. The build and revision numbers stamp
// everything that records the program's version.
class CAppVersion {
 public:
  // The build's own numbers; reports the operating system's name.
  CAppVersion();
  CAppVersion(int32_t major, int32_t minor, int32_t build, int32_t revision);

  int32_t GetMajor() const { return m_Major; }
  int32_t GetMinor() const { return m_Minor; }
  int32_t GetBuild() const { return m_Build; }
  int32_t GetRevision() const { return m_Revision; }
  // The operating system's name and release ("Linux 6.1.0-18-amd64").
  void GetOSName(std::string& out) const;

 private:
  int32_t m_Major = 0;
  int32_t m_Minor = 0;
  int32_t m_Build = 0;
  int32_t m_Revision = 0;
};

// The name of a Windows version by its platform id and version numbers, as
// the engine's logs on that system name it. Kept for records that carry
// those numbers.
std::string WindowsOSName(int platformId, int major, int minor);

// The primary display's size in pixels.
int GetScreenWidth();
int GetScreenHeight();

// The build's own numbers, without the report of the default constructor:
// for records stamped where no application object exists (tests, tools).
const CAppVersion& ProgramVersion();

// The record the application object holds.
extern CAppVersion* g_pAppVersion;
