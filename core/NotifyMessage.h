#pragma once
#include <cstdint>
#include <string>

#include "core/Position.h"

// A message handed to a scene object's notification operation. Kinds the
// engine and the games send: 2 forget the parent, 3 load (name), 4 level
// unload, 7 run-game phase change (integer in m_Position.m_X), 12 set-up.
struct NotifyMessage {
  int32_t m_Kind = 0;
  int32_t m_Values[3] = {0, 0, 0};
  CPosition3D m_Position;  // its x is the message's integer argument
  std::string m_Name;
};
