#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "core/Object.h"
#include "platform/d3dx/Math.h"

class CMesh;

// The endless scrolling background: a grid of cells, each showing the mesh
// of its row, that scrolls by a velocity, wraps in x and feeds new rows in z
// from a queue of meshes. Drawn after the world, into the soft-shadow,
// depth-edge and glare passes and into the environment faces; its main
// scene body is empty.
class CBGLoop : public CObject {
 public:
  // The distance from the camera at which a cell shows its mesh's "_low"
  // variant.
  static constexpr float kLowDetailDistance = 300.0f;
  // The most rows, and the most columns, a loop draws.
  static constexpr int64_t kMaxRange = 1024;

  CBGLoop();
  ~CBGLoop() override;

  // Motion, then the scroll: the offset moves by the velocity, wraps in x
  // and, once it passes a cell in z, the rows shift by one (at most one
  // shift a frame) and the newest row takes the oldest queued mesh, or the
  // next-row mesh when the queue is empty.
  void OnUpdate() override;
  // Empty: no mesh, rows and columns -1..2, four empty rows, no scroll, cell
  // size (100, 0, 100), blend 4, cull 1, Z 1, shader 7.
  void Reset() override;
  void DrawSoftShadow() override;
  void DrawAfterWorld() override;
  void DrawDepthEdge() override;
  void DrawGlare() override;

  // Null empties the loop. The first mesh fills every row; a later one only
  // becomes the next-row mesh, so the rows change as they scroll.
  void SetMesh(CMesh* mesh);
  // Queues a mesh for the next rows; null is ignored.
  void PushIntermediateMesh(CMesh* mesh);
  // Column and row ranges; the row table is rebuilt with the current mesh
  // (no rows when the last row is before the first). Ranges of more than
  // kMaxRange rows or columns are refused.
  void SetLimit(int32_t firstColumn, int32_t lastColumn, int32_t firstRow, int32_t lastRow);

  // The world position of a cell relative to the loop (y is 0).
  d3dx::Vector3 CellPosition(int32_t column, int32_t row) const;

  int32_t m_ShaderKind = 7;
  int32_t m_ZMode = 1;
  int32_t m_CullMode = 1;
  int32_t m_BlendKind = 4;
  d3dx::Vector3 m_CellSize{100.0f, 0.0f, 100.0f};
  CMesh* m_pMesh = nullptr;      // while null nothing is drawn; not owned
  CMesh* m_pNextMesh = nullptr;  // enters new rows while the queue is empty
  std::deque<CMesh*> m_Queue;    // oldest first
  int32_t m_FirstRow = -1, m_LastRow = 2;
  int32_t m_FirstColumn = -1, m_LastColumn = 2;
  d3dx::Vector3 m_Offset;
  d3dx::Vector3 m_ScrollVelocity;
  std::vector<CMesh*> m_Rows;  // entry 0 is the newest row, shown by the last row

 private:
  // Every cell of the grid in one pass's render kind, blend and fog.
  void DrawCells(int32_t kind, int32_t blend, float fogStart, float fogEnd);
};

// The one instance, created and deleted by the engine object.
extern CBGLoop* g_pBGLoop;
