#pragma once
#include <cstdint>

class CPlayer;

// A weak reference to a game unit: the unit's handle, looked up in the table
// of living units at every use. A unit deleted by its list leaves the table,
// so every reference to it reads null from then on; no stale pointer is
// ever reached. Targets, lock slots, attached units and skill owners are
// held this way.
class CUnitRef {
 public:
  CUnitRef() = default;
  CUnitRef(CPlayer* unit);  // NOLINT: a unit converts to its reference

  // The unit, or null when none was set or it has been deleted.
  CPlayer* Get() const;
  explicit operator bool() const { return Get() != nullptr; }
  CPlayer* operator->() const { return Get(); }
  void Clear() { m_Handle = 0; }
  bool operator==(const CUnitRef& other) const { return m_Handle == other.m_Handle; }

 private:
  uint64_t m_Handle = 0;
};

// The table of living units (one per process, main thread). CPlayer enters
// itself when made and leaves when deleted.
namespace UnitTable {
uint64_t Enter(CPlayer* unit);
void Leave(uint64_t handle);
CPlayer* Find(uint64_t handle);
}  // namespace UnitTable
