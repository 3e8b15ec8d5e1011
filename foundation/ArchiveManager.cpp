/*
 * Keeps the open archives by title and serves entry bytes from them, either lent from the entry
 * itself (ReadEntry, given back with ReleaseEntry) or copied out for the caller. Opening a title
 * again replaces its archive; the earlier one is retired while it still holds loaded entries and
 * deleted when the last of them is released. Copies and plain look-ups share the lock, while
 * whatever changes the registry or an entry's loaded bytes takes it exclusively.
 */
#include "foundation/ArchiveManager.h"

#include <cstdlib>

#include "foundation/FileUtils.h"
#include "foundation/Profiler.h"
#include "foundation/StdUtils.h"

uint16_t LoadArchiveKey() {
  CProfiler settings(kArchiveKeySettingsFile);
  const std::string* text = settings.Find(kArchiveKeySetting);
  if (!text) return kDefaultArchiveKey;
  char* end = nullptr;
  // Base 0 lets the text be decimal, hexadecimal with 0x or octal with a leading 0: "010" gives 8.
  const unsigned long value = std::strtoul(text->c_str(), &end, 0);
  // Text left over after the number refuses the whole setting, and the range 1 to 65535 makes the
  // cast below lossless.
  if (text->empty() || *end != '\0' || value == 0 || value > 0xFFFF) {
    GetStdUtils().Report("LoadArchiveKey - Invalid Archive Key", text->c_str());
    return kDefaultArchiveKey;
  }
  return static_cast<uint16_t>(value);
}

CArchiveManager::CArchiveManager() : CArchiveManager(LoadArchiveKey()) {}

// Zero becomes the default key because it is no usable modulus for unscrambling.
CArchiveManager::CArchiveManager(uint16_t archiveKey) : m_Key(archiveKey ? archiveKey : kDefaultArchiveKey) {}

CArchiveManager::~CArchiveManager() {
  // The registry and the retired list own the archives; m_Ordered only repeats the registry's
  // pointers.
  for (auto& kv : m_Registry) delete kv.second;
  for (auto& r : m_Retired) delete r.second;
}

CArchiveFile* CArchiveManager::OpenArchive(const char* path) {
  // The directory is read before the lock is taken, so a slow open does not hold up readers.
  CArchiveFile* archive = new CArchiveFile(m_Key);
  if (!archive->Open(path, true)) {
    delete archive;
    return nullptr;
  }
  std::string title;
  StdUtils::GetFileTitle(title, path);
  std::unique_lock<std::shared_mutex> lock(m_Lock);
  auto it = m_Registry.find(title);
  if (it == m_Registry.end()) {
    m_Registry.emplace(title, archive);
    m_Order.push_back(title);
    m_Ordered.push_back(archive);
  } else {
    CArchiveFile* earlier = it->second;
    it->second = archive;
    // The new archive takes over the earlier one's place, so the search order stays that of the
    // first opening of each title.
    for (CArchiveFile*& a : m_Ordered) {
      if (a == earlier) a = archive;
    }
    if (earlier->LoadedEntries() == 0) {
      delete earlier;
    } else {
      // Its readers still hold blocks; they release them by title and name.
      m_Retired.emplace_back(title, earlier);
    }
  }
  return archive;
}

CArchiveFile* CArchiveManager::FindArchive(const char* title) const {
  if (!title) return nullptr;
  std::shared_lock<std::shared_mutex> lock(m_Lock);
  auto it = m_Registry.find(title);
  return it == m_Registry.end() ? nullptr : it->second;
}

void CArchiveManager::ReadEntry(const uint8_t** outBlock, const char* title, const char* name, uint32_t* outSize) {
  if (!name) return;
  // Exclusive even for reading, since Load changes the entry's loaded state.
  std::unique_lock<std::shared_mutex> lock(m_Lock);
  if (title && *title) {
    auto it = m_Registry.find(title);
    if (it == m_Registry.end()) return;
    if (CArchiveEntry* entry = it->second->FindEntry(name)) entry->Load(outBlock, outSize);
    return;
  }
  // Without a title the first archive that has the name decides, and later ones are not asked.
  for (CArchiveFile* archive : m_Ordered) {
    if (CArchiveEntry* entry = archive->FindEntry(name)) {
      entry->Load(outBlock, outSize);
      return;
    }
  }
}

