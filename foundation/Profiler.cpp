/*
 * Reads a whole settings file into a hash map when the object is constructed and answers look-ups
 * from memory from then on. SetValue touches only the map and raises a changed flag; the disk sees
 * the change at the next Save, which the destructor also calls. Save rewrites the file from the
 * map alone, so lines that Load skipped are not carried over.
 */
#include "foundation/Profiler.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "foundation/StdUtils.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/HostPath.h"
#include "platform/os/ProgramFolder.h"

namespace {

// path[1] is looked at only when path[0] is not the terminator, so an empty path counts as
// relative.
bool IsAbsolute(const char* path) {
  return (path[0] != '\0' && path[1] == ':') || path[0] == '\\' || path[0] == '/';
}

}  // namespace

CProfiler::CProfiler(const char* path) {
  const char* p = path ? path : "";
  // A null path is treated as empty, which leaves m_Path as the program folder itself; LoadFile
  // takes only regular files, so such a store starts empty.
  m_Path = IsAbsolute(p) ? std::string(p) : platform::os::ProgramFolder() + p;
  Load();
  m_Changed = 0;
}

CProfiler::~CProfiler() { Save(); }

void CProfiler::Load() {
  size_t size = 0;
  char* data = static_cast<char*>(CStdUtils::LoadFile(m_Path.c_str(), &size, false));
  if (!data) {
    // LoadFile gives null both for a missing file and for one it cannot read, so existence is
    // asked separately.
    m_LoadState = access(platform::os::HostPath(m_Path).c_str(), F_OK) == 0 ? LoadState::Unreadable
                                                                            : LoadState::Missing;
    return;
  }
  m_LoadState = LoadState::Read;
  const char* end = data + size;
  for (const char* line = data; line < end;) {
    const char* lf = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
    const char* lineEnd = lf ? lf : end;
    const char* next = lf ? lf + 1 : end;
    // A CR before the LF belongs to the line break.
    if (lf && lineEnd > line && lineEnd[-1] == '\r') --lineEnd;
    const char* comma = static_cast<const char*>(std::memchr(line, m_Delimiter[0], static_cast<size_t>(lineEnd - line)));
    if (comma) {
      // For "a,b,c" the first comma is at offset 1, giving key "a" and value "b,c".
      m_Map[std::string(line, comma)] = std::string(comma + 1, lineEnd);
    } else if (lineEnd > line) {
      // Empty lines are passed over without being counted.
      ++m_Skipped;
    }
    line = next;
  }
  std::free(data);
}

CProfiler& CProfiler::SetValue(const char* key, const char* value) {
  m_Map[key ? key : ""] = value ? value : "";
  m_Changed = 1;
  return *this;
}

const std::string* CProfiler::Find(const std::string& key) const {
  auto it = m_Map.find(key);
  return it == m_Map.end() ? nullptr : &it->second;
}

bool CProfiler::Save() {
  if (!m_Changed) return true;
  // Cleared before the write is tried, so a Save that fails is not repeated by the destructor
  // unless SetValue is called in between.
  m_Changed = 0;
  const std::string host = platform::os::HostPath(m_Path);
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(host).parent_path();
  // The error code keeps a folder that cannot be made from throwing.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);

  // Sorted, so that a rewritten file does not reorder lines from run to run.
  std::vector<const std::pair<const std::string, std::string>*> entries;
  entries.reserve(m_Map.size());
  // Pointers to the map's own entries are sorted, not copies; they hold because the map is not
  // changed during the save.
  for (const auto& kv : m_Map) entries.push_back(&kv);
  std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });

  platform::os::AtomicFile file;
  if (file.Open(host)) {
    for (const auto* kv : entries) {
      std::string line = kv->first;
      line += m_Delimiter;
      line += kv->second;
      line += "\r\n";
      if (!file.Write(line.data(), line.size())) break;
    }
  }
  // Commit is asked even after a failed Open or Write: its outcome alone decides the result and
  // which report is made.
  switch (file.Commit()) {
    case platform::os::AtomicFile::Outcome::Saved:
      return true;
    case platform::os::AtomicFile::Outcome::NotReplaced:
      GetStdUtils().Report("CProfiler::Save - Cannot Replace", m_Path.c_str());
      return false;
    case platform::os::AtomicFile::Outcome::NotWritten:
      break;
  }
  GetStdUtils().Report("CProfiler::Save - Cannot Write", m_Path.c_str());
  return false;
}
