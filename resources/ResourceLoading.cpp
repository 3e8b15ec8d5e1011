// The loading passes of the resource manager: whole kinds are loaded,
// unloaded and reloaded, with one loading frame drawn before each file.
#include <string>
#include <unordered_map>

#include "core/Engine.h"
#include "core/ScreenMetrics.h"
#include "core/Script.h"
#include "foundation/ArchiveFormat.h"
#include "foundation/FileUtils.h"
#include "foundation/StdUtils.h"
#include "resources/LoadingWorkers.h"
#include "resources/Mesh.h"
#include "resources/Resource.h"
#include "resources/ResourceController.h"
#include "resources/ResourceFileProbe.h"
#include "resources/ResourceHooks.h"
#include "resources/Texture.h"
#include "resources/ThreadElementQueue.h"

namespace {

// The size test comes first because the subtraction is unsigned: for a text shorter than the tail
// it would wrap round to a huge position.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Counts the same kinds and maps that the passes walk, and Load_core steps the bar once per
// resource, so the bar reaches its maximum at the last one.
int TotalCount(const CResourceController& c, int lifetime) {
  int total = 0;
  for (int kind = 0; kind < kResourceKindCount; ++kind) total += c.GetCount(kind, lifetime);
  return total;
}

}  // namespace

// The workers start before the kind loop, so files are read ahead while Load_core completes the
// resources in kind order. The strip quads and the script's "OnLoad" come last, when every primary
// kind has been through its pass. Unlike LoadLevelKinds, this leaves the loading bar open.
void CResourceController::Load() {
  CStdUtils& log = GetStdUtils();
  log.BeginPeriod("CResourceController::Load()");
  log.BeginPeriod("CResourceController::Load::SetupProgressBar");
  const int total = TotalCount(*this, RESOURCE_PRIMARY);
  if (g_ResourceHooks.SetProgressRange) g_ResourceHooks.SetProgressRange(0, total);
  log.EndPeriod("CResourceController::Load::SetupProgressBar");
  std::unique_ptr<CLoadingWorkers> workers = StartWorkers(RESOURCE_PRIMARY);
  m_pWorkers = workers.get();
  for (int kind = 0; kind < kResourceKindCount; ++kind) {
    const std::string period = "CResourceController::Load_core (Type: " + std::to_string(kind) + ")";
    log.BeginPeriod(period.c_str());
    Load_core(kind, RESOURCE_PRIMARY);
    log.EndPeriod(period.c_str());
  }
  // Cleared before the workers are destroyed, so the raw pointer never dangles. A later Load_core
  // outside a pass, as in ReloadKind, then finds null and calls Load directly.
  m_pWorkers = nullptr;
  workers.reset();
  CreateStripQuads();
  // The lookup resets the script.
  if (auto* autoexec = dynamic_cast<CScript*>(GetResource(RESOURCE_SCRIPT, "autoexec"))) {
    autoexec->CallFunction("OnLoad", nullptr, nullptr);
  }
  log.EndPeriod("CResourceController::Load()");
}

void CResourceController::Load_core(int kind, int lifetime) {
  if (!IsResourceKind(kind) || !IsResourceLifetime(lifetime)) return;
  CStdUtils& log = GetStdUtils();
  // Each folder is listed once for the whole pass.
  CResourceProbeScope probes;
  const NameMap& map = Map(kind, lifetime);
  for (size_t i = 0; i < map.order.size(); ++i) {
    CResource* resource = map.order[i];
    // The texts are only made when someone reads them.
    if (log.IsEnabled()) {
      log.BeginPeriod(("CResourceController::Load_core::ProgressBar::Update (" + resource->GetPath() + ")").c_str());
    }
    if (g_ResourceHooks.StepProgress) {
      std::string folder;
      StdUtils::GetDirectory(folder, resource->GetPath().c_str());
      g_ResourceHooks.StepProgress(folder.c_str());
    }
    log.EndPeriod("CResourceController::Load_core::ProgressBar::Update");

    // The screen shows the bar before the file is read.
    log.BeginPeriod("CResourceController::Load_core::Draw_2");
    if (g_ResourceHooks.DrawLoadingFrame) g_ResourceHooks.DrawLoadingFrame();
    log.EndPeriod("CResourceController::Load_core::Draw_2");

    // A load whose file half a worker ran (or runs) completes here, in
    // the same place as a whole load.
    if (!m_pWorkers || !m_pWorkers->Finish(resource, g_ResourceHooks.DrawWaitingFrame)) resource->Load();
  }
  // Links are looked up within this lifetime's map alone, so a level mesh is never linked to a
  // primary one.
  if (kind == RESOURCE_MESH) LinkMeshVariants(lifetime);
}

