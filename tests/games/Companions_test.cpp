#include <gtest/gtest.h>

#include <memory>

#include "core/CommandStatement.h"
#include "games/EmptyCartridge.h"
#include "games/Player.h"
#include "games/SlashHitParameter.h"
#include "render/ReflectedWaveEffect.h"

namespace {

using d3dx::Vector3;

float Distance(const Vector3& a, const Vector3& b) { return d3dx::Vec3Length(a - b); }

TEST(EmptyCartridge, FliesRightUpAndBackOfTheFirstPlayersFacingAndFallsFor120Frames) {
  CPlayer first;
  first.SetTarget(0, 0, 5, 0);  // facing +z
  CPlayer* previous = g_pPlayers[0];
  g_pPlayers[0] = &first;
  CEmptyCartridge cartridge;
  g_pPlayers[0] = previous;
  EXPECT_EQ(cartridge.m_State, OBJECT_ENDING);
  EXPECT_EQ(cartridge.m_FadeCount, 120);
  EXPECT_LT(Distance(cartridge.m_Velocity, Vector3(0.3f, 0.2f, -0.01f)), 1e-6f);

  cartridge.Update();
  // One step at the thrown velocity, then gravity for the next.
  EXPECT_LT(Distance(cartridge.m_Position, Vector3(0.3f, 0.2f, -0.01f)), 1e-5f);
  EXPECT_NEAR(cartridge.m_Velocity.y, 0.18f, 1e-6f);
  EXPECT_LT(Distance(cartridge.m_Mesh.m_Position, cartridge.m_Position), 1e-6f);
  // It tumbles with its age (the first update brings it to age 0).
  cartridge.Update();
  EXPECT_EQ(cartridge.m_Age, 1);
  EXPECT_LT(Distance(cartridge.m_Mesh.m_Rotation, Vector3(0.01f, 0.01f, 0)), 1e-6f);
  int frames = 2;
  while (!cartridge.IsDead() && frames < 200) {
    cartridge.Update();
    ++frames;
  }
  EXPECT_EQ(frames, 120);
}

TEST(SlashHitParameter, DefaultsAndEachLeafTakesItsIntegerOrRealForm) {
  CSlashHitParameter p;
  EXPECT_EQ(p.m_LineParticleCount, 8);
  EXPECT_EQ(p.m_WaveDyingCount, 15);
  EXPECT_EQ(p.m_WaveWidth, 30.0f);
  EXPECT_EQ(p.m_WaveDepth, 30.0f);
  EXPECT_EQ(p.m_DamegeEffectRadianMultiplyingFactor, 1.05f);
  EXPECT_EQ(p.m_DamegeEffectDyingCount, 30);
  EXPECT_EQ(p.m_DamegeEffectWidth, 15.0f);
  EXPECT_EQ(p.m_DamegeEffectDepth, 30.0f);

  struct Case {
    const char* line;
    bool taken;
    const void* field;
    float expected;  // the field read as int or float
    bool isInt;
  };
  const Case cases[] = {
      {"System.SGC.Parameter.Effect.SlashHit.LineParticle.SetCount,12", true, &p.m_LineParticleCount, 12, true},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetDyingCount,2.5", true, &p.m_WaveDyingCount, 2, true},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetWidth,2.5", true, &p.m_WaveWidth, 2.5f, false},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetDepth,4", true, &p.m_WaveDepth, 4, false},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetDamegeEffectRadianMultiplyingFactor,0.5", true,
       &p.m_DamegeEffectRadianMultiplyingFactor, 0.5f, false},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetDamegeEffectDyingCount,7.9", true, &p.m_DamegeEffectDyingCount,
       7, true},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetDamegeEffectWidth,1.25", true, &p.m_DamegeEffectWidth, 1.25f,
       false},
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetDamegeEffectDepth,-3", true, &p.m_DamegeEffectDepth, -3, false},
      // Names that are not there change nothing.
      {"System.SGC.Parameter.Effect.SlashHit.Wave.SetCount,99", false, &p.m_LineParticleCount, 12, true},
      {"System.SGC.Parameter.Effect.SlashHit.LineParticle.SetWidth,99", false, &p.m_WaveWidth, 2.5f, false},
      {"System.SGC.Parameter.Effect.Slash.Wave.SetWidth,99", false, &p.m_WaveWidth, 2.5f, false},
      {"System.SGC.Parameter.Effect.SlashHit.Wave,99", false, &p.m_WaveDyingCount, 2, true},
  };
  for (const Case& c : cases) {
    const std::string line = c.line;
    CommandStatement s(line.c_str(), line.size(), nullptr, nullptr, nullptr);
    EXPECT_EQ(p.Set(s, 2), c.taken) << c.line;
    const float value = c.isInt ? static_cast<float>(*static_cast<const int32_t*>(c.field))
                                : *static_cast<const float*>(c.field);
    EXPECT_EQ(value, c.expected) << c.line;
  }
}

TEST(ReflectedWaveEffect, ResetClearsItsSizeAndMeshAndLeavesItsLifeAlone) {
  CReflectedWaveEffect wave;
  wave.Start({1, 2, 3}, {0, 0, 1}, 2.0f, 60);
  wave.Update();
  wave.m_pMesh = reinterpret_cast<CMesh*>(&wave);  // any non-null mesh
  const int32_t state = wave.m_State, fade = wave.m_FadeCount, age = wave.m_Age;
  const Vector3 position = wave.m_Position;
  wave.Reset();
  EXPECT_EQ(wave.m_Size, 0.0f);
  EXPECT_EQ(wave.m_pMesh, nullptr);
  EXPECT_EQ(wave.m_State, state);
  EXPECT_EQ(wave.m_FadeCount, fade);
  EXPECT_EQ(wave.m_Age, age);
  EXPECT_EQ(wave.m_Position, position);
}

}  // namespace
