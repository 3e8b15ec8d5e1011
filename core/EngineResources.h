#pragma once

struct EngineSubsystemHooks;

// Sets the loading-queue and resource-manager hooks of the engine object to
// the real loading-job queue and resource manager.
void InstallEngineResourceHooks(EngineSubsystemHooks& hooks);
