/*
 * Turns the frame tree of a .x file into one mesh. Collect walks the tree and pairs each mesh with
 * its combined matrix; LoadMeshFromXFile builds plain geometry for each pair, moves it by that
 * matrix and appends it to one growing XFileGeometry, shifting indices and attributes past what is
 * already there. CreateMeshFromGeometry then copies the joined arrays into the buffers of a new
 * Mesh. The in-memory loader parses the bytes first and takes the same path. Outputs are cleared
 * before any other work, so a refusal leaves them empty.
 */
#include "platform/d3dx/MeshLoader.h"

#include <cstring>

#include "platform/d3dx/XFileReader.h"

namespace d3dx {

namespace {

struct Placed {
  // Points into the caller's XFileData, so a Placed must not outlive that file.
  const XMesh* mesh;
  Matrix world;
};

void Collect(const XFrame& frame, const Matrix& parent, std::vector<Placed>& out) {
  // The frame's own transform acts first and the parent's after it. A frame's meshes are listed
  // before those of its children, which fixes the joined order.
  const Matrix world = frame.transform * parent;
  for (const XMesh& m : frame.meshes) out.push_back({&m, world});
  for (const XFrame& c : frame.children) Collect(c, world, out);
}

gfx::Result Refuse(std::string* error, const std::string& why) {
  if (error) *error = why;
  return gfx::kFail;
}

}  // namespace

ExtendedMaterial ToExtendedMaterial(const XMaterial& m) {
  ExtendedMaterial e;
  e.material.diffuse = {m.faceColor.r, m.faceColor.g, m.faceColor.b, m.faceColor.a};
  e.material.specular = {m.specular.x, m.specular.y, m.specular.z, 1.0f};
  e.material.emissive = {m.emissive.x, m.emissive.y, m.emissive.z, 1.0f};
  e.material.power = m.power;
  e.textureFilename = m.textureFilename;
  return e;
}

gfx::Result CreateMeshFromGeometry(const XFileGeometry& g, uint32_t fvf, uint32_t options, gfx::Device* device,
                                   Mesh** out) {
  if (!out) return gfx::kInvalidCall;
  *out = nullptr;
  // 65536 vertices is the first count that forces 32-bit indices, whether or not the caller asked
  // for them.
  if (g.VertexCount() > 65535) options |= kMesh32Bit;
  Mesh* mesh = nullptr;
  gfx::Result r = Mesh::CreateFVF(g.TriangleCount(), g.VertexCount(), options, fvf ? fvf : g.Fvf(), device, &mesh);
  if (gfx::Failed(r)) return r;
  // A negative offset means the format lacks the element, and the loop below skips it. This
  // happens when the caller's fvf has fewer parts than the geometry.
  const int32_t normal = mesh->OffsetOf(gfx::DeclUsage::Normal, 0);
  const int32_t color = mesh->OffsetOf(gfx::DeclUsage::Color, 0);
  const int32_t tex = mesh->FloatOffsetOf(gfx::DeclUsage::TexCoord, 0, 2);
  const uint32_t stride = mesh->GetNumBytesPerVertex();
  uint8_t* v = nullptr;
  mesh->LockVertexBuffer(0, &v);
  for (uint32_t i = 0; i < g.VertexCount(); ++i, v += stride) {
    // An FVF vertex begins with its position, so this needs no offset lookup.
    std::memcpy(v, &g.positions[i], 12);
    if (normal >= 0 && g.hasNormals) std::memcpy(v + normal, &g.normals[i], 12);
    if (color >= 0) {
      const uint32_t c = g.hasColors ? g.colors[i] : 0xFFFFFFFFu;
      std::memcpy(v + color, &c, 4);
    }
    if (tex >= 0 && g.hasTexCoords) std::memcpy(v + tex, &g.texCoords[i], 8);
  }
  mesh->UnlockVertexBuffer();
  uint32_t* indices = nullptr;
  mesh->LockIndexBuffer(0, &indices);
  std::memcpy(indices, g.indices.data(), g.indices.size() * 4);
  mesh->UnlockIndexBuffer();
  uint32_t* attributes = nullptr;
  mesh->LockAttributeBuffer(0, &attributes);
  std::memcpy(attributes, g.attributes.data(), g.attributes.size() * 4);
  mesh->UnlockAttributeBuffer();
  *out = mesh;
  return gfx::kOk;
}

namespace {

// Every output starts empty, also when the load fails.
void ClearOutputs(std::vector<uint32_t>* adjacency, std::vector<ExtendedMaterial>* materials,
                  uint32_t* materialCount, Mesh** out) {
  if (out) *out = nullptr;
  if (materials) materials->clear();
  if (materialCount) *materialCount = 0;
  if (adjacency) adjacency->clear();
}

}  // namespace

gfx::Result LoadMeshFromXInMemory(const void* data, size_t size, uint32_t options, gfx::Device* device,
                                  std::vector<uint32_t>* adjacency, std::vector<ExtendedMaterial>* materials,
                                  uint32_t* materialCount, Mesh** out, std::string* error) {
  ClearOutputs(adjacency, materials, materialCount, out);
  if (!out) return gfx::kInvalidCall;
  XFileData file;
  std::string why;
  if (!ReadXFile(data, size, file, why)) return Refuse(error, why);
  return LoadMeshFromXFile(file, options, device, adjacency, materials, materialCount, out, error);
}

gfx::Result LoadMeshFromXFile(const XFileData& file, uint32_t options, gfx::Device* device,
                              std::vector<uint32_t>* adjacency, std::vector<ExtendedMaterial>* materials,
                              uint32_t* materialCount, Mesh** out, std::string* error) {
  ClearOutputs(adjacency, materials, materialCount, out);
  if (!out) return gfx::kInvalidCall;
  std::vector<Placed> placed;
  for (const XFrame& f : file.frames) Collect(f, Matrix(), placed);
  bool anyMaterials = false;
  for (const Placed& p : placed) anyMaterials |= !p.mesh->materials.empty();

  XFileGeometry all;
  std::vector<ExtendedMaterial> joined;
  for (const Placed& p : placed) {
    XFileGeometry g;
    BuildXFileGeometry(*p.mesh, g);
    if (g.TriangleCount() == 0) continue;
    // Each mesh's indices count from 0, so they are shifted by the vertices already joined: with
    // base 24, index 2 becomes 26. The size test adds in 64 bits because a 32-bit sum could wrap
    // and pass.
    const uint32_t base = all.VertexCount();
    if (static_cast<uint64_t>(base) + g.VertexCount() > 0xFFFFFFF0u) return Refuse(error, "the meshes are too large");
    // Normals need the inverse transpose to stay perpendicular under uneven scaling: where x grows
    // by 2, a normal's x shrinks to 0.5 before it is normalised. A matrix without an inverse is
    // used as it is.
    Matrix normalMatrix;
    if (!MatrixInverse(normalMatrix, nullptr, p.world)) normalMatrix = p.world;
    else normalMatrix = MatrixTranspose(normalMatrix);
    for (uint32_t v = 0; v < g.VertexCount(); ++v) {
      all.positions.push_back(Vec3TransformCoord(g.positions[v], p.world));
      // Each array gets an entry for each vertex, with a filler where this mesh has no data, so
      // index v names the same vertex in all of them.
      all.normals.push_back(g.hasNormals ? Vec3Normalize(Vec3TransformNormal(g.normals[v], normalMatrix))
                                         : Vector3());
      all.texCoords.push_back(g.hasTexCoords ? g.texCoords[v] : Vector2());
      all.colors.push_back(g.hasColors ? g.colors[v] : 0xFFFFFFFFu);
      all.fileVertex.push_back(g.fileVertex[v]);
    }
    all.hasNormals |= g.hasNormals;
    all.hasTexCoords |= g.hasTexCoords;
    all.hasColors |= g.hasColors;
    // Taken before this mesh's materials are appended: after a mesh with two materials, attribute
    // 1 becomes 3.
    const uint32_t materialBase = static_cast<uint32_t>(joined.size());
    for (uint32_t i : g.indices) all.indices.push_back(base + i);
    for (uint32_t a : g.attributes) all.attributes.push_back(materialBase + a);
    for (const XMaterial& m : p.mesh->materials) joined.push_back(ToExtendedMaterial(m));
    // Without this filler the mesh's attribute 0 would name the first material of the mesh after
    // it.
    if (p.mesh->materials.empty() && anyMaterials) {
      ExtendedMaterial white;
      white.material.diffuse = {1, 1, 1, 1};
      joined.push_back(white);
    }
  }
  if (placed.empty()) return Refuse(error, "the file holds no mesh");
  if (all.TriangleCount() == 0) return Refuse(error, "the file's meshes hold no faces");

  Mesh* mesh = nullptr;
  gfx::Result r = CreateMeshFromGeometry(all, 0, options, device, &mesh);
  if (gfx::Failed(r)) return Refuse(error, "the mesh could not be created");
  if (adjacency) {
    adjacency->assign(static_cast<size_t>(mesh->GetNumFaces()) * 3, kNoNeighbour);
    mesh->GenerateAdjacency(0.0f, adjacency->data());
  }
  // Read before the move below, which may leave joined empty.
  if (materialCount) *materialCount = static_cast<uint32_t>(joined.size());
  if (materials) *materials = std::move(joined);
  *out = mesh;
  return gfx::kOk;
}

}  // namespace d3dx
