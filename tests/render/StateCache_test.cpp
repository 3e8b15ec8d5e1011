// The renderer's state caches on the recording device: kind numbers give
// the device states they stand for, and a repeated kind sends nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/record/RecordResources.h"
#include "render/BitmapControler.h"
#include "render/BuiltinShaders.h"
#include "render/RendererResources.h"
#include "tests/support/RecordRenderer.h"

namespace {

using kelvo_test::RecordRenderer;
using Calls = std::vector<std::string>;

// Runs renderer setters against a recording device and compares, as text, the calls that reach it.
// Sent empties the device's call list, runs one action and returns what was added, so calls made
// while preparing a case never count. The caches keep their values between calls within a test;
// InvalidateStateCaches makes them forget, so that the next set is sent again. Expected lists are
// compared whole, which fixes the order of the calls as well as their values. Textures from
// NewTexture belong to the fixture and are released in TearDown.
class StateCache : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can use the renderer
  // without checking it.
  void SetUp() override { ASSERT_TRUE(r.Create()); }
  CBitmapControler& bc() { return *r.renderer; }
  gfx::record::RecordDevice& dev() { return r.device(); }
  // The calls one action sends.
  Calls Sent(const std::function<void()>& action) {
    dev().ClearCalls();
    action();
    return dev().Calls();
  }
  // The caller gets a pointer it must not release: the list holds the reference until TearDown, so
  // a texture stays valid while stages still have it bound.
  gfx::Texture* NewTexture() {
    gfx::Texture* t = nullptr;
    dev().CreateTexture(4, 4, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, &t);
    textures.push_back(t);
    return t;
  }
  void TearDown() override {
    // TearDown runs before the fixture's members are destroyed, so the textures go while r still
    // holds the device that made them.
    for (gfx::Texture* t : textures) t->Release();
  }

  RecordRenderer r;
  std::vector<gfx::Texture*> textures;
};

TEST_F(StateCache, KindsMapToTheirDeviceStates) {
  struct Case {
    const char* name;
    std::function<void(CBitmapControler&)> set;
    // An empty list means that the kind has no device state and must send nothing, as z 4 and
    // lighting 2.
    Calls expected;
  } cases[] = {
      {"blend 0", [](CBitmapControler& b) { b.SetBlendMode(0); },
       {"SetRenderState(AlphaBlendEnable, 1)", "SetRenderState(SrcBlend, 5)", "SetRenderState(DestBlend, 6)"}},
      {"blend 1", [](CBitmapControler& b) { b.SetBlendMode(1); },
       {"SetRenderState(AlphaBlendEnable, 1)", "SetRenderState(SrcBlend, 2)", "SetRenderState(DestBlend, 2)"}},
      {"blend 2", [](CBitmapControler& b) { b.SetBlendMode(2); },
       {"SetRenderState(AlphaBlendEnable, 1)", "SetRenderState(SrcBlend, 10)", "SetRenderState(DestBlend, 1)"}},
      {"blend 3", [](CBitmapControler& b) { b.SetBlendMode(3); },
       {"SetRenderState(AlphaBlendEnable, 1)", "SetRenderState(SrcBlend, 9)", "SetRenderState(DestBlend, 1)"}},
      {"blend 9", [](CBitmapControler& b) { b.SetBlendMode(9); }, {"SetRenderState(AlphaBlendEnable, 0)"}},
      {"z 0", [](CBitmapControler& b) { b.SetZMode(0); },
       {"SetRenderState(ZEnable, 0)", "SetRenderState(ZWriteEnable, 0)"}},
      {"z 1", [](CBitmapControler& b) { b.SetZMode(1); },
       {"SetRenderState(ZEnable, 1)", "SetRenderState(ZWriteEnable, 1)"}},
      {"z 2", [](CBitmapControler& b) { b.SetZMode(2); },
       {"SetRenderState(ZEnable, 1)", "SetRenderState(ZWriteEnable, 0)"}},
      {"z 3", [](CBitmapControler& b) { b.SetZMode(3); },
       {"SetRenderState(ZEnable, 0)", "SetRenderState(ZWriteEnable, 1)"}},
      {"z 4", [](CBitmapControler& b) { b.SetZMode(4); }, {}},
      {"cull 0", [](CBitmapControler& b) { b.SetCullMode(0); }, {"SetRenderState(CullMode, 1)"}},
      {"cull 1", [](CBitmapControler& b) { b.SetCullMode(1); }, {"SetRenderState(CullMode, 3)"}},
      {"cull 2", [](CBitmapControler& b) { b.SetCullMode(2); }, {"SetRenderState(CullMode, 2)"}},
      {"fill 0", [](CBitmapControler& b) { b.SetFillMode(0); }, {"SetRenderState(FillMode, 3)"}},
      {"fill 1", [](CBitmapControler& b) { b.SetFillMode(1); }, {"SetRenderState(FillMode, 2)"}},
      {"shade 0", [](CBitmapControler& b) { b.SetShadeMode(0); }, {"SetRenderState(ShadeMode, 2)"}},
      {"shade 1", [](CBitmapControler& b) { b.SetShadeMode(1); }, {"SetRenderState(ShadeMode, 1)"}},
      {"lighting 1", [](CBitmapControler& b) { b.SetLighting(1); }, {"SetRenderState(Lighting, 1)"}},
      {"lighting 2", [](CBitmapControler& b) { b.SetLighting(2); }, {}},
  };
  for (const Case& c : cases) {
    // Forgetting the caches makes each case independent of the one before it: a kind that the
    // cache already held would send nothing and fail its row.
    bc().InvalidateStateCaches();
    EXPECT_EQ(Sent([&] { c.set(bc()); }), c.expected) << c.name;
  }
  for (int kind = 0; kind <= 2; ++kind) {
    bc().InvalidateStateCaches();
    // The result is true when the filter was really changed. One call sets all eight samplers, of
    // which the first and the last are looked at below.
    Calls sent = Sent([&] { EXPECT_TRUE(bc().SetMipFilter(kind)); });
    // Indexed by kind. The numbers are not passed straight through: kind 1 becomes device value 2
    // and kind 2 becomes 1.
    static const char* kValue[] = {"0", "2", "1"};
    ASSERT_EQ(sent.size(), 8u) << kind;
    EXPECT_EQ(sent[0], std::string("SetSamplerState(0, MipFilter, ") + kValue[kind] + ")");
    EXPECT_EQ(sent[7], std::string("SetSamplerState(7, MipFilter, ") + kValue[kind] + ")");
  }
}

