// The mesh object and the one-mesh load: joining a file's meshes, cloning
// into the engine's vertex layouts, attribute tables and optimisation,
// adjacency, normals, tangents, bounds and drawing a subset.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3dx/MeshCompute.h"
#include "platform/d3dx/MeshLoader.h"
#include "platform/gfx/record/RecordDevice.h"
#include "platform/gfx/record/RecordDriver.h"
#include "tests/platform/XFileTestFiles.h"

namespace {

using d3dx::Mesh;
using d3dx::Vector2;
using d3dx::Vector3;
using gfx::DeclType;
using gfx::DeclUsage;

// The engine's 80-byte tangent-space vertex.
const gfx::VertexElement kTangentLayout[] = {
    {0, 0, DeclType::Float3, 0, DeclUsage::Position, 0}, {0, 12, DeclType::Float3, 0, DeclUsage::Normal, 0},
    {0, 24, DeclType::Color, 0, DeclUsage::Color, 0},    {0, 28, DeclType::Float2, 0, DeclUsage::TexCoord, 0},
    {0, 36, DeclType::Float2, 0, DeclUsage::TexCoord, 1}, {0, 44, DeclType::Float3, 0, DeclUsage::Tangent, 0},
    {0, 56, DeclType::Float3, 0, DeclUsage::Binormal, 0}, {0, 68, DeclType::Float3, 0, DeclUsage::Normal, 1},
    gfx::kDeclEnd,
};

// Holds the results of loading a whole file as one mesh, along with the one reference to that
// mesh, so a test can stop at a failed ASSERT without leaking it.
struct Loaded {
  Mesh* mesh = nullptr;
  std::vector<d3dx::ExtendedMaterial> materials;
  std::vector<uint32_t> adjacency;
  uint32_t materialCount = 0;
  std::string error;
  gfx::Result result = gfx::kFail;
  // Without a device the mesh can still be read, cloned and optimised, but DrawSubset refuses it.
  explicit Loaded(const std::string& file, gfx::Device* device = nullptr) {
    result = d3dx::LoadMeshFromXInMemory(file.data(), file.size(), d3dx::kMeshManaged, device, &adjacency, &materials,
                                         &materialCount, &mesh, &error);
  }
  ~Loaded() {
    // A failed load leaves the pointer null.
    if (mesh) mesh->Release();
  }
};

// Reads three floats that start a given number of bytes into one vertex. The offset belongs to the
// mesh's layout, so the same content may need another number in a clone. Copying bytes avoids
// reading floats through a byte pointer, and widening to size_t keeps the product from wrapping at
// 32 bits.
Vector3 V3(const Mesh* m, uint32_t v, int32_t at) {
  Vector3 r;
  std::memcpy(&r, m->Vertices() + static_cast<size_t>(v) * m->GetNumBytesPerVertex() + at, 12);
  return r;
}

// Works like V3 for two floats; the texture pair, for one, lies at 24 in the loaded cube and at 28
// in the engine layouts, behind the colour.
Vector2 V2(const Mesh* m, uint32_t v, int32_t at) {
  Vector2 r;
  std::memcpy(&r, m->Vertices() + static_cast<size_t>(v) * m->GetNumBytesPerVertex() + at, 8);
  return r;
}

// Reads four raw bytes as one number, which lets a packed colour be compared exactly.
uint32_t Word(const Mesh* m, uint32_t v, int32_t at) {
  uint32_t r;
  std::memcpy(&r, m->Vertices() + static_cast<size_t>(v) * m->GetNumBytesPerVertex() + at, 4);
  return r;
}

// The tolerance is absolute and applies to each component on its own, not to the distance between
// the points.
void ExpectNear(const Vector3& a, const Vector3& b, const char* what, float eps = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

// A mesh of position, normal and one texture pair from arrays.
Mesh* MakeMesh(const std::vector<Vector3>& positions, const std::vector<uint32_t>& indices,
               const std::vector<uint32_t>& attributes, const std::vector<Vector2>& uv = {}) {
  Mesh* m = nullptr;
  const uint32_t fvf = gfx::kFvfXyz | gfx::kFvfNormal | gfx::FvfTex(1);
  // The face count is taken from the attributes, one per face, so indices must hold exactly three
  // times as many entries: the copy into the index buffer below goes by the size of indices. A
  // plain EXPECT is used because a fatal assertion cannot return from a function that gives back a
  // value.
  EXPECT_EQ(Mesh::CreateFVF(static_cast<uint32_t>(attributes.size()), static_cast<uint32_t>(positions.size()), 0, fvf,
                            nullptr, &m),
            gfx::kOk);
  uint8_t* v = nullptr;
  m->LockVertexBuffer(0, &v);
  for (size_t i = 0; i < positions.size(); ++i) {
    // Each vertex takes 32 bytes: position at 0, normal at 12, texture pair at 24. The normal is
    // not written here, so a test that needs normals has to compute them.
    std::memcpy(v + i * 32, &positions[i], 12);
    // The list of texture pairs may be shorter than the positions or empty; the remaining vertices
    // get no pair written.
    if (i < uv.size()) std::memcpy(v + i * 32 + 24, &uv[i], 8);
  }
  m->UnlockVertexBuffer();
  uint32_t* p = nullptr;
  m->LockIndexBuffer(0, &p);
  std::memcpy(p, indices.data(), indices.size() * 4);
  m->UnlockIndexBuffer();
  // The same pointer is used again, now for the attribute buffer, which holds one 32-bit number
  // per face.
  m->LockAttributeBuffer(0, &p);
  std::memcpy(p, attributes.data(), attributes.size() * 4);
  m->UnlockAttributeBuffer();
  // The caller receives the reference and has to release it.
  return m;
}

TEST(MeshLoad, CubeLoadsWithItsMaterialsAndAClosedAdjacency) {
  Loaded l(xtest::kCubeText);
  ASSERT_EQ(l.result, gfx::kOk) << l.error;
  Mesh* m = l.mesh;
  // Six sides with four corners each make 24 vertices, since corners are not shared between sides;
  // two triangles per side make 12 faces.
  EXPECT_EQ(m->GetNumVertices(), 24u);
  EXPECT_EQ(m->GetNumFaces(), 12u);
  // Position, normal and one texture pair: 0x002, 0x010 and 0x100 together, which take 12 + 12 + 8
  // = 32 bytes.
  EXPECT_EQ(m->GetFVF(), 0x112u);
  EXPECT_EQ(m->GetNumBytesPerVertex(), 32u);
  EXPECT_EQ(m->GetOptions(), d3dx::kMeshManaged);
  ASSERT_EQ(l.materialCount, 2u);
  EXPECT_EQ(l.materials[0].material.diffuse.r, 0.5f);
  EXPECT_EQ(l.materials[0].material.power, 10.0f);
  EXPECT_EQ(l.materials[1].textureFilename, "texture\\wood.png");
  EXPECT_EQ(l.materials[1].material.diffuse.b, 0.2f);
  EXPECT_EQ(m->Attributes()[0], 0u);
  EXPECT_EQ(m->Attributes()[11], 1u);
  // The split corners are one point: every edge of the closed cube has a
  // neighbour.
  ASSERT_EQ(l.adjacency.size(), 36u);
  // Entries are face numbers, so one below 12 names a real face and an open edge would fail the
  // check.
  for (uint32_t n : l.adjacency) EXPECT_LT(n, 12u);
  // The two triangles of the first quad share its diagonal (edge 2 of the
  // first, from corner 2 back to corner 0; edge 0 of the second).
  EXPECT_EQ(l.adjacency[0 * 3 + 2], 1u);
  // The neighbour over edge e of face f is at f * 3 + e, where edge e runs from corner e to the
  // next one and edge 2 runs back to corner 0.
  EXPECT_EQ(l.adjacency[1 * 3 + 0], 0u);
  // No table until the mesh is optimised.
  uint32_t count = 99;
  // A null table asks for the count alone. The count starts at 99 so that the zero must have been
  // written by the call.
  m->GetAttributeTable(nullptr, &count);
  EXPECT_EQ(count, 0u);
}

TEST(MeshLoad, MeshesOfAFileJoinInFileOrderMovedByTheirFrames) {
  for (bool binary : {false, true}) {
    Loaded l(xtest::TwoMeshModel(binary));
    ASSERT_EQ(l.result, gfx::kOk) << l.error;
    Mesh* m = l.mesh;
    // The triangle's 3 vertices come first and the quad's 4 after them; the faces add up in the
    // same way, 1 + 2.
    ASSERT_EQ(m->GetNumVertices(), 7u);
    ASSERT_EQ(m->GetNumFaces(), 3u);
    EXPECT_EQ(m->GetFVF(), gfx::kFvfXyz);  // neither mesh has normals, colours or texture pairs
    ExpectNear(V3(m, 1, 0), {10, 1, 0}, "triangle corner in Left");
    // Quad corner (1, 1, 0): scaled by 2 in Scaled, then moved up by 5 in Up.
    ExpectNear(V3(m, 5, 0), {2, 7, 0}, "quad corner in Up/Scaled");
    EXPECT_EQ(m->Indices()[3], 3u);  // the quad's indices follow the triangle's vertices
    // Materials are joined like the vertices, so face numbers move along: the triangle keeps
    // material 0, and the quad's two faces point at 1 and 2, behind the triangle's.
    EXPECT_EQ(std::vector<uint32_t>(m->Attributes(), m->Attributes() + 3), (std::vector<uint32_t>{0, 1, 2}));
    ASSERT_EQ(l.materialCount, 3u);
    EXPECT_EQ(l.materials[0].material.diffuse.r, 1.0f);
    EXPECT_EQ(l.materials[1].material.diffuse.g, 1.0f);
    EXPECT_EQ(l.materials[2].material.diffuse.b, 1.0f);
    EXPECT_EQ(l.materials[2].textureFilename, "wall.bmp");
    // The quad's two triangles neighbour each other; the triangle stands alone.
    EXPECT_EQ(l.adjacency[0], d3dx::kNoNeighbour);
    // Edge 2 of face 1, the quad's first triangle, is the diagonal shared with face 2. Neighbour
    // numbers count faces of the joined mesh, not of the quad alone.
    EXPECT_EQ(l.adjacency[1 * 3 + 2], 2u);
  }
}

TEST(MeshLoad, MeshWithoutMaterialsNextToOneWithGetsAWhiteOne) {
  xtest::XWriter w(false);
  // Three vertices and one face with nothing nested: no colours and no material list.
  w.Begin("Mesh").Int(3).Vec({0, 0, 0}).Vec({0, 1, 0}).Vec({1, 0, 0}).Int(1).Int(3).Int(0).Int(1).Int(2).End();
  // This mesh is left open so that the colours and the material list are written inside it.
  w.Begin("Mesh").Int(3).Vec({0, 0, 0}).Vec({0, 1, 0}).Vec({1, 0, 0}).Int(1).Int(3).Int(0).Int(1).Int(2);
  // One colour entry, for vertex 2 of this mesh: opaque red. Vertices 0 and 1 get none.
  w.Begin("MeshVertexColors").Int(1).Int(2).Floats({1, 0, 0, 1}).End();
  w.Begin("MeshMaterialList").Int(1).Int(1).Int(0);
  // The three closing calls end the material, the material list and the mesh, in that order.
  w.Begin("Material").Floats({0, 0, 1, 1}).Float(0).Vec({0, 0, 0}).Vec({0, 0, 0}).End().End().End();
  Loaded l(w.File());
  ASSERT_EQ(l.result, gfx::kOk) << l.error;
  // One material made up for the first mesh plus the blue one from the file. Without the made-up
  // entry, the first mesh's face would point at the second mesh's material.
  ASSERT_EQ(l.materialCount, 2u);
  EXPECT_EQ(l.materials[0].material.diffuse.r, 1.0f);
  EXPECT_EQ(l.materials[0].material.diffuse.g, 1.0f);
  EXPECT_EQ(l.materials[1].material.diffuse.r, 0.0f);
  EXPECT_EQ(l.materials[1].material.diffuse.b, 1.0f);
  // The second mesh's face says 0 in the file and becomes 1 behind the made-up material.
  EXPECT_EQ(std::vector<uint32_t>(l.mesh->Attributes(), l.mesh->Attributes() + 2), (std::vector<uint32_t>{0, 1}));
  // Colours: white where the file gives none, also in the mesh without any.
  const int32_t color = l.mesh->OffsetOf(DeclUsage::Color, 0);
  // A negative offset would mean that the layout has no colour, and the reads below would then
  // start outside the vertex.
  ASSERT_GE(color, 0);
  EXPECT_EQ(Word(l.mesh, 0, color), 0xFFFFFFFFu);
  // Vertex 5 is vertex 2 of the second mesh after the first mesh's three. The four floats are
  // packed with alpha in the top byte, then red, green and blue, so (1, 0, 0, 1) becomes
  // 0xFFFF0000.
  EXPECT_EQ(Word(l.mesh, 5, color), 0xFFFF0000u);
}

TEST(MeshLoad, FilesWithoutFacesGiveNoMesh) {
  // The error is only a piece of the expected message, so the wording around it is free to change.
  // It still tells a file without a mesh from one whose mesh has no faces.
  struct Case {
    const char* name;
    std::string file;
    const char* error;
  } cases[] = {
      {"only a frame", "xof 0303txt 0032\nFrame f { }\n", "no mesh"},
      {"an empty file", "xof 0303txt 0032\n", "no mesh"},
      {"a mesh of no faces", "xof 0303txt 0032\nMesh { 1; 0;0;0;; 0;; }\n", "no faces"},
  };
  for (const Case& c : cases) {
    Loaded l(c.file);
    EXPECT_TRUE(gfx::Failed(l.result)) << c.name;
    EXPECT_EQ(l.mesh, nullptr) << c.name;
    EXPECT_NE(l.error.find(c.error), std::string::npos) << c.name << ": " << l.error;
  }
}

TEST(MeshObject, ClonesIntoTheEngineLayoutsKeepWhatBothHave) {
  Loaded l(xtest::kCubeText);
  ASSERT_EQ(l.result, gfx::kOk);
  // Sorted first so that the source has an attribute table; the check at the end of the loop shows
  // that both clones carry it over.
  ASSERT_EQ(l.mesh->OptimizeInplace(d3dx::kMeshOptAttrSort, nullptr, nullptr, nullptr, nullptr), gfx::kOk);

  Mesh* plain = nullptr;
  ASSERT_EQ(l.mesh->CloneMeshFVF(d3dx::kMeshManaged, gfx::kFvfVertex3D, nullptr, &plain), gfx::kOk);
  // The loaded 32 bytes plus 4 for the colour, which also adds 0x040 to the format code.
  EXPECT_EQ(plain->GetNumBytesPerVertex(), 36u);
  EXPECT_EQ(plain->GetFVF(), 0x152u);
  Mesh* tangent = nullptr;
  ASSERT_EQ(l.mesh->CloneMesh(d3dx::kMeshManaged, kTangentLayout, nullptr, &tangent), gfx::kOk);
  EXPECT_EQ(tangent->GetNumBytesPerVertex(), 80u);
  EXPECT_EQ(tangent->GetFVF(), 0u);  // no format code stands for this layout
  for (Mesh* c : {plain, tangent}) {
    ASSERT_EQ(c->GetNumVertices(), 24u);
    // Cloning changes the vertex layout only: the 36 indices and 12 attributes must be the same
    // bytes.
    EXPECT_EQ(std::memcmp(c->Indices(), l.mesh->Indices(), 36 * 4), 0);
    EXPECT_EQ(std::memcmp(c->Attributes(), l.mesh->Attributes(), 12 * 4), 0);
    for (uint32_t v = 0; v < 24; ++v) {
      EXPECT_EQ(V3(c, v, 0), V3(l.mesh, v, 0));
      EXPECT_EQ(V3(c, v, 12), V3(l.mesh, v, 12));
      // Elements are matched by their use and not by their place: the texture pair moves from 24
      // to 28 because the colour now sits in front of it.
      EXPECT_EQ(V2(c, v, 28), V2(l.mesh, v, 24));
      EXPECT_EQ(Word(c, v, 24), 0u);  // no colour in the source
    }
    uint32_t count = 0;
    c->GetAttributeTable(nullptr, &count);
    EXPECT_EQ(count, 2u);
  }
  // The tangent layout's second texture pair, tangent and binormal start at zero.
  EXPECT_EQ(V2(tangent, 3, 36), Vector2(0, 0));
  EXPECT_EQ(V3(tangent, 3, 44), Vector3(0, 0, 0));
  plain->Release();
  tangent->Release();

  // A layout without a position cannot hold a mesh.
  const gfx::VertexElement noPosition[] = {{0, 0, DeclType::Float3, 0, DeclUsage::Normal, 0}, gfx::kDeclEnd};
  // Starts as a made-up value other than null, never followed, so that the null check below proves
  // the failing call wrote the pointer.
  Mesh* bad = reinterpret_cast<Mesh*>(1);
  EXPECT_EQ(l.mesh->CloneMesh(0, noPosition, nullptr, &bad), gfx::kInvalidCall);
  EXPECT_EQ(bad, nullptr);
}

TEST(MeshObject, AttributeSortBuildsTheTableAndCompactionDropsOnlyUnusedVertices) {
  // Four triangles of attributes 1, 0, 1, 0 over six vertices; vertex 4 is
  // used by nobody.
  Mesh* m = MakeMesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {9, 9, 9}, {2, 0, 0}},
                     {0, 1, 2, 2, 1, 3, 2, 3, 5, 0, 2, 5}, {1, 0, 1, 0});
  // Four faces with three edges each. The call writes through the plain pointer, so the room has
  // to be there beforehand.
  std::vector<uint32_t> adjacency(12);
  ASSERT_EQ(m->GenerateAdjacency(0, adjacency.data()), gfx::kOk);
  // The first two are sized for 12 edges and 4 faces up front, while vertexRemap is passed as a
  // vector and left empty, since the number of vertices that survive is not known yet.
  std::vector<uint32_t> newAdjacency(12), faceRemap(4), vertexRemap;
  ASSERT_EQ(m->OptimizeInplace(d3dx::kMeshOptAttrSort | d3dx::kMeshOptCompact, adjacency.data(), newAdjacency.data(),
                               faceRemap.data(), &vertexRemap),
            gfx::kOk);
  // Indexed by the new face and holding the old one. Faces 1 and 3 have attribute 0 and come
  // first, then 0 and 2; within an attribute the old order stays.
  EXPECT_EQ(faceRemap, (std::vector<uint32_t>{1, 3, 0, 2}));
  // Also from new to old: vertex 4 is gone and old vertex 5 takes its number.
  EXPECT_EQ(vertexRemap, (std::vector<uint32_t>{0, 1, 2, 3, 5}));
  EXPECT_EQ(m->GetNumVertices(), 5u);
  EXPECT_EQ(V3(m, 4, 0), Vector3(2, 0, 0));
  // Old face 1 keeps 2, 1, 3, while old face 3 turns from 0, 2, 5 into 0, 2, 4 because its last
  // vertex was renumbered.
  EXPECT_EQ(std::vector<uint32_t>(m->Indices(), m->Indices() + 6), (std::vector<uint32_t>{2, 1, 3, 0, 2, 4}));
  EXPECT_EQ(std::vector<uint32_t>(m->Attributes(), m->Attributes() + 4), (std::vector<uint32_t>{0, 0, 1, 1}));
  std::vector<d3dx::AttributeRange> table(2);
  uint32_t count = 0;
  m->GetAttributeTable(nullptr, &count);
  // The first call gave only the count. It must be 2 before the next call fills the table, which
  // has room for two ranges.
  ASSERT_EQ(count, 2u);
  m->GetAttributeTable(table.data(), nullptr);
  EXPECT_EQ(table[0].attribId, 0u);
  EXPECT_EQ(table[0].faceStart, 0u);
  EXPECT_EQ(table[0].faceCount, 2u);
  EXPECT_EQ(table[0].vertexStart, 0u);
  // The range reaches from the lowest vertex used, 0, to the highest, 4, hence 5.
  EXPECT_EQ(table[0].vertexCount, 5u);
  EXPECT_EQ(table[1].attribId, 1u);
  EXPECT_EQ(table[1].faceStart, 2u);
  EXPECT_EQ(table[1].faceCount, 2u);
  // The adjacency follows the faces: the new one matches a fresh one.
  std::vector<uint32_t> fresh(12);
  m->GenerateAdjacency(0, fresh.data());
  // Both the rows and the face numbers in them must move. Old faces 0 and 1 share the edge between
  // vertices 1 and 2; they are now faces 2 and 0, so entry 2 * 3 + 1 holds 0 and entry 0 holds 2.
  EXPECT_EQ(newAdjacency, fresh);
  m->Release();

