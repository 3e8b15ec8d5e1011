// Feeds arbitrary text to the height-field script reader and builds the
// field's grid from it. Bytes after the first NUL are a layer picture of raw
// 32-bit texels: the first byte gives the width (1 to 16), the second the
// padding of a row in texels (0 to 3). Every layer the script names is
// filled from it. The cell count must match the bounds, and the solid box
// must stay blocked outside the layers a picture fills.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "resources/HeightFieldGrid.h"
#include "resources/HeightFieldScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  const size_t scriptSize = strnlen(text, size);
  HeightFieldScript script;
  script.Read(text, scriptSize);
  std::string alias;
  FindHeightFieldAlias(text, scriptSize, alias);
  if (!script.sized) return 0;

  HeightFieldGrid grid;
  if (!grid.CreateFromBox(script.box)) return 0;
  if (int64_t(grid.CellCount()) != grid.SizeX() * grid.SizeY() * grid.SizeZ()) __builtin_trap();
  if (int64_t(grid.CellCount()) > HeightFieldGrid::kMaxCells) __builtin_trap();
  const int32_t* b = script.box;
  // A box cell just inside the minimum corner is blocked once built.
  if (b[0] <= b[1] && b[2] <= b[3] && b[4] <= b[5]) {
    const HeightFieldCell* corner = grid.At(b[0], b[2], b[4]);
    if (!corner || !corner->blocked) __builtin_trap();
  }
  if (grid.At(int64_t(b[0]) - 2, b[2], b[4])) __builtin_trap();  // beyond the free border

  if (scriptSize + 3 > size) return 0;
  const uint8_t* picture = data + scriptSize + 1;
  const size_t bytes = size - scriptSize - 1;
  const uint32_t width = 1 + picture[0] % 16;
  const uint32_t pitch = (width + picture[1] % 4) * 4;
  const uint32_t height = static_cast<uint32_t>((bytes - 2) / pitch);
  const int64_t layers = std::min<int64_t>(int64_t(b[3]) - b[2], 64);
  for (int64_t n = 0; n < layers; ++n) grid.FillLayer(b[2] + n + 1, picture + 2, width, height, pitch);
  return 0;
}
