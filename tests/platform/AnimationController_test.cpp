// Animation sets and the controller: periods and looping time, poses
// between keys, track weights, speeds, positions and enabling, cloning.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/d3dx/AnimationController.h"
#include "platform/d3dx/FrameHierarchy.h"
#include "tests/platform/XFileTestFiles.h"

namespace {

using d3dx::AnimationController;
using d3dx::AnimationSet;
using d3dx::Frame;
using d3dx::Matrix;
using d3dx::Quaternion;
using d3dx::Vector3;

class PlainAllocator : public d3dx::AllocateHierarchy {
 public:
  gfx::Result CreateFrame(const char* name, Frame** out) override {
    *out = new Frame();
    (*out)->name = name;
    return gfx::kOk;
  }
  gfx::Result CreateMeshContainer(const char*, const d3dx::MeshData&, const d3dx::ExtendedMaterial*,
                                  const d3dx::EffectInstance*, uint32_t, const uint32_t*, d3dx::SkinInfo*,
                                  d3dx::MeshContainer** out) override {
    *out = nullptr;  // the meshes are not needed here
    return gfx::kOk;
  }
  gfx::Result DestroyFrame(Frame* f) override {
    delete f;
    return gfx::kOk;
  }
  gfx::Result DestroyMeshContainer(d3dx::MeshContainer* c) override {
    delete c;
    return gfx::kOk;
  }
};

void ExpectMatrixNear(const Matrix& a, const Matrix& b, const std::string& what) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.Data()[i], b.Data()[i], 1e-5f) << what << " [" << i << "]";
}

// The skinned model's frames and controller; set 0 is Idle (Bone1 moves
// along x over 0.5 s), set 1 is Walk (Bone2 turns and rises over 2 s).
class Motion : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string file = xtest::SkinnedModel(false);
    ASSERT_EQ(d3dx::LoadMeshHierarchyFromXInMemory(file.data(), file.size(), 0, nullptr, &alloc, &root, &ac, nullptr),
              gfx::kOk);
    bone1 = d3dx::FrameFind(root, "Bone1");
    bone2 = d3dx::FrameFind(root, "Bone2");
    ac->GetAnimationSet(0, &idle);
    ac->GetAnimationSet(1, &walk);
  }
  void TearDown() override {
    idle->Release();
    walk->Release();
    ac->Release();
    d3dx::FrameDestroy(root, &alloc);
  }
  // Walk's pose of Bone2 at t seconds into the set.
  static Matrix WalkPose(float t) {
    const float s = t / 2.0f;
    return d3dx::MatrixRotationZ(d3dx::kPi / 2 * s) * xtest::Translation(0, 1 + s, 0);
  }
  PlainAllocator alloc;
  Frame* root = nullptr;
  Frame* bone1 = nullptr;
  Frame* bone2 = nullptr;
  AnimationController* ac = nullptr;
  AnimationSet* idle = nullptr;
  AnimationSet* walk = nullptr;
};

TEST_F(Motion, PeriodicPositionsLoopOverThePeriod) {
  struct Case {
    double position, periodic;
  } cases[] = {{0.0, 0.0}, {1.25, 1.25}, {2.0, 0.0}, {2.5, 0.5}, {-0.5, 1.5}, {7.0, 1.0}};
  for (const Case& c : cases) EXPECT_NEAR(walk->GetPeriodicPosition(c.position), c.periodic, 1e-12) << c.position;
  // The other playback kinds, on a set made by hand.
  AnimationSet* set = nullptr;
  for (auto [type, at3, at5] : {std::tuple{d3dx::PlaybackType::Once, 2.0, 2.0},
                                std::tuple{d3dx::PlaybackType::PingPong, 1.0, 1.0}}) {
    ASSERT_EQ(AnimationSet::Create("hand", 10, type, &set), gfx::kOk);
    set->RegisterAnimationSRTKeys("x", {{0, {1, 1, 1}}}, {{0, {}}}, {{0, {}}, {20, {1, 0, 0}}}, nullptr);
    EXPECT_DOUBLE_EQ(set->GetPeriod(), 2.0);
    EXPECT_DOUBLE_EQ(set->GetPeriodicPosition(3.0), at3);
    EXPECT_DOUBLE_EQ(set->GetPeriodicPosition(5.0), at5);
    EXPECT_DOUBLE_EQ(set->GetPeriodicPosition(-1.0), type == d3dx::PlaybackType::Once ? 0.0 : 1.0);
    set->Release();
  }
}

TEST_F(Motion, PosesInterpolateBetweenKeysAndChannelsWithoutKeysHoldTheFrame) {
  struct Case {
    double position;
    Matrix bone2;
  } cases[] = {{0.0, WalkPose(0)}, {1.0, WalkPose(1)}, {0.5, WalkPose(0.5)}, {3.5, WalkPose(1.5)}};
  ac->SetTrackAnimationSet(0, walk);
  for (const Case& c : cases) {
    ac->SetTrackPosition(0, c.position);
    ASSERT_EQ(ac->AdvanceTime(0), gfx::kOk);
    ExpectMatrixNear(bone2->transformation, c.bone2, "Walk at " + std::to_string(c.position));
  }
  // Walk does not animate Bone1: it keeps the matrix it had.
  EXPECT_EQ(bone1->transformation, Matrix());
  // Idle's matrix keys: half way along x at 0.25 s; the last key holds.
  ac->SetTrackAnimationSet(0, idle);
  ac->SetTrackPosition(0, 0.25);
  ac->AdvanceTime(0);
  ExpectMatrixNear(bone1->transformation, xtest::Translation(0.5f, 0, 0), "Idle at 0.25");
  Vector3 s, t;
  Quaternion q;
  ASSERT_EQ(idle->GetSRT(0.5, 0, &s, &q, &t), gfx::kOk);
  EXPECT_NEAR(t.x, 1.0f, 1e-6f);
  EXPECT_NEAR(s.y, 1.0f, 1e-6f);
}

