// Draw series on the OpenGL device: indexed draws held between
// BeginDrawSeries and EndDrawSeries reach the driver together, and every
// picture must be the one the same draws give one by one, byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/d3dx/Math.h"
#include "platform/d3dx/ShaderAssembler.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gl/GlDevice.h"
#include "tests/support/GfxTestDevice.h"

namespace {

using gfx::RenderState;
namespace v = gfx::value;

d3dx::ShaderProgram Assemble(const char* text) {
  d3dx::ShaderProgram program;
  std::string messages;
  EXPECT_TRUE(d3dx::AssembleShader(text, d3dx::AssembleOptions{}, program, messages)) << messages;
  return program;
}

// A cell's program: its place through c0..c3, its colour in c4.
constexpr const char* kPlaced =
    "vs_1_1\ndcl_position v0\nm4x4 oPos, v0, c0\nmov oD0, c4\n";
// The colour picked from a table (c8..c11) by c5.x, with relative addressing.
constexpr const char* kPicked =
    "vs_1_1\ndcl_position v0\nm4x4 oPos, v0, c0\nmov a0.x, c5.x\nmov oD0, c[a0.x + 8]\n";

struct XyzVertex {
  float x, y, z;
};

class DrawSeriesGl : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gpu.ok()) << "no OpenGL device";
    d = gpu.device();
    ASSERT_EQ(d->CreateVertexShader(Assemble(kPlaced), &placed), gfx::kOk);
    ASSERT_EQ(d->CreateVertexShader(Assemble(kPicked), &picked), gfx::kOk);
    ASSERT_EQ(d->CreatePixelShader(Assemble("ps_1_1\nmov r0, v0\n"), &colour), gfx::kOk);
    ASSERT_EQ(d->CreateVertexBuffer(sizeof kMesh, 0, 0, gfx::Pool::Managed, &vb), gfx::kOk);
    ASSERT_EQ(d->CreateIndexBuffer(sizeof kIndices, 0, gfx::IndexFormat::Index16, gfx::Pool::Managed, &ib), gfx::kOk);
    WriteMesh(1.0f);
    void* p = nullptr;
    ASSERT_EQ(ib->Lock(0, 0, &p, 0), gfx::kOk);
    std::memcpy(p, kIndices, sizeof kIndices);
    ib->Unlock();
    const float table[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    d->SetVertexShaderConstantF(8, table[0], 4);
  }
  void TearDown() override {
    if (!d) return;
    d->SetVertexShader(nullptr);
    d->SetPixelShader(nullptr);
    d->SetStreamSource(0, nullptr, 0, 0);
    d->SetIndices(nullptr);
    for (gfx::Object* o : std::initializer_list<gfx::Object*>{placed, picked, colour, vb, ib})
      if (o) o->Release();
  }

  // Two meshes in one buffer: a quad (vertices 0..3, indices 0..5) and a
  // triangle (vertices 4..6, indices 6..8), `scale` times their size.
  static constexpr XyzVertex kMesh[7] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0},
                                         {0, -1, 0.5f}, {1, 1, -0.5f}, {-1, 0.5f, 0}};
  static constexpr uint16_t kIndices[9] = {0, 2, 1, 1, 2, 3, 0, 2, 1};
  void WriteMesh(float scale) {
    void* p = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &p, 0), gfx::kOk);
    XyzVertex scaled[7];
    for (int i = 0; i < 7; ++i) scaled[i] = {kMesh[i].x * scale, kMesh[i].y * scale, kMesh[i].z * scale};
    std::memcpy(p, scaled, sizeof scaled);
    vb->Unlock();
  }

  // The constants of cell i: a place in a perspective view (never on whole
  // pixels, so that the rasteriser's rounding shows) and a colour.
  void PlaceCell(int i, bool sameColour) {
    const float x = float(i % 13) * 0.37f - 2.2f, y = float(i % 7) * 0.41f - 1.3f, z = float(i % 5) * 0.9f;
    const d3dx::Matrix world = d3dx::MatrixTranslation(x, y, z);
    const d3dx::Matrix view = d3dx::MatrixLookAtLH({0.3f, 0.2f, -6.0f}, {0, 0, 0}, {0, 1, 0});
    const d3dx::Matrix projection = d3dx::MatrixPerspectiveFovLH(0.9f, 1.0f, 0.5f, 40.0f);
    const d3dx::Matrix wvp = d3dx::MatrixTranspose(world * view * projection);
    d->SetVertexShaderConstantF(0, &wvp.m[0][0], 4);
    d->SetTransform(gfx::TransformState::World, world);
    const float c[4] = {sameColour ? 0.5f : float(i % 3) / 2.0f, float((i * 7) % 5) / 4.0f, 0.75f, 1.0f};
    d->SetVertexShaderConstantF(4, c, 1);
    const float pick[4] = {float(i % 4), 0, 0, 0};
    d->SetVertexShaderConstantF(5, pick, 1);
  }

  // Draws `count` cells, alternating the two meshes, with `between(i)`
  // run before cell i; inside a series or one by one. The whole picture.
  std::vector<uint32_t> Draw(bool series, int count, gfx::VertexShader* program,
                             const std::function<void(int)>& between, bool sameColour = false) {
    d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, 0xFF202020, 1.0f, 0);
    d->SetRenderState(RenderState::Lighting, 0);
    d->SetRenderState(RenderState::CullMode, v::kCullNone);
    d->SetRenderState(RenderState::ZEnable, 1);
    d->SetRenderState(RenderState::ZWriteEnable, 1);
    d->SetRenderState(RenderState::ZFunc, v::kCmpLess);
    d->SetVertexShader(program);
    d->SetPixelShader(colour);
    d->SetFVF(gfx::kFvfXyz);
    d->SetStreamSource(0, vb, 0, sizeof(XyzVertex));
    d->SetIndices(ib);
    writesBefore = d->WriteCount();
    seeThroughBefore = d->SeeThroughCount();
    if (series) d->BeginDrawSeries();
    for (int i = 0; i < count; ++i) {
      if (between) between(i);
      PlaceCell(i, sameColour);
      if (i % 2 == 0) {
        EXPECT_EQ(d->DrawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0, 4, 0, 2), gfx::kOk);
      } else {
        EXPECT_EQ(d->DrawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 4, 0, 3, 6, 1), gfx::kOk);
      }
    }
    if (series) d->EndDrawSeries();
    writes = d->WriteCount() - writesBefore;
    seeThrough = d->SeeThroughCount() - seeThroughBefore;
    d->SetRenderState(RenderState::ZFunc, v::kCmpLessEqual);
    WriteMesh(1.0f);
    return kelvo_test::SurfacePixels(d, 0, 0, int(gpu.width()), int(gpu.height()));
  }

  static size_t Colours(const std::vector<uint32_t>& picture) {
    return std::set<uint32_t>(picture.begin(), picture.end()).size();
  }

  kelvo_test::GfxTestDevice gpu{160, 120};
  gfx::Device* d = nullptr;
  gfx::VertexShader* placed = nullptr;
  gfx::VertexShader* picked = nullptr;
  gfx::PixelShader* colour = nullptr;
  gfx::VertexBuffer* vb = nullptr;
  gfx::IndexBuffer* ib = nullptr;
  uint64_t writesBefore = 0, seeThroughBefore = 0, writes = 0, seeThrough = 0;
};

