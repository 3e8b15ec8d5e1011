#include "core/ConsoleMetaCommands.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/Console.h"
#include "core/ConsoleText.h"
#include "core/Engine.h"
#include "core/FrameSettings.h"
#include "core/SceneAssembleror.h"

ConsoleHooks g_ConsoleHooks;

namespace {

using Words = std::vector<std::string>;

// A word counts only when it is there and not empty ("/system Name " has
// no name).
bool Has(const Words& w, size_t count) {
  if (w.size() < count) return false;
  for (size_t i = 0; i < count; ++i) {
    if (w[i].empty()) return false;
  }
  return true;
}

int Int(const Words& w, size_t i) { return std::atoi(w[i].c_str()); }

void RunStatement(const std::string& statement) {
  if (g_pSceneAssembleror) g_pSceneAssembleror->ExecuteStatement(statement.c_str(), nullptr, nullptr);
}

// "/system" keys: the words after the key are its values.
struct SystemKey {
  const char* key;
  size_t values;
  void (*run)(const Words& w);  // w[2] is the first value
};

const SystemKey kSystemKeys[] = {
    {"Eroge.MessageSpeed", 1,
     [](const Words& w) {
       if (g_ConsoleHooks.SetMessageSpeed) g_ConsoleHooks.SetMessageSpeed(Int(w, 2));
     }},
    {"Name", 1, [](const Words& w) { g_UserName = w[2]; }},
    {"NPC.Add", 0, [](const Words&) {}},
    {"Renderer.SetBoundingRayVisible", 1, [](const Words&) {}},
    {"TaskBar.Hide", 0,
     [](const Words&) {
       if (g_ConsoleHooks.HideWindowLayer) g_ConsoleHooks.HideWindowLayer();
     }},
    {"TaskBar.Show", 0,
     [](const Words&) {
       if (g_ConsoleHooks.ShowWindowLayer) g_ConsoleHooks.ShowWindowLayer();
     }},
    {"Device.SetCapture", 3,
     [](const Words& w) {
       g_FrameSettings.captureMouse = Int(w, 2) != 0;
       g_FrameSettings.captureKeyboard = Int(w, 3) != 0;
       g_FrameSettings.captureGameController = Int(w, 4) != 0;
     }},
    {"Renderer.SetLandCollisionEnabled", 1, [](const Words&) {}},
    // The statement names no command the interpreter knows; it is handed
    // on as it is.
    {"Renderer.SetFrameRateLimitFlag", 1,
     [](const Words& w) { RunStatement("Renderer.System.SetFrameRateLimiter," + w[2]); }},
};

// "/quality" keys take one value and change nothing.
const char* const kQualityKeys[] = {"BombSmoke.SetGenerateInterval", "EmptyCartridge.SetQuality",
                                    "Recoil.SetQuality", "Sky.SetQuality", "DrawTextAAAlgorithm"};

void Test(const std::string&, const Words& w) {
  if (!Has(w, 2) || w[1] != "light") return;
  if (!g_ConsoleHooks.SetPointLight) return;
  const float diffuse[3] = {0.1f, 0.1f, 0.1f};
  const float specular[3] = {0.0f, 0.0f, 0.0f};
  const float ambient[3] = {0.1f, 0.1f, 0.1f};
  const float position[3] = {0.0f, 0.0f, 0.0f};
  g_ConsoleHooks.SetPointLight(0, diffuse, specular, ambient, position, 100.0f);
}

void System(const std::string&, const Words& w) {
  if (!Has(w, 2)) return;
  for (const SystemKey& k : kSystemKeys) {
    if (w[1] != k.key) continue;
    if (Has(w, 2 + k.values)) k.run(w);
    return;
  }
}

void Quality(const std::string&, const Words& w) {
  if (!Has(w, 3)) return;
  for (const char* k : kQualityKeys) {
    if (w[1] == k) return;  // accepted
  }
}

// The rest of the line after "/scene" and one separator is one statement;
// a line too short to hold one runs nothing.
void Scene(const std::string& line, const Words&) {
  constexpr size_t kSkip = 7;
  if (line.size() <= kSkip) return;
  std::string statement = line.substr(kSkip);
  if (TrimConsoleText(statement).empty()) return;
  RunStatement(statement);
}

struct MetaCommand {
  const char* word;
  void (*run)(const std::string& line, const Words& w);
};

const MetaCommand kMetaCommands[] = {
    {"/test", Test},
    {"/system", System},
    {"/quality", Quality},
    {"/scene", Scene},
};

}  // namespace

void RunConsoleMetaCommand(const char* line) {
  if (!line) return;
  const std::string text(line);
  const Words words = SplitConsoleText(text, " ");
  for (const MetaCommand& m : kMetaCommands) {
    if (words[0] == m.word) {
      m.run(text, words);
      return;
    }
  }
  if (text.compare(0, 10, "/copyframe") == 0) return;
  OutputConsoleLine(" -> Undefined Command.");
}
