#include "core/SceneAssembleror.h"

#include <cstdio>
#include <fstream>
#include <sys/stat.h>

#include "core/Application.h"
#include "core/Console.h"
#include "foundation/StdUtils.h"
#include "platform/os/HostPath.h"

CSceneAssembleror* g_pSceneAssembleror = nullptr;

namespace {
bool FileExists(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string TrimLine(const std::string& s) {
  const char* ws = "\t\n\r ";
  size_t b = s.find_first_not_of(ws);
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}
}  // namespace

CSceneAssembleror::CSceneAssembleror() = default;
CSceneAssembleror::~CSceneAssembleror() {
  if (g_pSceneAssembleror == this) g_pSceneAssembleror = nullptr;
}

void CSceneAssembleror::ExecuteStatement(const char* statement, CScript*, CObject*) {
  if (!statement || !*statement) return;
  char buf[1100];
  std::snprintf(buf, sizeof buf, "Invalid Command: [ %s ]", statement);
  GetStdUtils().Report(buf);
  OutputConsoleLine(buf);
}

void CSceneAssembleror::ExecuteBatchFile(const char* name) {
  if (!name || !*name) return;
  const std::string folder = GetStdUtils().ProgramFolder();
  std::string host = platform::os::HostPath(folder + name);
  if (!FileExists(host)) host = platform::os::HostPath(folder + "setting\\" + name);
  if (!FileExists(host)) {
    GetStdUtils().Report("CSceneAssembleror::ExecuteBatchFile - File Not Found", name);
    return;
  }
  std::ifstream in(host, std::ios::binary);
  if (!in) {
    GetStdUtils().Report("CSceneAssembleror::ExecuteBatchFile - Cannot Open", name);
    return;
  }
  std::string line;
  // A line of any length is one statement.
  while (std::getline(in, line)) {
    std::string t = TrimLine(line);
    if (!t.empty() && t.back() == ';') t.pop_back();
    if (t.empty()) continue;
    if (g_pApplication && g_pApplication->m_ConsoleCommand) {
      g_pApplication->m_ConsoleCommand(t.c_str());
    } else {
      ExecuteConsoleLine(t.c_str());
    }
  }
}
