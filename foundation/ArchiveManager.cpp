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
  const unsigned long value = std::strtoul(text->c_str(), &end, 0);
  if (text->empty() || *end != '\0' || value == 0 || value > 0xFFFF) {
    GetStdUtils().Report("LoadArchiveKey - Invalid Archive Key", text->c_str());
    return kDefaultArchiveKey;
  }
  return static_cast<uint16_t>(value);
}

CArchiveManager::CArchiveManager() : CArchiveManager(LoadArchiveKey()) {}

CArchiveManager::CArchiveManager(uint16_t archiveKey) : m_Key(archiveKey ? archiveKey : kDefaultArchiveKey) {}

CArchiveManager::~CArchiveManager() {
  for (auto& kv : m_Registry) delete kv.second;
  for (auto& r : m_Retired) delete r.second;
}

CArchiveFile* CArchiveManager::OpenArchive(const char* path) {
  CArchiveFile* archive = new CArchiveFile(m_Key);
  if (!archive->Open(path, true)) {
    delete archive;
    return nullptr;
  }
  std::string title;
  StdUtils::GetFileTitle(title, path);
  std::lock_guard<std::mutex> lock(m_Lock);
  auto it = m_Registry.find(title);
  if (it == m_Registry.end()) {
    m_Registry.emplace(title, archive);
    m_Order.push_back(title);
  } else {
    CArchiveFile* earlier = it->second;
    it->second = archive;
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
  std::lock_guard<std::mutex> lock(m_Lock);
  auto it = m_Registry.find(title);
  return it == m_Registry.end() ? nullptr : it->second;
}

void CArchiveManager::ReadEntry(const uint8_t** outBlock, const char* title, const char* name, uint32_t* outSize) {
  if (!name) return;
  std::lock_guard<std::mutex> lock(m_Lock);
  if (title && *title) {
    auto it = m_Registry.find(title);
    if (it == m_Registry.end()) return;
    if (CArchiveEntry* entry = it->second->FindEntry(name)) entry->Load(outBlock, outSize);
    return;
  }
  for (const std::string& t : m_Order) {
    if (CArchiveEntry* entry = m_Registry.at(t)->FindEntry(name)) {
      entry->Load(outBlock, outSize);
      return;
    }
  }
}

bool CArchiveManager::ReleaseIn(CArchiveFile* archive, const char* name) {
  CArchiveEntry* entry = archive->FindEntry(name);
  if (!entry || !entry->IsLoaded()) return false;
  entry->FreeData();
  return true;
}

bool CArchiveManager::ReleaseRetired(const std::string& title, const char* name) {
  for (auto it = m_Retired.begin(); it != m_Retired.end(); ++it) {
    if (it->first != title || !ReleaseIn(it->second, name)) continue;
    if (it->second->LoadedEntries() == 0) {
      delete it->second;
      m_Retired.erase(it);
    }
    return true;
  }
  return false;
}

void CArchiveManager::ReleaseEntry(const char* title, const char* name) {
  if (!title || !name) return;
  std::lock_guard<std::mutex> lock(m_Lock);
  auto it = m_Registry.find(title);
  if (it != m_Registry.end() && ReleaseIn(it->second, name)) return;
  ReleaseRetired(title, name);
}

void CArchiveManager::ReleaseEntry(const char* name) {
  if (!name) return;
  std::lock_guard<std::mutex> lock(m_Lock);
  for (const std::string& t : m_Order) {
    if (ReleaseIn(m_Registry.at(t), name)) return;
  }
  for (const std::string& t : m_Order) {
    if (ReleaseRetired(t, name)) return;
  }
}

size_t CArchiveManager::RetiredCount() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  return m_Retired.size();
}
