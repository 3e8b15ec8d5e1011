/*
 * Pins the fixed name tables of the game attributes: how many rows each has, which text stands at
 * chosen indexes, and the exact bytes of some Japanese names. Rows are looked up by position, so a
 * reordered or inserted row fails here even when its text is right.
 */
#include <gtest/gtest.h>

#include <string>

#include "games/AttributeTables.h"

namespace {

using namespace AttributeTables;

TEST(AttributeTables, SizesOrderAndCodePage932Bytes) {
  EXPECT_EQ(AttackElementNames().size(), 10u);
  EXPECT_EQ(AttackCategoryNames().size(), 2u);
  EXPECT_EQ(TerrainNames().size(), 6u);
  EXPECT_EQ(ObjectCategoryNames().size(), 3u);
  EXPECT_EQ(SkillKindNames().size(), 3u);
  EXPECT_EQ(EnergyKindNames().size(), 3u);
  EXPECT_EQ(DamageKindNames().size(), 5u);
  EXPECT_EQ(SecondaryDamageNames().size(), 7u);
  EXPECT_EQ(AlignmentNames().size(), 4u);

  // The Japanese texts are code page 932 bytes, not UTF-8.
  EXPECT_EQ(AttackElementNames()[3].first, "\x89\xCE");  // fire
  EXPECT_EQ(AttackElementNames()[3].second, "Fire");
  // Water and wind stand beside "Ice" and "Lightning", as the data has them.
  EXPECT_EQ(AttackElementNames()[4].second, "Ice");
  EXPECT_EQ(AttackElementNames()[5].second, "Lightning");
  EXPECT_EQ(AttackElementNames()[9].second, "Chaos");
  EXPECT_EQ(TerrainNames()[0], "\x92\x6E\x8F\xE3\x81\x45\x95\xBD\x92\x6E");  // ground, flat (with the middle dot)
  EXPECT_EQ(EnergyKindNames()[1].first, "\x83\x47\x83\x69\x83\x57\x81\x5B");
  EXPECT_EQ(AlignmentNames()[3].first, "\x8B\x95");
  EXPECT_EQ(AlignmentNames()[3].second, "Magic");
  EXPECT_EQ(SecondaryDamageNames()[0].first, "\x82\xC8\x82\xB5");
  EXPECT_EQ(SecondaryDamageNames()[6].second, "Disease");
  EXPECT_EQ(ObjectCategoryNames()[1].second, "Attack Skill");
  EXPECT_EQ(DamageKindNames()[4].second, "Compression");
  EXPECT_EQ(SkillKindNames()[0].second, "Close Combat");
  // A character that code page 932 cannot hold commonly turns into '?' on conversion, so a '?' in
  // a Japanese name means that text was lost. The English name is printed to tell which row
  // failed.
  for (const auto* table : {&AttackElementNames(), &ObjectCategoryNames(), &SkillKindNames(), &EnergyKindNames(),
                            &DamageKindNames(), &SecondaryDamageNames(), &AlignmentNames()}) {
    for (const TextPair& row : *table) {
      EXPECT_FALSE(row.first.empty()) << row.second;
      EXPECT_EQ(row.first.find('?'), std::string::npos) << "every Japanese text converts: " << row.second;
    }
  }
  // Together these fix the coarse step at 1/1024 and the fine step at 1/2048. Both are powers of
  // two, which floats hold exactly, so comparing with == is sound.
  EXPECT_EQ(kFineStep * 2.0f, kCoarseStep);
  EXPECT_EQ(kCoarseStep * 1024.0f, 1.0f);
}

}  // namespace
