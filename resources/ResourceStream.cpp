#include "resources/ResourceStream.h"

#include <cstdlib>
#include <cstring>

#include "core/ScreenMetrics.h"
#include "foundation/ArchiveManager.h"
#include "foundation/FileUtils.h"
#include "foundation/StdUtils.h"
#include "resources/ResolutionSuffix.h"
#include "resources/ResourceController.h"
#include "resources/ResourceFileProbe.h"
#include "resources/ResourceHooks.h"
#include "resources/ResourceKinds.h"

namespace {

const std::vector<std::string> kExtensions[kResourceKindCount] = {
    {".idx", ".dds", ".png", ".bmp", ".tga", ".jpg"},  // 0 texture
    {".x"},                                            // 1 mesh
    {".ogg"},                                          // 2 sound effect
    {".txt"},                                          // 3 land map
    {".vsh"},                                          // 4 vertex shader
    {".txt"},                                          // 5 plain text
    {".fx"},                                           // 6 effect
    {".ogg"},                                          // 7 music
    {".psh"},                                          // 8 pixel shader
    {".lua", ".ksm"},                                  // 9 script
    {".pcl"},                                          // 10
    {".xml"},                                          // 11 unit parameters
    {".txt"},                                          // 12 texture definition
    {".txt"},                                          // 13 motion list
    {".idx", ".txt", ".png"},                          // 14 height field
    {".idx", ".txt"},                                  // 15 texture font
    {".txt"},                                          // 16 scenario
    {".txt"},                                          // 17 string table
};

bool EndsWith(const std::string& text, const char* tail) {
  const size_t n = std::strlen(tail);
  return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// The resolution suffixes for the current render width, in order.
const std::string* Suffixes(std::string (&out)[3]) {
  for (int id = 0; id < GetResolutionIDCount(); ++id) {
    GetResolutionSuffixFromID(out[id], id, g_ScreenMetrics.renderWidth);
  }
  return out;
}

}  // namespace

const std::vector<std::string>& CResourceStream::GetExtensions(int kind) {
  static const std::vector<std::string> none;
  return IsResourceKind(kind) ? kExtensions[kind] : none;
}

CResourceStream::CResourceStream() = default;

CResourceStream::~CResourceStream() { Close(); }

bool CResourceStream::SetSource(int kind, const char* path, const char* root) {
  const std::string p = path ? path : "";
  if (p.size() > 3 && (EndsWith(p, "640") || EndsWith(p, "800") || EndsWith(p, "1024"))) return false;
  m_SourceSet = 1;
  m_Kind = kind;
  m_Path = p;
  if (root) m_Root = root;
  return true;
}

void CResourceStream::Close() {
  std::free(m_pData);
  m_pData = nullptr;
  m_Size = 0;
}

uint8_t* CResourceStream::TakeData() {
  uint8_t* data = m_pData;
  m_pData = nullptr;
  m_Size = 0;
  return data;
}

bool CResourceStream::Open() {
  if (!m_SourceSet) return false;
  Close();
  std::string suffixes[3];
  Suffixes(suffixes);
  // A loose file that was found but could not be read ends the loose search
  // only: the archives and the external file are still asked.
  OpenLooseFile(suffixes);
  if (!m_pData) OpenArchiveEntry(suffixes);
  if (!m_pData) OpenExternalFile();
  return m_pData != nullptr;
}

bool CResourceStream::OpenLooseFile(const std::string (&suffixes)[3]) {
  std::string bases[3];
  int count = 0;
  if (!m_Root.empty()) {
    bases[count].reserve(m_Root.size() + 1 + m_Path.size());
    bases[count] += m_Root;
    bases[count] += '\\';
    bases[count++] += m_Path;
  }
  GetGameDirectoryPath(bases[count], true);
  bases[count++] += m_Path;
  GetResourceDirectoryPath(bases[count], true);
  bases[count] += "kelvo\\";
  bases[count++] += m_Path;

  // Every name tried for a base lies in one folder; the three folders are
  // fetched at once.
  std::string_view folders[3];
  std::string_view stems[3];
  for (int b = 0; b < count; ++b) {
    const size_t cut = EngineFolderLength(bases[b]);
    folders[b] = std::string_view(bases[b]).substr(0, cut);
    stems[b] = std::string_view(bases[b]).substr(cut);
  }
  const CResourceFolders probe(folders, static_cast<size_t>(count));
  const std::vector<std::string>& extensions = GetExtensions(m_Kind);
  std::string name;
  std::string host;
  for (int b = 0; b < count; ++b) {
    if (probe.IsKnownEmpty(static_cast<size_t>(b))) continue;
    for (int id = 0; id < GetResolutionIDCount(); ++id) {
      for (const std::string& ext : extensions) {
        name.assign(stems[b]);
        name += suffixes[id];
        name += ext;
        if (!probe.Find(static_cast<size_t>(b), name, host)) continue;
        const std::string file = bases[b] + suffixes[id] + ext;
        // The search ends with the first file found, also when it cannot be read.
        if (ReadFile(file, host)) {
          m_ExactResolution = id == 0;
          m_Origin = 0;
          m_Extension = ext;
        }
        return true;
      }
    }
  }
  return false;
}

bool CResourceStream::OpenArchiveEntry(const std::string (&suffixes)[3]) {
  CArchiveManager* archives = g_ResourceHooks.archives;
  if (!archives) return false;
  // Every name the archives are asked for, suffix before extension, made in
  // one text and asked in one call.
  constexpr size_t kMostNames = 3 * 6;
  const std::vector<std::string>& extensions = GetExtensions(m_Kind);
  std::string names;
  size_t ends[kMostNames];
  int ids[kMostNames];
  const std::string* exts[kMostNames];
  size_t count = 0;
  for (int id = 0; id < GetResolutionIDCount(); ++id) {
    for (const std::string& ext : extensions) {
      if (count == kMostNames) break;
      names += m_Path;
      names += suffixes[id];
      names += ext;
      ends[count] = names.size();
      ids[count] = id;
      exts[count++] = &ext;
    }
  }
  std::string_view views[kMostNames];
  for (size_t i = 0; i < count; ++i) {
    const size_t begin = i == 0 ? 0 : ends[i - 1];
    views[i] = std::string_view(names).substr(begin, ends[i] - begin);
  }
  // The stream's block is its own, decoded for it alone: a reader on a
  // loading worker and one on the main thread never hold the same block,
  // and the archive keeps no loaded entry.
  uint8_t* block = nullptr;
  uint32_t size = 0;
  const int found = archives->CopyFirstEntry(views, count, &block, &size);
  if (found < 0) return false;
  m_pData = block;
  m_Size = size;
  m_ExactResolution = ids[found] == 0;
  m_Origin = 1;
  m_EntryName.assign(views[found]);
  m_Extension = *exts[found];
  return true;
}

bool CResourceStream::OpenExternalFile() {
  std::string folder;
  StdUtils::GetDirectory(folder, m_Path.c_str());
  if (folder != "se\\" && folder != "bgm\\") return false;
  if (!g_pResourceController) return false;
  const char* file = g_pResourceController->GetExternalPath(m_Path.c_str());
  std::string host;
  if (!file || !FindResourceFile(file, host)) return false;
  if (!ReadFile(file, host)) return false;
  m_ExactResolution = 0;
  m_Origin = 0;
  StdUtils::GetExtension(m_Extension, file);
  return true;
}

bool CResourceStream::ReadFile(const std::string& file, const std::string& hostPath) {
  size_t size = 0;
  m_pData = static_cast<uint8_t*>(ReadResourceFile(hostPath, &size));
  if (!m_pData) {
    GetStdUtils().Report("CResourceStream::Open - Cannot Read File", file.c_str());
    m_Size = 0;
    return false;
  }
  m_Size = size;
  return true;
}
