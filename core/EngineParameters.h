#pragma once
#include <cstdint>
#include <string>

#include "render/RendererEngineSettings.h"

// The renderer's feature permissions and buffer sizes: the renderer's own
// settings record holds them, so the commands and the renderer share one
// copy.
using RenderPermissions = RendererEngineSettings::Permissions;
using RenderBufferSizes = RendererEngineSettings::BufferSizes;

// The trail of the ray unit: its particles and the history it draws.
struct RunningEffectParticleParameter {
  float deboostRate = 0.97f;  // particle velocity factor per frame
  int32_t count = 4;          // particles emitted per frame
  float speed = 0.12f;
  float liveSecond = 0.3f;
  int32_t historyCount = 64;  // points in a new ray's history
  int32_t drawStyle = 0;      // 0 textured strip, 1 line trail
  int32_t drawStride = 1;
};

// Engine settings that commands store and other subsystems read: folders,
// language, the game server's address, the ray trail. They belong to the engine object; until it
// holds them they live here, with their construction defaults.
struct EngineParameters {
  std::string sceneDirectory;  // below "resource": where level changes load from
  std::string gameDirectory;   // below "resource": the game's own resources
  int32_t language = 0;        // 1 draws the first (Japanese) text of a pair
  std::string serverHostName;
  int32_t serverPort = 0;
  std::string serverPath;
  std::string homeLevelName = "title";  // the login panel's home level
  RunningEffectParticleParameter rayParameters;
  uint8_t canUseWorkerThread = 0;  // stored; nothing reads it

  // Renderer state set by commands: the report level (only stored) and the
  // buffer the renderer shows for inspection (0 none, 1 environment cube,
  // 2 shadow map, 3 reflection, 4 glare, 5 smallest down-sample, 6 edge,
  // 7 soft shadow).
  int32_t rendererReportLevel = 0;
  int32_t rendererDebugView = 0;
};

extern EngineParameters g_EngineParameters;
