// Loading a .x file as a frame tree through the caller's allocator: frames,
// containers with their meshes, materials and skin information, the
// animation controller, and cleaning up after a failure.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/d3dx/FrameHierarchy.h"
#include "tests/platform/XFileTestFiles.h"

namespace {

using d3dx::Frame;
using d3dx::MeshContainer;

// Keeps what it is lent, as the engine's allocator does, and counts what
// is alive.
class TestAllocator : public d3dx::AllocateHierarchy {
 public:
  // Goes up in CreateFrame and down in DestroyFrame, so zero at the end means as many frames were
  // given back as were made.
  int frames = 0;
  int containers = 0;
  // Counts requests and never goes down, so it gives the number of the next container even after
  // earlier ones are destroyed. The refused request is counted too, but does not raise containers.
  int containersMade = 0;
  int failContainerAt = -1;  // the container number that fails, -1 for none

  gfx::Result CreateFrame(const char* name, Frame** out) override {
    Frame* f = new Frame();
    f->name = name;
    ++frames;
    *out = f;
    return gfx::kOk;
  }
  gfx::Result CreateMeshContainer(const char* name, const d3dx::MeshData& data, const d3dx::ExtendedMaterial* m,
                                  const d3dx::EffectInstance*, uint32_t count, const uint32_t* adjacency,
                                  d3dx::SkinInfo* skin, MeshContainer** out) override {
    // The comparison uses the count before this request: with failContainerAt at 1 the first
    // request compares 0 and goes on, the second compares 1 and fails. The default of -1 matches
    // no request. Returning here comes before any allocation or AddRef, so a refused request
    // leaves nothing to undo.
    if (containersMade++ == failContainerAt) return gfx::kOutOfMemory;
    MeshContainer* c = new MeshContainer();
    c->name = name;
    c->meshData = data;
    // This reference belongs to the container and pairs with the Release in DestroyMeshContainer.
    // Without it the stored pointer could outlive the mesh once the loader drops its own
    // reference.
    data.mesh->AddRef();
    c->materials.assign(m, m + count);
    // Three entries per face, one for each edge, so a mesh of 4 faces copies 12 numbers.
    c->adjacency.assign(adjacency, adjacency + data.mesh->GetNumFaces() * 3);
    c->skinInfo = skin;
    // A mesh without skin information comes with a null pointer, which is stored as it is;
    // DestroyMeshContainer makes the same check before releasing.
    if (skin) skin->AddRef();
    ++containers;
    *out = c;
    return gfx::kOk;
  }
  gfx::Result DestroyFrame(Frame* f) override {
    --frames;
    delete f;
    return gfx::kOk;
  }
  gfx::Result DestroyMeshContainer(MeshContainer* c) override {
    // Both references are reached through the container, so they have to be dropped before it is
    // deleted.
    c->meshData.mesh->Release();
    if (c->skinInfo) c->skinInfo->Release();
    --containers;
    delete c;
    return gfx::kOk;
  }
};

// Loads in the constructor and cleans up in the destructor, so each test that makes one also
// checks that the allocator's counts return to zero. The allocator is a member because the frames
// must go back to the same object that made them, and members outlive the destructor's body.
struct Hierarchy {
  TestAllocator alloc;
  Frame* root = nullptr;
  d3dx::AnimationController* controller = nullptr;
  std::string error;
  gfx::Result result = gfx::kFail;
  explicit Hierarchy(const std::string& file, int failContainerAt = -1) {
    // Has to be set before the load, which calls back into the allocator while it runs.
    alloc.failContainerAt = failContainerAt;
    result = d3dx::LoadMeshHierarchyFromXInMemory(file.data(), file.size(), d3dx::kMeshManaged, nullptr, &alloc,
                                                  &root, &controller, &error);
  }
  ~Hierarchy() {
    if (controller) controller->Release();
    // After a failed load root is still null and is passed on like that, so cleaning up takes the
    // same path for both outcomes.
    d3dx::FrameDestroy(root, &alloc);
    // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a destructor.
    EXPECT_EQ(alloc.frames, 0);
    EXPECT_EQ(alloc.containers, 0);
  }
};

TEST(MeshHierarchy, SkinnedModelGivesFramesASkinnedContainerAndMotions) {
  Hierarchy h(xtest::SkinnedModel(false));
  ASSERT_EQ(h.result, gfx::kOk) << h.error;
  ASSERT_NE(h.root, nullptr);
  EXPECT_EQ(h.root->name, "Root");
  EXPECT_EQ(h.root->sibling, nullptr);
  Frame* bone1 = h.root->firstChild;
  ASSERT_NE(bone1, nullptr);
  EXPECT_EQ(bone1->name, "Bone1");
  ASSERT_NE(bone1->firstChild, nullptr);
  EXPECT_EQ(bone1->firstChild->name, "Bone2");
  EXPECT_EQ(bone1->firstChild->transformation, xtest::Translation(0, 1, 0));
  EXPECT_EQ(d3dx::FrameFind(h.root, "Bone2"), bone1->firstChild);
  EXPECT_EQ(d3dx::FrameFind(h.root, "bone2"), nullptr);  // names match exactly

  const MeshContainer* c = h.root->meshContainer;
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->next, nullptr);
  EXPECT_EQ(c->name, "Body");
  ASSERT_EQ(c->meshData.type, d3dx::MeshDataType::Mesh);
  const d3dx::Mesh* mesh = c->meshData.mesh;
  // The middle row's two vertices have two normals each and split.
  EXPECT_EQ(mesh->GetNumVertices(), 8u);
  EXPECT_EQ(mesh->GetNumFaces(), 4u);
  EXPECT_EQ(mesh->GetFVF(), gfx::kFvfXyz | gfx::kFvfNormal | gfx::FvfTex(1));
  EXPECT_EQ(c->adjacency.size(), 12u);
  ASSERT_EQ(c->materials.size(), 1u);
  EXPECT_EQ(c->materials[0].textureFilename, "texture\\skin.bmp");
  EXPECT_EQ(c->materials[0].material.diffuse.g, 0.6f);
  EXPECT_EQ(c->materials[0].material.power, 5.0f);

