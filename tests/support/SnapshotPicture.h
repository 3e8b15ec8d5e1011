#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx/Image.h"

namespace kelvo_test {

// A snapshot read back, with the measures the layout tests take of it.
// Coordinates are pixels from the top left.
struct SnapshotPicture : d3dx::ArgbImage {
  bool Read(const std::string& path);
  // Brightness r + g + b at (x, y).
  int Sum(int x, int y) const;
  // Whether some pixel of [x0, x1) x [y0, y1) differs clearly (by more than
  // `tolerance` in brightness) from the other picture of the same scene.
  bool Differs(const SnapshotPicture& other, int x0, int x1, int y0, int y1, int tolerance = 60) const;
  // The columns of [x0, x1) in which some pixel of rows [y0, y1) stands out
  // by more than `contrast` from the band's most common brightness: where
  // text is drawn.
  std::vector<int> TextColumns(int x0, int x1, int y0, int y1, int contrast = 90) const;
  // The pixels of [x0, x1) x [y0, y1) within `tolerance` of the colour
  // (0xRRGGBB) in every channel.
  int CountNear(uint32_t rgb, int x0, int x1, int y0, int y1, int tolerance = 24) const;
};

}  // namespace kelvo_test
