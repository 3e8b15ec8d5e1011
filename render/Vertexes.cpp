#include "render/Vertexes.h"

namespace {

// Frees the old block and hands out a new one of count x stride bytes
// (none for 0), left uninitialised.
void Reallocate(CVertexesBase& v, uint32_t count, uint32_t stride) {
  v.m_Count = count;
  delete[] v.m_pVertexes;
  v.m_pVertexes = count ? new uint8_t[static_cast<size_t>(count) * stride] : nullptr;
}

}  // namespace

void CTLVertexes::Resize(uint32_t count) { Reallocate(*this, count, sizeof(TLVertex)); }

TLVertex* CTLVertexes::Get(uint32_t i) const {
  if (i >= m_Count || !m_pVertexes) return nullptr;
  return reinterpret_cast<TLVertex*>(m_pVertexes) + i;
}

void CVertexes::Resize(uint32_t count) { Reallocate(*this, count, sizeof(Vertex3D)); }

CVertexes::~CVertexes() { Reallocate(*this, 0, sizeof(Vertex3D)); }

Vertex3D* CVertexes::Get(uint32_t i) const {
  if (i >= m_Count || !m_pVertexes) return nullptr;
  return reinterpret_cast<Vertex3D*>(m_pVertexes) + i;
}
