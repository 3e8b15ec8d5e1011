/*
 * Builds an animated frame tree from parsed model data and draws it posed at a given time,
 * skinning vertices on the CPU. Load comes first: it creates the tree, clones a controller in
 * which animation set n plays on track n, and points bones at their frames' combined matrices.
 * Draw then picks the track, lets the controller write the frames' local matrices, multiplies them
 * down the tree and draws the containers from the results. Pose, palette and fade weight belong to
 * the one object, so everything that draws through it also advances the same crossfade.
 */
#include "resources/MeshHierarchy.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "foundation/StdUtils.h"
#include "foundation/StringToken.h"
#include "platform/d3dx/SkinInfo.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"
#include "resources/Mesh.h"
#include "resources/ResourceKinds.h"
#include "resources/ResourceStream.h"

namespace {

// Null without a render context; both drawing paths test for that before they use the device.
gfx::Device* Device() { return g_pRenderContext ? g_pRenderContext->m_pDevice : nullptr; }

// What a bone that names no frame is drawn with.
const d3dx::Matrix& IdentityBone() {
  // Bones keep the address of this matrix, so it has to be static and outlive every container.
  static const d3dx::Matrix identity = d3dx::MatrixIdentity();
  return identity;
}

}  // namespace

MeshHierarchy::MeshHierarchy(CMeshThreadElement* job) : m_Base(d3dx::MatrixIdentity()), m_pJob(job) {}

MeshHierarchy::~MeshHierarchy() { Release(); }

CMesh* MeshHierarchy::Owner() const { return m_pJob ? m_pJob->Mesh() : nullptr; }

void MeshHierarchy::Release() {
  if (m_pRoot) {
    // FrameDestroy hands each frame and container back to the allocator that matches the one used
    // in Load.
    CAllocateHierarchy allocator(this);
    d3dx::FrameDestroy(m_pRoot, &allocator);
    m_pRoot = nullptr;
  }
  // These pointers refer to containers that went with the tree.
  m_Containers.clear();
  m_Palette.clear();
  if (m_pController) m_pController->Release();
  m_pController = nullptr;
}

// Leaves the object as if nothing had been loaded; Release alone keeps the container count.
void MeshHierarchy::Fail() {
  Release();
  m_ContainerCount = 0;
}

int32_t MeshHierarchy::Load(const d3dx::XFileData& file) {
  if (!m_pJob) return -1;
  m_ContainerCount = 0;
  CAllocateHierarchy allocator(this);
  d3dx::Frame* root = nullptr;
  d3dx::AnimationController* loaded = nullptr;
  d3dx::LoadMeshHierarchyFromXFile(file, d3dx::kMeshManaged, Device(), &allocator, &root, &loaded, nullptr);
  m_pRoot = static_cast<MeshFrame*>(root);
  // Success is judged by the controller: a model with frames but no animation ends here too, and
  // its tree is dropped.
  if (!loaded) {
    Fail();
    return -1;
  }
  m_Bounds.UpdateSphere();
  ReadMotionList();

  // A controller with a track for every animation set. A failed clone or
  // track setup fails the load, so the model is taken as a plain mesh.
  const uint32_t sets = loaded->GetNumAnimationSets();
  // Tracks are the larger of the file's own number and the number of sets: 2 tracks and 5 sets
  // give 5, so that a set's index can serve as its track's index.
  const gfx::Result cloned = loaded->CloneAnimationController(
      loaded->GetMaxNumAnimationOutputs(), loaded->GetMaxNumAnimationSets(),
      std::max(loaded->GetMaxNumTracks(), sets), loaded->GetMaxNumEvents(), &m_pController);
  loaded->Release();
  if (gfx::Failed(cloned) || !m_pController) {
    // Cleared before Fail, whose Release would otherwise call through whatever a failed clone left
    // here.
    m_pController = nullptr;
    GetStdUtils().Report(m_pJob->m_Path.c_str(), "Mesh Hierarchy: Failed to Clone the Animation Controller");
    Fail();
    return -1;
  }
  // Track 0 stays as the clone has it. The others start disabled with weight 0, so they add
  // nothing to the pose until SetAnimationSet enables them.
  for (uint32_t i = 1; i < sets; ++i) {
    d3dx::AnimationSet* set = nullptr;
    bool ok = gfx::Succeeded(m_pController->GetAnimationSet(i, &set)) && set;
    ok = ok && gfx::Succeeded(m_pController->SetTrackAnimationSet(i, set));
    // GetAnimationSet returned a reference of our own; it is given back whether or not the track
    // took the set.
    if (set) set->Release();
    d3dx::TrackDesc desc;
    desc.priority = d3dx::TrackPriority::Low;
    desc.weight = 0.0f;
    desc.speed = 1.0f;
    desc.position = 0.0;
    desc.enable = false;
    ok = ok && gfx::Succeeded(m_pController->SetTrackDesc(i, desc));
    if (!ok) {
      GetStdUtils().Report(m_pJob->m_Path.c_str(), "Mesh Hierarchy: Failed to Set up a Track");
      Fail();
      return -1;
    }
  }
  ReportUnknownAnimatedFrames();
  // Needs the whole tree, because a bone may name a frame anywhere in it.
  SetupBoneMatrixPointers(m_pRoot);
  m_TrackCount = static_cast<int32_t>(sets);
  char count[48];
  std::snprintf(count, sizeof count, "Mesh Count: %d", m_ContainerCount);
  GetStdUtils().Report(m_pJob->m_Path.c_str(), count);
  return 0;
}

