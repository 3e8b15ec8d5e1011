/*
 * Keeps a lattice of lines in a member array and draws it directly from there. Colour and geometry
 * are written separately: SetColor touches only the diffuse words, BuildLines only the positions.
 * Update moves the grid and rebuilds the lines while it drifts, and the console commands revive,
 * kill, recolour or set it drifting through the global instance.
 */
#include "render/Grid.h"

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "foundation/StdUtils.h"
#include "render/BitmapControler.h"
#include "render/BitmapControlerInternal.h"
#include "render/RenderContext.h"

CGrid* g_pGrid = nullptr;

CGrid::CGrid() : m_Vertices{} {
  // Colours the entire array, including vertices that no line uses, so later rebuilds need not
  // write a colour.
  SetColor(0.0f, 0.0f, 0.25f, 0.0f);
  m_State = OBJECT_DEAD;
  m_Drift = 0;
  BuildLines();
  SetVelocity(0.03f, -0.015f, 0.0f, 0);
}

CGrid::~CGrid() = default;

void CGrid::SetColor(float alpha, float red, float green, float blue) {
  m_GridColor[0] = alpha, m_GridColor[1] = red, m_GridColor[2] = green, m_GridColor[3] = blue;
  const uint32_t word = CStdUtils::PackColor(alpha, red, green, blue);
  for (Vertex3D& v : m_Vertices) v.diffuse = word;
}

// Each block runs 11 by 11 lines along one axis: 3 * 121 = 363 lines, or 726 vertices, which fits
// the capacity of 1536. A finer or wider lattice must stay within that array, as nothing here
// checks the index.
void CGrid::BuildLines() {
  const d3dx::Vector3 p = m_Position;
  int32_t n = 0;
  // Appends one line as two consecutive vertices, the pairing that a line list expects; `n` is
  // shared by the three blocks.
  auto line = [this, &n](float x1, float y1, float z1, float x2, float y2, float z2) {
    Vertex3D& a = m_Vertices[n++];
    a.x = x1, a.y = y1, a.z = z1;
    Vertex3D& b = m_Vertices[n++];
    b.x = x2, b.y = y2, b.z = z2;
  };
  for (int i = -5; i <= 5; ++i)
    for (int j = -5; j <= 5; ++j)
      line(p.x + 10.0f * j, p.y + 50.0f, p.z + 10.0f * i, p.x + 10.0f * j, p.y - 50.0f, p.z + 10.0f * i);
  for (int i = -5; i <= 5; ++i)
    for (int j = -5; j <= 5; ++j)
      line(p.x - 50.0f, p.y + 10.0f * j, p.z + 10.0f * i, p.x + 50.0f, p.y + 10.0f * j, p.z + 10.0f * i);
  for (int i = -5; i <= 5; ++i)
    for (int j = -5; j <= 5; ++j)
      line(p.x + 10.0f * i, p.y + 10.0f * j, p.z - 50.0f, p.x + 10.0f * i, p.y + 10.0f * j, p.z + 50.0f);
  m_VertexCount = n;
}

// Replaces the base update: a dead grid returns before it ages, moves or rebuilds anything.
int32_t CGrid::Update() {
  if (IsDead()) return m_State;
  ++m_Age;
  OnUpdate();
  if (m_Drift) {
    BuildLines();
  } else {
    // Without drift the grid is put back at the origin on every update, whatever its velocity did,
    // and the lines stay as last built.
    MoveTo(0.0f, 0.0f, 0.0f, 0);
  }
  // The wrap distance equals the line spacing, so the shifted lines fall on the same lattice and
  // the jump hardly shows: 10.02 becomes 0.02, and -10 becomes 0.
  for (float* c : {&m_Position.x, &m_Position.y, &m_Position.z}) {
    if (*c >= 10.0f) *c -= 10.0f;
    if (*c <= -10.0f) *c += 10.0f;
  }
  return m_State;
}

void CGrid::Render() {
  if (!IsDead()) Draw();
}

void CGrid::Draw() {
  CBitmapControler* r = g_pBitmapControler;
  if (!r || !r->GetDevice()) return;
  SetWorldTransform();
  RenderStateBlock states = bitmap_controler::MakeStates(bitmap_controler::kBlendOff, 1, 1, 0, 0, 1);
  states.fogStart = 5.0f;
  states.fogEnd = 40.0f;
  r->ApplyRenderState(states);
  r->SetTextureStage(-1, nullptr, 1, 1);
  r->SetVertexFormat(0);
  r->SetShaders(r->Shaders().VertexShader(VS_NOOP), nullptr);
  r->SetShaderMatrices();
  // The shader scales positions by c47, which mesh draws set per draw.
  const float one[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  r->GetDevice()->SetVertexShaderConstantF(47, one, 1);
  // Two vertices make one line, so 726 vertices are passed as 363 primitives.
  r->GetDevice()->DrawPrimitiveUP(gfx::PrimitiveType::LineList, static_cast<uint32_t>(m_VertexCount / 2), m_Vertices,
                                  sizeof(Vertex3D));
}

void RegisterGridCommands(CCommandTable& table) {
  table.AddPath(8, "Static.Grid.SetColor", [](const CommandStatement& s) {
    if (g_pGrid) g_pGrid->SetColor(s.Float(1), s.Float(2), s.Float(3), s.Float(4));
  });
  table.AddPath(8, "Static.Grid.Show", [](const CommandStatement& s) {
    if (!g_pGrid) return;
    if (s.Int(1) != 0) {
      g_pGrid->Revive();
    } else {
      g_pGrid->Kill();
    }
    // The second argument sets the drift when hiding as well as when showing; leaving it at zero
    // stops a grid that was drifting.
    g_pGrid->m_Drift = s.Int(2) != 0 ? 1 : 0;
  });
}
