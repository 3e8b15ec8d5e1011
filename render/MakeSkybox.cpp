#include "render/MakeSkybox.h"

#include <memory>
#include <string>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/RenderHelpers.h"
#include "foundation/StdUtils.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "render/RenderContext.h"
#include "resources/Mesh.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Texture.h"
#include "sound/PlaySound.h"

namespace {

struct SkyFace {
  const char* file;
  d3dx::Vector3 direction;
  bool setUp;
  d3dx::Vector3 up;
};
const SkyFace kSkyFaces[6] = {
    {"skybox_front.bmp", {0, 0, 1}, false, {}},   {"skybox_left.bmp", {-1, 0, 0}, false, {}},
    {"skybox_right.bmp", {1, 0, 0}, false, {}},   {"skybox_back.bmp", {0, 0, -1}, false, {}},
    {"skybox_up.bmp", {0, 1, 0}, true, {0, 0, -1}}, {"skybox_bottom.bmp", {0, -1, 0}, true, {0, 0, 1}},
};

}  // namespace

int32_t MakeSkybox(int32_t size) {
  CBitmapControler* r = g_pBitmapControler;
  CCamera* camera = g_pMainCamera;
  if (!r || !r->GetDevice() || !camera || !g_pResourceController || size <= 0) return 0;

  // The picture is a scratch file of the program folder, not a resource of
  // the game: the program folder is its root.
  std::string root = GetStdUtils().ProgramFolder();
  if (!root.empty() && root.back() == '\\') root.pop_back();
  auto texture = std::make_unique<CTexture>();
  texture->SetSource("temp\\skysphere", root.c_str(), 0);
  texture->Load();
  if (!texture->GetTexture()) return 0;
  CSound* shutter = FindSound(RESOURCE_SOUND_EFFECT, "shutter_camera");
  auto* mesh = dynamic_cast<CMesh*>(g_pResourceController->GetResource(RESOURCE_MESH, "skysphere"));
  if (!mesh) return 0;

  // The faces are taken from the sphere's centre, looking along each
  // direction whatever target mode the camera had, with a square lens; the
  // camera is put back as it was afterwards.
  const d3dx::Vector3 position = camera->m_Position, target = camera->m_Target, up = camera->m_UpVector;
  const float fov = camera->m_Fov, aspect = camera->m_Aspect;
  const int32_t mode = camera->SetTargetMode(TARGET_DIRECTION);
  camera->MoveTo(0.0f, 0.0f, 0.0f, 0);
  camera->SetProjection(0.5f, 1.0f, -1.0f, -1.0f);

  // The faces are drawn between frames: a late last frame must not make
  // them skip their drawing as its next frame would.
  const bool late = g_pRenderContext && g_pRenderContext->m_LateFrame;
  if (g_pRenderContext) g_pRenderContext->m_LateFrame = false;

  const std::string folder = GetStdUtils().ProgramFolder();
  const gfx::Rect area{0, 0, size, size};
  int32_t written = 0;
  for (const SkyFace& face : kSkyFaces) {
    camera->SetTarget(face.direction, 0);
    if (face.setUp) camera->SetUpVector(face.up, 0);
    camera->UpdateView();
    r->BeginScene();
    // The scene begins on the intermediate target: the faces are drawn
    // into the back buffer, which is what gets saved.
    r->SelectRenderTarget(CBitmapControler::TARGET_BACKBUFFER, 1, 1);
    r->SetViewport(0, 0, static_cast<uint32_t>(size), static_cast<uint32_t>(size));
    SetDeviceWorldTransform(d3dx::MatrixIdentity());
    mesh->DrawSimple(7, 0.0f, 0, 1.0f, texture.get());
    r->EndScene();
    const std::string path = folder + face.file;
    if (r->SaveBackBuffer(path.c_str(), &area)) {
      ++written;
    } else {
      GetStdUtils().Report("MakeSkybox - File Not Written", path.c_str());
    }
    if (shutter) PlaySoundEx(shutter, nullptr, false, true, true);
  }

  camera->SetTargetMode(mode);
  camera->SetTarget(target, 0);
  camera->SetUpVector(up, 0);
  camera->MoveTo(position, 0);
  camera->SetProjection(fov, aspect, -1.0f, -1.0f);
  r->ResetViewports();
  if (g_pRenderContext) g_pRenderContext->m_LateFrame = late;
  return written;
}

void RegisterMakeSkyboxCommand(CCommandTable& table) {
  table.AddPath(6, "MakeSkybox", [](const CommandStatement& s) { MakeSkybox(s.Int(1)); });
}
