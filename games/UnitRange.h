#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/Object.h"
#include "games/UnitRef.h"

class CCommandTable;

// A firing range for trying a unit record without a game: the unit stands
// in player slot 1 at the origin, and every second a homing ray leaves a
// point to its front left and flies at it. A ray that touches the unit hits
// it (its AP as damage, pushed along its course); a destroyed unit stands
// up again with its record's values two seconds later. The range lives
// among the engine's temporary objects, so a level change ends it.
class CUnitRange : public CObject {
 public:
  static constexpr int32_t kSlot = 1;
  static constexpr int32_t kFireInterval = 60;
  static constexpr int32_t kRespawnFrames = 120;

  CUnitRange();
  ~CUnitRange() override;

  // Places the unit; false, with a caution, when the record does not exist.
  bool Start(const char* recordName);
  void OnUpdate() override;
  // The unit's collision outline.
  void Draw() override;

  CPlayer* Unit() const;
  // The rays in flight that have not hit yet.
  size_t RayCount() const { return m_Rays.size(); }

  std::string m_RecordName;
  d3dx::Vector3 m_Muzzle{-8.0f, 0.0f, -6.0f};
  int32_t m_RespawnCountdown = 0;
  int32_t m_Hits = 0;

 private:
  void PlaceUnit();
  void FireRay();
  void TestHits();

  std::vector<CUnitRef> m_Rays;
};

// "Debug.UnitRange,<unit record>": a new range with that record.
void RegisterUnitRangeCommands(CCommandTable& table);
