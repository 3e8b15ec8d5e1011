/*
 * Turns the frames and meshes of a hierarchy being loaded into MeshFrame and MeshContainer
 * objects, and frees them again. CreateMeshContainer collects materials, textures and adjacency,
 * optimises the given mesh in place, then makes a separate mesh to draw from it. A finished
 * container joins the hierarchy's list and widens its bounds, and a skinned one may also enlarge
 * the hierarchy's palette. DestroyMeshContainer drops the references and the list entry, and also
 * serves as the cleanup for a container that fails halfway.
 */
#include <algorithm>

#include "render/RenderContext.h"
#include "resources/Mesh.h"
#include "resources/MeshHierarchy.h"
#include "resources/MeshTexture.h"

MeshContainer::~MeshContainer() = default;

gfx::Result CAllocateHierarchy::CreateFrame(const char* name, d3dx::Frame** out) {
  if (!out) return gfx::kFail;
  auto* frame = new MeshFrame();
  frame->name = name ? name : "";
  frame->transformation = d3dx::MatrixIdentity();
  frame->combined = d3dx::MatrixIdentity();
  *out = frame;
  return gfx::kOk;
}

gfx::Result CAllocateHierarchy::CreateMeshContainer(const char* name, const d3dx::MeshData& meshData,
                                                    const d3dx::ExtendedMaterial* materials,
                                                    const d3dx::EffectInstance*, uint32_t materialCount,
                                                    const uint32_t* adjacency, d3dx::SkinInfo* skinInfo,
                                                    d3dx::MeshContainer** out) {
  if (!out) return gfx::kFail;
  *out = nullptr;
  d3dx::Mesh* given = meshData.mesh;
  // Refused before anything is allocated, so there is nothing to clean up; a mesh whose vertex
  // layout has no FVF code counts as unusable too.
  if (meshData.type != d3dx::MeshDataType::Mesh || !given || given->GetFVF() == 0) return gfx::kFail;

  auto* c = new MeshContainer();
  c->name = name ? name : "";
  // At least one slot, so that the branch without materials can write to index 0: a count of 0
  // gives 1, a count of 3 stays 3.
  const uint32_t count = std::max<uint32_t>(materialCount, 1);
  c->materials.resize(count);
  c->diffuse.assign(count, nullptr);
  c->normal.assign(count, nullptr);
  const uint32_t faces = given->GetNumFaces();
  // Three neighbours per face, so 10 faces copy 30 entries.
  if (adjacency) c->adjacency.assign(adjacency, adjacency + faces * 3);

  // Without a job there is no table, and each texture lookup below then gives null.
  CMeshTexture* table = m_pHierarchy->Job() ? m_pHierarchy->Job()->m_pTextureTable : nullptr;
  auto texture = [table](const std::string& n) { return table ? table->GetTexture(n) : nullptr; };
  if (materials && materialCount > 0) {
    for (uint32_t i = 0; i < materialCount; ++i) {
      c->materials[i] = materials[i];
      if (!materials[i].textureFilename.empty()) {
        const std::string title = TextureFileTitle(materials[i].textureFilename);
        c->diffuse[i] = texture(title);
        // The normal map is found by naming alone: the title "body" looks up "bodynormal".
        c->normal[i] = texture(title + "normal");
      }
      // Covers both a material without a texture file and a title the table doesn't hold.
      if (!c->diffuse[i]) c->diffuse[i] = texture(CMeshTexture::kDummyName);
      if (!c->normal[i]) c->normal[i] = texture(CMeshTexture::kDummyName);
    }
  } else {
    gfx::Material& m = c->materials[0].material;
    m = gfx::Material{};
    m.diffuse = {1, 1, 1, 1};
    m.ambient = m.diffuse;
    c->diffuse[0] = c->normal[0] = texture(CMeshTexture::kDummyName);
  }

  // Attribute sort and compaction; a skin follows dropped vertices.
  std::vector<uint32_t> remap;
  // Taken now because the optimisation changes the mesh in place.
  const uint32_t verticesBefore = given->GetNumVertices();
  if (gfx::Succeeded(given->OptimizeInplace(d3dx::kMeshOptAttrSort | d3dx::kMeshOptCompact, nullptr, nullptr,
                                            nullptr, &remap)) &&
      skinInfo && given->GetNumVertices() != verticesBefore) {
    skinInfo->Remap(given->GetNumVertices(), remap.data());
  }
  CRenderContext local;
  CRenderContext& context = g_pRenderContext ? *g_pRenderContext : local;
  d3dx::Mesh* drawn = nullptr;
  context.AdjustFVFCopy(given, drawn, false);
  context.ComputeMeshBounds(c->bounds, *given, 0);

  if (skinInfo) {
    // The container keeps its own references to the skin and the source mesh, which
    // DestroyMeshContainer releases.
    skinInfo->AddRef();
    c->skinInfo = skinInfo;
    given->AddRef();
    c->source = given;
    const uint32_t bones = skinInfo->GetNumBones();
    c->boneOffsets.resize(bones);
    for (uint32_t b = 0; b < bones; ++b) c->boneOffsets[b] = *skinInfo->GetBoneOffsetMatrix(b);
    // The drawn mesh of a skinned container is a copy of the source in its
    // own layout, posed on every draw.
    if (drawn) drawn->Release();
    // Cleared so that a failed clone can't leave the released pointer looking like a valid mesh.
    drawn = nullptr;
    const gfx::Result r = given->CloneMesh(d3dx::kMeshManaged, given->GetDeclaration(), nullptr, &drawn);
    if (gfx::Failed(r) || !drawn) {
      // The container isn't in the list yet, so this only gives back its references and memory;
      // the caller's pointer is still null.
      DestroyMeshContainer(c);
      return gfx::Failed(r) ? r : gfx::kFail;
    }
    // The palette is shared and only grows here: containers of 20, 35 and 12 bones leave it at 35.
    if (bones > m_pHierarchy->m_Palette.size()) m_pHierarchy->m_Palette.resize(bones);
  }
  if (!drawn) {
    DestroyMeshContainer(c);
    return gfx::kFail;
  }
  c->meshData.type = d3dx::MeshDataType::Mesh;
  c->meshData.mesh = drawn;
  uint32_t ranges = 0;
  // The first call asks for the number of ranges, the second fills the array sized from it.
  drawn->GetAttributeTable(nullptr, &ranges);
  c->attributes.resize(ranges);
  if (ranges) drawn->GetAttributeTable(c->attributes.data(), &ranges);

  ++m_pHierarchy->m_ContainerCount;
  m_pHierarchy->m_Containers.push_back(c);
  m_pHierarchy->m_Bounds.box.Merge(c->bounds.box);
  *out = c;
  return gfx::kOk;
}

gfx::Result CAllocateHierarchy::DestroyFrame(d3dx::Frame* frame) {
  delete frame;
  return gfx::kOk;
}

gfx::Result CAllocateHierarchy::DestroyMeshContainer(d3dx::MeshContainer* base) {
  auto* c = static_cast<MeshContainer*>(base);
  if (!c) return gfx::kOk;
  if (c->meshData.mesh) c->meshData.mesh->Release();
  if (c->source) c->source->Release();
  if (c->skinInfo) c->skinInfo->Release();
  auto& list = m_pHierarchy->m_Containers;
  // Does nothing for a container that was never registered.
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
  delete c;
  return gfx::kOk;
}
