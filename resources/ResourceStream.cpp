#include "resources/ResourceStream.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/ScreenMetrics.h"
#include "foundation/ArchiveManager.h"
#include "foundation/FileUtils.h"
#include "foundation/StdUtils.h"
#include "platform/os/AsciiBytes.h"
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

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The resolution suffixes for the current render width, in order; made
// again only when the width changed.
const std::string (&Suffixes())[3] {
  struct Made {
    int width = 0;
    bool made = false;
    std::string suffixes[3];
  };
  thread_local Made made;
  const int width = g_ScreenMetrics.renderWidth;
  if (!made.made || made.width != width) {
    for (int id = 0; id < GetResolutionIDCount(); ++id) GetResolutionSuffixFromID(made.suffixes[id], id, width);
    made.width = width;
    made.made = true;
  }
  return made.suffixes;
}

}  // namespace

const std::vector<std::string>& CResourceStream::GetExtensions(int kind) {
  static const std::vector<std::string> none;
  return IsResourceKind(kind) ? kExtensions[kind] : none;
}

CResourceStream::CResourceStream() = default;

CResourceStream::~CResourceStream() { Close(); }

bool CResourceStream::SetSource(int kind, const char* path, const char* root) {
  const std::string_view p = path ? path : "";
  if (p.size() > 3 && (EndsWith(p, "640") || EndsWith(p, "800") || EndsWith(p, "1024"))) return false;
  m_SourceSet = 1;
  m_Kind = kind;
  m_Path.assign(p);
  if (root) m_Root = root;
  return true;
}

void CResourceStream::Close() {
  std::free(m_pData);
  m_pData = nullptr;
  m_Size = 0;
  m_BlockSize = 0;
}

uint8_t* CResourceStream::TakeData() {
  uint8_t* data = m_pData;
  m_pData = nullptr;
  m_Size = 0;
  m_BlockSize = 0;
  return data;
}

bool CResourceStream::Open() {
  if (!m_SourceSet) return false;
  Close();
  const std::string (&suffixes)[3] = Suffixes();
  // A loose file that was found but could not be read ends the loose search
  // only: the archives and the external file are still asked.
  OpenLooseFile(suffixes);
  if (!m_pData) OpenArchiveEntry(suffixes);
  if (!m_pData) OpenExternalFile();
  return m_pData != nullptr;
}

namespace {

// The folders a stream looks for loose files in, as one thread last made
// them in a loading pass: the resources of a pass lie in a few folders, one
// after another, so the next stream of the same root and kind folder takes
// them as they are (folder texts, the pass's listings). Outside a pass
// nothing is kept.
struct LooseFolders {
  uint64_t period = 0;  // the pass they were made in; 0 none
  // The game directory and the primary folder, as the hooks gave them
  // in the pass (with their backslash).
  std::string game;
  std::string primary;
  // What the folders were made of last.
  CResourceRoot root;
  std::string pathFolder;
  std::string folders[3];
  int count = 0;
  std::unique_ptr<CResourceFolders> probe;
};

bool EndsInSeparator(const std::string& text) {
  return !text.empty() && (text.back() == '\\' || text.back() == '/') && platform::os::IsAsciiBytes(text.data(), text.size());
}

}  // namespace

