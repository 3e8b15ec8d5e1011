/*
 * Draws the sky mesh through a camera held at the origin and keeps the environment cube filled
 * with the six sky faces. LoadFaces reloads the faces and fills the cube at once; RefreshCube,
 * reached through a renderer hook, fills it again only when a serial differs from those BuildCube
 * recorded. BuildCube asks ChooseFaces first, which decides whether the faces of the last load
 * still count. Rendering borrows the light camera and the environment-map mode, so both the main
 * view and the mode are put back at its end.
 */
#include "render/SkyBox.h"

#include <string>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/LevelControler.h"
#include "foundation/StdUtils.h"
#include "render/BitmapControler.h"
#include "render/BitmapControlerInternal.h"
#include "render/Camera.h"
#include "render/EMBMWater.h"
#include "render/RendererHooks.h"
#include "render/RendererResources.h"
#include "resources/Mesh.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Texture.h"
#include "resources/ThreadElementQueue.h"

CSkyBox* g_pSkyBox = nullptr;

const char* const CSkyBox::kFaceNames[6] = {"skybox_right",  "skybox_left",  "skybox_top",
                                            "skybox_bottom", "skybox_front", "skybox_back"};

namespace {

// The hook is a plain function, so it looks the instance up at each call. A dead sky leaves the
// cube as it is.
void BuildLiveSkyBoxCube() {
  if (g_pSkyBox && !g_pSkyBox->IsDead()) g_pSkyBox->RefreshCube();
}

}  // namespace

CSkyBox::CSkyBox() {
  if (g_pResourceController)
    m_pMesh = dynamic_cast<CMesh*>(g_pResourceController->GetResource(RESOURCE_MESH, "skybox"));
  CSkyBox::Reset();
  // Comes after Reset, which leaves an object alive; the other way round the sky would start out
  // visible.
  m_State = OBJECT_DEAD;
  g_RendererHooks.BuildSkyBoxCube = BuildLiveSkyBoxCube;
}

CSkyBox::~CSkyBox() {
  // Clears the hook only while it is still this function, so one installed by other code stays.
  if (g_RendererHooks.BuildSkyBoxCube == BuildLiveSkyBoxCube) g_RendererHooks.BuildSkyBoxCube = nullptr;
}

void CSkyBox::Reset() {
  CObject::Reset();
  m_FollowCamera = 1;
  m_pFollowedCamera = g_pMainCamera;
}

// A face that is not found keeps its earlier pointer. A caller that must not see old pointers
// clears the array first, as ChooseFaces does.
bool CSkyBox::LookUpFaces() {
  bool all = true;
  for (int i = 0; i < 6; ++i) {
    CResource* face = g_pRendererResources ? g_pRendererResources->GetResource(kResourceKindTexture, kFaceNames[i])
                                           : nullptr;
    if (face) {
      m_pFaces[i] = face;
    } else {
      all = false;
    }
  }
  return all;
}

void CSkyBox::LoadFaces(const char* folder) {
  if (!LookUpFaces()) {
    GetStdUtils().Caution("Skybox Resource Missing", "");
    return;
  }
  // Both fields must be set before BuildCube below: its ChooseFaces would otherwise drop these
  // pointers and look the names up again.
  m_FacesLoaded = true;
  m_FacesLevel = g_pLevelControler ? g_pLevelControler->m_LevelName : std::string();
  // Loading is switched to the calling thread because BuildCube reads the textures straight after
  // the loop. The former setting comes back before that.
  const int threaded = g_ThreadedLoading;
  SetThreadedLoading(0);
  for (int i = 0; i < 6; ++i) {
    auto* texture = dynamic_cast<CTexture*>(m_pFaces[i]);
    if (!texture) continue;
    const std::string path = std::string("texture\\") + kFaceNames[i];
    texture->SetSource(path.c_str(), folder, 0);
    texture->Load();
  }
  SetThreadedLoading(threaded);
  BuildCube();
}

