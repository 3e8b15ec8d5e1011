// The "SFX" rows that make scene effects: beam and cross glares, the
// full-screen flash, reflected waves, light particles and bombs. Every
// effect made here goes to the engine's temporary objects (the bomb to the
// bomb manager). Times in seconds become frames, truncated. The colour bias
// and the raster effects ("ColorBias", "Raster") are the renderer's screen
// effects: nothing happens while no renderer exists.
#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/Engine.h"
#include "core/Frames.h"
#include "render/BitmapControler.h"
#include "render/BeamGlareEffect.h"
#include "render/Bombs.h"
#include "render/CrossGlare.h"
#include "render/FlashEffect.h"
#include "render/ReflectedWaveEffect.h"
#include "render/SimpleMeshes.h"
#include "render/TriangleParticles.h"

namespace {

using Statement = CommandStatement;

d3dx::Vector3 PlainVector(const Statement& s, size_t first) {
  return d3dx::Vector3(s.Float(first), s.Float(first + 1), s.Float(first + 2));
}

d3dx::Vector3 ReportedVector(const Statement& s, size_t first) {
  const float x = s.ReportedFloat(first, 0.0f);
  const float y = s.ReportedFloat(first + 1, 0.0f);
  const float z = s.ReportedFloat(first + 2, 0.0f);
  return d3dx::Vector3(x, y, z);
}

void AddBeamGlare(const Statement& s) {
  const d3dx::Vector3 position = ReportedVector(s, 1);
  const d3dx::Vector3 direction = ReportedVector(s, 4);
  const float scale = s.ReportedFloat(7, 0.0f);
  const int32_t frames = Frames(s.ReportedFloat(8, 0.0f));
  auto* effect = new CBeamGlareEffect();
  effect->Start(position, direction, scale, frames);
  TemporaryObjectList.push_back(effect);
}

// 0 seconds lasts half a second.
void StartCrossGlare(const d3dx::Vector3& at, float size, float seconds) {
  if (seconds == 0.0f) seconds = 0.5f;
  auto* glare = new CCrossGlare();
  glare->Start(at.x, at.y, at.z, size, Frames(seconds));
  TemporaryObjectList.push_back(glare);
}

void AddCrossGlare(const Statement& s) { StartCrossGlare(PlainVector(s, 1), s.Float(4), s.Float(5)); }

void AddCrossGlareByActor(const Statement& s) {
  const char* name = s.ReportedText(1);
  const float size = s.ReportedFloat(2, 0.0f);
  const float seconds = s.ReportedFloat(3, 0.0f);
  CSimpleMesh* actor = g_pActors ? g_pActors->Find(name) : nullptr;
  if (!actor) return;
  StartCrossGlare(*actor->GetWorldPosition(), size, seconds);
}

void AddReflectedWave(const Statement& s) {
  auto* effect = new CReflectedWaveEffect();
  effect->Start(PlainVector(s, 1), PlainVector(s, 4), s.Float(7), 60);
  TemporaryObjectList.push_back(effect);
}

void StartFullScreenGamma(const Statement&) {
  auto* effect = new CFlashEffect();
  effect->Start(12);
  TemporaryObjectList.push_back(effect);
}

void AddLightParticles(const Statement& s) {
  const d3dx::Vector3 position = PlainVector(s, 1);
  const d3dx::Vector3 direction = PlainVector(s, 4);
  const int32_t count = s.ReportedInt(7, 0);
  if (g_pTriangleParticles)
    g_pTriangleParticles->AddDirectedBurst(position, direction, count, 0.2f, Frames(2.0f), 0.25f, 0.8f);
}

// A bomb by hand: x, y, z and the diameter (5 when missing or not above 0).
void AddBomb(const Statement& s) {
  float diameter = s.Float(4);
  if (!(diameter > 0.0f)) diameter = 5.0f;
  if (g_pBombs) g_pBombs->AddBombAt(PlainVector(s, 1), diameter);
}

// Every argument is read (a missing one reported) before the renderer is
// asked for.
void SetupColorBias(const Statement& s) {
  const d3dx::Vector3 color = ReportedVector(s, 1);
  const bool alpha = s.ReportedBool(4, false);
  const int32_t frames = Frames(s.ReportedFloat(5, 0.0f));
  if (g_pBitmapControler) g_pBitmapControler->StartColorBias(color.x, color.y, color.z, alpha ? 1 : 0, frames);
}

void StartTilt(const Statement& s) {
  const float amplitude = s.ReportedFloat(1, 0.0f);
  const int32_t frames = Frames(s.ReportedFloat(2, 0.0f));
  const bool fade = s.ReportedInt(3, 0) != 0;
  if (g_pBitmapControler) g_pBitmapControler->m_Tilt.Start(amplitude, frames, fade, 1);
}

void StartDistortion(const Statement& s) {
  const int32_t frames = Frames(s.ReportedFloat(1, 0.0f));
  if (g_pBitmapControler) g_pBitmapControler->m_RasterEffect.Start(1, frames, 1.0f, 0.0f, 0, 0);
}

}  // namespace

void RegisterEffectCommands(CCommandTable& table) {
  table.AddGroup(9, "SFX")
      .Add("BeamGlare.Add", AddBeamGlare)
      .Add("CrossGlare.Add", AddCrossGlare)
      .Add("CrossGlare.AddByActor", AddCrossGlareByActor)
      .Add("ReflectedWave.Add", AddReflectedWave)
      .Add("FullScreenGammaEffect.Start", StartFullScreenGamma)
      .Add("LightParticle.Add", AddLightParticles)
      .Add("ColorBias.Setup", SetupColorBias)
      .Add("Raster.Tilt.Start", StartTilt)
      .Add("Raster.Distortion.Start", StartDistortion)
      .Add("Bomb.Add", AddBomb);
}
