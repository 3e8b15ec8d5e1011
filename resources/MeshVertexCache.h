#pragma once
#include <cstdint>
#include <vector>

// Arrays a mesh may keep of its vertices and indices; nothing fills them,
// so the tangent-frame pass that reads their counts changes nothing.
class CMeshVertexCache {
 public:
  CMeshVertexCache() = default;
  virtual ~CMeshVertexCache() = default;
  void Clear();

  std::vector<uint8_t> m_Vertices;
  std::vector<uint16_t> m_Indices;
  std::vector<uint32_t> m_Extra;
  uint32_t m_VertexCount = 0;
  uint32_t m_IndexCount = 0;
  uint32_t m_ExtraCount = 0;
};

// The tangent-frame pass over 80-byte tangent vertices and 16-bit indices
// (see the source); with zero counts it changes nothing.
void ComputeTangentFrames(uint8_t* vertices, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount);