  // An index beyond the vertices is refused and changes nothing.
  Mesh* broken = MakeMesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 7}, {0});
  EXPECT_EQ(broken->OptimizeInplace(d3dx::kMeshOptAttrSort, nullptr, nullptr, nullptr, nullptr), gfx::kFail);
  EXPECT_EQ(broken->Indices()[2], 7u);
  broken->Release();
}

TEST(MeshObject, AdjacencyJoinsCornersWithinEpsilon) {
  // Two triangles over a shared edge whose second copy lies 1e-4 away.
  Mesh* m = MakeMesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1.0001f, 0, 0}, {0, 1.0001f, 0}, {1, 1, 0}},
                     {0, 1, 2, 3, 4, 5}, {0, 0});
  std::vector<uint32_t> adjacency(6);
  struct Case {
    float epsilon;
    uint32_t across;  // the neighbour of face 0 over its edge from corner 1 to corner 2
  } cases[] = {{0.0f, d3dx::kNoNeighbour}, {1e-5f, d3dx::kNoNeighbour}, {2e-4f, 1u}};
  // The copies lie 1e-4 away, so an epsilon of 0 or 1e-5 keeps the triangles apart and 2e-4 joins
  // them.
  for (const Case& c : cases) {
    ASSERT_EQ(m->GenerateAdjacency(c.epsilon, adjacency.data()), gfx::kOk);
    EXPECT_EQ(adjacency[1], c.across) << c.epsilon;
    EXPECT_EQ(adjacency[0], d3dx::kNoNeighbour);
  }
  // Reads what the last case left behind, so the joining epsilon must stay last in the list. Edge
  // 0 of face 1 runs along the shared line in the opposite direction.
  EXPECT_EQ(adjacency[3 + 0], 0u);  // and back
  m->Release();
}

