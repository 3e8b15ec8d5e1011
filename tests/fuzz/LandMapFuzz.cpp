// Feeds arbitrary bytes to the land-map layer reader as one layer file: the
// header, the size bound, the bounded mesh names and the cells, each cell
// built as the map builds it; a cell whose passing or stair moves do not
// follow from its kind is a failure.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "resources/LandMapFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LandMapFile file;
  if (file.Read(data, size) != LandMapFile::kOk) return 0;
  if (file.Width() <= 0 || file.Height() <= 0) return 0;
  const int64_t count = int64_t(file.Width()) * file.Height();
  if (count > LandMapFile::kMaxCells) __builtin_trap();
  for (int n = 0; n < LandMapFile::kMeshCount; ++n) {
    if (file.MeshName(n).size() > 260) __builtin_trap();
  }
  std::vector<LandMapCell> cells(static_cast<size_t>(count));
  for (size_t i = 0; i < cells.size(); ++i) {
    LandMapCell& cell = cells[i];
    const int16_t kind = file.Kind(i);
    cell.SetKind(kind);
    if (i >= file.StoredCells() && kind != 0) __builtin_trap();
    if ((cell.passable != 0) != (kind == 0 || kind == 2)) __builtin_trap();
    if ((kind == 2) != (cell.moves.size() == 2) || (kind == 2) != (cell.directionBits == 5)) __builtin_trap();
  }
  return 0;
}
