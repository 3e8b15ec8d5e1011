#pragma once
// The engine's settings that the renderer reads: the start-up permissions
// of its features, the feature buffer sizes, the device settings and the
// figures of the statistics overlay. The engine object owns the values and
// fills this record (the "Parameter.Renderer" and device commands write
// it); the renderer reads it at every call, so a change takes effect with
// the next feature switch or device reset.
#include <cstdint>

struct RendererEngineSettings {
  // What the feature switches may turn on.
  struct Permissions {
    bool hal = true;                 // a hardware device, else the reference rasteriser
    bool intermediateBuffer = true;
    bool edgeDetection = true;
    bool dynamicReflection = false;
    bool dynamicEnvMap = true;       // the engine renders the cube each frame
    bool envMap = true;
    bool dynamicShadow = true;
    bool softShadow = true;
    bool blur = true;                // no command changes it
    bool depthOfField = true;
    bool dynamicGlare = true;
    bool bumpMap = true;             // not read by the renderer
  } permissions;

  // Sides of the square feature buffers, in pixels.
  struct BufferSizes {
    int32_t edgeMapWidth = 1024;     // not read: the edge buffer takes the virtual width
    int32_t envMapWidth = 128;
    int32_t shadowBufferWidth = 512; // 0 disables the shadow map
    int32_t reflectBufferWidth = 256;
    int32_t glareBufferWidth = 512;
    int32_t glareOpaqueStride = 1;   // 1 the small glare kernel, other values the wide one
  } sizes;

  // Read when the device is created or reset.
  uint32_t frameBufferFormat = 22;   // 22 X8R8G8B8 (32-bit), 23 R5G6B5 (16-bit)
  bool verticalSync = true;
  bool fullScreen = false;
  uint32_t behaviorFlags = 0;        // 0x20 software, 0x40 hardware, 0 automatic
  // Clip distances of the shadow buffer ("DynamicShadow.SetShadowBuffer...").
  float shadowBufferNearClip = 0.1f;
  float shadowBufferFarClip = 1000.0f;

  // Figures of the statistics overlay, kept by the engine; null shows 0.
  const int32_t* framesPerSecond = nullptr;  // frames drawn in the last second
  const int32_t* drawnMeshes = nullptr;      // meshes drawn in this frame
  const int32_t* culledMeshes = nullptr;     // meshes culled in this frame
};

// The one record, with the engine's start-up values.
extern RendererEngineSettings g_RendererEngineSettings;