TEST(MeshObject, NormalsAreRecomputedAndKeepHardEdges) {
  Loaded l(xtest::kCubeText);
  ASSERT_EQ(l.result, gfx::kOk);
  Mesh* plain = nullptr;
  ASSERT_EQ(l.mesh->CloneMeshFVF(0, gfx::kFvfVertex3D, nullptr, &plain), gfx::kOk);
  // Scramble the normals, then compute them again.
  uint8_t* v = nullptr;
  plain->LockVertexBuffer(0, &v);
  // Clears only the 12 bytes of the normal in each 36-byte vertex; the positions must survive, as
  // the normals are worked out from them.
  for (uint32_t i = 0; i < 24; ++i) std::memset(v + i * 36 + 12, 0, 12);
  plain->UnlockVertexBuffer();
  ASSERT_EQ(d3dx::ComputeNormals(plain, nullptr), gfx::kOk);
  // The file's own normals are the reference. Each vertex belongs to a single side, so no normal
  // is averaged across an edge of the cube.
  for (uint32_t i = 0; i < 24; ++i) ExpectNear(V3(plain, i, 12), V3(l.mesh, i, 12), "normal");
  plain->Release();
  // A mesh without normals in its layout has none to compute.
  Mesh* bare = nullptr;
  ASSERT_EQ(l.mesh->CloneMeshFVF(0, gfx::kFvfXyz, nullptr, &bare), gfx::kOk);
  // The missing element is reported as kInvalidCall here, while ComputeTangent answers kFail when
  // its target is missing.
  EXPECT_EQ(d3dx::ComputeNormals(bare, nullptr), gfx::kInvalidCall);
  bare->Release();
}

