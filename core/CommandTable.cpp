#include "core/CommandTable.h"

#include "core/CommandStatement.h"
#include "foundation/StdUtils.h"

CommandGroup& CommandGroup::Add(const char* method, CommandHandler handler) {
  Row row;
  row.handler = handler;
  const std::string text = method ? method : "";
  if (!text.empty()) {
    size_t start = 0;
    for (;;) {
      const size_t dot = text.find('.', start);
      row.components.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
      if (dot == std::string::npos) break;
      start = dot + 1;
    }
  }
  if (handler) m_Rows.push_back(std::move(row));
  return *this;
}

CommandHandler CommandGroup::Find(const CommandStatement& statement, size_t first) const {
  for (const Row& row : m_Rows) {
    bool match = true;
    for (size_t k = 0; k < row.components.size(); ++k) {
      if (statement.Component(first + k) != row.components[k]) {
        match = false;
        break;
      }
    }
    if (match) return row.handler;
  }
  return nullptr;
}

CCommandTable::CCommandTable() = default;
CCommandTable::~CCommandTable() = default;

bool CCommandTable::ValidLevel(int level, const char* key) const {
  if (level >= 1 && level <= kLevels && key) return true;
  GetStdUtils().Report("CCommandTable - Invalid Level, Key Ignored", key ? key : "");
  return false;
}

void CCommandTable::Insert(Entry entry) {
  // After the last entry of the same or an earlier level.
  auto at = m_Entries.begin();
  while (at != m_Entries.end() && at->level <= entry.level) ++at;
  m_Entries.insert(at, std::move(entry));
}

void CCommandTable::AddPath(int level, const char* path, CommandHandler handler) {
  if (!ValidLevel(level, path) || !handler) return;
  Insert(Entry{level, path, 0, handler, nullptr});
}

CommandGroup& CCommandTable::AddGroup(int level, const char* key, size_t component) {
  for (const Entry& e : m_Entries) {
    if (e.group && e.level == level && e.component == component && key && e.key == key) return *e.group;
  }
  m_Groups.push_back(std::make_unique<CommandGroup>());
  CommandGroup& group = *m_Groups.back();
  if (ValidLevel(level, key)) Insert(Entry{level, key, component, nullptr, &group});
  return group;
}

void CCommandTable::AddGroupKey(int level, const char* key, CommandGroup& group, size_t component) {
  if (!ValidLevel(level, key)) return;
  Insert(Entry{level, key, component, nullptr, &group});
}

bool CCommandTable::Dispatch(const CommandStatement& statement) const {
  const std::string_view path = statement.Path();
  for (const Entry& e : m_Entries) {
    if (e.group) {
      if (statement.Component(e.component) != e.key) continue;
      if (CommandHandler handler = e.group->Find(statement, e.component + 1)) handler(statement);
      return true;
    }
    if (path != e.key) continue;
    e.handler(statement);
    return true;
  }
  return false;
}
