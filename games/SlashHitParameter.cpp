/*
 * Matches one statement's path against the known names and stores its argument in the field that
 * the path names. Set is a plain chain of comparisons, so an unknown name reaches a false return
 * before anything is stored.
 */
#include "games/SlashHitParameter.h"

#include <string_view>

#include "core/CommandStatement.h"

bool CSlashHitParameter::Set(const CommandStatement& s, size_t first) {
  // Both forms are read first, since the leaf decides which one counts: Wave.SetWidth with 40.5
  // stores the real, Wave.SetDyingCount with 20 the integer.
  const int32_t n = s.Int(1);
  const float real = s.Float(1);
  if (s.Component(first) != "Parameter" || s.Component(first + 1) != "Effect" ||
      s.Component(first + 2) != "SlashHit")
    return false;
  const std::string_view group = s.Component(first + 3);
  const std::string_view leaf = s.Component(first + 4);
  if (group == "LineParticle") {
    if (leaf != "SetCount") return false;
    m_LineParticleCount = n;
    return true;
  }
  if (group != "Wave") return false;
  if (leaf == "SetDyingCount") {
    m_WaveDyingCount = n;
  } else if (leaf == "SetWidth") {
    m_WaveWidth = real;
  } else if (leaf == "SetDepth") {
    m_WaveDepth = real;
  } else if (leaf == "SetDamegeEffectRadianMultiplyingFactor") {
    m_DamegeEffectRadianMultiplyingFactor = real;
  } else if (leaf == "SetDamegeEffectDyingCount") {
    m_DamegeEffectDyingCount = n;
  } else if (leaf == "SetDamegeEffectWidth") {
    m_DamegeEffectWidth = real;
  } else if (leaf == "SetDamegeEffectDepth") {
    m_DamegeEffectDepth = real;
  } else {
    return false;
  }
  return true;
}
