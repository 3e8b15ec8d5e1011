/*
 * Runs renderer commands given as text by looking their path up in a fixed table. A statement is
 * split into path and arguments, Find picks the row, and the row's function converts the arguments
 * and calls the renderer. IsRendererCommand uses the same lookup, so its answer agrees with what
 * ExecuteRendererCommand will accept.
 */
#include "render/RendererCommands.h"

#include <cstdlib>
#include <cstring>

#include "foundation/StringToken.h"
#include "render/BitmapControler.h"

namespace {

using Args = RendererCommandArgs;

// Indexes count from 0 here, so argument 1 is a[0]. Text that does not start with a number also
// reads as 0, and 12abc reads as 12.
int32_t Int(const Args& a, size_t i) { return i < a.size() ? std::atoi(a[i].c_str()) : 0; }
float Real(const Args& a, size_t i) { return i < a.size() ? static_cast<float>(std::atof(a[i].c_str())) : 0.0f; }

CBitmapControler* R() { return g_pBitmapControler; }

// A plain function pointer is enough because the lambdas in the table capture nothing.
struct Row {
  const char* path;
  void (*run)(const Args& a);
};


const Row kRows[] = {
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
    {"Light.SetColor",
     [](const Args& a) { if (R()) R()->m_Light.SetColor(Real(a, 0), Real(a, 1), Real(a, 2), Real(a, 3)); }},
};

const Row* Find(const std::string& path) {
  // The comparison is exact, including case, and the first matching row wins.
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
  // True means that a row was found, not that it changed anything: without a renderer the rows do
  // nothing.
  return true;
}

bool ExecuteRendererStatement(const char* statement) {
  if (!statement) return false;
  StdUtils::CStringToken tokens;
  tokens.Tokenize(statement, ",");
  // At least one token is needed, since the path is token 0 and the arguments start one past it.
  if (tokens.Count() == 0) return false;
  // From Light.SetColor,1,0,0,1 the path is Light.SetColor and args holds the four numbers, still
  // as text.
  RendererCommandArgs args(tokens.m_Tokens.begin() + 1, tokens.m_Tokens.end());
  return ExecuteRendererCommand(tokens.m_Tokens[0], args);
}
