/*
 * Measures regions of a picture pixel by pixel. Differs and TextColumns compare the sum of the
 * three colour channels, 0 to 765, while CountNear tests each channel alone. Ranges leave out x1
 * and y1.
 */
#include "tests/support/SnapshotPicture.h"

#include <algorithm>
#include <cstdlib>

#include "tests/support/KeyScriptRun.h"

namespace kelvo_test {

bool SnapshotPicture::Read(const std::string& path) { return ReadPicture(path, *this); }

int SnapshotPicture::Sum(int x, int y) const {
  const uint32_t c = At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
  return int(c & 0xFF) + int(c >> 8 & 0xFF) + int(c >> 16 & 0xFF);
}

bool SnapshotPicture::Differs(const SnapshotPicture& other, int x0, int x1, int y0, int y1, int tolerance) const {
  // Pictures of different size differ whatever the region or tolerance.
  if (other.width != width || other.height != height) return true;
  // Only sums are compared, so pure red and pure blue, both 255, count as equal.
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (std::abs(Sum(x, y) - other.Sum(x, y)) > tolerance) return true;
  return false;
}

std::vector<int> SnapshotPicture::TextColumns(int x0, int x1, int y0, int y1, int contrast) const {
  std::vector<int> counts(3 * 255 + 1, 0);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) ++counts[Sum(x, y)];
  // The most frequent sum is taken as the background; on a tie the lowest wins.
  const int background = static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
  std::vector<int> columns;
  for (int x = x0; x < x1; ++x) {
    for (int y = y0; y < y1; ++y) {
      if (std::abs(Sum(x, y) - background) > contrast) {
        columns.push_back(x);
        // One contrasting pixel is enough, so a column is listed once, in ascending order.
        break;
      }
    }
  }
  return columns;
}

int SnapshotPicture::CountNear(uint32_t rgb, int x0, int x1, int y0, int y1, int tolerance) const {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint32_t c = At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      bool near = true;
      for (int shift : {0, 8, 16})
        near = near && std::abs(int(c >> shift & 0xFF) - int(rgb >> shift & 0xFF)) <= tolerance;
      n += near;
    }
  return n;
}

}  // namespace kelvo_test
