#pragma once
// Owned, resizable arrays of engine vertices for geometry built each frame.
#include <cstdint>

#include "render/VertexRecords.h"

class CVertexesBase {
 public:
  CVertexesBase() = default;
  CVertexesBase(const CVertexesBase&) = delete;
  CVertexesBase& operator=(const CVertexesBase&) = delete;

  virtual void Resize(uint32_t count) {}
  virtual void Clear() {}
  virtual ~CVertexesBase() = default;

  uint32_t GetCount() const { return m_Count; }

  uint32_t m_Count = 0;
  uint8_t* m_pVertexes = nullptr;  // null while the count is 0
};

// Transformed-and-lit vertices (52 bytes each, format code 0x444).
class CTLVertexes : public CVertexesBase {
 public:
  CTLVertexes() = default;
  // Stores the count and gives fresh, uninitialised memory (the old
  // contents are dropped even when the count does not change).
  void Resize(uint32_t count) override;
  void Clear() override { Resize(0); }
  ~CTLVertexes() override { Resize(0); }
  virtual uint32_t GetFVF() const { return kFVF_TLVertex; }
  virtual uint32_t GetStride() const { return sizeof(TLVertex); }

  // Vertex i, or null when i >= count.
  TLVertex* Get(uint32_t i) const;
};

// 3D vertices (36 bytes each, format code 338). Clear keeps the memory.
class CVertexes : public CVertexesBase {
 public:
  CVertexes() = default;
  void Resize(uint32_t count) override;
  void Clear() override {}
  ~CVertexes() override;
  virtual uint32_t GetFVF() const { return kFVF_Vertex3D; }
  virtual uint32_t GetStride() const { return sizeof(Vertex3D); }

  Vertex3D* Get(uint32_t i) const;
};
