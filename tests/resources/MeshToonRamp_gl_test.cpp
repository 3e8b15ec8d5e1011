// Draw mode 21 (the 100 m run's track, the third-person levels' world)
// reads the toon ramp at one point, as mode 7 does: without the mip filter
// the driver spares working out a level of detail per pixel. The track
// drawn that way must give the picture of the way before (the linear mip
// filter at the ramp's stage), pixel for pixel, along the lanes and from
// above, with fog and without.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "render/Camera.h"
#include "resources/CommonResources.h"
#include "resources/Mesh.h"
#include "resources/ResourceController.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/support/GlRenderer.h"
#include "tests/support/MeshWhiteStage.h"

namespace {

using kelvo_test::SampleFile;

constexpr int kWidth = 640, kHeight = 480;

class MeshToonRampGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.Start("toon ramp", kWidth, kHeight));
    folder = std::make_unique<kelvo_test::ResourceGameFolder>();
    const std::string track = SampleFile("resource/stage/run/mesh/track200m.x");
    ASSERT_FALSE(track.empty());
    folder->Write("resource/kelvo/mesh/track200m.x", track);
    for (const char* texture : {"white", "black", "toon"}) {
      folder->Write(std::string("resource/kelvo/texture/") + texture + ".png",
                    SampleFile(std::string("resource/sample/texture/") + texture + ".png"));
    }
    controller = std::make_unique<CResourceController>();
    g_pResourceController = controller.get();
    for (int kind : {RESOURCE_TEXTURE, RESOURCE_MESH}) controller->Load_core(kind, RESOURCE_PRIMARY);
    controller->BindCommonResources();
    mesh = dynamic_cast<CMesh*>(controller->GetResource(RESOURCE_MESH, "track200m"));
    ASSERT_NE(mesh, nullptr);
    engine = std::make_unique<CEngine>();
    g_pMainCamera = &camera;
    camera.Reset();
  }
  void TearDown() override {
    engine.reset();
    g_pMainCamera = nullptr;
    CurrentCamera = nullptr;
    g_pResourceController = nullptr;
    controller.reset();
    folder.reset();
  }
  void Aim(const d3dx::Vector3& eye, const d3dx::Vector3& target) {
    camera.MoveTo(eye.x, eye.y, eye.z, 0);
    camera.SetTargetMode(TARGET_POINT);
    camera.SetTarget(target.x, target.y, target.z, 0);
    camera.SetUpVector(0, 1, 0, 0);
    camera.SetAngleOfView(0.8f);
  }
  void Begin() {
    gfx::Device* d = gl.renderer->GetDevice();
    d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000u, 1.0f, 0);
    d->BeginScene();
    camera.UpdateView();
    CurrentCamera = &camera;
  }
  std::vector<uint32_t> End() {
    gl.renderer->GetDevice()->EndScene();
    return gl.Pixels(0, 0, kWidth, kHeight);
  }
  // As the track is drawn: mode 21, opaque.
  std::vector<uint32_t> Drawn(float fogStart, float fogEnd) {
    Begin();
    mesh->Draw(21, 0.0f, 1.0f, nullptr, 0, 1, 1, fogStart, fogEnd, 0.0, nullptr, 0, 0.0f, 3, 0, 1.0f);
    return End();
  }
  // The way before: each material by the two-texture stage with the white
  // texture, and the ramp read with the linear mip filter.
  std::vector<uint32_t> TheWayBefore(float fogStart, float fogEnd) {
    Begin();
    mesh->ApplyDrawMode(21, 0, 1, 1, fogStart, fogEnd, 0.0f, 3, 1.0f, 0, 1.0f);
    kelvo_test::DrawMaterialsWithWhiteStage(gl, *mesh, 21);
    gl.renderer->SetFog(0.0f, 0.0f);
    gl.renderer->SetTextureStage(-1, nullptr, 1, 1);
    return End();
  }

  kelvo_test::GlRenderer gl;
  std::unique_ptr<kelvo_test::ResourceGameFolder> folder;
  std::unique_ptr<CResourceController> controller;
  std::unique_ptr<CEngine> engine;
  CCamera camera;
  CMesh* mesh = nullptr;
};

TEST_F(MeshToonRampGl, TheTrackWithoutTheRampsMipFilterGivesThePictureBefore) {
  struct Case {
    const char* name;
    d3dx::Vector3 eye, target;
    float fogStart, fogEnd;
  } cases[] = {
      {"along the lanes", {-55, 1.8f, -2}, {50, 0, 0}, 0, 0},
      {"along the lanes, fogged", {-55, 1.8f, -2}, {50, 0, 0}, 10, 90},
      {"from above, slanted", {10, 12, -30}, {0, 0, 5}, 20, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Aim(c.eye, c.target);
    const std::vector<uint32_t> before = TheWayBefore(c.fogStart, c.fogEnd), drawn = Drawn(c.fogStart, c.fogEnd);
    ASSERT_EQ(drawn.size(), size_t(kWidth * kHeight));
    ASSERT_EQ(before.size(), drawn.size());
    const auto lit = std::count_if(before.begin(), before.end(), [](uint32_t p) { return p != 0; });
    EXPECT_GT(lit, kWidth * kHeight / 4) << "the track fills much of the picture";
    int differing = 0;
    for (size_t i = 0; i < drawn.size(); ++i) differing += drawn[i] != before[i];
    EXPECT_EQ(differing, 0);
  }
}

// The sample's own mode-21 program is recognised, so the track really is
// drawn without the mip filter.
TEST_F(MeshToonRampGl, TheShippedProgramReadsTheRampWithoutTheMipFilter) {
  gfx::Device* d = gl.renderer->GetDevice();
  Begin();
  mesh->ApplyDrawMode(21, 0, 1, 1, 0.0f, 0.0f, 0.0f, 3, 1.0f, 0, 1.0f);
  uint32_t mip = 99;
  ASSERT_TRUE(gfx::Succeeded(d->GetSamplerState(0, gfx::SamplerState::MipFilter, mip)));
  EXPECT_EQ(mip, gfx::value::kFilterNone) << "the shipped program";
  gl.renderer->SetTextureStage(-1, nullptr, 1, 1);
  End();
}

}  // namespace
