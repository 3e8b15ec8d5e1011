/*
 * Sizes a zeroed grid from its default dimensions and empties it on request.
 */
#include "core/TetraMap.h"

CTetraMap::CTetraMap() : m_Cells(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height), 0) {}

CTetraMap::~CTetraMap() { Clear(); }

void CTetraMap::Clear() {
  m_Width = 0;
  m_Height = 0;
  m_Cells.clear();
  m_Cells.shrink_to_fit();
  m_Name.clear();
}
