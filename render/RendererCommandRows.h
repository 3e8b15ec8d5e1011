#pragma once
// The renderer's rows of the command table: the "Renderer" group and the
// full paths matched before it, and the groups of the renderer's features
// and screen effects ("Blur", "DoF", "DynamicReflection", "DynamicShadow",
// "Light", "SFX", "PDB").
#include <cstdint>

class CCommandTable;

void RegisterRendererCommands(CCommandTable& table);

// "Renderer.SetWorkerThreadPriority": 1 above normal, -1 below normal, 0
// normal, for the loading worker thread when it is started.
extern int32_t g_LoadingWorkerPriority;
