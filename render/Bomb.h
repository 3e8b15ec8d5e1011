#pragma once
#include <cstdint>

#include "core/Object.h"

class CTexture;

// Texture coordinates of one cell of the explosion sheet.
struct BombCell {
  float s0 = 0, t0 = 0, s1 = 1, t1 = 1;
};

// One explosion: a camera-facing quad playing a 16-step sprite-sheet
// animation of 128-pixel cells, 8 to a row, one step every third frame;
// at step 5 it leaves a smoke puff in the engine's temporary objects.
class CBomb : public CObject {
 public:
  static constexpr int32_t kCellPixels = 128;
  static constexpr int32_t kCellsPerRow = 8;
  static constexpr int32_t kSmokeStep = 5;

  CBomb();
  ~CBomb() override;

  int32_t Update() override;
  // Not guarded: the drawing itself skips late frames.
  void Render() override;

  // The cell of an animation frame on a sheet of that size in pixels. A
  // sheet narrower or shorter than one cell counts as one cell that way.
  static BombCell CellOf(int32_t frame, int32_t sheetWidth, int32_t sheetHeight);

  CTexture* m_pTexture = nullptr;  // the resource manager's
  float m_Diameter = 0.0f;
  int32_t m_Frame = 0;
  int32_t m_FrameCount = 16;
};