// Jobs are added by ascending kind and then by registration, the same order in which Load_core
// finishes them. A resource whose BeginLoad gives no job is not added, and Load_core loads it
// whole.
std::unique_ptr<CLoadingWorkers> CResourceController::StartWorkers(int lifetime) {
  // The start-up pass goes on with the jobs begun early; any other pass
  // takes them back first.
  std::unique_ptr<CLoadingWorkers> workers = lifetime == RESOURCE_PRIMARY ? TakeEarlyWorkers() : nullptr;
  DropEarlyLoads();
  const int count = GetLoadingWorkerCount();
  // Early workers cannot be lost here: they were started with a positive count, and
  // TakeEarlyWorkers returns them only if that count is still the same.
  if (count <= 0) return nullptr;
  if (!workers) workers = std::make_unique<CLoadingWorkers>(count);
  for (int kind = 0; kind < kResourceKindCount; ++kind) {
    for (CResource* resource : Map(kind, lifetime).order) {
      if (workers->Has(resource)) continue;  // begun early
      if (CThreadElement* job = resource->BeginLoad()) workers->Add(resource, job);
    }
  }
  return workers;
}

CResourceController::EarlyInputs CResourceController::CurrentEarlyInputs() {
  EarlyInputs inputs;
  inputs.renderWidth = g_ScreenMetrics.renderWidth;
  // Without an engine the limit counts as 0, so early jobs begun before the engine exists are
  // dropped if it later reports another limit.
  inputs.textureWidthMax = g_pEngine ? g_pEngine->GetTextureWidthMax() : 0;
  inputs.workers = GetLoadingWorkerCount();
  inputs.log = GetStdUtils().IsEnabled();
  return inputs;
}

// Dropping first makes a second call start afresh instead of leaving two sets of jobs on the same
// resources.
void CResourceController::StartEarlyLoads() {
  DropEarlyLoads();
  const int count = GetLoadingWorkerCount();
  if (count <= 0 || GetStdUtils().IsEnabled()) return;
  // Recorded before the first BeginLoad, so that TakeEarlyWorkers can compare. If the render width
  // was 800 here and is 1024 when Load runs, the two differ and the jobs are begun again.
  m_EarlyInputs = CurrentEarlyInputs();
  auto workers = std::make_unique<CLoadingWorkers>(count);
  // The kinds whose file half needs no device; meshes are made with it.
  for (int kind : {RESOURCE_TEXTURE, RESOURCE_VERTEX_SHADER, RESOURCE_PIXEL_SHADER}) {
    for (CResource* resource : Map(kind, RESOURCE_PRIMARY).order) {
      if (CThreadElement* job = resource->BeginLoad()) workers->Add(resource, job);
    }
  }
  m_pEarlyWorkers = std::move(workers);
}

// The workers stay owned here after the wait, so Load can still take them and complete their jobs.
void CResourceController::WaitForEarlyLoads() {
  if (m_pEarlyWorkers) m_pEarlyWorkers->WaitForAll();
}

std::unique_ptr<CLoadingWorkers> CResourceController::TakeEarlyWorkers() {
  // Moving the pointer out leaves the member null, so the DropEarlyLoads that follows in
  // StartWorkers does not touch the jobs just taken.
  if (m_pEarlyWorkers && m_EarlyInputs == CurrentEarlyInputs()) return std::move(m_pEarlyWorkers);
  DropEarlyLoads();
  return nullptr;
}

void CResourceController::DropEarlyLoads() {
  if (!m_pEarlyWorkers) return;
  m_pEarlyWorkers->Abandon();
  m_pEarlyWorkers.reset();
}

// Works in two walks: the first enters every mesh by path, so that the second finds variants
// whatever their order of registration. With "a", "a_low" and "a_low_armorbroken", "a" gets
// "a_low" as its low detail, "a_low" gets "a_low_armorbroken" as its broken armour, and the last
// keeps pointing to itself.
void CResourceController::LinkMeshVariants(int lifetime) {
  const NameMap& map = Map(RESOURCE_MESH, lifetime);
  std::unordered_map<std::string, CMesh*> byPath;
  for (CResource* r : map.order) {
    auto* mesh = dynamic_cast<CMesh*>(r);
    if (!mesh) continue;
    // Each link starts as the mesh itself, so a missing variant leaves a usable pointer instead of
    // null, and a reload discards the earlier links.
    mesh->m_pLowDetail = mesh->m_pMiddle = mesh->m_pArmorBroken = mesh;
    byPath.emplace(mesh->GetPath(), mesh);
  }
  for (CResource* r : map.order) {
    auto* mesh = dynamic_cast<CMesh*>(r);
    if (!mesh) continue;
    const std::string& path = mesh->GetPath();
    if (EndsWith(path, "_low")) {
      auto armour = byPath.find(path + "_armorbroken");
      if (armour != byPath.end()) {
        mesh->m_pArmorBroken = armour->second;
        continue;
      }
    }
    auto low = byPath.find(path + "_low");
    if (low != byPath.end()) mesh->m_pLowDetail = low->second;
  }
}

