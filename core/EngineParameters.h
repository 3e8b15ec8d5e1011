#pragma once
#include <cstdint>

// The renderer's feature permissions, read before it creates a feature's
// buffers. Every one is on after construction except dynamic reflection.
struct RenderPermissions {
  uint8_t hal = 1;
  uint8_t intermediateBuffer = 1;
  uint8_t edgeDetection = 1;
  uint8_t dynamicReflection = 0;
  uint8_t dynamicEnvironmentMap = 1;
  uint8_t environmentMap = 1;
  uint8_t dynamicShadow = 1;
  uint8_t softShadow = 1;
  uint8_t blur = 1;
  uint8_t depthOfField = 1;
  uint8_t dynamicGlare = 1;
  uint8_t bumpMap = 1;
};

// The sizes of the renderer's feature buffers, read when it creates them.
struct RenderBufferSizes {
  int32_t edgeMapWidth = 1024;
  int32_t environmentMapWidth = 128;
  int32_t shadowBufferWidth = 512;
  int32_t reflectBufferWidth = 256;
  int32_t glareBufferWidth = 512;
  int32_t glareBufferOpaqueStride = 1;
};

// The trail of the ray unit.
struct RunningEffectParticleParameter {
  float deboostRate = 0.97f;
  int32_t count = 4;
  float speed = 0.12f;
  float liveSecond = 0.3f;
  int32_t historyCount = 64;
  int32_t drawStyle = 0;
  int32_t drawStride = 1;
};
