#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// One cell of a height field.
struct HeightFieldCell {
  uint8_t blocked = 0;  // 0 free
  int32_t blueZero = 0;  // the layer picture's blue was 0 here
  float shade[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // r, g, b, a
};

// The three-dimensional cell grid of a height field over an inclusive
// integer box. Cells are laid out x fastest, then z, then y.
class HeightFieldGrid {
 public:
  // The most cells a grid may hold; a script asking for more is refused.
  static constexpr int64_t kMaxCells = int64_t(1) << 22;

  // Frees any grid, then makes every cell of the box fresh. A box with a
  // minimum above its maximum holds no cells. False (and no grid) for a box
  // of more than kMaxCells cells.
  bool Create(int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t z0, int32_t z1);
  // When allocated: deletes the cells, zeroes the bounds, clears the flag.
  void Clear();

  // By indices counted from the minima; null outside.
  HeightFieldCell* Get(int64_t x, int64_t y, int64_t z);
  // By absolute coordinates; null outside.
  HeightFieldCell* At(int64_t x, int64_t y, int64_t z) {
    return Get(x - m_Bounds[0], y - m_Bounds[2], z - m_Bounds[4]);
  }

  // Fills the layer at y index `layerIndex` from a picture of 32-bit
  // A8R8G8B8 texels, rows `pitch` bytes apart, top row first. The texel in
  // column k and row j sets the cell at indices (k + 1, layerIndex,
  // height - j): blocked when its red is not 0, the shade from its green,
  // the blue-zero flag when its blue is 0. Texels whose cell lies outside
  // the grid are ignored.
  void FillLayer(int64_t layerIndex, const uint8_t* bits, uint32_t width, uint32_t height, uint32_t pitch);

  // The grid of a script's solid box (x0, x1, y0, y1, z0, z1): the box
  // with a free border of one cell around it, the box's cells blocked.
  // False, and no grid, when it would hold more than kMaxCells cells.
  bool CreateFromBox(const int32_t box[6]);

  bool IsAllocated() const { return m_Allocated != 0; }
  const int32_t* Bounds() const { return m_Bounds; }  // x min, x max, y min, y max, z min, z max
  int64_t SizeX() const { return m_Nx; }
  int64_t SizeY() const { return m_Ny; }
  int64_t SizeZ() const { return m_Nz; }
  size_t CellCount() const { return m_Cells.size(); }

 private:
  uint8_t m_Allocated = 0;
  int32_t m_Bounds[6] = {};
  int64_t m_Nx = 0, m_Ny = 0, m_Nz = 0;
  std::vector<HeightFieldCell> m_Cells;
};
