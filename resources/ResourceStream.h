#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ArchiveEntry.h"
#include "resources/ResourceRoot.h"

// Finds the bytes of one resource and reads them whole into memory: a loose
// file under the resource's root, the game directory or the primary folder,
// an entry of an open archive, or for a sound effect or music an external
// file named by the console. Of an image it takes the variant for the current
// render width before the "_1024" one and the plain name.
//
// A stream belongs to the one caller that made it, on whichever thread that
// caller runs; its data block is its own (an archive entry's bytes are
// decoded into a block of the stream's, the registry keeping none), so no
// two threads ever share one.
class CResourceStream {
 public:
  CResourceStream();
  virtual void Close();
  virtual bool Open();
  virtual ~CResourceStream();
  CResourceStream(const CResourceStream&) = delete;
  CResourceStream& operator=(const CResourceStream&) = delete;

  // Refuses (false, nothing changed) a path longer than 3 characters ending
  // in "640", "800" or "1024": a resolution variant is never opened by its
  // own name. Otherwise takes the kind and the path, and the root when it is
  // not null.
  bool SetSource(int kind, const char* path, const char* root);

  // After a successful Open: the bytes and their count. A loose or external
  // file counts one NUL byte added after its bytes; an archive entry's count
  // is its own size (a NUL follows it all the same, uncounted).
  const uint8_t* GetData() const { return m_pData; }
  size_t GetSize() const { return m_Size; }
  // Has the block of a small archive entry made by `maker` from its bytes
  // (ArchiveBlockMaker), so that what the caller keeps of them can share
  // their block; other data comes in a block of its own.
  void SetBlockMaker(ArchiveBlockMaker maker) { m_Maker = maker; }
  // The bytes of the data block in all (GetSize, the NUL, what a maker
  // put after them).
  size_t GetBlockSize() const { return m_BlockSize; }
  // Hands the data block (malloc'd, to be freed with free) to the caller,
  // who keeps it past Close; the stream is left without data. Null when
  // nothing was read.
  uint8_t* TakeData();
  // 0 a loose or external file, 1 an archive entry.
  int GetOrigin() const { return m_Origin; }
  // Whether the file found carries the suffix of the current render width.
  bool IsExactResolution() const { return m_ExactResolution != 0; }
  // The extension of the file found, with its dot.
  const std::string& GetExtension() const { return m_Extension; }
  // The name of the archive entry read (made when asked).
  const std::string& GetEntryName() const;
  int GetKind() const { return m_Kind; }
  const std::string& GetPath() const { return m_Path; }
  const std::string& GetRoot() const { return m_Root.Text(); }

  // The extensions tried for a kind, in order; empty for a kind out of range.
  static const std::vector<std::string>& GetExtensions(int kind);

 private:
  // Both with the resolution suffixes for the current render width.
  bool OpenLooseFile(const std::string (&suffixes)[3]);
  bool OpenArchiveEntry(const std::string (&suffixes)[3]);
  bool OpenExternalFile();
  // Reads a whole file (engine path and the host path found for it) with one
  // NUL added; reports an unreadable one.
  bool ReadFile(const std::string& file, const std::string& hostPath);

  uint8_t m_SourceSet = 0;
  int m_Origin = 0;
  // The entry read: its resolution suffix and extension after the path.
  std::string m_EntrySuffix;
  const std::string* m_pEntryExtension = nullptr;
  mutable std::string m_EntryName;
  uint8_t m_ExactResolution = 0;
  int m_Kind = 0;
  std::string m_Path;
  CResourceRoot m_Root;
  uint8_t* m_pData = nullptr;
  size_t m_Size = 0;
  size_t m_BlockSize = 0;
  ArchiveBlockMaker m_Maker = nullptr;
  std::string m_Extension;
};
