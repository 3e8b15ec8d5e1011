#pragma once
#include <cstdint>
#include <string>

#include "platform/d3dx/Math.h"

// A level-change request: the level to load, how long the fade-out before
// the change lasts, and where player slot 0 is put once the level is there.
struct CChangeLevelParameters {
  CChangeLevelParameters() { Reset(); }

  // Position (0, 0, 0), target (0, 0, 1), no placement, no fade, the third
  // vector (0, 0, 0); the name stays.
  void Reset();
  // Copies the position (and sets the placement flag), then the target; a
  // null argument leaves its value alone.
  void SetPlacement(const d3dx::Vector3* position, const d3dx::Vector3* target);

  d3dx::Vector3 m_Position;
  d3dx::Vector3 m_Target;
  uint8_t m_Placement = 0;
  std::string m_Name;
  float m_FadeTime = 0.0f;  // seconds; 0 or less changes at once
  // A value the requester hands to the next level; (0, 0, 0) after a
  // reset. The third-person game keeps its camera orbit in it.
  d3dx::Vector3 m_Vector3;
};