void CSkyBox::ChooseFaces() {
  // The faces of the last load stay while it was in this level and the
  // resource manager still holds each of them under its name (a level's
  // own pictures go with the level).
  bool kept = m_FacesLoaded &&
              m_FacesLevel == (g_pLevelControler ? g_pLevelControler->m_LevelName : std::string());
  // Stops at the first face that fails. Comparing pointers, not just names, notices a resource
  // that was replaced under the same name. Without a controller a non-null pointer is enough.
  for (int i = 0; kept && i < 6; ++i) {
    CResourceController* c = g_pResourceController;
    kept = m_pFaces[i] && (!c || c->FindResource(RESOURCE_TEXTURE, 0, kFaceNames[i]) == m_pFaces[i] ||
                           c->FindResource(RESOURCE_TEXTURE, 1, kFaceNames[i]) == m_pFaces[i]);
  }
  if (kept) return;
  m_FacesLoaded = false;
  // LookUpFaces leaves a slot alone when its name is missing, so without this a pointer from the
  // former level could remain.
  for (CResource*& face : m_pFaces) face = nullptr;
  LookUpFaces();
}

void CSkyBox::RefreshCube() {
  CBitmapControler* r = g_pBitmapControler;
  if (!r || !r->GetDevice() || !r->EnvironmentCube() || !g_pRendererResources) return;
  // Tested before the faces: a new cube needs its pictures even when no face has changed.
  if (r->EnvironmentCube()->Serial() != m_CubeBuilt) {
    BuildCube();
    return;
  }
  ChooseFaces();
  for (int i = 0; i < 6; ++i) {
    gfx::BaseTexture* t = m_pFaces[i] ? g_pRendererResources->GetTexture(m_pFaces[i]) : nullptr;
    // An absent texture counts as 0, as in BuildCube, so a face that stays absent does not cause a
    // rebuild every frame. One changed face rebuilds all six.
    if ((t ? t->Serial() : 0) != m_CubeFrom[i]) {
      BuildCube();
      return;
    }
  }
}

void CSkyBox::BuildCube() {
  CBitmapControler* r = g_pBitmapControler;
  if (!r || !r->GetDevice() || !r->EnvironmentCube()) return;
  ChooseFaces();
  m_CubeBuilt = r->EnvironmentCube()->Serial();
  // The one-level tracking of the renderer would go back to a face: the
  // target in use now is kept here and bound again at the end.
  gfx::Surface* savedTarget = r->CurrentTarget();
  gfx::Surface* savedDepth = r->CurrentDepth();
  const float c = static_cast<float>(r->m_Settings.sizes.envMapWidth);
  for (uint32_t face = 0; face < 6; ++face) {
    gfx::Surface* surface = r->EnvironmentFace(face);
    // The serial of a skipped face is not recorded, so a new texture for it still shows as a
    // difference in RefreshCube.
    if (!surface) continue;
    r->BeginScene();
    r->SetRenderTarget(surface, nullptr, 1, 1, nullptr);
    r->Clear(1, 1, 0xFFFFFFFFu);
    r->ApplyRenderState(bitmap_controler::MakeStates(bitmap_controler::kBlendOff, 0, 1, 0, 0, 1));
    QuadVertex q[4];
    // Corners in strip order: bit 0 of i picks the right edge and bit 1 the bottom, for position
    // and texture coordinates alike. Corner 2 is (0, c) with u 0 and v 1.
    const float xs[4] = {0, c, 0, c}, ys[4] = {0, 0, c, c};
    for (int i = 0; i < 4; ++i) {
      r->SetTLVertex(&q[i], 0, 0, 0, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, (i & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f);
      q[i].x = xs[i];
      q[i].y = ys[i];
    }
    gfx::BaseTexture* texture =
        g_pRendererResources && m_pFaces[face] ? g_pRendererResources->GetTexture(m_pFaces[face]) : nullptr;
    m_CubeFrom[face] = texture ? texture->Serial() : 0;
    r->SetTextureStage(-1, nullptr, 1, 1);
    r->SetTextureStage(0, texture, 1, 1);
    r->SetVertexFormat(2);
    r->GetDevice()->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(QuadVertex));
    r->EndScene();
  }
  if (savedTarget) r->SetRenderTarget(savedTarget, savedDepth, 0, 0, nullptr);
}

