#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/Object.h"

// A named grid of two-byte cells that the level controller keeps and updates
// every frame. It draws nothing, and nothing reads or writes its cells.
class CTetraMap : public CObject {
 public:
  // Empty name, 10 x 10 cells, all zero.
  CTetraMap();
  // Clears.
  ~CTetraMap() override;

  // Width and height 0, no cells, empty name.
  void Clear();

  int32_t GetWidth() const { return m_Width; }
  int32_t GetHeight() const { return m_Height; }
  const std::vector<uint16_t>& Cells() const { return m_Cells; }

  std::string m_Name;

 private:
  int32_t m_Width = 10;
  int32_t m_Height = 10;
  std::vector<uint16_t> m_Cells;
};
