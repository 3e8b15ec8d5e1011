#pragma once
#include <cstdint>
#include <string>

#include "core/Object.h"
#include "core/Position.h"

class CRunGameController;

// The run game's speed bar with the best times, the race time, the speed
// and the reaction judgement above it. The controller owns, updates and
// draws it; without an owner it draws nothing.
class CRunSpeedGauge : public CObject {
 public:
  CRunSpeedGauge() = default;
  ~CRunSpeedGauge() override = default;

  void Draw2D() override;

  // Bar colour by speed / maximum: below 0.3 blue, below 0.5 green, below
  // 0.65 yellow, else red.
  static void BarColor(float ratio, float& red, float& green, float& blue);
  // A frame count as seconds (frames x 1/60 in single precision), "%.4f (sec)".
  static std::string TimeText(uint32_t frames);
  // A best time: "-" while there is none (any count that is no real run
  // time: the unset count, 0, the ranking's 65535), else TimeText.
  static std::string BestText(uint32_t frames);
  // Speed x 216 as "%.2fkm/h".
  static std::string SpeedText(float speed);
  // The judgement of a reaction time in frames: 0 "GodLike", 1-4 "Great",
  // 5-19 "Good", 20 and more "Bad", each with the number.
  static std::string ReactionText(uint32_t frames);

  CRunGameController* m_pOwner = nullptr;
  CPosition2D m_Rect;
};
