#pragma once
#include <cstdint>

#include "core/Object.h"
#include "render/VertexRecords.h"

class CCommandTable;

// The debug grid: a lattice of lines along the three axes, 100 units wide
// with a spacing of 10, around the grid's position, in one colour. With the
// drift flag it moves slowly and endlessly (wrapped into -10..10 on each
// axis) and rebuilds its lines every update. Created dead; the level
// controller draws and updates it every frame, late and background frames
// included.
class CGrid : public CObject {
 public:
  static constexpr int32_t kVertexCapacity = 1536;

  CGrid();
  ~CGrid() override;

  int32_t Update() override;
  // Not guarded: draws while alive on every frame, late and background
  // frames too.
  void Render() override;
  void Draw() override;

  // The 363 lines around the current position.
  void BuildLines();
  // Each value clamped to 0..1; the packed word goes into every vertex.
  void SetColor(float alpha, float red, float green, float blue);
  // The grid keeps its lines in its own array and draws from memory: there
  // is no buffer to make; kept for the start-up step that calls it.
  void CreateVertexBuffer() {}

  Vertex3D m_Vertices[kVertexCapacity];
  int32_t m_VertexCount = 0;
  float m_GridColor[4] = {0.0f, 0.0f, 0.25f, 0.0f};  // alpha, red, green, blue
  uint8_t m_Drift = 0;
};

// "Static.Grid.Show" and "Static.Grid.SetColor".
void RegisterGridCommands(CCommandTable& table);

// The one instance, created and deleted by the engine object.
extern CGrid* g_pGrid;
