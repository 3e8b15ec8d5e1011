/*
 * Finds the handler for a parsed statement in two steps. A key of the table takes the statement by
 * its whole path or by one component; if the key stands for a group, the group's rows are then
 * compared with the components that follow. Keys stay sorted by level and rows in the order added,
 * and the first fit wins in both. Each side keeps an index of positions by first component, and
 * rebuilding it after an addition also voids the path cache that Match fills.
 */
#include "core/CommandTable.h"

#include "core/CommandMatchOrder.h"
#include "core/CommandStatement.h"
#include "foundation/StdUtils.h"
#include "foundation/StringUtils.h"

// Splits the method at its dots, so Set.Color becomes two components. A null or empty method gives
// none and fits whatever follows the group's key. A row with a null handler is dropped.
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
  if (handler) {
    m_Rows.push_back(std::move(row));
    BuildIndex();
  }
  return *this;
}

void CommandGroup::BuildIndex() {
  CommandPathCache::VocabularyChanged();
  m_ByFirst.clear();
  m_TakeAll.clear();
  // The buckets are all made before any is filled, so that a take-all row also reaches those of
  // later rows. Rows Show, empty and Hide give Show {0, 1} and Hide {1, 2}, each in the order
  // added.
  for (uint32_t i = 0; i < m_Rows.size(); ++i) {
    if (!m_Rows[i].components.empty()) m_ByFirst[m_Rows[i].components.front()];
  }
  for (uint32_t i = 0; i < m_Rows.size(); ++i) {
    const Row& row = m_Rows[i];
    if (row.components.empty()) {
      m_TakeAll.push_back(i);
      m_ByFirst.ForEach([i](std::vector<uint32_t>& rows) { rows.push_back(i); });
    } else {
      m_ByFirst[row.components.front()].push_back(i);
    }
  }
}

// The statement may have more components than the row: a row Set also fits Set.Color, so the
// longer row has to be added first to be reached.
bool CommandGroup::Matches(const Row& row, const CommandStatement& statement, size_t first, size_t from) const {
  for (size_t k = from; k < row.components.size(); ++k) {
    if (!SameCommandName(statement.Component(first + k), row.components[k])) return false;
  }
  return true;
}