void CSkyBox::RenderWithMode(int32_t mode) {
  if (IsDead() || !m_pFollowedCamera) return;
  CBitmapControler* r = g_pBitmapControler;
  // Kept so that the mode set for the sky does not outlast this call.
  const int32_t envMap = r ? r->m_EnvMapState : 0;
  if (r) r->SetEnvMapMode(3);

  if (m_FollowCamera && g_pLightCamera) {
    CCamera* sky = g_pLightCamera;
    m_pFollowedCamera->CopySettings(sky);
    d3dx::Vector3 direction = m_pFollowedCamera->m_Target;
    // A target point becomes a direction: position (10, 5, 0) and target (10, 5, 8) give (0, 0,
    // 8). Seen from the origin, that direction serves equally as a point, so it suits the copied
    // target mode either way.
    if (m_pFollowedCamera->m_TargetMode == TARGET_POINT) direction -= m_pFollowedCamera->m_Position;
    // Must follow CopySettings, so that the position set here is the one that counts.
    sky->MoveTo(0.0f, 0.0f, 0.0f, 0);
    sky->SetTarget(direction, 0);
    sky->UpdateView();
  }

  if (m_pMesh && (mode & 1)) {
    SetWorldTransform();
    // What the opaque water covers later is left out where nothing can
    // show it (see CSkyUnderWater).
    CSkyUnderWater* underWater = g_pEMBMWater ? &g_pEMBMWater->m_SkyUnderWater : nullptr;
    // The result is not needed, since BeginSky sets the scissor itself. EndSky must follow the
    // draw directly to lift it again.
    if (underWater) underWater->BeginSky(*g_pEMBMWater);
    m_pMesh->Draw(14, 0.0f, 1.0f, nullptr, 4, 1, 0, 0.0f, 0.0f, 0.0, nullptr, 1, 0.0f, 3, 0, 1.0f);
    if (underWater) underWater->EndSky();
  } else if (m_pMesh && (mode & 4)) {
    d3dx::Plane water;
    CEMBMWater::GetWaterPlane(water);
    SetWorldTransformWith(water);
    m_pMesh->Draw(14, 0.0f, 1.0f, nullptr, 4, 2, 0, 0.0f, 0.0f, 0.0, nullptr, 1, 0.0f, 3, 0, 1.0f);
  }

  // The sky camera updated its view last; this makes the main camera's view the current one for
  // what is drawn next.
  if (m_FollowCamera && g_pMainCamera) g_pMainCamera->UpdateView();
  if (r) r->SetEnvMapMode(envMap);
}

// ---- rows ------------------------------------------------------------------

namespace {

// The match is case-sensitive. An unknown name gives null, and SetSyncObject then keeps the camera
// it has. A camera chosen there lasts until Reset returns to the main one.
CCamera* CameraNamed(const char* name) {
  if (std::string(name) == "FakeCamera") return g_pBackgroundCamera;
  if (std::string(name) == "Camera") return g_pMainCamera;
  return nullptr;
}

void Show(const CommandStatement&) {
  if (g_pSkyBox) g_pSkyBox->Revive();
}
void Hide(const CommandStatement&) {
  if (g_pSkyBox) g_pSkyBox->Kill();
}
void SetSyncObject(const CommandStatement& s) {
  if (!g_pSkyBox) return;
  if (CCamera* camera = CameraNamed(s.Text(1))) g_pSkyBox->m_pFollowedCamera = camera;
}
void ResetFaces(const CommandStatement&) {
  if (!g_pSkyBox) return;
  std::string folder;
  if (g_pLevelControler) {
    folder = g_pLevelControler->m_SceneFolder;
    // Scene folder "a" and level "b" give "a\b"; without a level name the scene folder is used
    // alone.
    if (!g_pLevelControler->m_LevelName.empty()) folder += "\\" + g_pLevelControler->m_LevelName;
  }
  g_pSkyBox->LoadFaces(folder.c_str());
}

}  // namespace

void RegisterSkyBoxCommands(CCommandTable& table) {
  CommandGroup& sky = table.AddGroup(4, "SkyBox");
  sky.Add("SetSyncObject", SetSyncObject).Add("Hide", Hide).Add("Show", Show).Add("Reset", ResetFaces);
  // A second key for the same group, so both spellings reach the same four commands.
  table.AddGroupKey(4, "Skybox", sky);
}