bool CResourceStream::OpenLooseFile(const std::string (&suffixes)[3]) {
  // Each base is one of the three folders (the resource's root, the game
  // directory, the primary folder) followed by the path; every name tried
  // for it lies in one folder, its folder part.
  const size_t pathCut = EngineFolderLength(m_Path);
  const std::string_view pathFolder = std::string_view(m_Path).substr(0, pathCut);
  const std::string_view title = std::string_view(m_Path).substr(pathCut);
  thread_local LooseFolders last;
  const uint64_t period = ResourceProbePeriod();
  const bool inPass = (period & 1) != 0;
  if (!inPass || last.period != period) {
    last.period = 0;
    last.probe.reset();
    GetGameDirectoryPath(last.game, true);
    GetResourceDirectoryPath(last.primary, true);
    last.primary += "kelvo\\";
  }
  // The folders of the last stream of the pass serve again for the same
  // root and path folder: they were kept only when they were made the
  // simple way, below, and nothing they were made of has changed.
  const bool same = inPass && last.period == period && last.probe && last.root == m_Root &&
                    last.pathFolder == pathFolder;
  // The folder of prefix + path is prefix + the path's folder when the
  // prefix is plain ASCII ending in a separator and the path has a folder
  // (the usual case); otherwise the whole base is cut as it is.
  const bool simple = same || (pathCut > 0 && EndsInSeparator(last.game) && EndsInSeparator(last.primary) &&
                               (m_Root.empty() || platform::os::IsAsciiBytes(m_Root.data(), m_Root.size())));
  // The rest of each base after its folder: the title in the usual case.
  std::string_view stems[3] = {title, title, title};
  std::string bases[3];
  if (!same) {
    last.probe.reset();
    last.count = 0;
    if (!m_Root.empty()) {
      bases[last.count] += m_Root.Text();
      bases[last.count++] += '\\';
    }
    bases[last.count++] = last.game;
    bases[last.count++] = last.primary;
    std::string_view folders[3];
    for (int b = 0; b < last.count; ++b) {
      const size_t prefix = bases[b].size();
      bases[b] += m_Path;
      const size_t cut = simple ? prefix + pathCut : EngineFolderLength(bases[b]);
      last.folders[b].assign(bases[b], 0, cut);
      folders[b] = last.folders[b];
      if (!simple) stems[b] = std::string_view(bases[b]).substr(cut);
    }
    last.probe = std::make_unique<CResourceFolders>(folders, static_cast<size_t>(last.count));
    last.root = m_Root;
    last.pathFolder.assign(pathFolder);
    last.period = simple && inPass ? period : 0;
  }
  const CResourceFolders& probe = *last.probe;
  const std::vector<std::string>& extensions = GetExtensions(m_Kind);
  std::string name;
  std::string host;
  for (int b = 0; b < last.count; ++b) {
    if (probe.IsKnownEmpty(static_cast<size_t>(b))) continue;
    for (int id = 0; id < GetResolutionIDCount(); ++id) {
      for (const std::string& ext : extensions) {
        name.assign(stems[b]);
        name += suffixes[id];
        name += ext;
        if (!probe.Find(static_cast<size_t>(b), name, host)) continue;
        const std::string file = last.folders[b] + name;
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
  // Every name the archives are asked for, suffix before extension, made
  // normalised in one text and asked in one call: the path is normalised
  // once, suffixes and extensions are in lower case already.
  constexpr size_t kMostNames = 3 * 6;
  const std::vector<std::string>& extensions = GetExtensions(m_Kind);
  const size_t pathSize = m_Path.size();
  int ids[kMostNames];
  const std::string* exts[kMostNames];
  size_t count = 0;
  size_t total = 0;
  for (int id = 0; id < GetResolutionIDCount(); ++id) {
    for (const std::string& ext : extensions) {
      if (count == kMostNames) break;
      total += pathSize + suffixes[id].size() + ext.size();
      ids[count] = id;
      exts[count++] = &ext;
    }
  }
  // The keys one after another, on the stack when they fit; the path is
  // normalised into the first and copied into the others.
  char onStack[1024];
  std::string longer;
  char* text = onStack;
  if (total > sizeof onStack) {
    longer.resize(total);
    text = longer.data();
  }
  std::string_view views[kMostNames];
  for (size_t i = 0, at = 0; i < count; ++i) {
    char* key = text + at;
    if (i == 0) {
      NormaliseArchiveName(m_Path.data(), pathSize, key);
    } else {
      std::memcpy(key, text, pathSize);
    }
    size_t size = pathSize;
    const std::string& suffix = suffixes[ids[i]];
    std::memcpy(key + size, suffix.data(), suffix.size());
    size += suffix.size();
    std::memcpy(key + size, exts[i]->data(), exts[i]->size());
    size += exts[i]->size();
    views[i] = std::string_view(key, size);
    at += size;
  }
  // The stream's block is its own, decoded for it alone: a reader on a
  // loading worker and one on the main thread never hold the same block,
  // and the archive keeps no loaded entry.
  uint8_t* block = nullptr;
  uint32_t size = 0;
  size_t blockSize = 0;
  const int found = archives->CopyFirstNormalised(views, count, &block, &size, m_Maker, &blockSize);
  if (found < 0) return false;
  m_pData = block;
  m_Size = size;
  m_BlockSize = blockSize;
  m_ExactResolution = ids[found] == 0;
  m_Origin = 1;
  m_EntrySuffix = suffixes[ids[found]];
  m_pEntryExtension = exts[found];
  m_EntryName.clear();
  m_Extension = *exts[found];
  return true;
}

const std::string& CResourceStream::GetEntryName() const {
  if (m_EntryName.empty() && m_pEntryExtension) {
    m_EntryName = m_Path;
    m_EntryName += m_EntrySuffix;
    m_EntryName += *m_pEntryExtension;
  }
  return m_EntryName;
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
  m_BlockSize = size;
  return true;
}