TEST_F(StateCache, ARepeatedKindSendsNothingButBlendAlwaysSends) {
  struct Case {
    const char* name;
    std::function<void(CBitmapControler&)> set;
  } cached[] = {
      {"z", [](CBitmapControler& b) { b.SetZMode(1); }},
      {"cull", [](CBitmapControler& b) { b.SetCullMode(2); }},
      {"fill", [](CBitmapControler& b) { b.SetFillMode(1); }},
      {"shade", [](CBitmapControler& b) { b.SetShadeMode(1); }},
      {"mip", [](CBitmapControler& b) { b.SetMipFilter(2); }},
      {"fog", [](CBitmapControler& b) { b.SetFog(10, 20); }},
      {"unknown z kind", [](CBitmapControler& b) { b.SetZMode(9); }},
  };
  for (const Case& c : cached) {
    // The first call only fills the cache and whatever it sends is dropped by the clearing in
    // Sent; the second, with the same values, must be silent.
    c.set(bc());
    EXPECT_TRUE(Sent([&] { c.set(bc()); }).empty()) << c.name;
  }
  // The mip row of the loop left kind 2 in the cache, so asking for it again reports that nothing
  // changed.
  EXPECT_FALSE(bc().SetMipFilter(2));
  bc().SetBlendMode(0);
  // Three calls are the enable, the source and the destination factor, all sent again although
  // kind 0 was set just before.
  EXPECT_EQ(Sent([&] { bc().SetBlendMode(0); }).size(), 3u);
  // The renderer's vertex formats are not cached either.
  bc().SetVertexFormat(0);
  EXPECT_EQ(Sent([&] { bc().SetVertexFormat(0); }), (Calls{"SetVertexDeclaration(null)", "SetFVF(0x152)"}));
}

