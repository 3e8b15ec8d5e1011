// The engine's built-in shaders in the sample folder: each one assembles
// (or compiles) without a message and links against the pass-through
// partner stage; the pixel shaders whose meaning the renderer relies on are
// drawn and checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/d3dx/HlslCompiler.h"
#include "platform/d3dx/ShaderAssembler.h"
#include "tests/support/ShaderQuad.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo::test::Rgba;
using kelvo::test::ShaderQuad;
using kelvo::test::Vec4;

// The renderer's slots, in slot order.
const char* const kVertexShaders[] = {
    "nolight",  "nolight_shadowmap", "glarebuffer", "shadowbuffer", "normal",    "stealth",
    "toon_depth", "toon_material",   "bumpmap_hlsl", "toonborder",  "dof3",      "tlvertex",
    "wireframe", "noop",             "depthedge",   "edgebuffer",   "glarebuffer_beam", "allzero",
};
// Names without folder or extension. The folder is not scanned, so a pixel shader added there is
// tested only once its name stands here.
const char* const kPixelShaders[] = {
    "shadowbuffer",        "shadowbufferuse",  "shadowbufferuse_shadowonly", "shadowbufferuse_shadowmap",
    "dof3",                "tlvertex",         "noop",                       "noopenv",
    "depthedge",           "glarebuffer",      "sample16",                   "bumpmap",
    "alphamask_diffuse",   "noop_diffusebias", "noop_singletexture",         "noop_copyv0",
    "noop_copyt0ax2",      "noop_copyt0a",     "noop_copyv0a",               "noop_copyv0t0",
    "noop_copyv0at0",      "noop_copyt0",      "noop_copyv0t0t1",            "noop_copyv0rgbv0t0a",
    "noop_copyv0t0a",      "depthedge_leftup", "depthedge_rightbottom",      "noop_addv0t0",
    "noop_addv0t0x2",
};

// Loads one sample shader and translates it, with the folder choosing both the extension and the
// translator. Failures are recorded but do not stop it, so the caller always gets a program back,
// possibly one without usable GLSL. The messages are handed out as well, since warnings do not
// fail the translation and some callers insist on none.
d3dx::ShaderProgram Build(const std::string& folder, const std::string& name, std::string& messages) {
  std::string ext = folder == "vsh" ? ".vsh" : ".psh";
  std::string text = kelvo_test::SampleFile("resource/kelvo/" + folder + "/" + name + ext);
  d3dx::ShaderProgram program;
  EXPECT_FALSE(text.empty()) << name << ext << " is missing";
  std::string path = folder + "\\" + name;
  // The decision is made from the path and only for vertex shaders; everything in the pixel shader
  // folder goes to the assembler.
  if (folder == "vsh" && d3dx::IsHlslShaderPath(path)) {
    // Dropped on return. The test that looks at the named constants therefore compiles its shader
    // itself.
    d3dx::HlslConstantTable table;
    d3dx::HlslCompileOptions options;
    options.sourceName = path;
    EXPECT_TRUE(d3dx::CompileHlslVertexShader(text, options, program, table, messages)) << messages;
  } else {
    d3dx::AssembleOptions options;
    options.sourceName = path;
    EXPECT_TRUE(d3dx::AssembleShader(text, options, program, messages)) << messages;
  }
  return program;
}

TEST(BuiltinShaders, VertexShadersTranslateAndLink) {
  ShaderQuad& q = ShaderQuad::Get();
  ASSERT_TRUE(q.Ready()) << q.Error();
  for (const char* name : kVertexShaders) {
    std::string messages;
    d3dx::ShaderProgram p = Build("vsh", name, messages);
    // A warning fails the test too, although the shader would still have been translated.
    EXPECT_EQ(messages, "") << name;
    EXPECT_EQ(p.stage, d3dx::ShaderStage::Vertex) << name;
    std::string log;
    // Translating proves little about the GLSL, so it is also built by the driver together with a
    // fragment stage that shows color0. Build gives 0 on failure and leaves the reason in the log.
    EXPECT_NE(q.Build(p.glsl, ShaderQuad::ShowFragmentShader("color0"), log), 0u) << name << "\n" << log;
  }
}

