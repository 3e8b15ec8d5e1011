#pragma once
#include <cstdint>
#include <vector>

#include "core/Object.h"

class CLandMap;

// One cell of the draw-order list: offsets from the camera's cell.
struct BGCellRecord {
  int32_t x = 0;
  int32_t layer = 0;
  int32_t z = 0;
};

// The land-map background ("FakeBG"): draws the meshes of a land map's
// cells around the background camera, in the main scene pass after the
// water. Draw mode 0 shows the 5 x 5 cells of layer 0 around the camera's
// cell; mode 1 the draw-order list, the 123 cells with |x| + |z| <= 4 on
// the camera's layer and the layers above and below, farthest first. A
// land-map cell (c, layer, r) stands at (c, layer, -r) x the cell size.
//
// The background camera is the engine's (g_pBackgroundCamera): the engine
// creates and deletes it; the background only moves and updates it.
class CBG : public CObject {
 public:
  CBG();
  ~CBG() override;

  // Age + 1, the motion unless dead; while shown, the background camera's
  // render-and-update step.
  int32_t Update() override;
  // Alive without a time limit; the background camera back at the origin,
  // unturned, still, looking along +z.
  void Revive() override;
  // CObject::Reset; cell size 100, no land map, draw mode 0, the background
  // camera reset with a field of view of 0.5; then hidden (dead).
  void Reset() override;
  // Not guarded: the body unless dead, on late frames too (a mesh draw
  // itself skips a late frame).
  void Render() override;
  // Nothing without a land map; else draws the cells with the background
  // camera and sets the main camera again.
  void Draw() override;

  void SetDrawMode(int32_t mode) { m_DrawMode = mode; }
  // The land map (resource kind 3) of that name; none when it does not
  // exist.
  void SetMap(const char* name);
  void SetFogRange(float start, float end) {
    m_FogStart = start;
    m_FogEnd = end;
  }
  void CreateDrawOrderList();
  // The cell index of a world coordinate: floor(v / size + 0.5), kept
  // within the 32-bit range.
  static int32_t CellIndex(float v, float size);

  const std::vector<BGCellRecord>& GetDrawOrderList() const { return m_DrawOrder; }
  CLandMap* GetMap() const { return m_pLandMap; }
  // Materials the last draw left out as turned away from the eye (tests).
  uint32_t GetMaterialsLeftOut() const { return m_MaterialsLeftOut; }

  int32_t m_DrawMode = 0;
  float m_FogStart = 0.0f;
  float m_FogEnd = 0.0f;
  float m_CellSize = 100.0f;

 private:
  // Draws the mesh of one land-map cell at its world place. With `eye`
  // (the view's, in the world), its materials whose faces all turn their
  // backs to it are left out (BackFacingMaterials).
  void DrawCell(int32_t x, int32_t layer, int32_t z, const d3dx::Vector3& camera, const d3dx::Vector3* eye);

  std::vector<BGCellRecord> m_DrawOrder;
  CLandMap* m_pLandMap = nullptr;  // not owned
  uint32_t m_MaterialsLeftOut = 0;
};

// The one instance, created and deleted by the engine object.
extern CBG* g_pBG;
