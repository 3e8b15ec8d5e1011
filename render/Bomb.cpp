/*
 * Steps a bomb's animation by counting its updates and draws the current step as one cell of the
 * sheet. Update advances m_Frame, kills the bomb once the steps run out, and at the smoke step
 * hands a puff with the bomb's size, place and velocity to TemporaryObjectList. Render turns
 * m_Frame into texture coordinates through CellOf.
 */
#include "render/Bomb.h"

#include "core/Engine.h"
#include "render/BombSmoke.h"
#include "render/EffectResources.h"
#include "render/RenderStateBlock.h"
#include "render/VertexRecords.h"
#include "resources/Texture.h"

CBomb::CBomb() = default;
CBomb::~CBomb() = default;

BombCell CBomb::CellOf(int32_t frame, int32_t sheetWidth, int32_t sheetHeight) {
  // Cells across and down; a sheet smaller than a cell that way is one
  // cell, which every frame shows whole.
  const int32_t columns = sheetWidth / kCellPixels;
  // Frame 10 on a 1024 x 256 sheet: 8 columns and 2 rows, so column 2 and row 1, giving s 0.25 to
  // 0.375 and t 0.5 to 1.
  const int32_t rows = sheetHeight / kCellPixels;
  BombCell c;
  if (columns > 0) {
    const float cw = 1.0f / static_cast<float>(columns);
    const int32_t column = frame % kCellsPerRow;
    c.s0 = static_cast<float>(column) * cw;
    c.s1 = static_cast<float>(column + 1) * cw;
  }
  if (rows > 0) {
    const float ch = 1.0f / static_cast<float>(rows);
    const int32_t row = frame / kCellsPerRow;
    c.t0 = static_cast<float>(row) * ch;
    c.t1 = static_cast<float>(row + 1) * ch;
  }
  return c;
}

int32_t CBomb::Update() {
  ++m_Age;
  if (m_State != OBJECT_DEAD) OnUpdate();
  if (m_Age % 3 == 0) {
    ++m_Frame;
    if (m_Frame >= m_FrameCount) Kill();
    // The test is for equality, so passing step 5 leaves a single puff. Its End call replaces the
    // open-ended life with a 120-frame fade.
    if (m_Frame == kSmokeStep) {
      auto* smoke = new CBombSmoke();
      smoke->m_Size = m_Diameter;
      smoke->MoveTo(*GetWorldPosition(), 0);
      smoke->SetVelocity(&m_Velocity);
      smoke->End(120, 0);
      TemporaryObjectList.push_back(smoke);
    }
  }
  return m_State;
}

void CBomb::Render() {
  if (!m_pTexture || IsDead()) return;
  SetBillboardTransform(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  const BombCell cell = CellOf(m_Frame, m_pTexture->m_Width, m_pTexture->m_Height);
  const float c = m_Diameter / 2.0f;
  // The t coordinate runs down the sheet while y runs up, so the two upper corners take t0.
  const Vertex3D quad[4] = {
      {-c, c, 0, 0, 0, -1, 0xFFFFFFFFu, cell.s0, cell.t0},
      {c, c, 0, 0, 0, -1, 0xFFFFFFFFu, cell.s1, cell.t0},
      {-c, -c, 0, 0, 0, -1, 0xFFFFFFFFu, cell.s0, cell.t1},
      {c, -c, 0, 0, 0, -1, 0xFFFFFFFFu, cell.s1, cell.t1},
  };
  RenderStateBlock states;
  states.blend = 1;
  states.z = 2;
  states.cull = 0;
  SetUnitVertexScale();
  m_pTexture->DrawQuadVertices(&states, quad);
}
