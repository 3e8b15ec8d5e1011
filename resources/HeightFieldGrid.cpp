#include "resources/HeightFieldGrid.h"

#include <algorithm>
#include <cstdint>

namespace {

int64_t Extent(int32_t lo, int32_t hi) { return std::max<int64_t>(0, int64_t(hi) - int64_t(lo) + 1); }

}  // namespace

bool HeightFieldGrid::Create(int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t z0, int32_t z1) {
  Clear();
  const int64_t nx = Extent(x0, x1), ny = Extent(y0, y1), nz = Extent(z0, z1);
  // Each extent is below 2^33, so the product is checked in two steps.
  if (nx * ny > kMaxCells || nx * ny * nz > kMaxCells) return false;
  m_Bounds[0] = x0, m_Bounds[1] = x1, m_Bounds[2] = y0, m_Bounds[3] = y1, m_Bounds[4] = z0, m_Bounds[5] = z1;
  m_Nx = nx, m_Ny = ny, m_Nz = nz;
  m_Cells.assign(size_t(nx * ny * nz), HeightFieldCell{});
  m_Allocated = 1;
  return true;
}

bool HeightFieldGrid::CreateFromBox(const int32_t box[6]) {
  Clear();
  // A box whose border would not fit in 32 bits is far beyond the limit.
  for (int i = 0; i < 6; i += 2) {
    if (box[i] == INT32_MIN || box[i + 1] == INT32_MAX) return false;
  }
  if (!Create(box[0] - 1, box[1] + 1, box[2] - 1, box[3] + 1, box[4] - 1, box[5] + 1)) return false;
  // An axis without cells leaves nothing to block; the other two may still
  // span billions of indices, which the walk below must not visit.
  for (int i = 0; i < 6; i += 2) {
    if (box[i] > box[i + 1]) return true;
  }
  for (int64_t y = box[2]; y <= box[3]; ++y)
    for (int64_t z = box[4]; z <= box[5]; ++z)
      for (int64_t x = box[0]; x <= box[1]; ++x)
        if (HeightFieldCell* cell = At(x, y, z)) cell->blocked = 1;
  return true;
}

void HeightFieldGrid::Clear() {
  if (!m_Allocated) return;
  m_Cells.clear();
  m_Cells.shrink_to_fit();
  std::fill(std::begin(m_Bounds), std::end(m_Bounds), 0);
  m_Nx = m_Ny = m_Nz = 0;
  m_Allocated = 0;
}

HeightFieldCell* HeightFieldGrid::Get(int64_t x, int64_t y, int64_t z) {
  if (x < 0 || y < 0 || z < 0 || x >= m_Nx || y >= m_Ny || z >= m_Nz) return nullptr;
  return &m_Cells[size_t(x + m_Nx * (z + m_Nz * y))];
}

void HeightFieldGrid::FillLayer(int64_t layerIndex, const uint8_t* bits, uint32_t width, uint32_t height,
                                uint32_t pitch) {
  if (!bits || pitch < uint64_t(width) * 4) return;
  for (uint32_t j = 0; j < height; ++j) {
    const uint8_t* row = bits + size_t(j) * pitch;
    for (uint32_t k = 0; k < width; ++k) {
      // The picture sits inside the free border: column k is x index k + 1,
      // and its top row is the highest z.
      HeightFieldCell* cell = Get(int64_t(k) + 1, layerIndex, int64_t(height) - int64_t(j));
      if (!cell) continue;
      const uint8_t* texel = row + size_t(k) * 4;  // B, G, R, A
      cell->blocked = texel[2] != 0 ? 1 : 0;
      const float shade = texel[1] * 0.003921569f;
      cell->shade[0] = cell->shade[1] = cell->shade[2] = shade;
      cell->shade[3] = 1.0f;
      cell->blueZero = texel[0] == 0 ? 1 : 0;
    }
  }
}