TEST(BuiltinShaders, PixelShadersTranslateAndLink) {
  ShaderQuad& q = ShaderQuad::Get();
  ASSERT_TRUE(q.Ready()) << q.Error();
  for (const char* name : kPixelShaders) {
    std::string messages;
    d3dx::ShaderProgram p = Build("psh", name, messages);
    EXPECT_EQ(messages, "") << name;
    EXPECT_EQ(p.stage, d3dx::ShaderStage::Pixel) << name;
    std::string log;
    EXPECT_NE(q.Build(ShaderQuad::PassVertexShader(), p.glsl, log), 0u) << name << "\n" << log;
  }
}

TEST(BuiltinShaders, TheMeshHlslShaderHasTheNamedConstants) {
  std::string messages;
  std::string text = kelvo_test::SampleFile("resource/kelvo/vsh/bumpmap_hlsl.vsh");
  d3dx::ShaderProgram p;
  d3dx::HlslConstantTable table;
  ASSERT_TRUE(d3dx::CompileHlslVertexShader(text, {}, p, table, messages)) << messages;
  for (const char* n : {"mTransfer", "mWorldxView", "Test", "vLight", "FogParameter"}) {
    EXPECT_NE(table.Find(n), nullptr) << n;
  }
  // The loop above only records a missing name and carries on. This stops the test before the next
  // line would follow a null pointer.
  ASSERT_NE(table.Find("FogParameter"), nullptr);
  EXPECT_EQ(table.Find("FogParameter")->registerIndex, 33) << "shares the engine's fog register";
}

// Draws one pixel shader behind the pass-through vertex stage and returns the resulting pixel. The
// harness is shared by the tests, so Reset comes first to keep the textures, attributes and
// constants of an earlier draw out of this one. Setup runs after it, or its values would be wiped.
// Translation messages are not checked here; the link test above does that.
Rgba DrawPixelShader(const std::string& name, const std::function<void(ShaderQuad&)>& setup) {
  ShaderQuad& q = ShaderQuad::Get();
  q.Reset();
  setup(q);
  std::string messages;
  d3dx::ShaderProgram p = Build("psh", name, messages);
  std::string log;
  unsigned program = q.Build(ShaderQuad::PassVertexShader(), p.glsl, log);
  EXPECT_NE(program, 0u) << log;
  return q.Draw(program);
}

struct PixelCase {
  const char* shader;
  std::function<void(ShaderQuad&)> setup;
  Vec4 expected;
  const char* why;
};

constexpr int kColor0 = 3;

