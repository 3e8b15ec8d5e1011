#pragma once
#include "core/Object.h"

// A game unit. Sixteen of them fill the player slots 0 to 15 from start-up
// to the end of the process; the games revive the ones they use.
class CPlayer : public CObject {
 public:
  static constexpr int kSlotCount = 16;

  CPlayer();
  ~CPlayer() override;

  // Copies the unit parameter record (resource kind 11) of that name into
  // the unit; false when there is no such record.
  bool LoadParameter(const char* recordName);
};

// The player slots, created by the engine at start-up and never deleted.
extern CPlayer* g_pPlayers[CPlayer::kSlotCount];
