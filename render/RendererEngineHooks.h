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

// Brings the engine's values that the renderer reads into
// g_RendererEngineSettings and the renderer: the frame-buffer format, the
// figures of the statistics overlay (drawn frames per second, meshes drawn
// and culled in this frame) and the buffer the overlay shows. The feature
// permissions and buffer sizes need no copy: the "Parameter" commands write
// that record. Called before the device is created and once per frame.
void SyncRendererEngineSettings();
