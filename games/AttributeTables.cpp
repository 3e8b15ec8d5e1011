/*
 * Builds the attribute vocabularies from UTF-8 literals, converting the Japanese column to code
 * page 932 on the way. Each accessor keeps its table in a function-local static and hands out a
 * const reference, which stays valid until the program shuts down. Rows are found by position, so
 * the order of the literals is part of the data: inserting or swapping a row shifts the meaning of
 * stored indices.
 */
#include "games/AttributeTables.h"

#include <initializer_list>
#include <string>

#include "platform/os/Cp932.h"

namespace AttributeTables {
namespace {

struct Row {
  const char* japanese;  // UTF-8 here, code page 932 in the table
  const char* english;
};

// Keeps the order of the rows, so the first literal is index 0. Only the Japanese text is
// converted; the English is copied as it stands.
std::vector<TextPair> Pairs(std::initializer_list<Row> rows) {
  std::vector<TextPair> table;
  for (const Row& r : rows) table.push_back({platform::os::Utf8ToCp932(r.japanese), r.english});
  return table;
}

std::vector<std::string> Japanese(std::initializer_list<const char*> rows) {
  std::vector<std::string> table;
  for (const char* r : rows) table.push_back(platform::os::Utf8ToCp932(r));
  return table;
}

}  // namespace

const std::vector<TextPair>& AttackElementNames() {
  static const std::vector<TextPair> table =
      Pairs({{"衝撃", "Impact"}, {"切断", "Slash"}, {"貫通", "Pierce"}, {"火", "Fire"}, {"水", "Ice"},
             {"風", "Lightning"}, {"土", "Earth"}, {"神聖", "Divine"}, {"暗黒", "Darkness"}, {"混沌", "Chaos"}});
  return table;
}

const std::vector<std::string>& AttackCategoryNames() {
  static const std::vector<std::string> table = Japanese({"攻撃", "その他"});
  return table;
}

const std::vector<std::string>& TerrainNames() {
  static const std::vector<std::string> table =
      Japanese({"地上・平地", "地上・自然", "地上・閉所", "空中", "海", "宇宙"});
  return table;
}

const std::vector<TextPair>& ObjectCategoryNames() {
  static const std::vector<TextPair> table =
      Pairs({{"キャラクタ", "Character"}, {"スキル", "Attack Skill"}, {"装備品", "Equipment"}});
  return table;
}

const std::vector<TextPair>& SkillKindNames() {
  static const std::vector<TextPair> table =
      Pairs({{"格闘", "Close Combat"}, {"射撃", "Shooting"}, {"精神", "Psychic"}});
  return table;
}

const std::vector<TextPair>& EnergyKindNames() {
  static const std::vector<TextPair> table =
      Pairs({{"物理", "Kinetic"}, {"エナジー", "Energy"}, {"非科学", "Arcane"}});
  return table;
}

const std::vector<TextPair>& DamageKindNames() {
  // The first three Japanese names equal those of the attack elements, but the English differs: 切断
  // is "Slash" there and "Slashing" here, so a search by English text must use the matching table.
  static const std::vector<TextPair> table = Pairs({{"衝撃", "Impact"},
                                                    {"切断", "Slashing"},
                                                    {"貫通", "Piercing"},
                                                    {"爆発", "Blast"},
                                                    {"圧縮", "Compression"}});
  return table;
}

const std::vector<TextPair>& SecondaryDamageNames() {
  // Index 0 is "None" here and in the alignments, whereas index 0 of the damage kinds is a real
  // kind, Impact.
  static const std::vector<TextPair> table =
      Pairs({{"なし", "None"}, {"熱", "Heat"}, {"冷気", "Cold"}, {"電撃", "Electrical"}, {"酸", "Acid"},
             {"毒", "Poison"}, {"病気", "Disease"}});
  return table;
}

const std::vector<TextPair>& AlignmentNames() {
  static const std::vector<TextPair> table =
      Pairs({{"なし", "None"}, {"宗教・神", "Divine"}, {"宗教・悪魔", "Demonic"}, {"虚", "Magic"}});
  return table;
}

}  // namespace AttributeTables