TEST_F(StateCache, ApplyRenderStateGoesThroughEachCacheInOrder) {
  RenderStateBlock block;
  // Cull kinds with a device state are 0 to 2, so 7 tests the path of an unknown kind inside a
  // whole block.
  block.cull = 7;
  Calls first = Sent([&] { bc().ApplyRenderState(block); });
  // Unknown cull kind: stored, nothing sent.
  EXPECT_EQ(bc().m_CullMode, 7);
  for (const std::string& c : first) EXPECT_EQ(c.find("CullMode"), std::string::npos) << c;
  // Blend is always sent; everything else matched what the block asked for.
  EXPECT_EQ(first.front(), "SetRenderState(AlphaBlendEnable, 1)");
  // A default block has fog off, yet this is sent the first time because the fresh fog cache holds
  // a value no block asks for.
  EXPECT_NE(std::find(first.begin(), first.end(), "SetRenderState(FogEnable, 0)"), first.end());
  block.cull = 1;
  Calls second = Sent([&] { bc().ApplyRenderState(block); });
  // Only the cull kind differs from the first pass. Z, fog and the rest are held by their caches,
  // which leaves the three blend calls and then the cull call: blend comes before cull.
  EXPECT_EQ(second, (Calls{"SetRenderState(AlphaBlendEnable, 1)", "SetRenderState(SrcBlend, 5)",
                           "SetRenderState(DestBlend, 6)", "SetRenderState(CullMode, 3)"}));
}

TEST_F(StateCache, FogRangeAndTheConstantOfItsShaders) {
  // Fresh caches hold -1.0, so fog off is sent even for 0 and 0.
  EXPECT_EQ(Sent([&] { bc().SetFog(0, 0); }), (Calls{"SetRenderState(FogEnable, 0)"}));
  bc().SetBackColor(1.0f, 0.0f, 0.0f, 1.0f);
  Calls on = Sent([&] { bc().SetFog(10, 30); });
  // The shader constant holds 1 / (end - start) and then the end: 1 / (30 - 10) = 0.05, and 30.
  // The fog colour comes from the back colour without its alpha: red 1.0 gives 0xFF0000, which is
  // 16711680.
  EXPECT_EQ(on, (Calls{"SetRenderState(FogStart, 10)", "SetRenderState(FogEnd, 30)", "SetRenderState(FogVertexMode, 3)",
                       "SetRenderState(FogEnable, 1)", "SetRenderState(FogColor, 16711680)",
                       "SetVertexShaderConstantF(33, 0.05, 30, 0, 0)"}));
  // Only one of the two values changing is enough.
  EXPECT_FALSE(Sent([&] { bc().SetFog(10, 40); }).empty());
}

TEST_F(StateCache, FogWithStartEqualToEndDoesNotDivideByZero) {
  Calls sent = Sent([&] { bc().SetFog(25, 25); });
  ASSERT_FALSE(sent.empty());
  // With 25 and 25 the range is 0, so the factor 1 / (end - start) has no value; a large finite
  // 1e+06 takes its place, and the end is still passed as 25.
  EXPECT_EQ(sent.back(), "SetVertexShaderConstantF(33, 1e+06, 25, 0, 0)");
  float c[4];
  // Read back as a number from the device, since the shader works with this value and an infinity
  // would spoil every fogged vertex.
  dev().GetVertexShaderConstantF(33, c, 1);
  EXPECT_TRUE(std::isfinite(c[0]));
  EXPECT_NE(r.Log().find("CBitmapControler::SetFog - fog start equals fog end"), std::string::npos);
}

TEST_F(StateCache, TextureStageBindsAndSetsSamplersOnlyOnChange) {
  gfx::Texture* t = NewTexture();
  Calls first = Sent([&] { bc().SetTextureStage(1, t, 1, 2); });
  // The third argument is the filter kind and the fourth the address kind. Here filter 1 gives
  // device value 2 for both filters, and address 2 gives 4, the one address kind in this test that
  // also sets a border colour.
  EXPECT_EQ(first, (Calls{"SetTexture(1, " + gfx::record::LabelOf(t) + ")", "SetSamplerState(1, BorderColor, 0)",
                          "SetSamplerState(1, AddressU, 4)", "SetSamplerState(1, AddressV, 4)",
                          "SetSamplerState(1, MagFilter, 2)", "SetSamplerState(1, MinFilter, 2)"}));
  EXPECT_TRUE(Sent([&] { bc().SetTextureStage(1, t, 1, 2); }).empty());
  EXPECT_EQ(Sent([&] { bc().SetTextureStage(1, t, 0, 0); }),
            (Calls{"SetSamplerState(1, AddressU, 1)", "SetSamplerState(1, AddressV, 1)",
                   "SetSamplerState(1, MagFilter, 0)", "SetSamplerState(1, MinFilter, 0)"}));
  // Filter kind 0 stays, so only the address pair is sent: kind 0 gave device value 1, kind 1
  // gives 3.
  EXPECT_EQ(Sent([&] { bc().SetTextureStage(1, t, 0, 1); }),
            (Calls{"SetSamplerState(1, AddressU, 3)", "SetSamplerState(1, AddressV, 3)"}));
  // Kinds outside the tables are stored and send nothing.
  EXPECT_TRUE(Sent([&] { bc().SetTextureStage(1, t, 5, 5); }).empty());
  EXPECT_EQ(bc().GetStageCache(1).filter, 5);
  // While textures are locked only the binding changes.
  bc().m_TextureLockCount = 1;
  // Filter and address 1 are asked for too, but under the lock they are neither sent nor stored:
  // the cached address stays 5 from the call before.
  EXPECT_EQ(Sent([&] { bc().SetTextureStage(1, nullptr, 1, 1); }), (Calls{"SetTexture(1, null)"}));
  EXPECT_EQ(bc().GetStageCache(1).address, 5);
  bc().m_TextureLockCount = 0;
}

