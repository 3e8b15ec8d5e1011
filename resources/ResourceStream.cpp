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

bool CResourceStream::Open() {
  if (!m_SourceSet) return false;
  Close();
  // A loose file that was found but could not be read ends the loose search
  // only: the archives and the external file are still asked.
  OpenLooseFile();
  if (!m_pData) OpenArchiveEntry();
  if (!m_pData) OpenExternalFile();
  return m_pData != nullptr;
}

bool CResourceStream::OpenLooseFile() {
  std::string bases[3];
  int count = 0;
  if (!m_Root.empty()) bases[count++] = m_Root + "\\" + m_Path;
  GetGameDirectoryPath(bases[count], true);
  bases[count++] += m_Path;
  GetResourceDirectoryPath(bases[count], true);
  bases[count++] += "kelvo\\" + m_Path;

  std::string suffixes[3];
  Suffixes(suffixes);
  const std::vector<std::string>& extensions = GetExtensions(m_Kind);
  for (int b = 0; b < count; ++b) {
    // Every name tried for a base lies in one folder.
    const size_t cut = EngineFolderLength(bases[b]);
    const CResourceFolder folder(bases[b].substr(0, cut));
    if (folder.IsKnownEmpty()) continue;
    const std::string stem = bases[b].substr(cut);
    for (int id = 0; id < GetResolutionIDCount(); ++id) {
      for (const std::string& ext : extensions) {
        std::string host;
        if (!folder.Find(stem + suffixes[id] + ext, host)) continue;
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

bool CResourceStream::OpenArchiveEntry() {
  CArchiveManager* archives = g_ResourceHooks.archives;
  if (!archives) return false;
  std::string suffixes[3];
  Suffixes(suffixes);
  for (int id = 0; id < GetResolutionIDCount(); ++id) {
    for (const std::string& ext : GetExtensions(m_Kind)) {
      const std::string name = m_Path + suffixes[id] + ext;
      const uint8_t* block = nullptr;
      uint32_t size = 0;
      archives->ReadEntry(&block, nullptr, name.c_str(), &size);
      if (!block) continue;
      // The stream keeps a copy of its own and gives the entry back at once:
      // a reader on the loading thread and one on the main thread never hold
      // the same block.
      m_pData = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size) + 1));
      if (m_pData) {
        std::memcpy(m_pData, block, size);
        m_pData[size] = 0;
        m_Size = size;
      } else {
        GetStdUtils().Report("CResourceStream::Open - Out Of Memory", name.c_str());
      }
      archives->ReleaseEntry(name.c_str());
      if (!m_pData) return false;
      m_ExactResolution = id == 0;
      m_Origin = 1;
      m_EntryName = name;
      m_Extension = ext;
      return true;
    }
  }
  return false;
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