// An animation that names a frame the model does not have moves nothing;
// said once per name.
void MeshHierarchy::ReportUnknownAnimatedFrames() {
  // Shared by all sets, so a name missing from several of them is reported with the first set
  // only.
  std::set<std::string> said;
  const uint32_t sets = m_pController->GetNumAnimationSets();
  for (uint32_t i = 0; i < sets; ++i) {
    d3dx::AnimationSet* set = nullptr;
    if (gfx::Failed(m_pController->GetAnimationSet(i, &set)) || !set) continue;
    for (uint32_t a = 0; a < set->GetNumAnimations(); ++a) {
      const char* name = nullptr;
      if (gfx::Failed(set->GetAnimationNameByIndex(a, &name)) || !name) continue;
      if (d3dx::FrameFind(m_pRoot, name) || !said.insert(name).second) continue;
      const std::string detail = std::string("Animation of a Missing Frame: ") + name + " in " + set->GetName();
      GetStdUtils().Report(m_pJob->m_Path.c_str(), detail.c_str());
    }
    // Released after the inner loop, since the names read there belong to the set.
    set->Release();
  }
}

void MeshHierarchy::ReadMotionList() {
  CMesh* owner = Owner();
  CResourceStream stream;
  // The list is optional: without an owner or a file that opens, no motions are added and the load
  // goes on.
  if (!owner || !stream.SetSource(RESOURCE_MOTION_LIST, m_pJob->m_Path.c_str(), m_pJob->m_Root.c_str()) ||
      !stream.Open())
    return;
  const std::string text(reinterpret_cast<const char*>(stream.GetData()), MeshStreamBytes(stream));
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    StdUtils::CStringToken tokens;
    tokens.Tokenize(line.c_str(), ",");
    // A line "DefineMotion,2,Walk,1" calls AddMotion("Walk", 2, 1); lines with another first token
    // are skipped.
    if (tokens.GetString(0) != "DefineMotion") continue;
    const int32_t set = tokens.GetValueInt(1, 0);
    const std::string name = tokens.GetValue(2, "");
    const int32_t flag = tokens.GetValueInt(3, 0);
    owner->AddMotion(name, set, flag);
  }
}

void MeshHierarchy::SetupBoneMatrixPointers(d3dx::Frame* frame) {
  if (!frame) return;
  for (d3dx::MeshContainer* base = frame->meshContainer; base; base = base->next) {
    auto* c = static_cast<MeshContainer*>(base);
    if (!c->skinInfo) continue;
    const uint32_t bones = c->skinInfo->GetNumBones();
    c->bones.assign(bones, &IdentityBone());
    for (uint32_t b = 0; b < bones; ++b) {
      const char* name = c->skinInfo->GetBoneName(b);
      auto* boneFrame = static_cast<MeshFrame*>(d3dx::FrameFind(m_pRoot, name ? name : ""));
      if (boneFrame) {
        // The address is stored, not the value: UpdateFrameMatrices rewrites the matrix in place
        // and the next palette picks it up. It holds until Release destroys the frames.
        c->bones[b] = &boneFrame->combined;
      } else {
        GetStdUtils().Report(m_pJob->m_Path.c_str(), (std::string("Bone Without Frame: ") + (name ? name : "")).c_str());
      }
    }
  }
  SetupBoneMatrixPointers(frame->sibling);
  SetupBoneMatrixPointers(frame->firstChild);
}

