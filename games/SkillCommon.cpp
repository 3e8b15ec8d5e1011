/*
 * Small helpers shared by the skills; each does nothing when the icon, its record or the bitmap
 * controller is null.
 */
#include "games/SkillCommon.h"

#include "render/BitmapControler.h"
#include "resources/PlayerParameterConst.h"

void RestartRecharge(CPlayer* icon) {
  CPlayerParameterConst* record = icon ? icon->GetParameter() : nullptr;
  if (record) record->m_RechargeCountdown = record->m_RechargeTime;
}

void FlashScreen(int32_t frames, uint32_t argb) {
  if (g_pBitmapControler) g_pBitmapControler->StartBlur(3, frames, argb, 1);
}