TEST(MeshObject, TangentsFollowTheTextureDirections) {
  // A quad facing -z with u growing along +x and v growing downwards (-y).
  Mesh* quad = MakeMesh({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {0, 1, 2, 0, 2, 3}, {0, 0},
                        {{0, 1}, {0, 0}, {1, 0}, {1, 1}});
  Mesh* t = nullptr;
  ASSERT_EQ(quad->CloneMesh(0, kTangentLayout, nullptr, &t), gfx::kOk);
  // The clone has its own vertices, indices and attributes, so the source can go at once.
  quad->Release();
  // MakeMesh wrote no normals, so they are made here, ahead of the tangents that are checked
  // against them.
  ASSERT_EQ(d3dx::ComputeNormals(t, nullptr), gfx::kOk);
  ASSERT_EQ(d3dx::ComputeTangent(t, 0, 0, 0, false, nullptr), gfx::kOk);
  for (uint32_t v = 0; v < 4; ++v) {
    // For the first triangle the edges (0, 1, 0) and (1, 1, 0) have the cross product (0, 0, -1),
    // which fixes the side this winding faces.
    ExpectNear(V3(t, v, 12), {0, 0, -1}, "normal");
    ExpectNear(V3(t, v, 44), {1, 0, 0}, "tangent");
    // v is 1 at y = 0 and 0 at y = 1, so it grows along -y. The cross product of the normal and
    // the tangent gives the same direction.
    ExpectNear(V3(t, v, 56), {0, -1, 0}, "binormal");
  }
  t->Release();

  // On the four sides of the cube whose texture pairs span an area, each
  // tangent is a unit vector across its side.
  Loaded l(xtest::kCubeText);
  ASSERT_EQ(l.mesh->CloneMesh(0, kTangentLayout, nullptr, &t), gfx::kOk);
  ASSERT_EQ(d3dx::ComputeTangent(t, 0, 0, 0, false, nullptr), gfx::kOk);
  // Eight triangles, two for each of the four sides. Going through the indices reaches just the
  // vertices these faces use; corners on a diagonal are checked twice.
  for (uint32_t i = 0; i < 8 * 3; ++i) {
    const uint32_t v = t->Indices()[i];
    EXPECT_NEAR(d3dx::Vec3Length(V3(t, v, 44)), 1.0f, 1e-5f);
    // At right angles to the normal, so the tangent lies in the plane of its side.
    EXPECT_NEAR(d3dx::Vec3Dot(V3(t, v, 44), V3(t, v, 12)), 0.0f, 1e-5f);
    EXPECT_NEAR(d3dx::Vec3Dot(V3(t, v, 56), V3(t, v, 44)), 0.0f, 1e-5f);
  }
  t->Release();
  // Without a tangent in the layout there is nothing to write.
  EXPECT_EQ(d3dx::ComputeTangent(l.mesh, 0, 0, 0, false, nullptr), gfx::kFail);
}

TEST(MeshObject, BoundsOfStridedPositions) {
  Loaded l(xtest::kCubeText);
  // The position is at offset 0 of the vertex, so the first one can be taken as a Vector3. Later
  // ones cannot be reached by stepping this pointer: the stride of 32 passed below skips the
  // normal and the texture pair.
  const Vector3* first = reinterpret_cast<const Vector3*>(l.mesh->Vertices());
  Vector3 lo, hi, centre;
  float radius = 0;
  ASSERT_EQ(d3dx::ComputeBoundingBox(first, 24, 32, &lo, &hi), gfx::kOk);
  EXPECT_EQ(lo, Vector3(-1, -1, -1));
  EXPECT_EQ(hi, Vector3(1, 1, 1));
  ASSERT_EQ(d3dx::ComputeBoundingSphere(first, 24, 32, &centre, &radius), gfx::kOk);
  ExpectNear(centre, {0, 0, 0}, "centre");
  // The farthest corners, such as (1, 1, 1), lie at the square root of 1 + 1 + 1 from the centre.
  EXPECT_NEAR(radius, std::sqrt(3.0f), 1e-5f);
  // No points have no bounds, so a count of zero is refused.
  EXPECT_EQ(d3dx::ComputeBoundingBox(first, 0, 32, &lo, &hi), gfx::kInvalidCall);
}

// Gives each test a 64 by 64 device that writes down the calls it receives, so drawing is checked
// by reading the list of calls. A mesh made in a test body is gone before TearDown releases the
// device it draws with.
class MeshDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    driver = new gfx::record::RecordDriver();
    gfx::PresentParameters pp;
    pp.backBufferWidth = 64;
    pp.backBufferHeight = 64;
    pp.backBufferFormat = gfx::Format::X8R8G8B8;
    gfx::Device* d = nullptr;
    ASSERT_EQ(driver->CreateDevice(0, gfx::DeviceType::Hal, nullptr, gfx::kCreateHardwareVertexProcessing, pp, &d),
              gfx::kOk);
    // The driver hands out the general interface, while the tests need the recorder's own
    // ClearCalls, CountCalls and CallsStartingWith.
    device = static_cast<gfx::record::RecordDevice*>(d);
  }
  void TearDown() override {
    // The device goes before the driver that created it.
    device->Release();
    driver->Release();
  }
  gfx::record::RecordDriver* driver = nullptr;
  gfx::record::RecordDevice* device = nullptr;
};

