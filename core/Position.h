#pragma once
#include <cstdint>

// A small integer record: x, y and, when it stands for a rectangle, width and
// height, followed by four further values that the reset leaves alone.
class CPosition2D {
 public:
  CPosition2D() = default;
  CPosition2D(const CPosition2D&) = default;
  virtual ~CPosition2D() = default;

  // Assignment copies x, y, width and height and nothing else.
  CPosition2D& operator=(const CPosition2D& other);

  // Clears x, y, width and height.
  virtual void Reset();
  void Set(int32_t x, int32_t y, int32_t width, int32_t height);

  int32_t m_X = 0;
  int32_t m_Y = 0;
  int32_t m_Width = 0;
  int32_t m_Height = 0;
  int32_t m_Extra[4] = {0, 0, 0, 0};
};

// A 3D integer point: the 2D record with z and one further value.
class CPosition3D : public CPosition2D {
 public:
  CPosition3D() { CPosition3D::Reset(); }
  CPosition3D(const CPosition3D&) = default;
  CPosition3D& operator=(const CPosition3D&) = default;

  // Clears x, y, width, height, z and the further value.
  void Reset() override;
  using CPosition2D::Set;
  void Set(int32_t x, int32_t y, int32_t z);

  int32_t m_Z = 0;
  int32_t m_Extra3D = 0;
};
