#pragma once
// The whole settable state of a device, with the values a new or reset
// device starts from. Both backends keep one.
#include <cstdint>

#include "platform/gfx/device.h"

namespace gfx {

struct DeviceState {
  uint32_t renderStates[kRenderStateCount] = {};
  uint32_t samplerStates[kMaxSamplers][kSamplerStateCount] = {};
  uint32_t stageStates[kMaxTextureStages][kTextureStageStateCount] = {};
  d3dx::Matrix world, view, projection;
  d3dx::Matrix textureMatrix[kMaxTextureStages];
  Light lights[kMaxLights];
  bool lightEnabled[kMaxLights] = {};
  Material material;
  float clipPlanes[kMaxClipPlanes][4] = {};
  float vsConst[kVertexShaderConstants][4] = {};
  float psConst[kPixelShaderConstants][4] = {};
  int32_t vsConstInt[kVertexShaderIntConstants][4] = {};
  int32_t vsConstBool[kVertexShaderBoolConstants] = {};
  Viewport viewport;
  Rect scissor;
  uint32_t fvf = 0;

  // The starting values; `autoDepth` is whether the device has a depth
  // buffer (Z test on) and the back buffer's size sets the viewport.
  void SetDefaults(bool autoDepth, uint32_t width, uint32_t height);
};

// Names of the states, as the recording backend writes them ("ZEnable");
// null for a number that is no state.
const char* RenderStateName(uint32_t state);
const char* SamplerStateName(uint32_t state);
const char* TextureStageStateName(uint32_t state);
// Whether a render state holds a float (FogStart, PointSize ...).
bool IsFloatRenderState(uint32_t state);
bool IsFloatTextureStageState(uint32_t state);

// The matrix of a transform state in the state record; null for another
// number.
d3dx::Matrix* TransformSlot(DeviceState& state, TransformState which);

}  // namespace gfx
