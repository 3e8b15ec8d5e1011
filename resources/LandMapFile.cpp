/*
 * Decodes a layer file in place: Read checks the header and keeps a pointer into the caller's
 * bytes, from which Kind later fetches cell values. SetKind turns such a value into a cell's
 * passability and moves.
 */
#include "resources/LandMapFile.h"

#include <cstring>

namespace {

int32_t Int32At(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

constexpr size_t kNameOffset = 28;
constexpr size_t kNameField = 260;
constexpr size_t kLastNameField = 256;

}  // namespace

void LandMapCell::SetKind(int16_t value) {
  kind = value;
  passable = (value == 0 || value == 2) ? 1 : 0;
  moves.clear();
  directionBits = 0;
  if (value == 2) {
    // A stair: up a layer going one way, back along y the other.
    moves[1] = LandMapStep{0, 1, 1};
    moves[4] = LandMapStep{0, 0, -1};
    directionBits = 1 | 4;
  }
}

LandMapFile::Result LandMapFile::Read(const uint8_t* data, size_t size) {
  m_pData = nullptr;
  m_CellBytes = 0;
  m_Width = m_Height = 0;
  for (std::string& name : m_Names) name.clear();
  if (!data || size < kHeaderSize) return kShort;
  const int32_t width = Int32At(data + 16);
  const int32_t height = Int32At(data + 20);
  // The product is taken in 64 bits because two int32 sizes can overflow 32. Negative sizes pass
  // here and are left to the caller.
  if (width > 0 && height > 0 && int64_t(width) * int64_t(height) > kMaxCells) return kTooLarge;
  m_pData = data;
  m_Width = width;
  m_Height = height;
  m_CellBytes = size - kHeaderSize;
  for (int n = 0; n < kMeshCount; ++n) {
    const char* field = reinterpret_cast<const char*>(data + kNameOffset + kNameField * size_t(n));
    const size_t limit = n == kMeshCount - 1 ? kLastNameField : kNameField;
    m_Names[n].assign(field, strnlen(field, limit));
  }
  return kOk;
}

int16_t LandMapFile::Kind(size_t index) const {
  if (!m_pData || index >= StoredCells()) return 0;
  // Each value takes two bytes, so index 3 lies at 4184 + 6 = 4190.
  const uint8_t* p = m_pData + kHeaderSize + index * 2;
  return static_cast<int16_t>(uint16_t(p[0]) | uint16_t(p[1]) << 8);
}