double MeshHierarchy::PeriodOf(int32_t set) const {
  // A negative index is refused before the cast, which would turn -1 into 4294967295.
  if (!m_pController || set < 0) return -1.0;
  d3dx::AnimationSet* s = nullptr;
  if (gfx::Failed(m_pController->GetAnimationSet(static_cast<uint32_t>(set), &s)) || !s) return -1.0;
  const double period = s->GetPeriod();
  s->Release();
  return period;
}

void MeshHierarchy::SetAnimationSet(int32_t set, bool crossfade) {
  // Draw calls this every time, so an unchanged set must return here or the fade and the track
  // position would start over.
  if (set == m_CurrentSet) return;
  m_PreviousSet = m_CurrentSet;
  m_CurrentSet = set;
  d3dx::AnimationController* c = m_pController;
  if (!c) return;
  // Also silences a track left enabled by a fade that had not finished.
  for (int32_t t = 0; t < m_TrackCount; ++t) c->SetTrackEnable(static_cast<uint32_t>(t), false);
  const uint32_t current = static_cast<uint32_t>(set);
  // The very first set has no predecessor (-1) and starts at full weight. A fade starts with the
  // old set at 1 and the new one at 0; Draw shifts the weights from there.
  if (crossfade && m_PreviousSet != -1) {
    m_Weight = 0.0f;
    const uint32_t previous = static_cast<uint32_t>(m_PreviousSet);
    c->SetTrackEnable(previous, true);
    c->SetTrackWeight(previous, 1.0f);
    c->SetTrackEnable(current, true);
    c->SetTrackWeight(current, 0.0f);
  } else {
    c->SetTrackEnable(current, true);
    c->SetTrackWeight(current, 1.0f);
  }
  c->SetTrackPosition(current, 0.0);
}

void MeshHierarchy::UpdateFrameMatrices(d3dx::Frame* base, const d3dx::Matrix* parent) {
  for (d3dx::Frame* f = base; f; f = f->sibling) {
    auto* frame = static_cast<MeshFrame*>(f);
    // Local times parent, in the row vector order of D3DX. Siblings share the parent; a child
    // needs this frame's result, so the recursion comes after it.
    frame->combined = parent ? frame->transformation * *parent : frame->transformation;
    if (frame->firstChild) UpdateFrameMatrices(frame->firstChild, &frame->combined);
  }
}

void MeshHierarchy::Draw(int32_t set, double time, bool crossfade) {
  if (!m_pRoot) return;
  SetAnimationSet(set, crossfade);
  if (m_pController) {
    m_pController->SetTrackPosition(static_cast<uint32_t>(m_CurrentSet), time);
    // Advancing by 0 evaluates the pose at the position just set without moving it. During a fade
    // the previous track is not repositioned, so the old motion stands still while it fades out.
    m_pController->AdvanceTime(0.0);
  }
  if (gfx::Device* d = Device()) d->SetTransform(gfx::TransformState::World, m_Base);
  UpdateFrameMatrices(m_pRoot, &m_Base);
  DrawFrame(m_pRoot);

  if (m_Weight >= 0.0f && m_pController) {
    // The weight grows by 0.01 per call, not by time, so a fade takes about 100 draws. The new
    // weights show from the next draw on, as this one is already posed.
    const double sum = static_cast<double>(m_Weight) + static_cast<double>(0.01f);
    const uint32_t previous = static_cast<uint32_t>(m_PreviousSet), current = static_cast<uint32_t>(m_CurrentSet);
    if (sum >= 1.0) {
      m_Weight = -1.0f;
      m_pController->SetTrackEnable(previous, false);
      m_pController->SetTrackWeight(previous, 0.0f);
      m_pController->SetTrackEnable(current, true);
      m_pController->SetTrackWeight(current, 1.0f);
    } else {
      m_Weight = static_cast<float>(sum);
      m_pController->SetTrackWeight(previous, 1.0f - m_Weight);
      m_pController->SetTrackWeight(current, m_Weight);
    }
  }
}

