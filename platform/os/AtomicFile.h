#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

namespace platform::os {

// Every file the engine saves (settings, console history, window position,
// replays, snapshots) is written through this: the bytes go to a temporary
// file beside the target ("<target>.tmp"), which is flushed to the disk and
// then renamed over the target. A process killed at any point leaves either
// the old file or the new one, never a torn one.
class AtomicFile {
 public:
  // When a save hook runs: after each Write, and once the temporary file is
  // on the disk, just before the rename.
  enum class Stage { Written, Flushed };
  // Lets a test stop a save part way. Null (the default) for none.
  using Hook = void (*)(Stage stage, const std::string& tempPath);
  static void SetHook(Hook hook);

  // Why a Commit did not replace the target.
  enum class Outcome { Saved, NotWritten, NotReplaced };

  AtomicFile() = default;
  // Abandons a save that was not committed.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Abandons an open save, then creates the temporary file beside the host
  // path. False when it cannot be created (its folder is not made here).
  bool Open(const std::string& hostPath);
  bool IsOpen() const { return m_File != nullptr; }
  // The temporary file, for writers that stream into it themselves; a write
  // error on it makes Commit fail.
  std::FILE* File() const { return m_File; }
  // False when not open or on a short write.
  bool Write(const void* data, size_t size);
  // Flushes and syncs the temporary file, closes it and renames it over the
  // target. On any failure the temporary file is removed and the target is
  // left as it was. NotWritten when nothing was open.
  Outcome Commit();
  // Closes and removes the temporary file; the target stays as it was.
  void Abandon();

  // One whole file in one go: Open, Write, Commit.
  static Outcome Save(const std::string& hostPath, const void* data, size_t size);

  const std::string& TempPath() const { return m_TempPath; }

 private:
  std::FILE* m_File = nullptr;
  std::string m_Target;
  std::string m_TempPath;
  bool m_Failed = false;
};

}  // namespace platform::os