TEST_F(Motion, EnabledTracksMixByTheirWeights) {
  // Two tracks on Idle at 0 s (x = 0) and 0.25 s (x = 0.5).
  ac->SetTrackAnimationSet(1, idle);
  ac->SetTrackPosition(0, 0.0);
  ac->SetTrackPosition(1, 0.25);
  ac->SetTrackEnable(1, true);
  struct Case {
    float w0, w1;
    bool enable0, enable1;
    float x;
  } cases[] = {
      {0.75f, 0.25f, true, true, 0.125f},
      {3.0f, 1.0f, true, true, 0.125f},  // weights are shares
      {1.0f, 0.0f, true, true, 0.0f},    // a weight of 0 counts for nothing
      {0.0f, 1.0f, true, true, 0.5f},
      {0.5f, 0.5f, false, true, 0.5f},   // a disabled track counts for nothing
  };
  for (const Case& c : cases) {
    ac->SetTrackWeight(0, c.w0);
    ac->SetTrackWeight(1, c.w1);
    ac->SetTrackEnable(0, c.enable0);
    ac->SetTrackEnable(1, c.enable1);
    ac->AdvanceTime(0);
    EXPECT_NEAR(bone1->transformation.m[3][0], c.x, 1e-6f) << c.w0 << " " << c.w1;
  }
  // With every track off the frame keeps its last pose.
  ac->SetTrackEnable(1, false);
  ac->AdvanceTime(0);
  EXPECT_NEAR(bone1->transformation.m[3][0], 0.5f, 1e-6f);
  // Rotations mix too: Walk at 0 and at 2 s (the same as 0 s, looping) and
  // at 1 s with equal weights give the turn half way between.
  ac->SetTrackAnimationSet(0, walk);
  ac->SetTrackAnimationSet(1, walk);
  ac->SetTrackDesc(0, {d3dx::TrackPriority::Low, 1, 1, 0.0, true});
  ac->SetTrackDesc(1, {d3dx::TrackPriority::Low, 1, 1, 1.0, true});
  ac->AdvanceTime(0);
  ExpectMatrixNear(bone2->transformation, WalkPose(0.5f), "Walk mixed");
}

TEST_F(Motion, AdvanceTimeMovesEnabledTracksBySpeed) {
  ac->SetTrackAnimationSet(0, walk);
  ac->SetTrackAnimationSet(1, idle);
  ac->SetTrackSpeed(0, 0.5f);
  ac->SetTrackPosition(0, 0.0);
  ac->SetTrackEnable(1, false);
  ac->SetTrackPosition(1, 0.1);
  ASSERT_EQ(ac->AdvanceTime(1.0), gfx::kOk);
  ASSERT_EQ(ac->AdvanceTime(1.0), gfx::kOk);
  d3dx::TrackDesc d0, d1;
  ac->GetTrackDesc(0, &d0);
  ac->GetTrackDesc(1, &d1);
  EXPECT_DOUBLE_EQ(d0.position, 1.0);
  EXPECT_DOUBLE_EQ(d1.position, 0.1);
  EXPECT_DOUBLE_EQ(ac->GetTime(), 2.0);
  ExpectMatrixNear(bone2->transformation, WalkPose(1.0f), "Walk after 2 s at half speed");
  ac->ResetTime();
  EXPECT_DOUBLE_EQ(ac->GetTime(), 0.0);
  EXPECT_EQ(ac->SetTrackWeight(2, 1.0f), gfx::kInvalidCall);  // two tracks only
  EXPECT_EQ(ac->AdvanceTime(std::nan("")), gfx::kInvalidCall);
}

TEST_F(Motion, AClonedControllerSharesSetsAndOutputsWithMoreTracks) {
  ac->SetTrackSpeed(0, 2.0f);
  AnimationController* clone = nullptr;
  ASSERT_EQ(ac->CloneAnimationController(ac->GetMaxNumAnimationOutputs(), ac->GetMaxNumAnimationSets(), 5,
                                         ac->GetMaxNumEvents(), &clone),
            gfx::kOk);
  EXPECT_EQ(clone->GetMaxNumTracks(), 5u);
  EXPECT_EQ(clone->GetNumAnimationSets(), 2u);
  AnimationSet* set = nullptr;
  clone->GetAnimationSet(1, &set);
  EXPECT_EQ(set, walk);
  set->Release();
  d3dx::TrackDesc d;
  clone->GetTrackDesc(0, &d);
  EXPECT_EQ(d.speed, 2.0f);
  EXPECT_EQ(clone->GetTrackAnimationSet(4, &set), gfx::kInvalidCall);  // a new track holds no set
  // Set i on track i, as the mesh loader arranges them; the clone poses the
  // same frames.
  clone->SetTrackAnimationSet(1, walk);
  clone->SetTrackEnable(0, false);
  clone->SetTrackEnable(1, true);
  clone->SetTrackPosition(1, 1.0);
  clone->AdvanceTime(0);
  ExpectMatrixNear(bone2->transformation, WalkPose(1.0f), "Walk through the clone");
  clone->Release();
  // Fewer outputs or sets than registered cannot be cloned.
  EXPECT_EQ(ac->CloneAnimationController(1, 2, 2, 0, &clone), gfx::kInvalidCall);
  EXPECT_EQ(clone, nullptr);
}

}  // namespace
