/*
 * Draws an icon with a dark wipe whose size is the ratio of two values in the unit's parameter
 * record. OnUpdate lowers the countdown in that record, Draw turns it into a share through
 * RechargeShare, and DrawFace asks SkillIconShade for the triangles and draws them over the icon.
 * The countdown lives in the record and not in this object, so other holders of the same record
 * see it change.
 */
#include "ui/SkillIcon.h"

#include "render/BitmapControler.h"
#include "resources/CommonResources.h"
#include "resources/PlayerParameterConst.h"
#include "resources/ResourceController.h"
#include "resources/Texture.h"

void CSkillIcon::OnUpdate() {
  CPlayer::OnUpdate();
  CPlayerParameterConst* record = GetParameter();
  if (record && record->m_RechargeCountdown > 0) --record->m_RechargeCountdown;
}

float CSkillIcon::RechargeShare() const {
  const CPlayerParameterConst* record = GetParameter();
  // Rejecting times of 0 or less keeps the division from dividing by 0 or giving a negative share.
  if (!record || record->m_RechargeTime <= 0) return 0.0f;
  return static_cast<float>(record->m_RechargeCountdown) / static_cast<float>(record->m_RechargeTime);
}

int SkillIconShade(float f, float x, float y, float w, float h, float out[8][6]) {
  const float cx = x + w * 0.5f, cy = y + h * 0.5f;
  // The outline clockwise from the top centre, closed.
  const float p[9][2] = {{cx, y},     {x + w, y}, {x + w, cy}, {x + w, y + h}, {cx, y + h},
                         {x, y + h}, {x, cy},    {x, y},      {cx, y}};
  int count = 0;
  for (int k = 0; k < 8; ++k) {
    const float low = static_cast<float>(7 - k) / 8.0f;
    const float high = static_cast<float>(8 - k) / 8.0f;
    float qx = p[k][0], qy = p[k][1];
    if (high <= f) {
      // whole
    } else if (low < f) {
      // With f = 0.3, k = 5 spans 0.25 to 0.375, so share is 0.6 and the start point moves 60
      // percent of the way from the bottom left corner to the left middle. Triangles 6 and 7 are
      // whole, and the count is 3.
      const float share = 1.0f - 8.0f * (f - low);
      qx = p[k][0] + (p[k + 1][0] - p[k][0]) * share;
      qy = p[k][1] + (p[k + 1][1] - p[k][1]) * share;
    } else {
      continue;
    }
    float* t = out[count++];
    t[0] = cx;
    t[1] = cy;
    t[2] = qx;
    t[3] = qy;
    t[4] = p[k + 1][0];
    t[5] = p[k + 1][1];
  }
  return count;
}

void CSkillIcon::Draw() {
  CPlayer::Draw();
  DrawFace(m_X, m_Y, RechargeShare());
}

void CSkillIcon::DrawFace(int32_t x, int32_t y, float f) {
  CBitmapControler* bc = g_pBitmapControler;
  CTexture* icon = g_pResourceController ? g_pResourceController->GetCommonResources().Texture("icon_kelvo") : nullptr;
  if (!bc || !icon) return;
  const int32_t w = icon->GetWidth() * 2, h = icon->GetHeight() * 2;
  icon->Draw2DWithOptions(0, x, y, w, h, nullptr, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0, 0, 0, 0, 0);
  bc->DrawRectangleOutline2D(x, y, w, h, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0);
  bc->SetTexture(nullptr, 1, 1);
  if (f == 0.0f) return;
  float shade[8][6];
  const int count = SkillIconShade(f, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                                   static_cast<float>(h), shade);
  for (int i = 0; i < count; ++i) bc->DrawTriangle2D(shade[i], 0.5f, 0.0f, 0.0f, 0.0f);
}
