#include "games/Player.h"

#include "core/EngineSubsystemHooks.h"

CPlayer* g_pPlayers[CPlayer::kSlotCount] = {};

CPlayer::CPlayer() = default;
CPlayer::~CPlayer() = default;

bool CPlayer::LoadParameter(const char* recordName) {
  if (!recordName || !g_EngineSubsystemHooks.LoadPlayerParameter) return false;
  return g_EngineSubsystemHooks.LoadPlayerParameter(this, recordName);
}
