#pragma once
#include <cstdint>

// The main loop's frame settings, set by renderer and device commands.
struct FrameSettings {
  static constexpr int kFrameRate = 60;
  int32_t drawInterval = 1;       // "Renderer.SetDrawInterval"
  uint8_t frameRateLimiter = 1;   // "Renderer.SetFrameRateLimiter"
  uint8_t verticalSync = 1;       // no command changes it
  int32_t frameDropMethod = 0;    // 0 fixed step, 1 resynchronise
  uint8_t captureMouse = 1;       // "Device.SetCapture"
  uint8_t captureKeyboard = 1;
  uint8_t captureGameController = 1;

  // The draw interval as the loop uses it: a divisor, so never below 1.
  int32_t EffectiveDrawInterval() const { return drawInterval < 1 ? 1 : drawInterval; }
};

extern FrameSettings g_FrameSettings;
