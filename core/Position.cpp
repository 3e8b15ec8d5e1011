/*
 * Assigns, clears and fills integer positions; the 3D methods work on the inherited 2D fields, and
 * the three-value Set leaves width and height as they were.
 */
#include "core/Position.h"

CPosition2D& CPosition2D::operator=(const CPosition2D& other) {
  m_X = other.m_X;
  m_Y = other.m_Y;
  m_Width = other.m_Width;
  m_Height = other.m_Height;
  return *this;
}

void CPosition2D::Reset() { Set(0, 0, 0, 0); }

void CPosition2D::Set(int32_t x, int32_t y, int32_t width, int32_t height) {
  m_X = x;
  m_Y = y;
  m_Width = width;
  m_Height = height;
}

void CPosition3D::Reset() {
  CPosition2D::Reset();
  m_Z = 0;
  m_Extra3D = 0;
}

void CPosition3D::Set(int32_t x, int32_t y, int32_t z) {
  m_X = x;
  m_Y = y;
  m_Z = z;
}
