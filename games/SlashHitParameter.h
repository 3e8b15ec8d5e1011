#pragma once
#include <cstddef>
#include <cstdint>

class CommandStatement;

// How the shooting games draw a slash hit: the line particles, the slash
// wave and its damage effect. Set by the games' "Parameter.Effect.SlashHit"
// rows.
class CSlashHitParameter {
 public:
  int32_t m_LineParticleCount = 8;
  int32_t m_WaveDyingCount = 15;
  float m_WaveWidth = 30.0f;
  float m_WaveDepth = 30.0f;
  float m_DamegeEffectRadianMultiplyingFactor = 1.05f;
  int32_t m_DamegeEffectDyingCount = 30;
  float m_DamegeEffectWidth = 15.0f;
  float m_DamegeEffectDepth = 30.0f;

  // A "Parameter" statement of a game's command object: `first` is the
  // index of its "Parameter" path component. Argument 1 is read once as an
  // integer and once as a real, and each value takes the form it needs.
  // False (nothing changed) when the further components name no value.
  bool Set(const CommandStatement& statement, size_t first);
};
