#include "render/BG.h"

#include <algorithm>
#include <cmath>

#include "foundation/StdUtils.h"
#include "render/BGBackFaces.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "render/RenderContext.h"
#include "resources/LandMap.h"
#include "resources/Mesh.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"

CBG* g_pBG = nullptr;

CBG::CBG() {
  GetStdUtils().Report("CBG::ResetParameters");
  GetStdUtils().Report("CBG::CreateDrawOrderList");
  CreateDrawOrderList();
  CBG::Reset();
}

CBG::~CBG() = default;

void CBG::CreateDrawOrderList() {
  GetStdUtils().Report("CBG::CreateDrawOrderList CreateList");
  m_DrawOrder.clear();
  for (int32_t layer : {0, 1, -1}) {
    for (int32_t z = 0; z <= 4; ++z) {
      for (int32_t x = z - 4; x <= 4 - z; ++x) {
        m_DrawOrder.push_back({x, layer, z});
        if (z != 0) m_DrawOrder.push_back({x, layer, -z});
      }
    }
  }
  GetStdUtils().Report("CBG::CreateDrawOrderList Sort");
  auto length = [](const BGCellRecord& r) {
    return std::sqrt(float(r.x) * float(r.x) + float(r.layer) * float(r.layer) + float(r.z) * float(r.z));
  };
  std::sort(m_DrawOrder.begin(), m_DrawOrder.end(),
            [&](const BGCellRecord& a, const BGCellRecord& b) { return length(a) > length(b); });
}

int32_t CBG::Update() {
  ++m_Age;
  if (!IsDead()) {
    OnUpdate();
    if (g_pBackgroundCamera) g_pBackgroundCamera->RenderAndUpdate();
  }
  return GetState();
}

void CBG::Revive() {
  CObjectBase::Revive();
  CCamera* camera = g_pBackgroundCamera;
  if (!camera) return;
  camera->MoveTo(0.0f, 0.0f, 0.0f, 0);
  camera->SetVelocity(0.0f, 0.0f, 0.0f, 0);
  camera->RotateTo(0.0f, 0.0f, 0.0f, 0);
  camera->SetTarget(0.0f, 0.0f, 1.0f, 0);
}

void CBG::Reset() {
  CObject::Reset();
  m_CellSize = 100.0f;
  m_pLandMap = nullptr;
  m_DrawMode = 0;
  // The camera's reset gives it the field of view 0.5 and the shared aspect.
  if (CCamera* camera = g_pBackgroundCamera) camera->Reset();
  Kill();
}

void CBG::SetMap(const char* name) {
  CResource* found = g_pResourceController && name ? g_pResourceController->GetResource(RESOURCE_LAND_MAP, name)
                                                   : nullptr;
  m_pLandMap = dynamic_cast<CLandMap*>(found);
}

int32_t CBG::CellIndex(float v, float size) {
  const double cell = std::floor(double(v) / double(size) + 0.5);
  if (!(cell > double(INT32_MIN) / 2)) return INT32_MIN / 2;  // NaN reads as far away
  if (cell > double(INT32_MAX) / 2) return INT32_MAX / 2;
  return static_cast<int32_t>(cell);
}

void CBG::DrawCell(int32_t x, int32_t layer, int32_t z, const d3dx::Vector3& camera, const d3dx::Vector3* eye) {
  CMesh* mesh = m_pLandMap->GetCellMesh(x, layer, z);
  if (!mesh) return;
  const d3dx::Vector3 position(float(x) * m_CellSize, float(layer) * m_CellSize, -float(z) * m_CellSize);
  SetWorldTransformOffset(0.0f, 0.0f, 0.0f, position.x, position.y, position.z);
  MeshDrawRequest r;
  r.mode = 7;
  r.distance = d3dx::Vec3Length(position - camera);
  r.blend = 4;
  r.cull = 1;
  r.z = 1;
  r.fogStart = m_FogStart;
  r.fogEnd = m_FogEnd;
  r.cullPosition = &position.x;
  if (eye && mesh->m_Kind == 0 && mesh->m_pMesh) {
    r.skippedMaterials = BackFacingMaterials(*mesh->m_pMesh, mesh->m_MaterialCount, *eye - position);
    for (uint32_t bits = r.skippedMaterials; bits; bits &= bits - 1) ++m_MaterialsLeftOut;
  }
  mesh->Render(r);
}

