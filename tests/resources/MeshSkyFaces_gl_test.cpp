// The sky box (draw mode 14) reads its faces without the mip filter where
// every pixel magnifies them: the picture must be the one of the linear
// mip filter, pixel for pixel, for the lake's camera, its reflection's
// smaller target and a look into a corner of the cube; at a wide angle,
// where the faces are minified, the mip filter stays. The faces' smaller
// levels are painted over, so a read of any of them would show.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "render/SkyBox.h"
#include "resources/Mesh.h"
#include "resources/ResourceController.h"
#include "resources/Texture.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/support/GlRenderer.h"

namespace mesh_sky_faces {

using kelvo_test::SampleFile;

constexpr int kWidth = 640, kHeight = 480;

class MeshSkyFacesGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gl.Start("sky faces", kWidth, kHeight));
    d = gl.renderer->GetDevice();
    folder = std::make_unique<kelvo_test::ResourceGameFolder>();
    folder->Write("resource/kelvo/mesh/skybox.x", SampleFile("resource/sample/mesh/skybox.x"));
    std::vector<std::string> textures{"white", "black", "toon"};
    for (const char* face : CSkyBox::kFaceNames) textures.push_back(face);
    for (const std::string& texture : textures) {
      const std::string picture = SampleFile("resource/sample/texture/" + texture + ".png");
      ASSERT_FALSE(picture.empty()) << texture;
      folder->Write("resource/kelvo/texture/" + texture + ".png", picture);
    }
    controller = std::make_unique<CResourceController>();
    g_pResourceController = controller.get();
    for (int kind : {RESOURCE_TEXTURE, RESOURCE_MESH}) controller->Load_core(kind, RESOURCE_PRIMARY);
    controller->BindCommonResources();
    mesh = dynamic_cast<CMesh*>(controller->GetResource(RESOURCE_MESH, "skybox"));
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->m_MaterialCount, 6);
    // Every level past the base of every face in one colour no face has.
    for (int i = 0; i < 6; ++i) {
      CTexture* face = mesh->m_DiffuseTextures[size_t(i)];
      ASSERT_NE(face, nullptr);
      gfx::Texture* t = face->GetTexture();
      ASSERT_NE(t, nullptr);
      ASSERT_GT(t->GetLevelCount(), 1u) << "the faces are read with their levels";
      for (uint32_t level = 1; level < t->GetLevelCount(); ++level) {
        gfx::SurfaceDesc desc;
        gfx::LockedRect locked;
        ASSERT_TRUE(gfx::Succeeded(t->GetLevelDesc(level, desc)));
        ASSERT_TRUE(gfx::Succeeded(t->LockRect(level, locked, nullptr, 0)));
        for (uint32_t y = 0; y < desc.height; ++y)
          std::fill_n(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch),
                      desc.width, 0xFFFF00FFu);
        t->UnlockRect(level);
      }
    }
  }
  void TearDown() override {
    g_pResourceController = nullptr;
    controller.reset();
    folder.reset();
  }
  // The sky camera at the origin looking along `direction`; the viewport
  // at the top left.
  void Begin(const d3dx::Vector3& direction, float fov, uint32_t width, uint32_t height) {
    d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000u, 1.0f, 0);
    d->BeginScene();
    d->SetTransform(gfx::TransformState::World, d3dx::MatrixIdentity());
    d->SetTransform(gfx::TransformState::View, d3dx::MatrixLookAtLH({0, 0, 0}, direction, {0, 1, 0}));
    d->SetTransform(gfx::TransformState::Projection, d3dx::MatrixPerspectiveFovLH(fov, 4.0f / 3.0f, 0.1f, 1000.0f));
    d->SetViewport(gfx::Viewport{0, 0, width, height, 0.0f, 1.0f});
  }
  std::vector<uint32_t> End() {
    d->EndScene();
    d->SetViewport(gfx::Viewport{0, 0, kWidth, kHeight, 0.0f, 1.0f});
    return gl.Pixels(0, 0, kWidth, kHeight);
  }
  // As the sky box draws itself.
  void Drawn() { mesh->Draw(14, 0.0f, 1.0f, nullptr, 4, 1, 0, 0.0f, 0.0f, 0.0, nullptr, 1, 0.0f, 3, 0, 1.0f); }
  // The mode's states, then every face read with the given mip filter.
  void WithMipFilter(uint32_t mip) {
    mesh->ApplyDrawMode(14, 4, 1, 0, 0.0f, 0.0f, 0.0f, 3, 1.0f, 1, 1.0f);
    for (int i = 0; i < mesh->m_MaterialCount; ++i) {
      const gfx::ColorValue& m = mesh->m_Materials[size_t(i)].diffuse;
      const float colour[4] = {m.r, m.g, m.b, 0.0f};
      d->SetVertexShaderConstantF(32, colour, 1);
      mesh->BindMaterialTextures(14, i, mesh->m_DiffuseTextures[size_t(i)], nullptr, 1);
      d->SetSamplerState(1, gfx::SamplerState::MipFilter, mip);
      mesh->m_pMesh->DrawSubset(uint32_t(i));
    }
    d->SetSamplerState(1, gfx::SamplerState::MipFilter, gfx::value::kFilterLinear);
    gl.renderer->SetTextureStage(-1, nullptr, 1, 1);
  }

  kelvo_test::GlRenderer gl;
  gfx::Device* d = nullptr;
  std::unique_ptr<kelvo_test::ResourceGameFolder> folder;
  std::unique_ptr<CResourceController> controller;
  CMesh* mesh = nullptr;
};

