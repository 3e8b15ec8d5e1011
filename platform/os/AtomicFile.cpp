/*
 * Saves a file by writing a temporary one and renaming it over the target. Open, any number of
 * Writes and Commit run in that order; a write error is remembered in m_Failed until Commit, which
 * then gives up the save. The destructor abandons whatever was not committed.
 */
#include "platform/os/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace platform::os {

namespace {

std::atomic<AtomicFile::Hook> g_Hook{nullptr};

void RunHook(AtomicFile::Stage stage, const std::string& tempPath) {
  if (AtomicFile::Hook hook = g_Hook.load()) hook(stage, tempPath);
}

// Makes the rename itself durable: the folder's entry is synced too.
void SyncFolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // "a/b" gives "a", "/b" gives "/", and a bare "b" gives the current folder.
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void AtomicFile::SetHook(Hook hook) { g_Hook.store(hook); }

AtomicFile::~AtomicFile() { Abandon(); }

bool AtomicFile::Open(const std::string& hostPath) {
  Abandon();
  m_Target = hostPath;
  m_TempPath = hostPath + ".tmp";
  m_Failed = false;
  m_File = std::fopen(m_TempPath.c_str(), "wb");
  return m_File != nullptr;
}

bool AtomicFile::Write(const void* data, size_t size) {
  if (!m_File) return false;
  // Writing zero bytes succeeds, even with null data.
  if (size && (!data || std::fwrite(data, 1, size, m_File) != size)) m_Failed = true;
  if (g_Hook.load()) {
    // What a hook sees on the disk is what was written so far.
    std::fflush(m_File);
    RunHook(Stage::Written, m_TempPath);
  }
  return !m_Failed;
}

AtomicFile::Outcome AtomicFile::Commit() {
  if (!m_File) return Outcome::NotWritten;
  bool ok = !m_Failed && std::ferror(m_File) == 0;
  if (std::fflush(m_File) != 0) ok = false;
  // fflush only hands the bytes to the kernel. They must be on the disk before the rename, or a
  // power cut could leave the new name on incomplete data.
  if (ok && ::fsync(fileno(m_File)) != 0) ok = false;
  if (std::fclose(m_File) != 0) ok = false;
  m_File = nullptr;
  if (!ok) {
    ::unlink(m_TempPath.c_str());
    return Outcome::NotWritten;
  }
  RunHook(Stage::Flushed, m_TempPath);
  if (std::rename(m_TempPath.c_str(), m_Target.c_str()) != 0) {
    ::unlink(m_TempPath.c_str());
    return Outcome::NotReplaced;
  }
  SyncFolderOf(m_Target);
  return Outcome::Saved;
}

void AtomicFile::Abandon() {
  if (!m_File) return;
  std::fclose(m_File);
  m_File = nullptr;
  ::unlink(m_TempPath.c_str());
}

AtomicFile::Outcome AtomicFile::Save(const std::string& hostPath, const void* data, size_t size) {
  AtomicFile file;
  if (!file.Open(hostPath)) return Outcome::NotWritten;
  // The result can be ignored, as Commit reports a failed write as NotWritten.
  file.Write(data, size);
  return file.Commit();
}

}  // namespace platform::os
