/*
 * Keeps text pairs under their keys, filled from a string table file and looked up through Find.
 * Load adds to what is held, so its result says whether any entry exists, not whether this file
 * opened.
 */
#include "resources/StringResource.h"

#include "foundation/StdUtils.h"
#include "resources/ResourceKinds.h"
#include "resources/ResourceStream.h"
#include "resources/StringTableReader.h"

CStringResource::CStringResource() = default;

CStringResource::~CStringResource() { Unload(); }

int CStringResource::Load() {
  CResourceStream stream;
  stream.SetSource(RESOURCE_STRING_TABLE, m_Path.c_str(), m_Root.c_str());
  const std::string period = "CStringResource::Load(" + m_Path + ")";
  CStdUtils& log = GetStdUtils();
  log.BeginPeriod(period.c_str());
  if (stream.Open()) {
    ReadStringTable(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()), m_Table);
  }
  stream.Close();
  log.EndPeriod(period.c_str());
  return m_Table.empty() ? 0 : 1;
}

void CStringResource::Unload() { m_Table.clear(); }

// The table owns the record: Unload, or a Load that replaces the key, deletes it.
const TextPair* CStringResource::Find(const std::string& key) const {
  auto it = m_Table.find(key);
  return it == m_Table.end() ? nullptr : it->second.get();
}