TEST_F(MeshDraw, SubsetsDrawTheirTableRangeFromDeviceBuffers) {
  Loaded l(xtest::kCubeText, device);
  ASSERT_EQ(l.result, gfx::kOk);
  ASSERT_EQ(l.mesh->OptimizeInplace(d3dx::kMeshOptAttrSort, nullptr, nullptr, nullptr, nullptr), gfx::kOk);
  // Drops what loading and sorting recorded, so the counts below belong to the draw alone.
  device->ClearCalls();
  ASSERT_EQ(l.mesh->DrawSubset(1), gfx::kOk);
  // 24 vertices of 32 bytes make 768. The call shows up after the list was cleared, so the buffer
  // is created by the first draw and not by the load.
  EXPECT_EQ(device->CountCalls("CreateVertexBuffer(768,"), 1u);
  EXPECT_EQ(device->CountCalls("SetFVF(0x112)"), 1u);
  const auto draws = device->CallsStartingWith("DrawIndexedPrimitive");
  ASSERT_EQ(draws.size(), 1u);
  // Sides 4 and 5 (faces 8 to 11): vertices 16 to 23.
  EXPECT_EQ(draws[0], "DrawIndexedPrimitive(TriangleList, 0, 16, 8, 24, 4)");
  // An attribute nobody has draws nothing; the buffers are made once.
  device->ClearCalls();
  // An attribute without faces still counts as success.
  ASSERT_EQ(l.mesh->DrawSubset(7), gfx::kOk);
  ASSERT_EQ(l.mesh->DrawSubset(0), gfx::kOk);
  // Faces 0 to 7 use vertices 0 to 15 and start at index 0: sixteen vertices, eight triangles.
  EXPECT_EQ(device->CallsStartingWith("DrawIndexedPrimitive"),
            (std::vector<std::string>{"DrawIndexedPrimitive(TriangleList, 0, 0, 16, 0, 8)"}));
  EXPECT_EQ(device->CountCalls("CreateVertexBuffer"), 0u);
}

