#include "games/UnitRef.h"

#include <unordered_map>

#include "games/Player.h"

namespace {

struct Table {
  std::unordered_map<uint64_t, CPlayer*> units;
  // Handles are never reused, so a reference outlives its unit safely.
  uint64_t next = 1;
};

Table& TheTable() {
  static Table* table = new Table();  // outlives the units deleted at exit
  return *table;
}

}  // namespace

uint64_t UnitTable::Enter(CPlayer* unit) {
  Table& t = TheTable();
  const uint64_t handle = t.next++;
  t.units[handle] = unit;
  return handle;
}

void UnitTable::Leave(uint64_t handle) { TheTable().units.erase(handle); }

CPlayer* UnitTable::Find(uint64_t handle) {
  if (handle == 0) return nullptr;
  Table& t = TheTable();
  auto it = t.units.find(handle);
  return it == t.units.end() ? nullptr : it->second;
}

CUnitRef::CUnitRef(CPlayer* unit) : m_Handle(unit ? unit->GetHandle() : 0) {}

CPlayer* CUnitRef::Get() const { return UnitTable::Find(m_Handle); }
