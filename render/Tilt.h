#pragma once
#include <cstdint>

#include "core/Object.h"

// A random shake: two offsets in pixels that jump to new random values. The
// renderer shifts its final image by them while its tilt is ending; each
// camera carries one as its jiggle.
//
// Started with a time limit, the tilt is ending for that many frames and
// jumps every `interval` frames, its amplitude shrinking linearly to 0 when
// the fade flag is set. Without a limit (and after ResetTilt) it is alive:
// it jumps every 24 frames with the base amplitude and the offsets decay by
// 0.95 on the frames between.
class CTilt : public CObject {
 public:
  CTilt();

  // The object's update, then the shake of this frame.
  void OnUpdate() override;
  // CObject::Reset: alive without a limit. Amplitudes and offsets stay.
  virtual void ResetTilt();
  // Current and base amplitude := amplitude; frames above 0 end the tilt
  // over them, otherwise it is revived without a limit. An interval below 1
  // counts as 1.
  using CObjectBase::Start;
  virtual void Start(float amplitude, int32_t frames, bool fade, int32_t interval);

  float m_OffsetX = 0.0f;
  float m_OffsetY = 0.0f;
  float m_Amplitude = 0.0f;      // current amplitude
  float m_BaseAmplitude = 0.0f;
  uint8_t m_Fade = 0;
  int32_t m_Interval = 1;

 private:
  // New offsets from two draws, y first: (r - 0.5) x current amplitude.
  void Jump();
};

// Where the shake draws its random reals in [0, 1]. The default is a
// generator of the tilt's own (MT19937 as the engine's, seeded as a fresh
// one is, 5489). Tests set a source of their own; null restores the
// default. Returns the source it replaced.
using TiltRandomSource = double (*)();
TiltRandomSource SetTiltRandomSource(TiltRandomSource source);