TEST_F(MeshDraw, WithoutATableEveryRunOfTheAttributeIsDrawn) {
  // Attribute 2 is on faces 0 and 2 with face 1 between them, and the mesh is never sorted, so
  // there is no table and no single range to draw.
  Mesh* m = MakeMesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 1, 2, 1, 3, 2, 0, 1, 3}, {2, 0, 2});
  Mesh* drawn = nullptr;
  // MakeMesh gives no device, so the clone is also what makes the mesh drawable.
  ASSERT_EQ(m->CloneMesh(0, kTangentLayout, device, &drawn), gfx::kOk);
  m->Release();
  device->ClearCalls();
  ASSERT_EQ(drawn->DrawSubset(2), gfx::kOk);
  // This layout has no format code, so it is set as a declaration and not through SetFVF.
  EXPECT_EQ(device->CountCalls("SetVertexDeclaration"), 1u);
  // Each run gives its own call. Face 2 starts at index 2 * 3 = 6 and uses vertices 0, 1 and 3;
  // the count covers the whole span from 0 to 3, so it is 4 although vertex 2 is not used.
  EXPECT_EQ(device->CallsStartingWith("DrawIndexedPrimitive"),
            (std::vector<std::string>{"DrawIndexedPrimitive(TriangleList, 0, 0, 3, 0, 1)",
                                      "DrawIndexedPrimitive(TriangleList, 0, 0, 4, 6, 1)"}));
  drawn->Release();
}