namespace {

// The eye of the device's view where the cells' faces turn on the screen as
// they do in the world (BackFacingMaterials): the background's own place
// and turn leave each cell's world transform a plain move, and the view and
// projection keep the turn (ViewKeepsFaceTurn).
bool EyeForBackFaces(CBG& bg, d3dx::Vector3& eye) {
  gfx::Device* d = g_pRenderContext ? g_pRenderContext->m_pDevice : nullptr;
  if (!d) return false;
  d3dx::Matrix view, projection, world, before;
  if (gfx::Failed(d->GetTransform(gfx::TransformState::World, before))) return false;
  bg.SetWorldTransformOffset(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  const bool read = !gfx::Failed(d->GetTransform(gfx::TransformState::World, world));
  d->SetTransform(gfx::TransformState::World, before);
  if (!read ||
      gfx::Failed(d->GetTransform(gfx::TransformState::View, view)) ||
      gfx::Failed(d->GetTransform(gfx::TransformState::Projection, projection)))
    return false;
  const d3dx::Matrix identity = d3dx::MatrixIdentity();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (world.m[r][c] != identity.m[r][c]) return false;
  if (!ViewKeepsFaceTurn(view, projection)) return false;
  d3dx::Matrix inverse;
  if (!d3dx::MatrixInverse(inverse, nullptr, view)) return false;
  eye = d3dx::Vector3(inverse.m[3][0], inverse.m[3][1], inverse.m[3][2]);
  return std::isfinite(eye.x) && std::isfinite(eye.y) && std::isfinite(eye.z);
}

}  // namespace

void CBG::Render() {
  if (!IsDead()) Draw();
}

void CBG::Draw() {
  if (IsDead() || !m_pLandMap) return;
  CCamera* camera = g_pBackgroundCamera;
  if (!camera || !(m_CellSize > 0.0f)) return;
  camera->UpdateView();
  const d3dx::Vector3 p = *camera->GetWorldPosition();
  const int32_t cx = CellIndex(p.x, m_CellSize);
  const int32_t cy = CellIndex(p.y, m_CellSize);
  const int32_t cz = -CellIndex(p.z, m_CellSize);
  // The cells are drawn with the counter-clockwise cull (mode 7's draw of
  // DrawCell): a material whose faces all turn their backs to the eye gives
  // no pixel and is left out.
  m_MaterialsLeftOut = 0;
  d3dx::Vector3 viewEye;
  const d3dx::Vector3* eye = EyeForBackFaces(*this, viewEye) ? &viewEye : nullptr;
  // The cells differ only in their place and mesh: the device may give the
  // driver runs of their draws together.
  gfx::Device* seriesDevice = g_pRenderContext ? g_pRenderContext->m_pDevice : nullptr;
  if (seriesDevice) seriesDevice->BeginDrawSeries();
  if (m_DrawMode == 0) {
    for (int32_t r = cz - 2; r <= cz + 2; ++r)
      for (int32_t c = cx - 2; c <= cx + 2; ++c) DrawCell(c, 0, r, p, eye);
  } else if (m_DrawMode == 1) {
    // The list runs farthest first. The cells are opaque and write depth,
    // so they are drawn nearest first instead, where the depth test spares
    // the driver the shading of the many hidden ones, with the test "less"
    // in place of "less or equal": where two cells give a pixel one depth
    // (along the edges where they meet) the cell drawn last in the list's
    // order keeps it, as it did, so the picture is the same.
    gfx::Device* device = g_pBitmapControler ? g_pBitmapControler->GetDevice() : nullptr;
    if (device) device->SetRenderState(gfx::RenderState::ZFunc, gfx::value::kCmpLess);
    for (auto record = m_DrawOrder.rbegin(); record != m_DrawOrder.rend(); ++record)
      DrawCell(cx + record->x, cy + record->layer, cz + record->z, p, eye);
    if (device) device->SetRenderState(gfx::RenderState::ZFunc, gfx::value::kCmpLessEqual);
  }
  if (seriesDevice) seriesDevice->EndDrawSeries();
  if (g_pMainCamera) g_pMainCamera->UpdateView();
}
