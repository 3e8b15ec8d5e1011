// Draw mode 21 (the 100 m run's track, the third-person levels' world)
// reads the toon ramp at one point, as mode 7 does: without the mip filter
// the driver spares working out a level of detail per pixel. The track
// drawn that way must give the picture of the way before (the linear mip
// filter at the ramp's stage), pixel for pixel, along the lanes and from
// above, with fog and without. Its subsets (the field, the track over it,
// the lines over that) are drawn last first where that keeps the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/Engine.h"
#include "render/Camera.h"
#include "resources/CommonResources.h"
#include "platform/d3dx/Mesh.h"
#include "resources/Mesh.h"
#include "resources/MeshSubsetOrder.h"
#include "resources/ResourceController.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/support/GlRenderer.h"
#include "tests/support/MeshWhiteStage.h"

namespace {

using kelvo_test::SampleFile;

constexpr int kWidth = 640, kHeight = 480;

// Three subsets in one plane: two quads over the same 20 x 20 square
// (red, then green) and a narrower blue quad across them. Drawn in order
// with "less or equal" the green covers the red and the blue both.
std::string CoincidentQuads() {
  const float squares[3][4] = {{-10, -10, 10, 10}, {-10, -10, 10, 10}, {-2, -10, 2, 10}};
  std::ostringstream x;
  x << "xof 0303txt 0032\nMesh Quads {\n 12;\n";
  for (int q = 0; q < 3; ++q) {
    const float* r = squares[q];
    const float corners[4][2] = {{r[0], r[1]}, {r[0], r[3]}, {r[2], r[3]}, {r[2], r[1]}};
    for (int c = 0; c < 4; ++c)
      x << " " << corners[c][0] << ";0;" << corners[c][1] << (q == 2 && c == 3 ? ";;\n" : ";,\n");
  }
  // The faces, then the normals' faces alike.
  auto faces = [&x](const char* indent) {
    x << indent << "6;\n";
    for (int b = 0; b < 12; b += 4) {
      x << indent << "3;" << b << "," << b + 1 << "," << b + 2 << ";,\n";
      x << indent << "3;" << b << "," << b + 2 << "," << b + 3 << (b == 8 ? ";;\n" : ";,\n");
    }
  };
  faces(" ");
  x << " MeshNormals {\n  12;\n";
  for (int v = 0; v < 12; ++v) x << (v == 11 ? "  0;1;0;;\n" : "  0;1;0;,\n");
  faces("  ");
  x << " }\n MeshMaterialList {\n  3;\n  6;\n  0,\n  0,\n  1,\n  1,\n  2,\n  2;\n";
  for (const char* c : {"1;0;0;1;;", "0;1;0;1;;", "0;0;1;1;;"})
    x << "  Material {\n   " << c << "\n   8;\n   0;0;0;;\n   0;0;0;;\n  }\n";
  x << " }\n}\n";
  return x.str();
}

class MeshToonRampGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.Start("toon ramp", kWidth, kHeight));
    folder = std::make_unique<kelvo_test::ResourceGameFolder>();
    const std::string track = SampleFile("resource/stage/run/mesh/track200m.x");
    ASSERT_FALSE(track.empty());
    folder->Write("resource/kelvo/mesh/track200m.x", track);
    folder->Write("resource/kelvo/mesh/coincident.x", CoincidentQuads());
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
    coincident = dynamic_cast<CMesh*>(controller->GetResource(RESOURCE_MESH, "coincident"));
    ASSERT_NE(coincident, nullptr);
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
  CMesh* coincident = nullptr;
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