TEST_F(MeshDraw, AWriteLockUploadsTheVerticesAgain) {
  Loaded l(xtest::kCubeText, device);
  ASSERT_EQ(l.result, gfx::kOk);
  // Reads x of the first vertex back from the device's buffer, not from the mesh's own memory. The
  // buffer is fetched anew at each call so that a pending upload shows, and its reference is
  // released again.
  auto firstX = [&]() {
    gfx::VertexBuffer* vb = nullptr;
    EXPECT_EQ(l.mesh->GetVertexBuffer(&vb), gfx::kOk);
    void* p = nullptr;
    vb->Lock(0, 0, &p, gfx::kLockReadOnly);
    float x;
    std::memcpy(&x, p, 4);
    vb->Unlock();
    vb->Release();
    return x;
  };
  EXPECT_EQ(firstX(), -1.0f);
  uint8_t* v = nullptr;
  l.mesh->LockVertexBuffer(gfx::kLockReadOnly, &v);
  v[0] = 0;  // not seen: the lock was read-only
  l.mesh->UnlockVertexBuffer();
  EXPECT_EQ(firstX(), -1.0f);
  const float five = 5.0f;
  // Without the read-only flag the lock counts as a write, so the next fetch of the buffer must
  // show the new value.
  l.mesh->LockVertexBuffer(0, &v);
  std::memcpy(v, &five, 4);
  l.mesh->UnlockVertexBuffer();
  EXPECT_EQ(firstX(), 5.0f);
  // A mesh made without a device cannot draw.
  Loaded loose(xtest::kCubeText);
  EXPECT_EQ(loose.mesh->DrawSubset(0), gfx::kInvalidCall);
}

}  // namespace
