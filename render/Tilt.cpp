/*
 * Turns random draws into two decaying or jumping offsets. Start chooses between the timed and the
 * free form through the object's state, and OnUpdate reads that state after the base update has
 * moved it on.
 */
#include "render/Tilt.h"

#include "foundation/Random.h"

namespace {

// Frames between the jumps of a tilt without a time limit.
constexpr int32_t kFreeInterval = 24;
// Decay of the offsets on the frames between those jumps.
constexpr float kFreeDecay = 0.95f;

double OwnRandomReal() { return EngineRandom.GetReal(); }

TiltRandomSource g_RandomSource = OwnRandomReal;

}  // namespace

TiltRandomSource SetTiltRandomSource(TiltRandomSource source) {
  TiltRandomSource previous = g_RandomSource;
  g_RandomSource = source ? source : OwnRandomReal;
  return previous;
}

CTilt::CTilt() = default;

void CTilt::ResetTilt() { CObject::Reset(); }

void CTilt::Start(float amplitude, int32_t frames, bool fade, int32_t interval) {
  m_Amplitude = m_BaseAmplitude = amplitude;
  m_Fade = fade ? 1 : 0;
  m_Interval = interval;
  if (frames > 0)
    End(frames, 0);
  else
    Revive();
}

void CTilt::OnUpdate() {
  CObject::OnUpdate();
  if (m_State == OBJECT_ENDING) {
    const int32_t interval = m_Interval > 0 ? m_Interval : 1;
    // Between jumps a timed tilt holds its offsets; only the free form decays.
    if (m_Age % interval != 0) return;
    m_Amplitude = m_BaseAmplitude;
    // Scales the base, not the current amplitude, so the fade stays linear: base 10 with 6 of 24
    // frames left gives 2.5.
    if (m_Fade && m_FadeLength != 0)
      m_Amplitude = m_BaseAmplitude * static_cast<float>(m_FadeCount) / static_cast<float>(m_FadeLength);
    Jump();
    return;
  }
  m_Amplitude = m_BaseAmplitude;
  if (m_Age % kFreeInterval == 0) {
    Jump();
  } else {
    m_OffsetX *= kFreeDecay;
    m_OffsetY *= kFreeDecay;
  }
}

void CTilt::Jump() {
  const float r1 = static_cast<float>(g_RandomSource());
  const float r2 = static_cast<float>(g_RandomSource());
  // The amplitude is the full span: 8 gives offsets from -4 to 4.
  m_OffsetY = (r1 - 0.5f) * m_Amplitude;
  m_OffsetX = (r2 - 0.5f) * m_Amplitude;
}
