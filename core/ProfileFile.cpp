/*
 * Loads a settings file into a map when the object is made, answers lookups from that map and
 * writes the whole map back. SetValue marks the object as changed, and Save touches the disk only
 * then. Since the map is sorted, a rewrite puts the keys in order, and skipped lines are gone from
 * the file.
 */
#include "core/ProfileFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/StdUtils.h"
#include "platform/os/HostPath.h"

namespace {
constexpr size_t kKeyLimit = 255;
constexpr size_t kValueLimit = 767;
constexpr int kLinePiece = 1024;  // a longer line is read as several lines

std::string HostOf(const std::string& path) {
  // A path with a drive letter, such as C:\x.txt, is used as it stands; others start from the
  // program folder.
  if (path.size() >= 2 && path[1] == ':') return platform::os::HostPath(path);
  return platform::os::HostPath(GetStdUtils().ProgramFolder() + path);
}
}  // namespace

ProfileFile::ProfileFile(const std::string& path) : m_Path(path) {
  const std::string host = HostOf(path);
  struct stat st;
  if (stat(host.c_str(), &st) != 0) {
    m_Source = errno == ENOENT || errno == ENOTDIR ? Source::Missing : Source::Unreadable;
    return;
  }
  FILE* f = S_ISREG(st.st_mode) ? std::fopen(host.c_str(), "rb") : nullptr;
  if (!f) {
    m_Source = Source::Unreadable;
    return;
  }
  char buf[kLinePiece];
  while (std::fgets(buf, sizeof buf, f)) {
    std::string line(buf);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    size_t comma = line.find(',');
    if (comma == std::string::npos) {
      if (!line.empty()) ++m_Skipped;
      continue;
    }
    std::string key = line.substr(0, comma).substr(0, kKeyLimit);
    std::string value = line.substr(comma + 1).substr(0, kValueLimit);
    // A key that occurs twice keeps its last value. The line a,b,c gives the key a and the value
    // b,c.
    m_Map[key] = value;
  }
  m_Source = std::ferror(f) ? Source::Unreadable : Source::Read;
  std::fclose(f);
}

ProfileFile::~ProfileFile() { Save(); }

const std::string* ProfileFile::Find(const std::string& key) const {
  auto it = m_Map.find(key);
  return it == m_Map.end() ? nullptr : &it->second;
}

void ProfileFile::SetValue(const std::string& key, const std::string& value) {
  std::string v = value;
  // A line break would start a new line of the file: the value ends there.
  size_t brk = v.find_first_of("\r\n");
  if (brk != std::string::npos) v.resize(brk);
  m_Map[key.substr(0, kKeyLimit)] = v.substr(0, kValueLimit);
  m_Changed = true;
}

bool ProfileFile::Save() {
  if (!m_Changed) return true;
  m_Changed = false;
  const std::string host = HostOf(m_Path);
  std::remove(host.c_str());
  size_t slash = host.find_last_of('/');
  // Makes only the last folder of the path; the result is not checked, because the open below
  // fails if the folder is absent.
  if (slash != std::string::npos && slash > 0) mkdir(host.substr(0, slash).c_str(), 0755);
  FILE* f = std::fopen(host.c_str(), "ab");
  if (!f) return false;
  bool ok = true;
  for (const auto& [key, value] : m_Map) {
    std::string line = key + "," + value + "\r\n";
    // The write stands before ok, so the remaining lines are still written after one has failed.
    ok = std::fwrite(line.data(), 1, line.size(), f) == line.size() && ok;
  }
  ok = std::fclose(f) == 0 && ok;
  return ok;
}