void CResourceController::LoadLevelKinds() {
  const int total = TotalCount(*this, RESOURCE_LEVEL);
  if (g_ResourceHooks.SetProgressRange) g_ResourceHooks.SetProgressRange(0, total);
  // Starting a level pass also takes back any early primary jobs, since StartWorkers keeps those
  // for the primary lifetime only.
  std::unique_ptr<CLoadingWorkers> workers = StartWorkers(RESOURCE_LEVEL);
  m_pWorkers = workers.get();
  for (int kind = 0; kind < kResourceKindCount; ++kind) Load_core(kind, RESOURCE_LEVEL);
  m_pWorkers = nullptr;
  workers.reset();
  if (g_ResourceHooks.EndProgress) g_ResourceHooks.EndProgress();
}

void CResourceController::UnloadKind(int kind, int lifetime) {
  if (!IsResourceKind(kind) || !IsResourceLifetime(lifetime)) return;
  // This must come before the releases: an early job may still be working on a resource that is
  // about to go.
  DropEarlyLoads();
  // The map is emptied before its resources go, so that nothing deleted is
  // ever found in it.
  NameMap doomed = std::move(Map(kind, lifetime));
  // A moved-from map is not guaranteed to be empty, so a fresh one is assigned.
  Map(kind, lifetime) = NameMap();
  for (CResource* r : doomed.order) r->Release();
  // The run-time list has the same number as the lifetime. Only its pointers are forgotten; none
  // of those resources is released.
  if (kind == RESOURCE_TEXTURE) m_Runtime[lifetime].clear();
}

void CResourceController::UnloadLevelResources() {
  for (int kind = 0; kind < kResourceKindCount; ++kind) UnloadKind(kind, RESOURCE_LEVEL);
}

// Calls Load again on the registered objects without releasing them, so pointers to them stay
// valid. The bar step and loading frame of Load_core still happen for each one.
void CResourceController::ReloadKind(int kind) {
  if (!IsResourceKind(kind)) {
    GetStdUtils().Report("CResourceController::ReloadKind - Invalid Kind", std::to_string(kind).c_str());
    return;
  }
  DropEarlyLoads();
  // The setting is put back at the end, so code that returns early in between would leave threaded
  // loading off.
  const uint8_t threaded = g_ThreadedLoading;
  SetThreadedLoading(0);
  Load_core(kind, RESOURCE_PRIMARY);
  Load_core(kind, RESOURCE_LEVEL);
  SetThreadedLoading(threaded);
}

bool CResourceController::HasResolutionVariant(const std::string& path) const {
  // The set holds normalised paths, so the path asked about must go through the same function or
  // it would not match.
  return m_ResolutionVariantPaths.count(NormaliseArchiveName(path)) != 0;
}

void CResourceController::ReloadTexturesForRenderWidth() {
  DropEarlyLoads();
  const uint8_t threaded = g_ThreadedLoading;
  SetThreadedLoading(0);
  // Load_core is not used here, so this pass opens its own scope to have each folder listed once
  // for both lifetimes.
  CResourceProbeScope probes;
  for (int lifetime = 0; lifetime < kResourceLifetimeCount; ++lifetime) {
    for (CResource* resource : Map(RESOURCE_TEXTURE, lifetime).order) {
      auto* texture = dynamic_cast<CTexture*>(resource);
      if (!texture || (!texture->IsResolutionVariant() && !HasResolutionVariant(texture->GetPath()))) continue;
      texture->Load();
    }
  }
  SetThreadedLoading(threaded);
}

// Slots are laid out group by group, a group's frames side by side, and any reader must use the
// same index. Calling it again replaces the buffers.
void CResourceController::CreateStripQuads() {
  for (int group = 0; group < kStripQuadGroups; ++group) {
    for (int frame = 0; frame < kStripQuadFrames; ++frame) {
      StripQuadVertex vertices[4];
      GetStripQuadVertices(group, frame, vertices);
      void*& slot = m_StripQuads[group * kStripQuadFrames + frame];
      if (slot && g_ResourceHooks.ReleaseVertexBuffer) g_ResourceHooks.ReleaseVertexBuffer(slot);
      // Cleared before the new buffer is made, so a failed or missing creation hook leaves null
      // and not a pointer to the released buffer.
      slot = nullptr;
      if (g_ResourceHooks.CreateVertexBuffer) {
        void* buffer = nullptr;
        if (g_ResourceHooks.CreateVertexBuffer(&buffer, vertices, sizeof vertices)) slot = buffer;
      }
    }
  }
}