// The track's field, track and lines are drawn last first (what the later
// subsets cover fails the depth test unshaded) where that gives the
// picture of the subsets in order: from every pose the pictures match,
// and each state or depth that would let the orders differ keeps the order.
TEST_F(MeshToonRampGl, TheTrackDrawnLastFirstGivesThePictureOfItsOrder) {
  gfx::Device* d = gl.renderer->GetDevice();
  // Whether the draw takes the order last first, with its states set.
  auto lastFirst = [&](const std::function<void()>& states) {
    Begin();
    mesh->ApplyDrawMode(21, 0, 1, 1, 10.0f, 90.0f, 0.0f, 3, 1.0f, 0, 1.0f);
    states();
    const bool taken = CanDrawSubsetsLastFirst(*d, *mesh->m_pMesh, uint32_t(mesh->m_MaterialCount));
    gl.renderer->SetFog(0.0f, 0.0f);
    gl.renderer->SetTextureStage(-1, nullptr, 1, 1);
    End();
    return taken;
  };
  struct Pose {
    const char* name;
    d3dx::Vector3 eye, target;
    float fogStart, fogEnd;
  } poses[] = {
      {"along the lanes", {-55, 1.8f, -2}, {50, 0, 0}, 0, 0},
      {"along the lanes, fogged", {-55, 1.8f, -2}, {50, 0, 0}, 10, 90},
      {"low over the finish, back along the lanes", {52, 0.4f, 3}, {-50, 0, -1}, 0, 0},
      {"from above, slanted", {10, 12, -30}, {0, 0, 5}, 20, 120},
      {"across the lanes, the near plane through the field", {0, 0.05f, -20}, {0, 0, 20}, 0, 0},
  };
  for (const Pose& c : poses) {
    SCOPED_TRACE(c.name);
    Aim(c.eye, c.target);
    EXPECT_TRUE(lastFirst([] {}));
    const std::vector<uint32_t> before = TheWayBefore(c.fogStart, c.fogEnd), drawn = Drawn(c.fogStart, c.fogEnd);
    ASSERT_EQ(drawn.size(), size_t(kWidth * kHeight));
    int differing = 0;
    for (size_t i = 0; i < drawn.size() && i < before.size(); ++i) differing += drawn[i] != before[i];
    EXPECT_EQ(differing, 0);
  }

  Aim({-55, 1.8f, -2}, {50, 0, 0});
  using gfx::RenderState;
  namespace v = gfx::value;
  struct Off {
    const char* name;
    std::function<void()> states;
  } offs[] = {
      {"depth test less", [&] { d->SetRenderState(RenderState::ZFunc, v::kCmpLess); }},
      {"no depth writes", [&] { d->SetRenderState(RenderState::ZWriteEnable, 0); }},
      {"blended", [&] { d->SetRenderState(RenderState::AlphaBlendEnable, 1); }},
      {"stencil", [&] { d->SetRenderState(RenderState::StencilEnable, 1); }},
      {"depth bias", [&] { d->SetRenderState(RenderState::DepthBias, gfx::FloatBits(-0.001f)); }},
      {"wireframe", [&] { d->SetRenderState(RenderState::FillMode, v::kFillWireframe); }},
      {"a depth cleared nearer than the field's far end",
       [&] { d->Clear(0, nullptr, gfx::kClearZBuffer, 0, 0.5f, 0); }},
      {"another depth in a corner", [&] {
         const gfx::Rect corner{0, 0, 8, 8};
         d->Clear(1, &corner, gfx::kClearZBuffer, 0, 0.5f, 0);
       }},
      {"the far plane through the field", [&] {
         d3dx::Matrix projection = d3dx::MatrixPerspectiveFovLH(0.8f, 4.0f / 3.0f, 0.5f, 60.0f);
         d->SetTransform(gfx::TransformState::Projection, projection);
         gl.renderer->SetShaderMatrices();
       }},
  };
  for (const Off& o : offs) {
    SCOPED_TRACE(o.name);
    EXPECT_FALSE(lastFirst(o.states));
    d->SetRenderState(RenderState::ZFunc, v::kCmpLessEqual);
    d->SetRenderState(RenderState::ZWriteEnable, 1);
    d->SetRenderState(RenderState::AlphaBlendEnable, 0);
    d->SetRenderState(RenderState::StencilEnable, 0);
    d->SetRenderState(RenderState::DepthBias, 0);
    d->SetRenderState(RenderState::FillMode, v::kFillSolid);
    camera.UpdateView();
  }
  EXPECT_TRUE(lastFirst([] {})) << "the states put back";
}

