#include "resources/ResourceController.h"

#include <algorithm>

#include "core/Script.h"
#include "foundation/StdUtils.h"
#include "resources/LoadingWorkers.h"
#include "resources/Mesh.h"
#include "resources/MeshTexture.h"
#include "resources/PlayerParameterConst.h"
#include "resources/Resource.h"
#include "resources/ResourceHooks.h"
#include "resources/Texture.h"

CResourceController* g_pResourceController = nullptr;

CResourceController::CResourceController() {
  // Resources deleted from here on leave the run-time lists of this manager.
  if (!g_pResourceController) g_pResourceController = this;
  LoadPrimaryResources();
  for (void*& quad : m_StripQuads) quad = nullptr;
}

CResourceController::~CResourceController() {
  // The maps own their resources: level ones still registered (the engine
  // ended inside a level) go first, then the primary ones.
  DropEarlyLoads();
  UnloadLevelResources();
  for (int kind = 0; kind < kResourceKindCount; ++kind) UnloadKind(kind, RESOURCE_PRIMARY);
  ReleaseStripQuads();
  m_ExternalPaths.clear();
  m_Runtime[0].clear();
  m_Runtime[1].clear();
  if (g_pResourceController == this) g_pResourceController = nullptr;
}

CResource* CResourceController::FindResource(int kind, int lifetime, const char* name) const {
  if (!IsResourceKind(kind) || !IsResourceLifetime(lifetime) || !name) return nullptr;
  return FindIn(kind, lifetime, name);
}

CResource* CResourceController::FindIn(int kind, int lifetime, std::string_view name) const {
  const NameMap& map = Map(kind, lifetime);
  auto it = map.byName.find(name);
  return it == map.byName.end() ? nullptr : it->second;
}

CResource* CResourceController::GetResource(int kind, const char* name) {
  CResource* found = FindResource(kind, RESOURCE_LEVEL, name);
  if (!found) found = FindResource(kind, RESOURCE_PRIMARY, name);
  if (!found) return nullptr;
  if (kind == RESOURCE_PARAMETER) {
    if (auto* record = dynamic_cast<CPlayerParameterConst*>(found)) record->ResolveResources();
  } else if (kind == RESOURCE_SCRIPT) {
    if (auto* script = dynamic_cast<CScript*>(found)) script->Reset();
  }
  return found;
}

int CResourceController::GetCount(int kind, int lifetime) const {
  if (!IsResourceKind(kind) || !IsResourceLifetime(lifetime)) return 0;
  return static_cast<int>(Map(kind, lifetime).order.size());
}

CResource* CResourceController::GetResourceAt(int kind, int lifetime, int index) const {
  if (!IsResourceKind(kind) || !IsResourceLifetime(lifetime) || index < 0) return nullptr;
  const NameMap& map = Map(kind, lifetime);
  return static_cast<size_t>(index) < map.order.size() ? map.order[static_cast<size_t>(index)] : nullptr;
}

bool CResourceController::AddResource(int kind, int lifetime, const std::string& name, CResource* resource) {
  if (!IsResourceKind(kind) || !IsResourceLifetime(lifetime) || !resource) return false;
  DropEarlyLoads();
  NameMap& map = Map(kind, lifetime);
  if (!map.byName.emplace(name, resource).second) return false;
  map.order.push_back(resource);
  return true;
}

void CResourceController::AddRuntimeResource(int list, CResource* resource) {
  if (!resource || (list != 0 && list != 1)) return;
  std::deque<CResource*>& runtime = m_Runtime[list];
  if (std::find(runtime.begin(), runtime.end(), resource) == runtime.end()) runtime.push_back(resource);
}

void CResourceController::RemoveRuntimeResource(CResource* resource) {
  for (std::deque<CResource*>& runtime : m_Runtime) {
    if (runtime.empty()) continue;  // every registered resource asks when deleted
    runtime.erase(std::remove(runtime.begin(), runtime.end(), resource), runtime.end());
  }
}

void CResourceController::SetExternalPath(const char* resourcePath, const char* file) {
  if (!resourcePath || !file) return;
  DropEarlyLoads();  // a worker's stream may be reading the table
  m_ExternalPaths[resourcePath] = file;
}

const char* CResourceController::GetExternalPath(const char* resourcePath) const {
  if (!resourcePath) return nullptr;
  auto it = m_ExternalPaths.find(resourcePath);
  return it == m_ExternalPaths.end() ? nullptr : it->second.c_str();
}

void CResourceController::BindCommonResources() { m_CommonResources.Bind(); }

void CResourceController::OnLostDevice() { WalkDevice(true); }

void CResourceController::OnResetDevice() { WalkDevice(false); }

namespace {

// A texture whose device texture lies in the managed pool, which a device
// reset leaves alone.
bool IsHeldInManagedPool(CResource* resource) {
  auto* texture = dynamic_cast<CTexture*>(resource);
  gfx::Texture* held = texture ? texture->GetTexture() : nullptr;
  gfx::SurfaceDesc desc;
  return held && gfx::Succeeded(held->GetLevelDesc(0, desc)) && desc.pool == gfx::Pool::Managed;
}

}  // namespace

void CResourceController::WalkDevice(bool lost) {
  DropEarlyLoads();
  for (const std::deque<CResource*>& runtime : m_Runtime) {
    // By index: a resource's Load or Unload may not take another one out,
    // but the list is read afresh at every step all the same.
    for (size_t i = 0; i < runtime.size(); ++i) {
      // A run-time picture held in the managed pool outlives the reset as
      // it is: unloading it would make it again empty (a caption showing
      // would go blank).
      if (IsHeldInManagedPool(runtime[i])) continue;
      if (lost) {
        runtime[i]->Unload();
      } else {
        runtime[i]->Load();
      }
    }
  }
  for (int lifetime = 0; lifetime < kResourceLifetimeCount; ++lifetime) {
    for (CResource* r : Map(RESOURCE_TEXTURE, lifetime).order) {
      auto* texture = dynamic_cast<CTexture*>(r);
      if (!texture || texture->m_Pool == CTexture::kPoolManaged) continue;
      if (lost) {
        texture->Unload();
      } else {
        texture->Load();
      }
    }
    for (CResource* r : Map(RESOURCE_MESH, lifetime).order) {
      auto* mesh = dynamic_cast<CMesh*>(r);
      if (!mesh || !mesh->m_pTextures || mesh->m_pTextures->m_Pool == CTexture::kPoolManaged) continue;
      if (lost) {
        mesh->m_pTextures->ReleaseTextures();
      } else {
        mesh->m_pTextures->ReloadTextures();
      }
    }
  }
}

void* CResourceController::GetStripQuad(int group, int frame) const {
  if (group < 0 || group >= kStripQuadGroups || frame < 0 || frame >= kStripQuadFrames) return nullptr;
  return m_StripQuads[group * kStripQuadFrames + frame];
}

void CResourceController::ReleaseStripQuads() {
  // Groups 3 and 4 first, then 0 to 2.
  const int first[2][2] = {{3 * kStripQuadFrames, 5 * kStripQuadFrames}, {0, 3 * kStripQuadFrames}};
  for (const auto& range : first) {
    for (int i = range[0]; i < range[1]; ++i) {
      if (!m_StripQuads[i]) continue;
      if (g_ResourceHooks.ReleaseVertexBuffer) g_ResourceHooks.ReleaseVertexBuffer(m_StripQuads[i]);
      m_StripQuads[i] = nullptr;
    }
  }
}
