#include "games/RunSpeedGauge.h"

#include <cstdio>

#include "games/RunGameController.h"
#include "games/RunRankingRows.h"
#include "render/BitmapControler.h"
#include "ui/GaugeBar.h"

namespace {

constexpr float kSecondsPerFrame = 0.016666668f;
// Bitmap font 1 (the large number font) is 18 x 27 render pixels in every
// width, while the places are virtual-screen coordinates: the lines are set
// a glyph height and a gap apart, and the values after the widest label
// ("Personal Best:", 14 glyphs) and one glyph of space, both measured in
// render pixels and taken back to the virtual screen.
constexpr int32_t kLinePixels = 27 + 5;
constexpr int32_t kValuePixels = 15 * 18;

}  // namespace

void CRunSpeedGauge::BarColor(float ratio, float& red, float& green, float& blue) {
  red = green = blue = 0.0f;
  if (ratio < 0.3f) {
    blue = 1.0f;
  } else if (ratio < 0.5f) {
    green = 1.0f;
  } else if (ratio < 0.65f) {
    red = green = 1.0f;
  } else {
    red = 1.0f;
  }
}

std::string CRunSpeedGauge::TimeText(uint32_t frames) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f (sec)", static_cast<double>(static_cast<float>(frames) * kSecondsPerFrame));
  return text;
}

std::string CRunSpeedGauge::BestText(uint32_t frames) {
  if (!IsRankedTime(frames)) return "-";
  return TimeText(frames);
}

std::string CRunSpeedGauge::SpeedText(float speed) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2fkm/h", static_cast<double>(speed * 216.0f));
  return text;
}

std::string CRunSpeedGauge::ReactionText(uint32_t frames) {
  // 19 frames counts as good: the good class reaches up to the bad one.
  const char* name = frames == 0 ? "GodLike" : frames <= 4 ? "Great" : frames <= 19 ? "Good" : "Bad";
  char text[64];
  std::snprintf(text, sizeof text, "%s (%d)", name, static_cast<int>(frames));
  return text;
}

void CRunSpeedGauge::Draw2D() {
  CRunGameController* owner = m_pOwner;
  CBitmapControler* renderer = g_pBitmapControler;
  if (!owner || !renderer) return;
  const CRunGameSpeedController& speed = owner->m_SpeedModel;
  const float ratio = speed.m_Maximum != 0.0f ? speed.m_Speed / speed.m_Maximum : 0.0f;
  float r = 0, g = 0, b = 0;
  BarColor(ratio, r, g, b);
  renderer->SetTexture(nullptr, -1, -1);
  DrawGaugeBar(renderer, m_Rect.m_X, m_Rect.m_Y, m_Rect.m_Width, m_Rect.m_Height, ratio, 0.5f, r, g, b);

  const int32_t pitch = renderer->VirtualLengthY(kLinePixels);
  const int32_t x = m_Rect.m_X, y = m_Rect.m_Y, vx = x + renderer->VirtualLengthX(kValuePixels);
  auto line = [renderer](int32_t at, int32_t lineY, const std::string& text, float alpha, int32_t font) {
    renderer->DrawAsciiTextAt(at, lineY, text.c_str(), alpha, 1.0f, 1.0f, 1.0f, font);
  };
  // Upwards from the bar: one line a pitch above the other.
  auto row = [y, pitch](int32_t n) { return y - n * pitch; };
  line(x, row(1), "Best:", 1.0f, 1);
  line(vx, row(1), BestText(owner->m_Best), 1.0f, 1);
  line(x, row(2), "Personal Best:", 1.0f, 1);
  line(vx, row(2), BestText(owner->m_PersonalBest), 1.0f, 1);
  line(x, row(3), "Time:", 1.0f, 1);
  const int32_t phase = owner->m_Phase;
  const int32_t fps = CRunGameController::Fps();
  const int32_t half = static_cast<int32_t>(static_cast<float>(fps) * 0.5f);
  const int32_t quarter = static_cast<int32_t>(static_cast<float>(fps) * 0.25f);
  const bool dim = phase == CRunGameController::kFinished && half > 0 && m_Age % half < quarter;
  line(vx, row(3), TimeText(owner->m_RaceTime), dim ? 0.2f : 1.0f, dim ? 0 : 1);
  if (phase == CRunGameController::kRunning || phase == CRunGameController::kFinished) {
    line(x, row(4), "Speed:", 1.0f, 1);
    line(vx, row(4), SpeedText(speed.m_Speed), 1.0f, 1);
    line(x, row(5), ReactionText(owner->m_ReactionTime), 1.0f, 1);
  }
}