TEST_F(StateCache, AllStagesFollowTheDeviceStageCount) {
  // Stage -1 stands for every stage the device has, and the result is the number of stages
  // handled.
  EXPECT_EQ(bc().SetTextureStage(-1, nullptr, 1, 1), 8);
  RecordRenderer one;
  // The limit is put into the driver before Create, so that the renderer is set up with a device
  // of one stage.
  one.driver->caps.maxTextureBlendStages = 1;
  ASSERT_TRUE(one.Create());
  // Without this the sampler states could match the cache and be skipped, and the counts below
  // would prove nothing.
  one.renderer->InvalidateStateCaches();
  one.device().ClearCalls();
  EXPECT_EQ(one.renderer->SetTextureStage(-1, nullptr, 1, 1), 1);
  // Four calls are address U and V and the two filters; address kind 1 sends no border colour.
  EXPECT_EQ(one.device().CountCalls("SetSamplerState(0, "), 4u);
  EXPECT_EQ(one.device().CountCalls("SetSamplerState(1, "), 0u);
  one.device().ClearCalls();
  one.renderer->SetDefaultTextureStages();
  EXPECT_EQ(one.device().CountCalls("SetTextureStageState(0, "), 6u);
  EXPECT_EQ(one.device().CountCalls("SetTextureStageState(1, "), 0u);
  RecordRenderer none;
  none.driver->caps.maxTextureBlendStages = 0;
  ASSERT_TRUE(none.Create());
  EXPECT_EQ(none.renderer->SetTextureStage(-1, nullptr, 1, 1), 0);
}

// Work done behind the caches (the water binds its stages, then forgets the
// caches) must not leave a texture bound that the cache believes is gone:
// after an invalidation a null binding is sent again.
TEST_F(StateCache, AfterAnInvalidationNullIsSentAgain) {
  gfx::Texture* t = NewTexture();
  bc().SetTextureStage(1, t, 1, 1);
  bc().InvalidateStateCaches();
  // The binding comes first. Sampler calls may follow it, because the invalidation forgot the
  // filter and address kinds as well.
  EXPECT_EQ(Sent([&] { bc().SetTextureStage(1, nullptr, 1, 1); }).front(), "SetTexture(1, null)");
  EXPECT_EQ(dev().BoundTexture(1), nullptr);
  // Known again: a second null sends nothing.
  EXPECT_TRUE(Sent([&] { bc().SetTextureStage(1, nullptr, 1, 1); }).empty());
  // An untextured 2D draw after an invalidation unbinds every stage.
  bc().SetTextureStage(2, t, 1, 1);
  // The device still has the texture on stage 2 while the cache no longer knows of it, so the null
  // must be sent without relying on what the cache remembers.
  bc().InvalidateStateCaches();
  bc().SetTextureStage(-1, nullptr, 1, 1);
  EXPECT_EQ(dev().BoundTexture(2), nullptr);
}

TEST_F(StateCache, SetTextureUnbindsOtherStagesFirst) {
  gfx::Texture* t = NewTexture();
  gfx::Texture* other = NewTexture();
  // The same filter and address kinds are used in the next call, so a change of texture is all
  // that can be sent.
  bc().SetTextureStage(0, t, 1, 1);
  // Only stage 0 bound: no unbinding round.
  EXPECT_EQ(Sent([&] { bc().SetTexture(other, 1, 1); }), (Calls{"SetTexture(0, " + gfx::record::LabelOf(other) + ")"}));
  bc().SetTextureStage(2, t, 1, 1);
  Calls sent = Sent([&] { bc().SetTexture(t, 1, 1); });
  Calls bindings;
  // The opening bracket is part of the prefix, which keeps SetTextureStageState calls out of the
  // list.
  for (const std::string& c : sent)
    if (c.rfind("SetTexture(", 0) == 0) bindings.push_back(c);
  // Stage 2 being bound starts the round: stages 0 and 2, the bound ones, get null, then the
  // texture goes to stage 0. Stages with nothing bound get no call.
  EXPECT_EQ(bindings,
            (Calls{"SetTexture(0, null)", "SetTexture(2, null)", "SetTexture(0, " + gfx::record::LabelOf(t) + ")"}));
  EXPECT_EQ(bc().GetStageCache(2).texture, nullptr);
  EXPECT_EQ(dev().BoundTexture(0), t);
  // Null unbinds everything.
  bc().SetTexture(nullptr, 1, 1);
  EXPECT_EQ(dev().BoundTexture(0), nullptr);
}

