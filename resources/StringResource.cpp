#include "resources/StringResource.h"

#include <vector>

#include "foundation/FieldReader.h"
#include "foundation/StdUtils.h"
#include "resources/ResourceKinds.h"
#include "resources/ResourceStream.h"
#include "resources/TextLines.h"

CStringResource::CStringResource() = default;

CStringResource::~CStringResource() { Unload(); }

int CStringResource::Load() {
  CResourceStream stream;
  stream.SetSource(RESOURCE_STRING_TABLE, m_Path.c_str(), m_Root.c_str());
  const std::string period = "CStringResource::Load(" + m_Path + ")";
  CStdUtils& log = GetStdUtils();
  log.BeginPeriod(period.c_str());
  if (stream.Open()) {
    std::vector<std::string> lines;
    SplitTextLines(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()), lines);
    for (const std::string& line : lines) {
      FieldReader fields(line.c_str(), line.size(), ',');
      std::string key;
      fields.ReadString(key);
      auto pair = std::make_unique<TextPair>();
      // A line reads key, English text, Japanese text; further fields are
      // ignored.
      if (fields.ReadString(pair->second)) fields.ReadString(pair->first);
      m_Table[key] = std::move(pair);
    }
  }
  stream.Close();
  log.EndPeriod(period.c_str());
  return m_Table.empty() ? 0 : 1;
}

void CStringResource::Unload() { m_Table.clear(); }

const TextPair* CStringResource::Find(const std::string& key) const {
  auto it = m_Table.find(key);
  return it == m_Table.end() ? nullptr : it->second.get();
}
