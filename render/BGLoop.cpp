/*
 * Scrolls a grid of mesh cells and draws it for several passes. OnUpdate moves the offset and
 * shifts the row table when a cell's depth has gone by; CellPosition subtracts that offset, so
 * wrapping it and shifting the rows together leave the picture unbroken. The draw methods differ
 * in render kind, blend and fog, and share DrawCells. The row table must match the row limits,
 * which is why SetLimit rebuilds it.
 */
#include "render/BGLoop.h"

#include "core/Engine.h"
#include "foundation/StdUtils.h"
#include "render/Camera.h"
#include "render/RenderContext.h"
#include "resources/Mesh.h"

CBGLoop* g_pBGLoop = nullptr;

CBGLoop::CBGLoop() { CBGLoop::Reset(); }
CBGLoop::~CBGLoop() = default;

void CBGLoop::Reset() {
  CObject::Reset();
  m_pMesh = m_pNextMesh = nullptr;
  m_FirstColumn = m_FirstRow = -1;
  m_LastColumn = m_LastRow = 2;
  // One entry for each row from -1 to 2: 2 - (-1) + 1 = 4.
  m_Rows.assign(4, nullptr);
  m_Offset = m_ScrollVelocity = d3dx::Vector3();
  m_Queue.clear();
  m_CellSize = d3dx::Vector3(100.0f, 0.0f, 100.0f);
  m_BlendKind = 4;
  m_CullMode = 1;
  m_ZMode = 1;
  m_ShaderKind = 7;
}

void CBGLoop::OnUpdate() {
  CObject::OnUpdate();
  m_Offset += m_ScrollVelocity;
  // Columns need no shift when x wraps, since all cells of a row show the same mesh. With cells
  // 100 wide, an offset of 100.5 becomes 0.5 and each cell takes its neighbour's place.
  if (m_Offset.x >= m_CellSize.x) m_Offset.x -= m_CellSize.x;
  if (m_Offset.x <= -m_CellSize.x) m_Offset.x += m_CellSize.x;
  if (m_Offset.z >= m_CellSize.z) {
    m_Offset.z -= m_CellSize.z;
    // Guards the unsigned size() - 1 below, which would wrap round on an empty table.
    if (!m_Rows.empty()) {
      // Runs from the back so that each entry is read before it is overwritten; the oldest row
      // falls out.
      for (size_t i = m_Rows.size() - 1; i > 0; --i) m_Rows[i] = m_Rows[i - 1];
      if (!m_Queue.empty()) {
        m_Rows[0] = m_Queue.front();
        m_Queue.pop_front();
      } else {
        m_Rows[0] = m_pNextMesh;
      }
    }
  }
}

void CBGLoop::SetMesh(CMesh* mesh) {
  if (!mesh) {
    m_pMesh = m_pNextMesh = nullptr;
    for (CMesh*& row : m_Rows) row = nullptr;
    return;
  }
  // Also true after a null has emptied the loop, so the next mesh fills every row again. Later
  // meshes leave m_pMesh alone, and SetLimit refills the rows from it.
  if (!m_pMesh) {
    m_pMesh = m_pNextMesh = mesh;
    for (CMesh*& row : m_Rows) row = mesh;
    return;
  }
  m_pNextMesh = mesh;
}

void CBGLoop::PushIntermediateMesh(CMesh* mesh) {
  if (mesh) m_Queue.push_back(mesh);
}

void CBGLoop::SetLimit(int32_t firstColumn, int32_t lastColumn, int32_t firstRow, int32_t lastRow) {
  // The subtraction is done in 64 bits, as the span of two 32-bit limits can overflow. Limits 0 to
  // 1023 make 1024 rows and pass; 0 to 1024 are refused before any field changes.
  if (int64_t(lastRow) - firstRow >= kMaxRange || int64_t(lastColumn) - firstColumn >= kMaxRange) {
    GetStdUtils().Report("CBGLoop::SetLimit - Range Too Large, Unchanged");
    return;
  }
  m_FirstColumn = firstColumn;
  m_LastColumn = lastColumn;
  m_FirstRow = firstRow;
  m_LastRow = lastRow;
  const int64_t count = int64_t(lastRow) - int64_t(firstRow) + 1;
  m_Rows.assign(count > 0 ? size_t(count) : 0, m_pMesh);
}

d3dx::Vector3 CBGLoop::CellPosition(int32_t column, int32_t row) const {
  return d3dx::Vector3(float(column) * m_CellSize.x - m_Offset.x, 0.0f, float(row) * m_CellSize.z - m_Offset.z);
}

void CBGLoop::DrawCells(int32_t kind, int32_t blend, float fogStart, float fogEnd) {
  if (!m_pMesh) return;
  // The cells differ only in their place: the device may give the driver
  // their draws together.
  gfx::Device* device = g_pRenderContext ? g_pRenderContext->m_pDevice : nullptr;
  if (device) device->BeginDrawSeries();
  // A 64-bit counter can step past a last row of INT32_MAX, so the loop ends.
  for (int64_t r = m_FirstRow; r <= m_LastRow; ++r) {
    // The last row shows entry 0, the newest.
    const int64_t entry = int64_t(m_LastRow) - r;
    CMesh* rowMesh = entry >= 0 && entry < int64_t(m_Rows.size()) ? m_Rows[size_t(entry)] : nullptr;
    if (!rowMesh) continue;
    for (int64_t c = m_FirstColumn; c <= m_LastColumn; ++c) {
      const d3dx::Vector3 position = CellPosition(int32_t(c), int32_t(r));
      SetWorldTransformOffset(0.0f, 0.0f, 0.0f, position.x, position.y, position.z);
      CMesh* mesh = rowMesh;
      // The distance is measured to the cell's own position, not its nearest edge, and the choice
      // is made per cell, so one row can mix both variants.
      if (CurrentCamera && d3dx::Vec3Length(*CurrentCamera->GetWorldPosition() - position) >= kLowDetailDistance &&
          mesh->m_pLowDetail)
        mesh = mesh->m_pLowDetail;
      mesh->Draw(kind, 0.0f, 1.0f, nullptr, blend, m_CullMode, m_ZMode, fogStart, fogEnd, 0.0, &position.x, 0, 0.0f,
                 3, 0, 1.0f);
    }
  }
  // Nothing between the two calls returns early, so each series begun is ended.
  if (device) device->EndDrawSeries();
}

void CBGLoop::DrawAfterWorld() {
  const float fogStart = g_pEngine ? g_pEngine->m_BGController.m_FogNear : 0.0f;
  const float fogEnd = g_pEngine ? g_pEngine->m_BGController.m_FogFar : 0.0f;
  DrawCells(m_ShaderKind, m_BlendKind, fogStart, fogEnd);
}

// The loop's own shader and blend are passed over here, but its cull and Z modes still apply.
void CBGLoop::DrawSoftShadow() { DrawCells(20, 4, 0.0f, 0.0f); }

void CBGLoop::DrawDepthEdge() { DrawCells(19, 4, 0.0f, 0.0f); }

void CBGLoop::DrawGlare() {
  if (!g_pEngine || !g_pEngine->m_BGController.m_GlareMode) return;
  if (g_pRenderContext && g_pRenderContext->m_pDevice) {
    // Set before the cells are drawn, as a device constant affects only the draws that follow it.
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    g_pRenderContext->m_pDevice->SetVertexShaderConstantF(40, white, 1);
  }
  DrawCells(16, 1, 0.0f, 0.0f);
}
