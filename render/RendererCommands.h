#pragma once
// The command rows that switch the renderer's features and colours
// ("Renderer.SetGlareMode", "Light.SetColor" ...). The scene features
// ("Blur", "DoF", "DynamicReflection", "DynamicShadow") are rows of
// render/FeatureCommands.cpp, the screen effects ("SFX.ColorBias",
// "SFX.Raster") of render/EffectCommands.cpp. The feature permissions and
// buffer sizes are the "Parameter" rows of the interpreter, which write
// g_RendererEngineSettings. The command interpreter hands a statement whose
// path it finds here to ExecuteRendererCommand; arguments are plain reads (a
// missing one reads as 0).
#include <string>
#include <vector>

// Argument 1 first.
using RendererCommandArgs = std::vector<std::string>;

// True when the full path names a row here.
bool IsRendererCommand(const std::string& path);
// Runs the row of that path on the renderer (g_pBitmapControler) and the
// engine settings; false when no row has that path. Rows that need the
// renderer do nothing while it does not exist.
bool ExecuteRendererCommand(const std::string& path, const RendererCommandArgs& args);
// The same for a whole statement: path and arguments split at ",", trimmed.
bool ExecuteRendererStatement(const char* statement);
