#pragma once
#include <cstdint>
#include <memory>

// Turns virtual screen coordinates into render pixels. Every 2D drawer maps
// its positions and sizes through ToRenderX and ToRenderY. Until the first
// Rebuild there are no tables and both scales are 0, so every scaled value
// is 0.
class ScreenScaler {
 public:
  ScreenScaler() = default;
  ScreenScaler(const ScreenScaler&) = delete;
  ScreenScaler& operator=(const ScreenScaler&) = delete;

  // Flag set; new tables of vw and vh entries; scale = render / virtual as
  // floats; entry i = i x scale, truncated.
  void Rebuild(int32_t renderWidth, int32_t renderHeight, int32_t virtualWidth, int32_t virtualHeight);
  // The flag clear: x unchanged. Inside the table: the entry. Outside it:
  // x x scale, truncated (the same rule as the table).
  int32_t ToRenderX(int32_t x) const;
  int32_t ToRenderY(int32_t y) const;

  uint8_t m_Scaling = 1;
  int32_t m_VirtualWidth = 0;
  int32_t m_VirtualHeight = 0;
  std::unique_ptr<int32_t[]> m_XTable;
  std::unique_ptr<int32_t[]> m_YTable;
  float m_XScale = 0.0f;
  float m_YScale = 0.0f;
};