// Where subsets meet at one depth the later one keeps the pixel, as in
// their own order: drawn last first, the earlier ones take "less".
TEST_F(MeshToonRampGl, SubsetsAtOneDepthKeepTheLaterOnesColour) {
  Aim({0, 4, -0.1f}, {0, 0, 0});
  Begin();
  coincident->Draw(21, 0.0f, 1.0f, nullptr, 0, 1, 1, 0.0f, 0.0f, 0.0, nullptr, 0, 0.0f, 3, 0, 1.0f);
  const std::vector<uint32_t> drawn = End();
  Begin();
  coincident->ApplyDrawMode(21, 0, 1, 1, 0.0f, 0.0f, 0.0f, 3, 1.0f, 0, 1.0f);
  EXPECT_TRUE(CanDrawSubsetsLastFirst(*gl.renderer->GetDevice(), *coincident->m_pMesh, 3));
  kelvo_test::DrawMaterialsWithWhiteStage(gl, *coincident, 21);
  gl.renderer->SetTextureStage(-1, nullptr, 1, 1);
  const std::vector<uint32_t> before = End();
  ASSERT_EQ(drawn.size(), before.size());
  int differing = 0, red = 0, green = 0, blue = 0;
  for (size_t i = 0; i < drawn.size(); ++i) {
    differing += drawn[i] != before[i];
    red += (before[i] & 0xFF0000u) != 0;
    green += (before[i] & 0x00FF00u) != 0;
    blue += (before[i] & 0x0000FFu) != 0;
  }
  EXPECT_EQ(red, 0) << "the green covers the red";
  EXPECT_GT(green, kWidth * kHeight / 4);
  EXPECT_GT(blue, kWidth * kHeight / 20);
  EXPECT_EQ(differing, 0);
}

// Only subsets that cannot cover a pixel twice are drawn with "less": one
// flat convex quad each, split along its diagonal.
TEST_F(MeshToonRampGl, OnlyFlatConvexQuadsAreDrawnWithLess) {
  gfx::Device* d = gl.renderer->GetDevice();
  struct Case {
    const char* name;
    std::vector<std::array<float, 3>> corners;  // subset 0: two triangles
    bool taken;
  } cases[] = {
      {"a flat convex quad", {{0, 0, 5}, {0, 1, 5}, {1, 1, 5}, {0, 0, 5}, {1, 1, 5}, {1, 0, 5}}, true},
      {"folded over its diagonal", {{0, 0, 5}, {0, 1, 5}, {1, 1, 5}, {0, 0, 5}, {1, 1, 5}, {0, 0.5f, 5}}, false},
      {"bent", {{0, 0, 5}, {0, 1, 5}, {1, 1, 5}, {0, 0, 5}, {1, 1, 5}, {1, 0, 6}}, false},
      {"one triangle twice", {{0, 0, 5}, {0, 1, 5}, {1, 1, 5}, {0, 0, 5}, {0, 1, 5}, {1, 1, 5}}, false},
      {"two triangles apart", {{0, 0, 5}, {0, 1, 5}, {1, 1, 5}, {2, 0, 5}, {2, 1, 5}, {3, 1, 5}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Subset 0 the two triangles, subset 1 one more triangle.
    d3dx::Mesh* m = nullptr;
    ASSERT_TRUE(gfx::Succeeded(d3dx::Mesh::CreateFVF(3, 9, d3dx::kMesh32Bit, gfx::kFvfXyz, d, &m)));
    uint8_t* vertices = nullptr;
    ASSERT_TRUE(gfx::Succeeded(m->LockVertexBuffer(0, &vertices)));
    std::vector<std::array<float, 3>> all = c.corners;
    all.insert(all.end(), {{0, 0, 8}, {0, 1, 8}, {1, 1, 8}});
    for (size_t i = 0; i < all.size(); ++i) std::memcpy(vertices + i * m->GetNumBytesPerVertex(), all[i].data(), 12);
    m->UnlockVertexBuffer();
    uint32_t* indices = nullptr;
    ASSERT_TRUE(gfx::Succeeded(m->LockIndexBuffer(0, &indices)));
    for (uint32_t i = 0; i < 9; ++i) indices[i] = i;
    m->UnlockIndexBuffer();
    uint32_t* attributes = nullptr;
    ASSERT_TRUE(gfx::Succeeded(m->LockAttributeBuffer(0, &attributes)));
    attributes[0] = attributes[1] = 0;
    attributes[2] = 1;
    m->UnlockAttributeBuffer();
    Aim({0.5f, 0.5f, 0}, {0.5f, 0.5f, 10});
    Begin();
    mesh->ApplyDrawMode(21, 0, 1, 1, 0.0f, 0.0f, 0.0f, 3, 1.0f, 0, 1.0f);
    EXPECT_EQ(CanDrawSubsetsLastFirst(*d, *m, 2), c.taken);
    gl.renderer->SetTextureStage(-1, nullptr, 1, 1);
    End();
    m->Release();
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