TEST(BuiltinShaders, PixelShadersComputeWhatTheRendererFeedsThemFor) {
  ASSERT_TRUE(ShaderQuad::Get().Ready()) << ShaderQuad::Get().Error();
  // Shared by the first rows, with values chosen so that the formulas give different results. With
  // colour (0.5, 0.5, 1, 0.8) and texel (0.5, 1, 0.25, 0.5), the plain product is (0.25, 0.5,
  // 0.25, 0.4). noop_addv0t0 scales the colour by 0.8 x 0.5 = 0.4, giving (0.2, 0.2, 0.4, 0.32). A
  // texture of one texel gives the same value at whatever coordinate it is read.
  auto texture0 = [](ShaderQuad& q) {
    q.SetTexture2D(0, 1, 1, {{0.5f, 1, 0.25f, 0.5f}});
    q.SetAttribute(kColor0, {0.5f, 0.5f, 1, 0.8f});
  };
  // In the noop_copyv0a rows a depth is split into whole byte steps and a remainder. 0.8 x 255 is
  // exactly 204, so red is 0. 0.5 x 255 is 127.5, so the coarse channels hold 127 / 255 and red
  // holds the remaining 0.5.
  const PixelCase cases[] = {
      {"noop_copyv0t0", texture0, {0.25f, 0.5f, 0.25f, 0.4f}, "colour x texture"},
      {"noop_copyv0rgbv0t0a", texture0, {0.5f, 0.5f, 1, 0.4f}, "single colour, texture alpha"},
      {"noop_copyv0at0", texture0, {0.25f, 0.5f, 0.25f, 0.8f}, "afterimage keeps the quad's alpha"},
      {"noop_copyv0t0a", texture0, {0.25f, 0.25f, 0.5f, 0.4f}, "colour x texture alpha"},
      {"noop_copyt0a", texture0, {0.5f, 0.5f, 0.5f, 0.5f}, "texture alpha"},
      {"noop_addv0t0", texture0, {0.2f, 0.2f, 0.4f, 0.32f}, "the colour weighted by both alphas"},
      {"noop_addv0t0x2", texture0, {0.4f, 0.4f, 0.8f, 0.64f}, "the same, doubled"},
      {"noop_copyv0a", texture0, {0, 0.8f, 0.8f, 0.8f}, "colour alpha (the edge buffer's depth), no fine part"},
      {"noop_copyv0a", [](ShaderQuad& q) { q.SetAttribute(kColor0, {0, 0, 0, 0.5f}); },
       {0.5f, 0.5f * 254 / 255, 0.5f * 254 / 255, 0.5f * 254 / 255},
       "a depth between two bytes: its fine part in red"},
      {"noop_diffusebias",
       [](ShaderQuad& q) {
         q.SetTexture2D(0, 1, 1, {{0.5f, 0.25f, 0.75f, 1}});
         q.SetAttribute(kColor0, {0, 0, 0, 0});
       },
       {0.5f, 0.25f, 0.75f, 1}, "a cleared colour bias leaves the picture"},
      {"noop_diffusebias",
       [](ShaderQuad& q) {
         q.SetTexture2D(0, 1, 1, {{0.5f, 0.25f, 0.75f, 1}});
         // With alpha 1 the bias multiplies, so white is the neutral value here, as zero is in the
         // row above where the bias adds.
         q.SetAttribute(kColor0, {1, 1, 1, 1});
       },
       {0.5f, 0.25f, 0.75f, 1}, "the white bias of construction leaves the picture"},
      {"noop_diffusebias",
       [](ShaderQuad& q) {
         q.SetTexture2D(0, 1, 1, {{0.5f, 0.25f, 0.75f, 1}});
         // Added per channel: 0.5 + 0.25, 0.25 + 0.5 and 0.75 + 0 all come to 0.75.
         q.SetAttribute(kColor0, {0.25f, 0.5f, 0, 0});
       },
       {0.75f, 0.75f, 0.75f, 1}, "alpha 0 adds the bias"},
      {"noop_diffusebias",
       [](ShaderQuad& q) {
         q.SetTexture2D(0, 1, 1, {{0.5f, 0.25f, 0.75f, 1}});
         // Multiplied per channel: 0.5 x 0.5 = 0.25, 0.25 x 1 = 0.25 and 0.75 x 0 = 0.
         q.SetAttribute(kColor0, {0.5f, 1, 0, 1});
       },
       {0.25f, 0.25f, 0, 1}, "alpha 1 tints by the bias"},
      {"sample16",
       [](ShaderQuad& q) {
         // Each colour channel is lit in two of the four textures, so the mean is 0.5. Reading
         // stage 0 twice and stage 1 not at all would give red 0.75 and green 0.25.
         q.SetTexture2D(0, 1, 1, {{1, 0, 0, 1}});
         q.SetTexture2D(1, 1, 1, {{0, 1, 0, 1}});
         q.SetTexture2D(2, 1, 1, {{0, 0, 1, 1}});
         q.SetTexture2D(3, 1, 1, {{1, 1, 1, 1}});
       },
       {0.5f, 0.5f, 0.5f, 1}, "mean of the four taps"},
      {"noop",
       [](ShaderQuad& q) {
         q.SetTexture2D(1, 1, 1, {{0.5f, 0.5f, 0.5f, 1}});
         q.SetAttribute(kColor0, {1, 0.5f, 1, 1});
       },
       {0.5f, 0.25f, 0.5f, 1}, "colour x the diffuse texture on stage 1"},
      // The edge colour constant as the renderer sends it with its default
      // colour: (0.75, 0.75, 0.75, 1).
      {"depthedge",
       [](ShaderQuad& q) {
         q.SetTexture2D(0, 1, 1, {{0, 0.5f, 0.5f, 0.5f}});
         q.SetTexture2D(1, 1, 1, {{0, 0.4f, 0.4f, 0.4f}});
         q.SetTexture2D(2, 1, 1, {{0, 0.5f, 0.5f, 0.5f}});
         // The constant holds the complement of the colour that is drawn: 0.75 comes out as 1 -
         // 0.75 = 0.25. Alpha is passed as it is.
         q.SetPixelConstants(4, {{0.75f, 0.75f, 0.75f, 1}});
       },
       {0.25f, 0.25f, 0.25f, 1}, "a depth step draws the edge colour, opaque"},
      {"depthedge",
       [](ShaderQuad& q) {
         // Equal depths change only the alpha. The colour channels still carry the edge colour, so
         // it is alpha 0 that marks the pixel as no edge.
         for (int s = 0; s < 3; ++s) q.SetTexture2D(s, 1, 1, {{0.5f, 0.5f, 0.5f, 0.5f}});
         q.SetPixelConstants(4, {{0.75f, 0.75f, 0.75f, 1}});
       },
       {0.25f, 0.25f, 0.25f, 0}, "flat depth draws nothing"},
      {"depthedge",
       [](ShaderQuad& q) {
         // One byte step of the coarse part made up by the fine part: the
         // same depth, as the two triangles of a flat face may store it.
         q.SetTexture2D(0, 1, 1, {{0, 0.5f, 0.5f, 128.0f / 255}});
         // A full fine part is worth one coarse step: 127 / 255 plus 1 / 255 equals the 128 / 255
         // of the other two stages. Comparing the coarse part alone would find an edge here.
         q.SetTexture2D(1, 1, 1, {{1, 0.5f, 0.5f, 127.0f / 255}});
         q.SetTexture2D(2, 1, 1, {{0, 0.5f, 0.5f, 128.0f / 255}});
         q.SetPixelConstants(4, {{0.75f, 0.75f, 0.75f, 1}});
       },
       {0.25f, 0.25f, 0.25f, 0}, "a byte boundary of a flat face draws nothing"},
      {"depthedge",
       [](ShaderQuad& q) {
         q.SetTexture2D(0, 1, 1, {{0, 0.5f, 0.5f, 0.5f}});
         q.SetTexture2D(1, 1, 1, {{0, 0.4f, 0.4f, 0.4f}});
         q.SetTexture2D(2, 1, 1, {{0, 0.5f, 0.5f, 0.5f}});
         // Red (1, 0, 0) is sent as its complement (0, 1, 1), while the alpha of 0.5 goes through
         // unchanged.
         q.SetPixelConstants(4, {{0, 1, 1, 0.5f}});  // "Renderer.SetEdgeColor,1,0,0,0.5"
       },
       {1, 0, 0, 0.5f}, "a colour given by command"},
  };
  for (const PixelCase& c : cases) {
    Rgba got = DrawPixelShader(c.shader, c.setup);
    Rgba want = kelvo::test::ToRgba(c.expected);
    EXPECT_TRUE(kelvo::test::Near(got, want, 4))
        << c.shader << ": " << c.why << ": got " << ToString(got) << ", want " << ToString(want);
  }
}