int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n + int(std::max(a.size(), b.size()) - std::min(a.size(), b.size()));
}

TEST_F(MeshSkyFacesGl, TheSkyGivesThePictureOfTheMipFilterWhereverItIsOnlyMagnified) {
  struct Case {
    const char* name;
    d3dx::Vector3 direction;
    float fov;
    uint32_t width, height;
    enum { kMagnified, kMinified, kEither } faces;
  } cases[] = {
      // The lake's camera: 0.94 radians from the bottom to the top of the
      // screen, a little down onto the water.
      {"the lake's camera", {0, -1.5f, 12}, 0.9436f, kWidth, kHeight, Case::kMagnified},
      {"the lake's reflection in 256 x 256", {0, 1.5f, 12}, 0.9436f, 256, 256, Case::kMagnified},
      // Around the reflection's bound (0.85 texels a pixel), where the mip
      // filter is spared up to a bound of 0.9: narrower, wider, smaller.
      {"the reflection, a little narrower", {0, 1.5f, 12}, 0.85f, 256, 256, Case::kEither},
      {"the reflection, wider", {0, 1.5f, 12}, 1.1f, 256, 256, Case::kEither},
      {"the reflection, wider still", {0, 1.5f, 12}, 1.3f, 256, 256, Case::kEither},
      {"the reflection in 320 x 240", {0, 1.5f, 12}, 0.9436f, 320, 240, Case::kEither},
      {"the reflection in 200 x 200", {0.4f, 1, 12}, 0.9436f, 200, 200, Case::kEither},
      {"a corner in 256 x 256", {1, 1, 1}, 1.0f, 256, 256, Case::kEither},
      {"a narrow angle into a corner of the cube", {1, 1, 1}, 0.3f, kWidth, kHeight, Case::kMagnified},
      {"a wide angle", {0.3f, 0.2f, 1}, 2.4f, kWidth, kHeight, Case::kMinified},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Begin(c.direction, c.fov, c.width, c.height);
    WithMipFilter(gfx::value::kFilterLinear);
    const std::vector<uint32_t> before = End();
    Begin(c.direction, c.fov, c.width, c.height);
    Drawn();
    const std::vector<uint32_t> drawn = End();
    ASSERT_EQ(before.size(), size_t(kWidth * kHeight));
    const auto painted = std::count(before.begin(), before.end(), 0x00FF00FFu);
    EXPECT_EQ(Differing(before, drawn), 0);
    // At the wide angle the smaller levels show, and a read of the base
    // level alone would not give that picture.
    Begin(c.direction, c.fov, c.width, c.height);
    WithMipFilter(gfx::value::kFilterNone);
    const std::vector<uint32_t> baseOnly = End();
    if (c.faces == Case::kMinified) {
      EXPECT_GT(Differing(before, baseOnly), kWidth * kHeight / 10);
    }
    if (c.faces == Case::kMagnified) {
      EXPECT_EQ(painted, 0);
      EXPECT_EQ(Differing(before, baseOnly), 0);
    }
  }
}

}  // namespace mesh_sky_faces