  const d3dx::SkinInfo* skin = c->skinInfo;
  ASSERT_NE(skin, nullptr);
  ASSERT_EQ(skin->GetNumBones(), 2u);
  EXPECT_STREQ(skin->GetBoneName(0), "Bone1");
  EXPECT_STREQ(skin->GetBoneName(1), "Bone2");
  // The offset matrix takes a vertex from mesh space into the bone's space. Bone2 sits 1 above its
  // parent, so its offset moves by -1 in y and the two cancel in the rest pose.
  EXPECT_EQ(*skin->GetBoneOffsetMatrix(1), xtest::Translation(0, -1, 0));
  EXPECT_EQ(skin->GetFVF(), mesh->GetFVF());
  // File vertices 2 and 3 became vertices 2, 6 and 3, 7: both copies carry
  // their weights.
  std::vector<uint32_t> vertices(skin->GetNumBoneInfluences(1));
  // GetBoneInfluence writes through plain pointers, so both arrays must already have room for the
  // bone's influence count.
  std::vector<float> weights(vertices.size());
  skin->GetBoneInfluence(1, vertices.data(), weights.data());
  EXPECT_EQ(vertices, (std::vector<uint32_t>{2, 6, 3, 7, 4, 5}));
  EXPECT_EQ(weights, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f, 1, 1}));
  uint32_t most = 0;
  skin->GetMaxVertexInfluences(&most);
  // The middle row hangs half on each bone, which makes two the highest number of bones on one
  // vertex.
  EXPECT_EQ(most, 2u);

  // Sets in the reverse of the file's order; periods from the keys and the
  // ticks per second (the motion lengths).
  d3dx::AnimationController* ac = h.controller;
  ASSERT_NE(ac, nullptr);
  EXPECT_EQ(ac->GetNumAnimationSets(), 2u);
  EXPECT_EQ(ac->GetMaxNumAnimationOutputs(), 3u);
  d3dx::AnimationSet* set = nullptr;
  ASSERT_EQ(ac->GetAnimationSet(0, &set), gfx::kOk);
  EXPECT_STREQ(set->GetName(), "Idle");
  EXPECT_DOUBLE_EQ(set->GetPeriod(), 0.5);
  // Each successful get hands out a reference that the caller must release, here and for the sets
  // fetched below.
  set->Release();
  ASSERT_EQ(ac->GetAnimationSet(1, &set), gfx::kOk);
  EXPECT_STREQ(set->GetName(), "Walk");
  EXPECT_DOUBLE_EQ(set->GetPeriod(), 2.0);
  EXPECT_EQ(set->GetNumAnimations(), 1u);
  const char* animated = nullptr;
  set->GetAnimationNameByIndex(0, &animated);
  EXPECT_STREQ(animated, "Bone2");
  set->Release();
  // Index 2 is one past the last set. The pointer still holds the set released above, so finding
  // it null afterwards shows that the failing call cleared it.
  EXPECT_EQ(ac->GetAnimationSet(2, &set), gfx::kInvalidCall);
  EXPECT_EQ(set, nullptr);
  ASSERT_EQ(ac->GetAnimationSetByName("Walk", &set), gfx::kOk);
  set->Release();
  // Track 0 plays set 0.
  d3dx::AnimationSet* onTrack = nullptr;
  ASSERT_EQ(ac->GetTrackAnimationSet(0, &onTrack), gfx::kOk);
  EXPECT_STREQ(onTrack->GetName(), "Idle");
  onTrack->Release();
}