CommandHandler CommandGroup::Find(const CommandStatement& statement, size_t first) const {
  const std::vector<uint32_t>* listed = m_ByFirst.Find(statement.Component(first));
  const std::vector<uint32_t>& rows = listed ? *listed : m_TakeAll;
  // The rows listed agree with the statement on their first component.
  for (uint32_t i : rows) {
    if (Matches(m_Rows[i], statement, first, 1)) return m_Rows[i].handler;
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

namespace {

// Whether the key is plain ASCII: the statement splitter steps over the
// trail byte of a double-byte character, which the key's own split below
// does not.
bool IsAscii(const std::string& key) {
  for (unsigned char c : key) {
    if (c >= 0x80) return false;
  }
  return true;
}

// The first component of a key, as a statement with that path has it.
std::string_view FirstComponent(const std::string& key) {
  std::string_view first(key);
  first = first.substr(0, first.find('.'));
  while (!first.empty() && StdUtils::IsTrimSpace(first.front())) first.remove_prefix(1);
  while (!first.empty() && StdUtils::IsTrimSpace(first.back())) first.remove_suffix(1);
  return first;
}

}  // namespace

void CCommandTable::Insert(Entry entry) {
  // After the last entry of the same or an earlier level.
  auto at = m_Entries.begin();
  while (at != m_Entries.end() && at->level <= entry.level) ++at;
  m_Entries.insert(at, std::move(entry));
  // The index holds positions, and an insertion moves every later entry by one.
  BuildIndex();
}

void CCommandTable::BuildIndex() {
  CommandPathCache::VocabularyChanged();
  m_ByFirst.clear();
  m_Everywhere.clear();
  for (uint32_t i = 0; i < m_Entries.size(); ++i) {
    const Entry& e = m_Entries[i];
    // The first component of a statement cannot pick out a key that is compared with a later one,
    // so such groups are tried for any statement, as are keys that are not plain ASCII.
    if ((e.group && e.component != 0) || !IsAscii(e.key)) {
      m_Everywhere.push_back(i);
    } else {
      const std::string_view first = e.group ? std::string_view(e.key) : FirstComponent(e.key);
      // Positions go in ascending, which the merge in Taker relies on.
      m_ByFirst[first].push_back(i);
    }
  }
}

void CCommandTable::AddPath(int level, const char* path, CommandHandler handler) {
  if (!ValidLevel(level, path) || !handler) return;
  Insert(Entry{level, path, 0, handler, nullptr});
}

// Asking again for the same level, key and component gives the same group, so several callers can
// add rows to it. A refused key still yields a group to add to, but no entry leads there.
CommandGroup& CCommandTable::AddGroup(int level, const char* key, size_t component) {
  for (const Entry& e : m_Entries) {
    if (e.group && e.level == level && e.component == component && key && e.key == key) return *e.group;
  }
  m_Groups.push_back(std::make_unique<CommandGroup>());
  CommandGroup& group = *m_Groups.back();
  if (ValidLevel(level, key)) Insert(Entry{level, key, component, nullptr, &group});
  return group;
}

CommandGroup& CCommandTable::Group(const char* key) {
  const int level = MatchOrderLevel(key, false);
  if (level != 0) return AddGroup(level, key);
  GetStdUtils().Report("CCommandTable - Key Not In Match Order", key ? key : "");
  m_Groups.push_back(std::make_unique<CommandGroup>());
  return *m_Groups.back();
}

void CCommandTable::Path(const char* path, CommandHandler handler) {
  const int level = MatchOrderLevel(path, true);
  if (level != 0) {
    AddPath(level, path, handler);
    return;
  }
  GetStdUtils().Report("CCommandTable - Key Not In Match Order", path ? path : "");
}

std::vector<CCommandTable::Key> CCommandTable::Keys() const {
  std::vector<Key> keys;
  for (const Entry& e : m_Entries) keys.push_back(Key{e.level, e.key, e.group == nullptr});
  return keys;
}

// Gives a group a further key. The entry keeps only a pointer, so the group must live as long as
// the table is searched. Unlike in AddGroup, a repeated key is entered again.
void CCommandTable::AddGroupKey(int level, const char* key, CommandGroup& group, size_t component) {
  if (!ValidLevel(level, key)) return;
  Insert(Entry{level, key, component, nullptr, &group});
}

bool CCommandTable::Takes(const Entry& e, const CommandStatement& statement) const {
  if (e.group) return SameCommandName(statement.Component(e.component), e.key);
  return SameCommandName(statement.Path(), e.key);
}

const CCommandTable::Entry* CCommandTable::Taker(const CommandStatement& statement) const {
  // The candidates of the statement's bucket and those tried everywhere,
  // merged back into matching order.
  static const std::vector<uint32_t> kNone;
  const std::vector<uint32_t>* listed = m_ByFirst.Find(statement.Component(0));
  const std::vector<uint32_t>& bucket = listed ? *listed : kNone;
  size_t b = 0;
  size_t w = 0;
  while (b < bucket.size() || w < m_Everywhere.size()) {
    uint32_t i;
    bool listed = false;
    // The smaller position goes next: bucket {2, 5} and everywhere {3} are tried as 2, 3, 5.
    if (w == m_Everywhere.size() || (b < bucket.size() && bucket[b] < m_Everywhere[w])) {
      i = bucket[b++];
      listed = true;
    } else {
      i = m_Everywhere[w++];
    }
    const Entry& e = m_Entries[i];
    // A group listed under the statement's first component is keyed by it.
    if (!(listed && e.group) && !Takes(e, statement)) continue;
    return &e;
  }
  return nullptr;
}

// A null result means either that no key took the statement, and taker gets level 0, or that a
// group took it without a fitting row. Later keys are not tried in that case.
CommandHandler CCommandTable::Resolve(const CommandStatement& statement, Key* taker) const {
  const Entry* e = Taker(statement);
  if (taker) *taker = e ? Key{e->level, e->key, e->group == nullptr} : Key{0, std::string(), false};
  if (!e) return nullptr;
  return e->group ? e->group->Find(statement, e->component + 1) : e->handler;
}

CommandPathCache::Result CCommandTable::Match(const CommandStatement& statement) const {
  const Entry* e = Taker(statement);
  const CommandPathCache::Result seen =
      e ? CommandPathCache::Result{true, e->group ? e->group->Find(statement, e->component + 1) : e->handler}
        : CommandPathCache::Result{false, nullptr};
  // Failures are kept too, so a repeated unknown path need not be searched again while its slot
  // lasts.
  m_Seen.Store(statement.Path(), seen);
  return seen;
}