void MeshHierarchy::DrawFrame(d3dx::Frame* frame) {
  if (!frame) return;
  for (d3dx::MeshContainer* c = frame->meshContainer; c; c = c->next)
    DrawMeshContainer(static_cast<MeshContainer*>(c), static_cast<MeshFrame*>(frame));
  DrawFrame(frame->sibling);
  DrawFrame(frame->firstChild);
}

void MeshHierarchy::DrawMeshContainer(MeshContainer* c, MeshFrame* frame) {
  gfx::Device* device = Device();
  d3dx::Mesh* drawn = c->meshData.mesh;
  if (!device || !drawn) return;
  CMesh* owner = Owner();
  if (c->skinInfo && c->source) {
    const uint32_t bones = static_cast<uint32_t>(std::min(c->bones.size(), c->boneOffsets.size()));
    if (m_Palette.size() < bones) m_Palette.resize(bones);
    // Offset first, then frame: a vertex goes from the mesh's space to the bone's and on to the
    // world. Skinned vertices are therefore in world space already, and the world transform is set
    // to identity below.
    for (uint32_t b = 0; b < bones; ++b) m_Palette[b] = c->boneOffsets[b] * *c->bones[b];
    device->SetTransform(gfx::TransformState::World, d3dx::MatrixIdentity());
    // A pass that draws the pose the drawn mesh holds already (the edge
    // pass after the scene's, a second object in the same pose) keeps its
    // vertices: skinning them again would give the same bytes, and writing
    // the buffer again would make the driver wait for the draws that still
    // read it.
    const bool posed = c->skinnedWith.size() == bones &&
                       std::memcmp(c->skinnedWith.data(), m_Palette.data(), bones * sizeof(d3dx::Matrix)) == 0;
    uint8_t* source = nullptr;
    uint8_t* dest = nullptr;
    // UpdateSkinnedMesh reads a matrix for every bone of the skin, so a shorter palette must not
    // reach it.
    if (!posed && bones == c->skinInfo->GetNumBones() &&
        gfx::Succeeded(c->source->LockVertexBuffer(gfx::kLockReadOnly, &source))) {
      // Forgotten before the write, so that if the second lock fails the next draw skins again.
      c->skinnedWith.clear();
      if (gfx::Succeeded(drawn->LockVertexBuffer(0, &dest))) {
        c->skinInfo->UpdateSkinnedMesh(m_Palette.data(), nullptr, source, dest);
        drawn->UnlockVertexBuffer();
        // The palette is shared and may be longer than this container needs; only its own bones
        // are kept for the comparison.
        c->skinnedWith.assign(m_Palette.begin(), m_Palette.begin() + bones);
      }
      c->source->UnlockVertexBuffer();
    }
    const int32_t mode = owner ? owner->m_DrawMode : 0;
    for (size_t r = 0; r < c->attributes.size(); ++r) {
      // Ranges need not follow material order: range 0 may carry id 2, which then selects
      // material, textures and subset 2.
      const uint32_t id = c->attributes[r].attribId;
      if (id >= c->materials.size()) continue;
      const gfx::Material& m = c->materials[id].material;
      device->SetMaterial(m);
      if (mode != 1) {
        const float diffuse[4] = {m.diffuse.r, m.diffuse.g, m.diffuse.b, m.diffuse.a};
        device->SetVertexShaderConstantF(32, diffuse, 1);
      }
      if (owner) owner->BindMaterialTextures(mode, static_cast<int32_t>(r), c->diffuse[id], c->normal[id], 0);
      drawn->DrawSubset(id);
    }
    return;
  }
  // Unskinned vertices stay in the frame's space, so the frame's matrix places them, and material
  // i draws subset i.
  device->SetTransform(gfx::TransformState::World, frame->combined);
  for (size_t i = 0; i < c->materials.size(); ++i) {
    device->SetMaterial(c->materials[i].material);
    gfx::BaseTexture* t = MeshDeviceTexture(c->diffuse[i]);
    if (g_pBitmapControler)
      g_pBitmapControler->SetTextureStage(0, t, 1, 0);
    else
      device->SetTexture(0, t);
    drawn->DrawSubset(static_cast<uint32_t>(i));
  }
}