TEST(MeshHierarchy, AllFormsOfTheModelLoadAlike) {
  Hierarchy text(xtest::SkinnedModel(false));
  ASSERT_EQ(text.result, gfx::kOk);
  // Points into the text model, which is declared outside the loop and so stays loaded through the
  // comparisons.
  const d3dx::Mesh* expected = text.root->meshContainer->meshData.mesh;
  for (const std::string& file : {xtest::SkinnedModel(true), xtest::Compress(xtest::SkinnedModel(true)),
                                  xtest::Compress(xtest::SkinnedModel(false))}) {
    Hierarchy h(file);
    ASSERT_EQ(h.result, gfx::kOk) << h.error;
    const d3dx::Mesh* mesh = h.root->meshContainer->meshData.mesh;
    ASSERT_EQ(mesh->GetNumVertices(), expected->GetNumVertices());
    // Eight vertices of 32 bytes: position 12, normal 12, texture pair 8. The counts are compared
    // first because this reads a fixed number of bytes from both meshes.
    EXPECT_EQ(std::memcmp(mesh->Vertices(), expected->Vertices(), 8 * 32), 0);
    EXPECT_EQ(std::memcmp(mesh->Indices(), expected->Indices(), 12 * 4), 0);
    // The two bottom vertices and the four copies of the split middle row hang on this bone: 2 + 4
    // = 6.
    EXPECT_EQ(h.root->meshContainer->skinInfo->GetNumBoneInfluences(0), 6u);
    d3dx::AnimationSet* set = nullptr;
    ASSERT_EQ(h.controller->GetAnimationSet(1, &set), gfx::kOk);
    EXPECT_DOUBLE_EQ(set->GetPeriod(), 2.0);
    set->Release();
  }
}

TEST(MeshHierarchy, FramesWithoutAnimationGiveNoController) {
  Hierarchy h(xtest::TwoMeshModel(false));
  ASSERT_EQ(h.result, gfx::kOk) << h.error;
  EXPECT_EQ(h.controller, nullptr);
  ASSERT_NE(h.root, nullptr);
  EXPECT_EQ(h.root->name, "Left");
  // Frames at the top level of the file are chained as siblings from the first one, with no common
  // parent put above them.
  ASSERT_NE(h.root->sibling, nullptr);
  EXPECT_EQ(h.root->sibling->name, "Up");
  // Meshes keep their own space: the frames carry the matrices.
  const Frame* scaled = d3dx::FrameFind(h.root, "Scaled");
  ASSERT_NE(scaled, nullptr);
  ASSERT_NE(scaled->meshContainer, nullptr);
  EXPECT_EQ(scaled->meshContainer->name, "Quad");
  EXPECT_EQ(scaled->meshContainer->skinInfo, nullptr);
  float x = 0;
  // These vertices are a position only, 12 bytes each, so this reads x of corner 2. It stays 1
  // here, while the one-mesh load, which applies the frames, turns the same corner's x into 2.
  std::memcpy(&x, scaled->meshContainer->meshData.mesh->Vertices() + 2 * 12, 4);
  EXPECT_EQ(x, 1.0f);
  EXPECT_EQ(h.alloc.containers, 2);
}

TEST(MeshHierarchy, AMeshOutsideEveryFrameGetsAFrameOfItsOwn) {
  Hierarchy h(xtest::kCubeText);
  ASSERT_EQ(h.result, gfx::kOk) << h.error;
  EXPECT_EQ(h.root->name, "");
  ASSERT_NE(h.root->meshContainer, nullptr);
  EXPECT_EQ(h.root->meshContainer->materials.size(), 2u);
  EXPECT_EQ(h.controller, nullptr);
}

TEST(MeshHierarchy, AFailureDestroysEverythingMadeSoFar) {
  // The second container fails: the frames and the first container made
  // before it are destroyed (the destructor checks that nothing is left).
  Hierarchy h(xtest::TwoMeshModel(false), 1);
  // The allocator's own error code comes back unchanged from the load.
  EXPECT_EQ(h.result, gfx::kOutOfMemory);
  EXPECT_EQ(h.root, nullptr);
  EXPECT_EQ(h.controller, nullptr);
  EXPECT_FALSE(h.error.empty());
  // Checked before the destructor runs, so these zeros show that the load itself gave everything
  // back.
  EXPECT_EQ(h.alloc.frames, 0);
  EXPECT_EQ(h.alloc.containers, 0);

  // Cutting the text after 900 characters makes the file itself the cause, with an allocator that
  // refuses nothing. The test asks for some failure, not for a particular code.
  Hierarchy broken(xtest::SkinnedModel(false).substr(0, 900));
  EXPECT_TRUE(gfx::Failed(broken.result));
  EXPECT_EQ(broken.root, nullptr);
  EXPECT_FALSE(broken.error.empty());
  EXPECT_EQ(broken.alloc.frames, 0);
}

}  // namespace
