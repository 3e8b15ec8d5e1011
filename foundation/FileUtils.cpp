#include "foundation/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/os/Cp932.h"
#include "platform/os/HostPath.h"

namespace StdUtils {
namespace {

// Paths longer than this are not supported (the working buffers' size).
constexpr size_t kPathLimit = 4096;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A file-name pattern with '*' and '?', ASCII letters matched without case.
// "*.*" and "*" match every name, dotted or not.
bool MatchPattern(const char* pattern, const char* name) {
  if (std::strcmp(pattern, "*.*") == 0 || std::strcmp(pattern, "*") == 0) return true;
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || LowerAscii(*pattern) == LowerAscii(*name)) {
      ++pattern;
      ++name;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

// Whether `c` stands in the text as a character of its own, not as the
// trail byte of a double-byte character.
bool HasSeparator(const std::string& text, char c) {
  for (size_t i = 0; i < text.size();) {
    if (text[i] == c) return true;
    i += platform::os::IsCp932LeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
  }
  return false;
}

struct Listing {
  std::string name;  // code page 932
  bool folder = false;
  bool link = false;
  dev_t device = 0;
  ino_t inode = 0;
};

// A folder on the current descent, to stop at links that lead back up.
struct FolderId {
  dev_t device;
  ino_t inode;
  bool operator==(const FolderId& o) const { return device == o.device && inode == o.inode; }
};

// The entries of a folder but "." and "..", sorted by name. False when the
// folder cannot be read.
bool ListFolder(const std::string& enginePath, std::vector<Listing>& out) {
  const std::string host = platform::os::HostPath(enginePath);
  DIR* d = opendir(host.empty() ? "." : host.c_str());
  if (!d) return false;
  const int dir = dirfd(d);
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    Listing item;
    item.name = platform::os::Utf8ToCp932(e->d_name);
    // A host name holding a backslash cannot be written as an engine path.
    if (HasSeparator(item.name, '\\')) continue;
    // The folder's own entry says what most names are: a plain file needs
    // no stat, a folder or a link one (where it leads), an unknown kind at
    // most two.
    unsigned char type = e->d_type;
    struct stat st;
    if (type == DT_UNKNOWN) {
      if (fstatat(dir, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        type = S_ISLNK(st.st_mode) ? DT_LNK : S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
      }
    }
    if (type == DT_LNK) item.link = true;
    if ((type == DT_DIR || type == DT_LNK) && fstatat(dir, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode)) {
      item.folder = true;
      item.device = st.st_dev;
      item.inode = st.st_ino;
    }
    out.push_back(std::move(item));
  }
  closedir(d);
  std::sort(out.begin(), out.end(), [](const Listing& a, const Listing& b) { return a.name < b.name; });
  return true;
}

void StripPrefix(std::vector<std::string*>& items, size_t from, const std::string& prefix) {
  if (prefix.empty()) return;
  for (size_t i = from; i < items.size(); ++i) {
    std::string* s = items[i];
    if (s && s->compare(0, prefix.size(), prefix) == 0) s->erase(0, prefix.size());
  }
}

}  // namespace

void SplitPath(const char* path, PathParts& out) {
  out = PathParts();
  if (!path) return;
  const size_t len = std::strlen(path);
  size_t pos = 0;
  if (len >= 2 && path[1] == ':') {
    out.drive.assign(path, 2);
    pos = 2;
  }
  // Last separator and last dot after it, at character boundaries.
  size_t lastSep = std::string::npos;
  size_t lastDot = std::string::npos;
  for (size_t i = pos; i < len;) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (IsSeparator(path[i])) {
      lastSep = i;
      lastDot = std::string::npos;
    } else if (path[i] == '.') {
      lastDot = i;
    }
    i += (platform::os::IsCp932LeadByte(c) && i + 1 < len) ? 2 : 1;
  }
  size_t nameStart = pos;
  if (lastSep != std::string::npos) {
    out.directory.assign(path + pos, lastSep + 1 - pos);
    nameStart = lastSep + 1;
  }
  if (lastDot != std::string::npos) {
    out.title.assign(path + nameStart, lastDot - nameStart);
    out.extension.assign(path + lastDot, len - lastDot);
  } else {
    out.title.assign(path + nameStart, len - nameStart);
  }
}

bool FileExists(const char* path) {
  if (!path) return false;
  struct stat st;
  return stat(platform::os::HostPath(path).c_str(), &st) == 0;
}

bool GetDirectory(std::string& out, const char* path) {
  PathParts parts;
  SplitPath(path, parts);
  out = parts.drive + parts.directory;
  return out != (path ? path : "");
}

void RemoveExtension(std::string& out, const char* path) {
  PathParts parts;
  SplitPath(path, parts);
  out = parts.drive + parts.directory + parts.title;
}

std::string& GetFileName(std::string& out, const char* path) {
  PathParts parts;
  SplitPath(path, parts);
  out = parts.title + parts.extension;
  return out;
}

void GetFileTitle(std::string& out, const char* path) {
  PathParts parts;
  SplitPath(path, parts);
  out = parts.title;
}

void GetExtension(std::string& out, const char* path) {
  PathParts parts;
  SplitPath(path, parts);
  out = parts.extension;
}

namespace {

void FindFilesIn(const char* pattern, std::vector<std::string*>& files, int recursion, int passThrough,
                 std::vector<std::string*>* folders, std::vector<FolderId>& descent) {
  PathParts parts;
  SplitPath(pattern, parts);
  const std::string top = parts.drive + parts.directory;
  const std::string namePattern = parts.title + parts.extension;
  const size_t firstFile = files.size();
  const size_t firstFolder = folders ? folders->size() : 0;

  std::vector<Listing> entries;
  if (!ListFolder(top, entries)) return;
  for (const Listing& e : entries) {
    if (!MatchPattern(namePattern.c_str(), e.name.c_str())) continue;
    if (e.folder) {
      if (folders) folders->push_back(new std::string(top + e.name));
      const FolderId id{e.device, e.inode};
      // A link back to a folder of this descent would never end.
      if (std::find(descent.begin(), descent.end(), id) != descent.end()) continue;
      const std::string sub = top + e.name + "\\*.*";
      if (sub.size() >= kPathLimit) continue;
      descent.push_back(id);
      FindFilesIn(sub.c_str(), files, 1, passThrough, folders, descent);
      descent.pop_back();
    } else {
      files.push_back(new std::string(top + e.name));
    }
  }
  if (recursion == 0) {
    // Only the leading top folder goes: a relative top folder that appears
    // again deeper down ("res\tex\res\a.png") keeps its inner copy.
    StripPrefix(files, firstFile, top);
    if (folders) StripPrefix(*folders, firstFolder, top);
  }
}

}  // namespace

void FindFiles(const char* pattern, std::vector<std::string*>& files, int recursion, int passThrough,
               std::vector<std::string*>* folders) {
  if (!pattern) return;
  std::vector<FolderId> descent;
  PathParts parts;
  SplitPath(pattern, parts);
  struct stat st;
  if (stat(platform::os::HostPath(parts.drive + parts.directory).c_str(), &st) == 0) {
    descent.push_back(FolderId{st.st_dev, st.st_ino});
  }
  FindFilesIn(pattern, files, recursion, passThrough, folders, descent);
}

void DeleteFilesInDirectory(const char* folder) {
  if (!folder) return;
  std::vector<Listing> entries;
  const std::string base = folder;
  if (!ListFolder(base, entries)) return;
  for (const Listing& e : entries) {
    // A link counts as a file, also one to a folder: it is unlinked, its
    // target never touched.
    if (e.folder && !e.link) continue;
    unlink(platform::os::HostPath(base + e.name).c_str());
  }
  rmdir(platform::os::HostPath(base).c_str());
}

void CreateTempDirectory() { mkdir(platform::os::HostPath("temp\\").c_str(), 0700); }

void ClearTempDirectory() { DeleteFilesInDirectory("temp\\"); }

void DeleteAll(std::vector<std::string*>* items) {
  if (!items) return;
  for (std::string* s : *items) delete s;
  items->clear();
}

}  // namespace StdUtils
