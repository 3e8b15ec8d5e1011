#pragma once
// The renderer's side of the engine's frame: the engine calls the renderer
// operations of its passes, its loading frame and its screen settings
// through g_EngineRendererHooks, and commands reach the renderer through
// g_CommandHooks. The renderer installs both when it is created and takes
// them away when it goes.

// Fills every hook from g_pBitmapControler.
void InstallRendererEngineHooks();
// Clears the hooks that InstallRendererEngineHooks set.
void RemoveRendererEngineHooks();

// Copies the engine's values that the renderer reads into
// g_RendererEngineSettings: the feature permissions and buffer sizes, the
// frame-buffer format, and the figures of the statistics overlay (drawn
// frames per second, meshes drawn and culled in this frame). Called before
// the device is created, before every feature switch and once per frame.
void SyncRendererEngineSettings();
