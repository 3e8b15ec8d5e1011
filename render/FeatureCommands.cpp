// Command rows of the renderer's scene features: "Blur", "DoF",
// "DynamicReflection" and "DynamicShadow". A mode that the capability
// settings forbid is refused inside the renderer's setter. Nothing happens
// while no renderer exists, except the shadow buffer's clip distances,
// which are engine settings read when the shadow pass runs.
#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "render/BitmapControler.h"
#include "render/RendererEngineSettings.h"

namespace {

using Statement = CommandStatement;

// The blur flash is always opaque red.
constexpr uint32_t kBlurFlashColor = 0xFFFF0000u;

CBitmapControler* R() { return g_pBitmapControler; }

void BlurStart(const Statement& s) {
  if (R()) R()->StartBlur(s.Int(1), s.Int(2), kBlurFlashColor, 1);
}
void BlurStop(const Statement&) {
  if (R()) R()->StopBlur();
}
template <int32_t Mode>
void BlurMode(const Statement&) {
  if (R()) R()->SetBlurMode(Mode, 1);
}
void BlurSetMode(const Statement& s) {
  if (R()) R()->SetBlurMode(s.Int(1), 1);
}

template <int32_t Mode>
void DoFMode(const Statement&) {
  if (R()) R()->SetDoFMode(Mode);
}

template <int32_t Mode>
void ReflectMode(const Statement&) {
  if (R()) R()->SetReflectMode(Mode);
}

template <int32_t Mode>
void ShadowMode(const Statement&) {
  if (R()) R()->SetShadowMode(Mode);
}
void ShadowSetMode(const Statement& s) {
  if (R()) R()->SetShadowMode(s.Int(1));
}
void ShadowFarClip(const Statement& s) { g_RendererEngineSettings.shadowBufferFarClip = s.Float(1); }
void ShadowNearClip(const Statement& s) { g_RendererEngineSettings.shadowBufferNearClip = s.Float(1); }

}  // namespace

void RegisterRendererFeatureCommands(CCommandTable& table) {
  table.Group("Blur")
      .Add("Start", BlurStart)
      .Add("Stop", BlurStop)
      .Add("Enable", BlurMode<1>)
      .Add("Disable", BlurMode<0>)
      .Add("SetMode", BlurSetMode);
  table.Group("DoF").Add("Enable", DoFMode<1>).Add("Disable", DoFMode<0>);
  table.Group("DynamicReflection").Add("Enable", ReflectMode<1>).Add("Disable", ReflectMode<0>);
  table.Group("DynamicShadow")
      .Add("Enable", ShadowMode<2>)
      .Add("Disable", ShadowMode<0>)
      .Add("SetMode", ShadowSetMode)
      .Add("SetShadowBufferFarClip", ShadowFarClip)
      .Add("SetShadowBufferNearClip", ShadowNearClip);
}
