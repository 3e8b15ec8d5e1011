// Skinning from a bone palette: weighted positions and directions, vertices
// no bone moves, renumbering after a mesh changed, and the loaded model
// posed by its controller.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/d3dx/FrameHierarchy.h"
#include "platform/d3dx/SkinInfo.h"
#include "tests/platform/XFileTestFiles.h"

namespace {

using d3dx::Matrix;
using d3dx::SkinInfo;
using d3dx::Vector3;

constexpr uint32_t kFvf = gfx::kFvfXyz | gfx::kFvfNormal | gfx::FvfTex(1);  // 32 bytes

// Laid out in the order of kFvf, so skinned bytes can be read by name: position at 0, normal at
// 12, texture pair at 24.
struct Vertex {
  Vector3 p, n;
  float u, v;
};
// Skinning steps through the raw bytes by the 32 bytes of the format; padding in the struct would
// shift each vertex after the first.
static_assert(sizeof(Vertex) == 32);

void ExpectNear(const Vector3& a, const Vector3& b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

// Vertex 0 on bone 0, vertex 1 half on each bone, vertex 2 on none.
SkinInfo* ThreeVertexSkin() {
  SkinInfo* s = nullptr;
  EXPECT_EQ(SkinInfo::CreateFVF(3, kFvf, 2, &s), gfx::kOk);
  // The lists go by bone, not by vertex: v0 names the vertices of bone 0, and w0 holds their
  // weights in the same order. Vertex 1 is in both lists with 0.5, which adds up to 1, and vertex
  // 2 is in neither.
  const uint32_t v0[] = {0, 1}, v1[] = {1};
  const float w0[] = {1, 0.5f}, w1[] = {0.5f};
  s->SetBoneInfluence(0, 2, v0, w0);
  s->SetBoneInfluence(1, 1, v1, w1);
  return s;
}

TEST(MeshSkin, WeightedBonesMovePositionsAndTurnDirections) {
  SkinInfo* s = ThreeVertexSkin();
  const Vertex source[3] = {{{1, 0, 0}, {0, 0, -1}, 0.25f, 0.75f},
                            {{1, 0, 0}, {1, 0, 0}, 0.5f, 0.5f},
                            {{0, 3, 0}, {0, 1, 0}, 1, 1}};
  // Bone 0 moves along x, bone 1 turns 90 degrees about z.
  const Matrix palette[2] = {xtest::Translation(2, 0, 0), d3dx::MatrixRotationZ(d3dx::kPi / 2)};
  Vertex dest[3] = {};
  // With no second set of matrices, the normals are turned by the palette itself.
  ASSERT_EQ(s->UpdateSkinnedMesh(palette, nullptr, source, dest), gfx::kOk);
  ExpectNear(dest[0].p, {3, 0, 0}, "vertex 0");
  ExpectNear(dest[0].n, {0, 0, -1}, "vertex 0 normal (a move does not turn it)");
  // Half of (3, 0, 0) and half of (0, 1, 0).
  ExpectNear(dest[1].p, {1.5f, 0.5f, 0}, "vertex 1");
  // Half of (1, 0, 0) from bone 0 and half of (0, 1, 0) from bone 1. The sum is not brought back
  // to unit length.
  ExpectNear(dest[1].n, {0.5f, 0.5f, 0}, "vertex 1 normal");
  EXPECT_EQ(dest[1].u, 0.5f);  // what skinning does not touch is copied
  // A vertex on no bone keeps its place; summing over its bones would have put it at the origin.
  ExpectNear(dest[2].p, {0, 3, 0}, "vertex 2 (no bone)");
  EXPECT_EQ(dest[2].v, 1.0f);

  // In place gives the same.
  Vertex inPlace[3];
  std::memcpy(inPlace, source, sizeof source);
  ASSERT_EQ(s->UpdateSkinnedMesh(palette, nullptr, inPlace, inPlace), gfx::kOk);
  // Compares all the bytes, which would differ if a vertex were written before its old values had
  // been read.
  EXPECT_EQ(std::memcmp(inPlace, dest, sizeof dest), 0);

  // Directions take the inverse-transpose matrices where they are given.
  const Matrix stretch[2] = {d3dx::MatrixScaling(2, 1, 1), Matrix()};
  const Matrix inverseTranspose[2] = {d3dx::MatrixScaling(0.5f, 1, 1), Matrix()};
  ASSERT_EQ(s->UpdateSkinnedMesh(stretch, inverseTranspose, source, dest), gfx::kOk);
  ExpectNear(dest[0].p, {2, 0, 0}, "stretched vertex 0");
  // Bone 0 gives 0.5 * 0.5 and the unchanged bone 1 gives 0.5 * 1, together 0.75. Using the
  // stretch itself for the normal would give 1.5.
  ExpectNear(dest[1].n, {0.75f, 0, 0}, "stretched vertex 1 normal");
  s->Release();
}

TEST(MeshSkin, InfluencesAreCheckedAndFollowARenumbering) {
  SkinInfo* s = ThreeVertexSkin();
  // The skin has vertices 0 to 2, so 3 is the first number out of range.
  const uint32_t beyond[] = {3};
  const float one[] = {1};
  EXPECT_EQ(s->SetBoneInfluence(0, 1, beyond, one), gfx::kInvalidCall);
  EXPECT_EQ(s->SetBoneName(2, "x"), gfx::kInvalidCall);
  EXPECT_EQ(s->GetBoneName(2), nullptr);
  uint32_t most = 0;
  s->GetMaxVertexInfluences(&most);
  // Still two bones on vertex 1: the refused call has not replaced bone 0's list.
  EXPECT_EQ(most, 2u);
  // The mesh now holds old vertices 2 and 1 (vertex 0 dropped).
  const uint32_t remap[] = {2, 1};
  // Each entry is indexed by the new vertex and names the old one. Bone 0 held old vertices 0 and
  // 1; 0 is dropped and 1 keeps its number, so only the weight of 0.5 is left.
  ASSERT_EQ(s->Remap(2, remap), gfx::kOk);
  EXPECT_EQ(s->GetNumVertices(), 2u);
  std::vector<uint32_t> vertices(s->GetNumBoneInfluences(0));
  std::vector<float> weights(vertices.size());
  s->GetBoneInfluence(0, vertices.data(), weights.data());
  EXPECT_EQ(vertices, (std::vector<uint32_t>{1}));
  EXPECT_EQ(weights, (std::vector<float>{0.5f}));
  s->Release();
}

// Keeps just what posing needs, the mesh and the skin, each with its own reference that
// DestroyMeshContainer gives back. Materials and adjacency are ignored.
class KeepingAllocator : public d3dx::AllocateHierarchy {
 public:
  gfx::Result CreateFrame(const char* name, d3dx::Frame** out) override {
    *out = new d3dx::Frame();
    (*out)->name = name;
    return gfx::kOk;
  }
  gfx::Result CreateMeshContainer(const char* name, const d3dx::MeshData& data, const d3dx::ExtendedMaterial*,
                                  const d3dx::EffectInstance*, uint32_t, const uint32_t*, SkinInfo* skin,
                                  d3dx::MeshContainer** out) override {
    auto* c = new d3dx::MeshContainer();
    c->name = name;
    c->meshData = data;
    data.mesh->AddRef();
    c->skinInfo = skin;
    if (skin) skin->AddRef();
    *out = c;
    return gfx::kOk;
  }
  gfx::Result DestroyFrame(d3dx::Frame* f) override {
    delete f;
    return gfx::kOk;
  }
  gfx::Result DestroyMeshContainer(d3dx::MeshContainer* c) override {
    c->meshData.mesh->Release();
    if (c->skinInfo) c->skinInfo->Release();
    delete c;
    return gfx::kOk;
  }
};

// Walks the siblings in a loop and the children by recursion, so siblings share one parent matrix
// and a null frame ends the walk. Each frame is listed ahead of its children.
void Combine(d3dx::Frame* f, const Matrix& parent, std::vector<std::pair<std::string, Matrix>>& out) {
  for (; f; f = f->sibling) {
    // Vectors are multiplied from the left, so the frame's own matrix applies first and the
    // parent's after it; swapping them would turn a child about the wrong point.
    const Matrix combined = f->transformation * parent;
    out.push_back({f->name, combined});
    Combine(f->firstChild, combined, out);
  }
}

TEST(MeshSkin, TheLoadedModelPosedByItsControllerBendsAtTheSecondBone) {
  const std::string file = xtest::SkinnedModel(true);
  KeepingAllocator alloc;
  d3dx::Frame* root = nullptr;
  d3dx::AnimationController* ac = nullptr;
  ASSERT_EQ(d3dx::LoadMeshHierarchyFromXInMemory(file.data(), file.size(), 0, nullptr, &alloc, &root, &ac, nullptr),
            gfx::kOk);
  d3dx::AnimationSet* walk = nullptr;
  ac->GetAnimationSetByName("Walk", &walk);
  ac->SetTrackAnimationSet(0, walk);
  // Gives back only the reference that the lookup handed out; the track goes on playing the set.
  walk->Release();
  ac->SetTrackPosition(0, 1.0);  // Bone2 turned 45 degrees and raised to y = 1.5
  // Advancing by zero keeps the chosen time but writes the pose into the frames, so it must come
  // before Combine reads their matrices.
  ac->AdvanceTime(0);
  std::vector<std::pair<std::string, Matrix>> combined;
  Combine(root, Matrix(), combined);
  auto find = [&](const std::string& name) {
    for (auto& c : combined)
      if (c.first == name) return c.second;
    // A name that is not in the tree gives the identity matrix.
    return Matrix();
  };
  const d3dx::MeshContainer* c = root->meshContainer;
  SkinInfo* skin = c->skinInfo;
  std::vector<Matrix> palette(skin->GetNumBones());
  // First from mesh space into the bone's rest space, then out through the posed frame. The top
  // left vertex at (-0.5, 2) becomes (-0.5, 1) by Bone2's offset, is turned by 45 degrees and then
  // raised by 1.5.
  for (uint32_t b = 0; b < palette.size(); ++b) palette[b] = *skin->GetBoneOffsetMatrix(b) * find(skin->GetBoneName(b));
  d3dx::Mesh* posed = nullptr;
  // The pose goes into a clone of the same format, so the rest positions in the container stay as
  // the source.
  ASSERT_EQ(c->meshData.mesh->CloneMeshFVF(0, c->meshData.mesh->GetFVF(), nullptr, &posed), gfx::kOk);
  uint8_t* out = nullptr;
  posed->LockVertexBuffer(0, &out);
  ASSERT_EQ(skin->UpdateSkinnedMesh(palette.data(), nullptr, c->meshData.mesh->Vertices(), out), gfx::kOk);
  posed->UnlockVertexBuffer();
  const Vertex* v = reinterpret_cast<const Vertex*>(posed->Vertices());
  // Sine and cosine of 45 degrees.
  const float h = 0.70710678f;
  // Bottom row on Bone1 alone: unmoved.
  ExpectNear(v[0].p, {-0.5f, 0, 0}, "bottom left");
  // Top left (-0.5, 1) from Bone2, turned 45 degrees, at (0, 1.5).
  ExpectNear(v[4].p, {-0.5f * h - h, -0.5f * h + h + 1.5f, 0}, "top left");
  // The middle row half way between unmoved (-0.5, 1) and turned (-0.5, 0) + (0, 1.5).
  ExpectNear(v[2].p, {(-0.5f + -0.5f * h) / 2, (1 + -0.5f * h + 1.5f) / 2, 0}, "middle left");
  // Both copies of a split vertex move alike.
  ExpectNear(v[6].p, v[2].p, "middle left, second copy");
  posed->Release();
  ac->Release();
  // Goes through the allocator that made the tree, which also releases the references to mesh and
  // skin held by the container.
  d3dx::FrameDestroy(root, &alloc);
}

}  // namespace
