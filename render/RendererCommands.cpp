#include "render/RendererCommands.h"

#include <cstdlib>
#include <cstring>

#include "foundation/StringToken.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"

namespace {

using Args = RendererCommandArgs;

int32_t Int(const Args& a, size_t i) { return i < a.size() ? std::atoi(a[i].c_str()) : 0; }
float Real(const Args& a, size_t i) { return i < a.size() ? static_cast<float>(std::atof(a[i].c_str())) : 0.0f; }
// A real number of seconds in frames, truncated.
int32_t Seconds(const Args& a, size_t i) {
  const int32_t rate = g_pRenderContext ? g_pRenderContext->m_FrameRate : 60;
  return static_cast<int32_t>(Real(a, i) * static_cast<float>(rate));
}

CBitmapControler* R() { return g_pBitmapControler; }

struct Row {
  const char* path;
  void (*run)(const Args& a);
};


const Row kRows[] = {
    // Blur and depth of field.
    {"Blur.Start", [](const Args& a) { if (R()) R()->StartBlur(Int(a, 0), Int(a, 1), 0xFFFF0000u, 1); }},
    {"Blur.Stop", [](const Args&) { if (R()) R()->StopBlur(); }},
    {"Blur.Enable", [](const Args&) { if (R()) R()->SetBlurMode(1, 1); }},
    {"Blur.Disable", [](const Args&) { if (R()) R()->SetBlurMode(0, 1); }},
    {"Blur.SetMode", [](const Args& a) { if (R()) R()->SetBlurMode(Int(a, 0), 1); }},
    {"DoF.Enable", [](const Args&) { if (R()) R()->SetDoFMode(1); }},
    {"DoF.Disable", [](const Args&) { if (R()) R()->SetDoFMode(0); }},
    // Reflection and shadows.
    {"DynamicReflection.Enable", [](const Args&) { if (R()) R()->SetReflectMode(1); }},
    {"DynamicReflection.Disable", [](const Args&) { if (R()) R()->SetReflectMode(0); }},
    {"DynamicShadow.Enable", [](const Args&) { if (R()) R()->SetShadowMode(2); }},
    {"DynamicShadow.Disable", [](const Args&) { if (R()) R()->SetShadowMode(0); }},
    {"DynamicShadow.SetMode", [](const Args& a) { if (R()) R()->SetShadowMode(Int(a, 0)); }},
    {"DynamicShadow.SetShadowBufferFarClip",
     [](const Args& a) { g_RendererEngineSettings.shadowBufferFarClip = Real(a, 0); }},
    {"DynamicShadow.SetShadowBufferNearClip",
     [](const Args& a) { g_RendererEngineSettings.shadowBufferNearClip = Real(a, 0); }},
    // Renderer features and colours.
    {"Renderer.SetDynamicShadowMode", [](const Args& a) { if (R()) R()->SetShadowMode(Int(a, 0) == 1 ? 2 : 0); }},
    {"Renderer.SetEnvMapMode", [](const Args& a) { if (R()) R()->SetEnvMapMode(Int(a, 0) == 1 ? 2 : 1); }},
    {"Renderer.SetEdgeBufferMode", [](const Args& a) { if (R()) R()->SetEdgeBufferMode(Int(a, 0) != 0 ? 3 : 0); }},
    {"Renderer.SetEdgeDetectionMode", [](const Args& a) { if (R()) R()->SetEdgeBufferMode(Int(a, 0)); }},
    {"Renderer.SetEdgeDrawingMode", [](const Args& a) { if (R()) R()->SetEdgeDrawingMode(Int(a, 0) != 0 ? 1 : 0); }},
    {"Renderer.SetSoftShadowMode", [](const Args& a) { if (R()) R()->SetSoftShadowMode(Int(a, 0) != 0 ? 1 : 0); }},
    {"Renderer.SetGlareMode", [](const Args& a) { if (R()) R()->SetGlareMode(Int(a, 0) != 0 ? 1 : 0); }},
    {"Renderer.SetIntermediateMode", [](const Args& a) { if (R()) R()->SetIntermediateMode(Int(a, 0)); }},
    {"Renderer.SetBackColor",
     [](const Args& a) { if (R()) R()->SetBackColor(Real(a, 0), Real(a, 1), Real(a, 2), Real(a, 3)); }},
    {"Renderer.SetEdgeColor",
     [](const Args& a) { if (R()) R()->SetEdgeColor(Real(a, 0), Real(a, 1), Real(a, 2), Real(a, 3)); }},
    {"Renderer.SetAspectRatioType", [](const Args& a) { if (R()) R()->m_AspectRatioType = Int(a, 0); }},
    {"Renderer.BeginUpdate", [](const Args&) { if (R()) R()->BeginUpdate(); }},
    {"Renderer.EndUpdate", [](const Args&) { if (R()) R()->EndUpdate(); }},
    // Screen effects.
    {"SFX.ColorBias.Setup",
     [](const Args& a) { if (R()) R()->StartColorBias(Real(a, 0), Real(a, 1), Real(a, 2), Int(a, 3), Seconds(a, 4)); }},
    {"SFX.Raster.Distortion.Start",
     [](const Args& a) { if (R()) R()->m_RasterEffect.Start(1, Seconds(a, 0), 1.0f, 0.0f, 0, 0); }},
    {"SFX.Raster.Tilt.Start",
     [](const Args& a) { if (R()) R()->m_Tilt.Start(Real(a, 0), Seconds(a, 1), Int(a, 2) != 0, 1); }},
    {"Light.SetColor",
     [](const Args& a) { if (R()) R()->m_Light.SetColor(Real(a, 0), Real(a, 1), Real(a, 2), Real(a, 3)); }},
};

const Row* Find(const std::string& path) {
  for (const Row& row : kRows)
    if (path == row.path) return &row;
  return nullptr;
}

}  // namespace

bool IsRendererCommand(const std::string& path) { return Find(path) != nullptr; }

bool ExecuteRendererCommand(const std::string& path, const RendererCommandArgs& args) {
  const Row* row = Find(path);
  if (!row) return false;
  row->run(args);
  return true;
}

bool ExecuteRendererStatement(const char* statement) {
  if (!statement) return false;
  StdUtils::CStringToken tokens;
  tokens.Tokenize(statement, ",");
  if (tokens.Count() == 0) return false;
  RendererCommandArgs args(tokens.m_Tokens.begin() + 1, tokens.m_Tokens.end());
  return ExecuteRendererCommand(tokens.m_Tokens[0], args);
}