// The shadow map written by "shadowbuffer" and read back by
// "shadowbufferuse": nearer occluders shade, farther ones do not.
TEST(BuiltinShaders, ShadowMapDepthRoundTrips) {
  ShaderQuad& q = ShaderQuad::Get();
  ASSERT_TRUE(q.Ready()) << q.Error();
  Rgba stored = DrawPixelShader("shadowbuffer", [](ShaderQuad& s) { s.SetAttribute(8, {0.6f, 1, 0, 1}); });
  // The depth has been through the byte channels of the render target, and those rounded bytes are
  // what the second shader gets to read. The comparisons below therefore include the loss of
  // precision in storing.
  Vec4 texel = {stored.r / 255.0f, stored.g / 255.0f, stored.b / 255.0f, stored.a / 255.0f};
  auto use = [&](float depth, bool storedSomething) {
    return DrawPixelShader("shadowbufferuse", [&](ShaderQuad& s) {
      // White textures and a white colour leave the shadow factor as the only thing that can
      // darken the result.
      s.SetTexture2D(0, 1, 1, {{1, 1, 1, 1}});
      s.SetTexture2D(1, 1, 1, {{1, 1, 1, 1}});
      s.SetTexture2D(2, 1, 1, {storedSomething ? texel : Vec4{0, 0, 0, 0}});
      s.SetAttribute(kColor0, {1, 1, 1, 1});
      s.SetAttribute(10, {0.5f, 0.5f, depth, 1});
    });
  };
  // The two depths lie 0.01 either side of the stored 0.6. Rounding in the stored value and any
  // bias in the comparison must together stay below that.
  EXPECT_TRUE(kelvo::test::Near(use(0.59f, true), {255, 255, 255, 255})) << "in front of the occluder: lit";
  EXPECT_TRUE(kelvo::test::Near(use(0.61f, true), {128, 128, 128, 255})) << "behind the occluder: shadowed";
  // An all-zero texel has to mean "no occluder". Taken as a depth of 0 it would lie in front of
  // 0.9 and shade the pixel.
  EXPECT_TRUE(kelvo::test::Near(use(0.9f, false), {255, 255, 255, 255})) << "nothing stored: lit";
}

}  // namespace