// Kind 0 leaves the shaders bound, while kinds 1 to 3 unbind both. Kind 3 is the one that uses a
// declaration, and clears the FVF before setting it; kind 4 is stored but sends nothing.
TEST_F(StateCache, VertexFormatsAndTheShadersTheyUnbind) {
  struct Case {
    int32_t kind;
    Calls expected;
  } cases[] = {
      {0, {"SetVertexDeclaration(null)", "SetFVF(0x152)"}},
      {1, {"SetRenderState(Lighting, 0)", "SetVertexDeclaration(null)", "SetFVF(0x1C2)", "SetVertexShader(null)",
           "SetPixelShader(null)"}},
      {2, {"SetRenderState(Lighting, 0)", "SetVertexDeclaration(null)", "SetFVF(0x4C4)", "SetVertexShader(null)",
           "SetPixelShader(null)"}},
      {3, {"SetFVF(0x0)", "SetVertexDeclaration(decl1)", "SetVertexShader(null)", "SetPixelShader(null)"}},
      {4, {}},
  };
  for (const Case& c : cases) {
    // The caches are not cleared between cases: kind 2 must send lighting off and the null shaders
    // again right after kind 1 did.
    EXPECT_EQ(Sent([&] { bc().SetVertexFormat(c.kind); }), c.expected) << c.kind;
    EXPECT_EQ(bc().m_VertexFormat, c.kind);
  }
}

TEST_F(StateCache, ANewDeviceStartsFromUnsetCaches) {
  // No kind is numbered -1, so the first set of a real kind always differs from the cache and
  // reaches the device.
  EXPECT_EQ(bc().m_BlendMode, -1);
  EXPECT_EQ(bc().m_ZMode, -1);
  EXPECT_EQ(bc().m_MipFilter, -1);
  EXPECT_EQ(bc().m_FogStart, -1.0f);
  EXPECT_EQ(bc().GetStageCache(5).address, -1);
  // Device setup of the buffers: the constant, the point states, light 0 and
  // the material sources.
  float c[4];
  dev().GetVertexShaderConstantF(34, c, 1);
  EXPECT_EQ(c[1], 0.5f);
  EXPECT_EQ(c[3], -1.0f);
  uint32_t value = 0;
  dev().GetRenderState(gfx::RenderState::Ambient, value);
  EXPECT_EQ(value, 0xFF000000u);
  dev().GetRenderState(gfx::RenderState::EmissiveMaterialSource, value);
  EXPECT_EQ(value, gfx::value::kMcsColor1);
  dev().GetRenderState(gfx::RenderState::SpecularEnable, value);
  EXPECT_EQ(value, 0u);
  gfx::Light light;
  dev().GetLight(0, light);
  EXPECT_EQ(light.type, gfx::LightType::Directional);
  EXPECT_FLOAT_EQ(light.diffuse.r, 0.75f);
  EXPECT_FLOAT_EQ(light.direction.z, -1.0f);
  bool enabled = false;
  dev().GetLightEnable(0, enabled);
  EXPECT_TRUE(enabled);
  // Default texture stages: stage 0 modulates texture and diffuse, the
  // others texture and current with alpha off.
  dev().GetTextureStageState(0, gfx::TextureStageState::ColorArg2, value);
  EXPECT_EQ(value, gfx::value::kTaDiffuse);
  // Stage 3 stands in for the stages after 0.
  dev().GetTextureStageState(3, gfx::TextureStageState::AlphaOp, value);
  EXPECT_EQ(value, gfx::value::kTopDisable);
  dev().GetTextureStageState(3, gfx::TextureStageState::ColorArg2, value);
  EXPECT_EQ(value, gfx::value::kTaCurrent);
}

}  // namespace