TEST_F(DrawSeriesGl, ASeriesDrawsWhatTheDrawsGiveOneByOne) {
  gfx::Texture* texture = nullptr;
  ASSERT_EQ(d->CreateTexture(4, 4, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, &texture), gfx::kOk);
  struct Case {
    const char* name;
    int count;
    bool relative;
    bool sameColour;
    std::function<void(int)> between;
  };
  const Case cases[] = {
      {"places and colours", 60, false, false, nullptr},
      {"one constant for all", 60, false, true, nullptr},
      {"relative addressing", 60, true, false, nullptr},
      // More draws than one block of constants holds (a block of 4096
      // registers, five that change a draw).
      {"more than a block", 1700, true, false, nullptr},
      // Set and set back: the draws still match each other.
      {"states set and set back",
       60,
       false,
       false,
       [&](int) {
         d->SetRenderState(RenderState::CullMode, v::kCullCW);
         d->SetTexture(0, texture);
         d->SetRenderState(RenderState::CullMode, v::kCullNone);
         d->SetTexture(0, nullptr);
       }},
      // The depth test changes half way: the first half is drawn before.
      {"a state changed half way",
       60,
       false,
       false,
       [&](int i) {
         if (i == 30) d->SetRenderState(RenderState::ZFunc, v::kCmpGreaterEqual);
       }},
      // The vertices are written anew half way: the draws before keep the
      // vertices they were given.
      {"a buffer written half way", 60, false, false,
       [&](int i) {
         if (i == 30) WriteMesh(0.6f);
       }},
      // A draw from memory and a clear of part of the picture in between.
      {"other work in between",
       60,
       false,
       false,
       [&](int i) {
         if (i != 40) return;
         gpu.FillRect(10, 10, 60, 50, 0xFF0080FF, 0.01f);
         const gfx::Rect r{100, 20, 140, 90};
         d->Clear(1, &r, gfx::kClearTarget, 0xFFFF00FF, 1.0f, 0);
         d->SetVertexShader(nullptr);
         d->SetPixelShader(nullptr);
         d->SetVertexShader(placed);
         d->SetPixelShader(colour);
         d->SetFVF(gfx::kFvfXyz);
         d->SetStreamSource(0, vb, 0, sizeof(XyzVertex));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::VertexShader* program = c.relative ? picked : placed;
    const std::vector<uint32_t> one = Draw(false, c.count, program, c.between, c.sameColour);
    const uint64_t oneWrites = writes, oneSeeThrough = seeThrough;
    const std::vector<uint32_t> together = Draw(true, c.count, program, c.between, c.sameColour);
    ASSERT_EQ(one.size(), size_t(gpu.width() * gpu.height()));
    EXPECT_GE(Colours(one), c.sameColour ? 3u : 5u);
    size_t differ = 0;
    for (size_t i = 0; i < one.size(); ++i) differ += one[i] != together[i];
    EXPECT_EQ(differ, 0u);
    EXPECT_EQ(writes, oneWrites);
    EXPECT_EQ(seeThrough, oneSeeThrough);
  }
  texture->Release();
}

// Draws of a series begun by another caller are held as well; the fixed
// stage's draws, which read the world transform, are never held.
TEST_F(DrawSeriesGl, TheFixedStagesDrawsAreNotHeld) {
  const std::vector<uint32_t> one = Draw(false, 20, placed, nullptr);
  d->BeginDrawSeries();
  const std::vector<uint32_t> inside = Draw(false, 20, placed, nullptr);
  d->EndDrawSeries();
  EXPECT_EQ(one, inside);

  d->Clear(0, nullptr, gfx::kClearTarget | gfx::kClearZBuffer, 0xFF000000, 1.0f, 0);
  d->SetVertexShader(nullptr);
  d->SetPixelShader(nullptr);
  d->SetRenderState(RenderState::Lighting, 0);
  d->SetRenderState(RenderState::ZEnable, 0);
  d->SetRenderState(RenderState::CullMode, v::kCullNone);
  d->SetRenderState(RenderState::TextureFactor, 0xFF00FF00);
  d->SetTextureStageState(0, gfx::TextureStageState::ColorOp, v::kTopSelectArg1);
  d->SetTextureStageState(0, gfx::TextureStageState::ColorArg1, v::kTaTFactor);
  d->SetFVF(gfx::kFvfXyz);
  d->SetStreamSource(0, vb, 0, sizeof(XyzVertex));
  d->SetIndices(ib);
  d->SetTransform(gfx::TransformState::View, d3dx::MatrixIdentity());
  d->SetTransform(gfx::TransformState::Projection, d3dx::MatrixIdentity());
  d->BeginDrawSeries();
  d->SetTransform(gfx::TransformState::World, d3dx::MatrixMultiply(d3dx::MatrixScaling(0.25f, 0.25f, 1.0f),
                                                                    d3dx::MatrixTranslation(-0.5f, 0, 0)));
  ASSERT_EQ(d->DrawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0, 4, 0, 2), gfx::kOk);
  d->SetTransform(gfx::TransformState::World, d3dx::MatrixMultiply(d3dx::MatrixScaling(0.25f, 0.25f, 1.0f),
                                                                    d3dx::MatrixTranslation(0.5f, 0, 0)));
  ASSERT_EQ(d->DrawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0, 4, 0, 2), gfx::kOk);
  d->EndDrawSeries();
  // Each quad where its own world put it.
  EXPECT_EQ(gpu.Pixel(40, 60) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(gpu.Pixel(120, 60) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(gpu.Pixel(80, 60) & 0xFFFFFF, 0x000000u);
  d->SetTextureStageState(0, gfx::TextureStageState::ColorOp, v::kTopModulate);
  d->SetTextureStageState(0, gfx::TextureStageState::ColorArg1, v::kTaTexture);
}

// A vertex shader released takes its series programs with it: shaders made
// after it (GL may give one its name) draw their own code in a series.
TEST_F(DrawSeriesGl, AReleasedShaderTakesItsSeriesProgramsWithIt) {
  auto* device = static_cast<gfx::gl::GlDevice*>(d);
  const size_t programs = device->ProgramCount();
  const char* sources[] = {"vs_1_1\ndcl_position v0\nm4x4 oPos, v0, c0\nmov oD0, c4\n",
                           "vs_1_1\ndcl_position v0\nm4x4 oPos, v0, c0\nmov oD0, c4.zyxw\n"};
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    gfx::VertexShader* vs = nullptr;
    ASSERT_EQ(d->CreateVertexShader(Assemble(sources[round % 2]), &vs), gfx::kOk);
    const std::vector<uint32_t> one = Draw(false, 30, vs, nullptr);
    const std::vector<uint32_t> together = Draw(true, 30, vs, nullptr);
    EXPECT_TRUE(one == together);
    d->SetVertexShader(nullptr);
    vs->Release();
    EXPECT_EQ(device->ProgramCount(), programs);
  }
}

}  // namespace