int CArchiveManager::CopyFirstEntry(const std::string_view* names, size_t count, uint8_t** outBlock,
                                    uint32_t* outSize, ArchiveBlockMaker maker, size_t* outBlockSize) {
  if (!names || !outBlock) return -1;
  // The keys in one text, normalised on the stack when they fit.
  constexpr size_t kMostNames = 32;
  char folded[1024];
  size_t total = 0;
  for (size_t i = 0; i < count; ++i) total += names[i].size();
  std::string longer;
  char* text = folded;
  if (total > sizeof folded || count > kMostNames) {
    longer.resize(total);
    text = longer.data();
  }
  std::vector<std::string_view> many;
  std::string_view few[kMostNames];
  std::string_view* keys = few;
  if (count > kMostNames) {
    many.resize(count);
    keys = many.data();
  }
  // Names of 10, 12 and 8 bytes start at 0, 10 and 22, with no NUL between them; the views carry
  // the lengths. The offset must advance before the index does, as it adds the size of the name
  // just done.
  for (size_t i = 0, at = 0; i < count; at += names[i].size(), ++i) {
    NormaliseArchiveName(names[i].data(), names[i].size(), text + at);
    keys[i] = std::string_view(text + at, names[i].size());
  }
  return CopyFirstNormalised(keys, count, outBlock, outSize, maker, outBlockSize);
}

int CArchiveManager::CopyFirstNormalised(const std::string_view* keys, size_t count, uint8_t** outBlock,
                                         uint32_t* outSize, ArchiveBlockMaker maker, size_t* outBlockSize) {
  if (!keys || !outBlock) return -1;
  // Only read under the shared lock: the registry, the archives' indexes
  // and their entries' loaded blocks change under the exclusive one.
  std::shared_lock<std::shared_mutex> lock(m_Lock);
  if (m_Ordered.empty()) return -1;
  // The order of names counts before that of archives: the first name in the last archive wins
  // over the second name in the first.
  for (size_t i = 0; i < count; ++i) {
    const uint64_t hash = ArchiveKeyHash(keys[i]);
    for (CArchiveFile* archive : m_Ordered) {
      const CArchiveEntry* entry = archive->FindNormalised(keys[i], hash);
      if (!entry) continue;
      uint32_t size = 0;
      uint8_t* block = entry->CopyOut(&size, maker, outBlockSize);
      // No block gives up this name in the remaining archives too and goes on to the next name.
      if (!block) break;
      *outBlock = block;
      if (outSize) *outSize = size;
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool CArchiveManager::ReleaseIn(CArchiveFile* archive, const char* name) {
  CArchiveEntry* entry = archive->FindEntry(name);
  // An entry that is not loaded counts as not found, so the callers go on to look in another
  // archive.
  if (!entry || !entry->IsLoaded()) return false;
  entry->FreeData();
  return true;
}

bool CArchiveManager::ReleaseRetired(const std::string& title, const char* name) {
  // One title may have been retired more than once; the earliest retired archive with the entry
  // loaded is taken.
  for (auto it = m_Retired.begin(); it != m_Retired.end(); ++it) {
    if (it->first != title || !ReleaseIn(it->second, name)) continue;
    if (it->second->LoadedEntries() == 0) {
      delete it->second;
      // Erasing ends the use of the iterator, which is why the function returns without another
      // step.
      m_Retired.erase(it);
    }
    return true;
  }
  return false;
}

void CArchiveManager::ReleaseEntry(const char* title, const char* name) {
  if (!title || !name) return;
  std::unique_lock<std::shared_mutex> lock(m_Lock);
  auto it = m_Registry.find(title);
  // The current archive goes first, and a retired one is tried only when the current one has
  // nothing loaded under the name.
  if (it != m_Registry.end() && ReleaseIn(it->second, name)) return;
  ReleaseRetired(title, name);
}

void CArchiveManager::ReleaseEntry(const char* name) {
  if (!name) return;
  std::unique_lock<std::shared_mutex> lock(m_Lock);
  for (CArchiveFile* archive : m_Ordered) {
    if (ReleaseIn(archive, name)) return;
  }
  // Retired archives come after all current ones, title by title in the order the titles were
  // first opened.
  for (const std::string& t : m_Order) {
    if (ReleaseRetired(t, name)) return;
  }
}

size_t CArchiveManager::RetiredCount() const {
  std::shared_lock<std::shared_mutex> lock(m_Lock);
  return m_Retired.size();
}
