#pragma once
#include <vector>

#include "resources/TextPair.h"

// The vocabulary of unit and skill attributes the game data is written in,
// Japanese (code page 932) and English side by side, index 0 first. Each
// table is built once, on first use, and never changes.
namespace AttributeTables {

// Impact, Slash, Pierce, Fire, Ice, Lightning, Earth, Divine, Darkness,
// Chaos. The Japanese column says water and wind at 4 and 5.
const std::vector<TextPair>& AttackElementNames();
// Japanese only: attack, other.
const std::vector<std::string>& AttackCategoryNames();
// Japanese only: ground (flat, nature, closed), air, sea, space.
const std::vector<std::string>& TerrainNames();
const std::vector<TextPair>& ObjectCategoryNames();
const std::vector<TextPair>& SkillKindNames();
const std::vector<TextPair>& EnergyKindNames();
const std::vector<TextPair>& DamageKindNames();
const std::vector<TextPair>& SecondaryDamageNames();
const std::vector<TextPair>& AlignmentNames();

// Two small steps kept beside the tables: 2^-11 and 2^-10.
inline constexpr float kFineStep = 0.00048828125f;
inline constexpr float kCoarseStep = 0.0009765625f;

}  // namespace AttributeTables
