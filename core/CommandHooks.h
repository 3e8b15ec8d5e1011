#pragma once
#include <cstdint>

// What the text variables show of the drawing device.
struct RendererDeviceInfo {
  int32_t vertexShaderMajor = 0;
  int32_t vertexShaderMinor = 0;
  int32_t pixelShaderMajor = 0;
  int32_t pixelShaderMinor = 0;
  int32_t maxTextureBlendStages = 0;
  int32_t maxSimultaneousTextures = 0;
  int32_t maxVertexShaderConsts = 0;
  // The device's creation behaviour.
  bool pureDevice = false;
  bool hardwareVertexProcessing = false;
  bool softwareVertexProcessing = false;  // software or mixed
};

// Renderer operations that commands call. The renderer sets the hooks when
// it is created and clears them when it goes; a null hook does nothing.
struct CommandHooks {
  // CBitmapControler::ReapplyFeatures: every feature mode again, with the
  // current buffer sizes.
  void (*ReapplyFeatures)() = nullptr;
  // The device's capabilities and creation behaviour; false while there is
  // no device.
  bool (*GetDeviceInfo)(RendererDeviceInfo& out) = nullptr;
};
extern CommandHooks g_CommandHooks;
