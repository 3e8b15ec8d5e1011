/*
 * These tests load pixel shaders, vertex shaders and effects from source text in a temporary
 * folder and check the result against a recording device. A test calls Start first, since that
 * builds the renderer and the folder which Write, Place, Calls and Log rely on. Write then stores
 * the source, Place gives the resource its path, and AssembleShader or Load does the work. The
 * outcome is judged by the return value, the object the resource holds, the calls the device
 * recorded and the log text. The last test goes through the resource controller and the renderer's
 * built-in slots instead of a single resource.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/d3dx/ShaderProgram.h"
#include "platform/os/ProgramFolder.h"
#include "render/BitmapControler.h"
#include "render/BuiltinShaders.h"
#include "resources/FX.h"
#include "resources/PSH.h"
#include "resources/RendererResourceLookup.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/VSH.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/support/RecordRenderer.h"

namespace {

using kelvo_test::RecordRenderer;
using kelvo_test::ResourceGameFolder;

const char* const kPixelText = "ps_1_1\ntex t0\nmul r0, v0, t0\n";
const char* const kVertexText = "vs_1_1\ndcl_position v0\nmov oPos, v0\n";
// FogParameter is pinned to register c33, and the built-in slot test reads that register back, so
// the two must change together.
const char* const kHlslText =
    "float4 FogParameter : register(c33);\n"
    "struct VS_OUTPUT { float4 Pos : POSITION; };\n"
    "VS_OUTPUT main(float4 Pos : POSITION) {\n"
    "  VS_OUTPUT o;\n"
    "  o.Pos = Pos * FogParameter.x;\n"
    "  return o;\n"
    "}\n";

bool Has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

// The renderer on the recording device (pixel shader caps as given) and a
// resource folder "resource/kelvo" whose shaders the tests write.
class ShaderTest : public ::testing::Test {
 protected:
  // The version goes into the caps before Create, so the device is made with it. The folder is
  // built after Create, because it saves the render width in force at that moment and puts that
  // one back.
  void Start(uint32_t pixelShaderVersion = d3dx::PixelShaderVersion(2, 0)) {
    folder_.reset();
    r_.reset();
    r_ = std::make_unique<RecordRenderer>();
    r_->driver->caps.pixelShaderVersion = pixelShaderVersion;
    ASSERT_TRUE(r_->Create());
    folder_ = std::make_unique<ResourceGameFolder>();
    // A second Start in one test needs a TearDown before it. Otherwise the global still holds the
    // renderer that the reset above destroyed, and TearDown would later put that pointer back.
    previous_ = g_pBitmapControler;
    g_pBitmapControler = r_->renderer.get();
  }
  // The renderer is kept here and goes with the fixture or the next Start, so a resource still in
  // scope at an explicit TearDown is destroyed while its device exists.
  void TearDown() override {
    g_pBitmapControler = previous_;
    folder_.reset();
  }
  void Write(const std::string& relative, const std::string& text) { folder_->Write("resource/kelvo/" + relative, text); }
  std::string Root() const { return folder_->EnginePath("resource\\kelvo"); }
  // The path has backslashes and no extension: "psh\noop" under Root stands for the file that
  // Write stores as "psh/noop.psh".
  template <class T>
  void Place(T& resource, const char* path) {
    resource.SetPath(path, Root().c_str());
  }
  // Searching backwards from position 0 matches only at the start of a recorded call, so arguments
  // after the name do not matter, but a longer name with the same beginning would count too.
  int Calls(const std::string& call) const {
    int n = 0;
    for (const std::string& c : r_->device().Calls()) n += c.rfind(call, 0) == 0;
    return n;
  }
  std::string Log() const { return r_->Log(); }

  std::unique_ptr<RecordRenderer> r_;
  std::unique_ptr<ResourceGameFolder> folder_;
  CBitmapControler* previous_ = nullptr;
};

TEST_F(ShaderTest, OnlyAPathEndingInLowerCaseHlslIsCompiled) {
  Start();
  struct Case {
    const char* path;
    const char* text;
    bool shader;
    // Only compiled shaders bring a constant table; assembly that succeeds, as for asm_HLSL,
    // leaves it null.
    bool table;
  };
  const Case cases[] = {
      {"vsh\\fog_hlsl", kHlslText, true, true},
      {"vsh\\fog_HLSL", kHlslText, false, false},   // assembled: HLSL is no assembly
      {"vsh\\fog_hlsl_b", kHlslText, false, false},
      {"vsh\\asm_HLSL", kVertexText, true, false},
      {"vsh\\asm_hlslx", kVertexText, true, false},
      {"vsh\\asm_hlsl", kVertexText, false, false},  // compiled: assembly is no HLSL
  };
  for (const Case& c : cases) {
    std::string file = c.path;
    // Drops the four characters of "vsh\", so "vsh\fog_hlsl" becomes "fog_hlsl" and is written as
    // "vsh/fog_hlsl.vsh".
    file = file.substr(4);
    // Each text is written just before its own load: fog_hlsl and fog_HLSL are one file where the
    // file system ignores case, so writing them all beforehand could leave the wrong text.
    Write("vsh/" + file + ".vsh", c.text);
    CVSH vsh;
    Place(vsh, c.path);
    EXPECT_EQ(vsh.AssembleShader(), c.shader) << c.path;
    EXPECT_EQ(vsh.GetShader() != nullptr, c.shader) << c.path;
    EXPECT_EQ(vsh.GetConstantTable() != nullptr, c.table) << c.path;
    if (c.table) {
      EXPECT_NE(vsh.GetConstantTable()->Find("FogParameter"), nullptr);
    }
  }
  // A failed compile is logged with the same D3DXAssembleShader wording as a failed assembly, so
  // only the path tells the two apart.
  EXPECT_TRUE(Has(Log(), "Caution: vsh\\fog_HLSL\tFailed to D3DXAssembleShader")) << Log();
  EXPECT_TRUE(Has(Log(), "vsh\\asm_hlsl\tFailed to D3DXAssembleShader")) << Log();
}

// The text is ps_1_1 in every case, so it is the version the device reports that decides, not the
// one the shader asks for.
TEST_F(ShaderTest, PixelShadersNeedVersion13) {
  struct Case {
    uint32_t version;
    bool made;
  };
  const Case cases[] = {
      {d3dx::PixelShaderVersion(1, 1), false},
      {d3dx::PixelShaderVersion(1, 2), false},
      {d3dx::PixelShaderVersion(1, 3), true},
      {d3dx::PixelShaderVersion(2, 0), true},
  };
  for (const Case& c : cases) {
    Start(c.version);
    Write("psh/noop.psh", kPixelText);
    CPSH psh;
    Place(psh, "psh\\noop");
    // Skipping the shader on an old device still returns 1; callers must look at GetShader to
    // learn whether there is one.
    EXPECT_EQ(psh.AssembleShader(), 1) << std::hex << c.version;
    EXPECT_EQ(psh.GetShader() != nullptr, c.made) << std::hex << c.version;
    // Start makes a new device for each case, so the count does not add up over the loop.
    EXPECT_EQ(Calls("CreatePixelShader"), c.made ? 1 : 0);
    EXPECT_EQ(Has(Log(), "Report: psh\\noop\tPSH Version<1.3"), !c.made) << Log();
    // Below 1.3 nothing is read, so no timing period either.
    EXPECT_EQ(Has(Log(), "CPSH::AssembleShader(psh\\noop)"), c.made) << Log();
    // Puts the global back before the next Start saves it. The call after the last case is
    // repeated by the framework, which then finds the same pointer and no folder.
    TearDown();
  }
}

TEST_F(ShaderTest, MalformedOrRefusedShadersCautionAndLeaveTheSlotEmpty) {
  Start();
  Write("psh/bad.psh", "ps_1_1\nfrobnicate r0, v0\n");
  CPSH bad;
  Place(bad, "psh\\bad");
  EXPECT_EQ(bad.AssembleShader(), 0);
  EXPECT_EQ(bad.GetShader(), nullptr);
  EXPECT_TRUE(Has(Log(), "Caution: psh\\bad\tpsh\\bad(2): error:")) << Log();
  EXPECT_TRUE(Has(Log(), "Caution: psh\\bad\tFailed to D3DXAssembleShader")) << Log();
  EXPECT_EQ(Calls("CreatePixelShader"), 0);

  Write("vsh/bad_hlsl.vsh", "float4 main( : POSITION\n");
  CVSH badHlsl;
  Place(badHlsl, "vsh\\bad_hlsl");
  EXPECT_FALSE(badHlsl.AssembleShader());
  EXPECT_TRUE(Has(Log(), "Caution: vsh\\bad_hlsl\tvsh\\bad_hlsl(")) << Log();
  EXPECT_TRUE(Has(Log(), "Caution: vsh\\bad_hlsl\tFailed to D3DXAssembleShader")) << Log();

  Write("psh/good.psh", kPixelText);
  CPSH refused;
  Place(refused, "psh\\good");
  // The source is good this time, so the failure can only come from the device call.
  r_->device().FailCalls("CreatePixelShader", gfx::kInvalidCall);
  EXPECT_EQ(refused.AssembleShader(), 0);
  EXPECT_EQ(refused.GetShader(), nullptr);
  EXPECT_TRUE(Has(Log(), "Caution: psh\\good\tFailed to CreatePixelShader")) << Log();

  // A missing file: empty, and no line of its own.
  CPSH missing;
  Place(missing, "psh\\none");
  EXPECT_EQ(missing.AssembleShader(), 0);
  // The tab picks out lines of the form path, tab, message; a timing line with the path in
  // brackets would not match.
  EXPECT_FALSE(Has(Log(), "psh\\none\t")) << Log();
}

TEST_F(ShaderTest, WarningsAreShownAndTheShaderIsMadeAllTheSame) {
  Start();
  // Only oD0 is written, so the assembler warns about the position output. The warning is logged
  // as a Caution like an error, which means that a Caution alone does not show a failed load.
  Write("vsh/nopos.vsh", "vs_1_1\ndcl_position v0\nmov oD0, v0\n");
  CVSH vsh;
  Place(vsh, "vsh\\nopos");
  EXPECT_TRUE(vsh.AssembleShader());
  EXPECT_TRUE(Has(Log(), "Caution: vsh\\nopos\tvsh\\nopos(")) << Log();
  EXPECT_TRUE(Has(Log(), "oPos is never written")) << Log();
  EXPECT_TRUE(Has(Log(), "Report: Success")) << Log();
}

TEST_F(ShaderTest, AVertexShaderTheDeviceRefusesEndsTheProgram) {
  Start();
  Write("vsh/noop.vsh", kVertexText);
  CVSH vsh;
  Place(vsh, "vsh\\noop");
  r_->device().FailCalls("CreateVertexShader", gfx::kInvalidCall);
  // A refused vertex shader ends the process with code 3, where a refused pixel shader just
  // returns 0. The death test runs the call in a child process, and the empty pattern accepts
  // whatever it prints.
  EXPECT_EXIT({ vsh.AssembleShader(); }, ::testing::ExitedWithCode(3), "");
  EXPECT_TRUE(Has(Log(), "Assert: vsh\\noop\tFailed to CreateVertexShader")) << Log();
}

TEST_F(ShaderTest, ReloadReleasesTheEarlierShaderAndKeepsTheLastGoodTable) {
  Start();
  Write("psh/noop.psh", kPixelText);
  CPSH psh;
  Place(psh, "psh\\noop");
  ASSERT_EQ(psh.AssembleShader(), 1);
  gfx::PixelShader* first = psh.GetShader();
  // The extra reference keeps the first shader alive over the reload, so the new one cannot get
  // the same address and make the comparison below meaningless.
  first->AddRef();
  ASSERT_EQ(psh.Load(), 1);
  EXPECT_NE(psh.GetShader(), first);
  // Release returns the references left: 0 means the test held the last one and the resource had
  // given up its own.
  EXPECT_EQ(first->Release(), 0u) << "the reload kept the first shader";
  psh.Unload();
  EXPECT_EQ(psh.GetShader(), nullptr);
  EXPECT_EQ(psh.Load(), 1);
  EXPECT_NE(psh.GetShader(), nullptr);

  Write("vsh/fog_hlsl.vsh", kHlslText);
  CVSH vsh;
  Place(vsh, "vsh\\fog_hlsl");
  ASSERT_TRUE(vsh.AssembleShader());
  vsh.Unload();
  EXPECT_EQ(vsh.GetShader(), nullptr);
  ASSERT_NE(vsh.GetConstantTable(), nullptr) << "Unload keeps the table";
  // A successful compile replaces the table as a whole: FogParameter is gone and Other is there.
  Write("vsh/fog_hlsl.vsh", "float4 Other : register(c2);\nfloat4 main(float4 p : POSITION) : POSITION { return p * Other; }\n");
  ASSERT_TRUE(vsh.Load());
  EXPECT_EQ(vsh.GetConstantTable()->Find("FogParameter"), nullptr);
  EXPECT_NE(vsh.GetConstantTable()->Find("Other"), nullptr);
  Write("vsh/fog_hlsl.vsh", "not hlsl at all");
  EXPECT_FALSE(vsh.Load());
  EXPECT_NE(vsh.GetConstantTable()->Find("Other"), nullptr) << "a failed compile keeps the table";
}

TEST_F(ShaderTest, EffectsKeepTheirSource) {
  Start();
  Write("fx/toon.fx", "technique T { pass P { } }\n");
  CFX fx;
  Place(fx, "fx\\toon");
  EXPECT_EQ(fx.Load(), 1);
  EXPECT_TRUE(fx.HasEffect());
  EXPECT_EQ(fx.GetSource(), "technique T { pass P { } }\n");
  fx.Unload();
  EXPECT_FALSE(fx.HasEffect());
  EXPECT_TRUE(fx.GetSource().empty());

  CFX missing;
  Place(missing, "fx\\none");
  EXPECT_EQ(missing.Load(), 0);
  EXPECT_FALSE(missing.HasEffect());
}

// The built-in slots of the renderer find the loaded shaders through the
// manager; a shader that failed leaves its slot empty and drawing goes on.
TEST_F(ShaderTest, BuiltinSlotsFindLoadedShadersByName) {
  Start();
  Write("readme.txt", "");
  Write("psh/noop.psh", kPixelText);
  // This text does not assemble, so the slot is found by name while its shader stays null.
  Write("vsh/noop.vsh", "vs_1_1\nnot an instruction\n");
  Write("vsh/bumpmap_hlsl.vsh", kHlslText);
  CResourceController controller;
  CRendererResourceLookup lookup(&controller);
  IRendererResources* previous = g_pRendererResources;
  g_pRendererResources = &lookup;
  // The slots were bound when the device was made, before these names
  // existed: bind them again.
  const_cast<CBuiltinShaders&>(r_->renderer->Shaders()).Bind();
  controller.Load_core(RESOURCE_PIXEL_SHADER, RESOURCE_PRIMARY);
  controller.Load_core(RESOURCE_VERTEX_SHADER, RESOURCE_PRIMARY);

  const CBuiltinShaders& slots = r_->renderer->Shaders();
  EXPECT_NE(slots.PixelShader(PS_NOOP), nullptr);
  EXPECT_NE(slots.VertexSlot(VS_NOOP), nullptr);
  EXPECT_EQ(slots.VertexShader(VS_NOOP), nullptr);
  EXPECT_EQ(slots.PixelShader(PS_DOF3), nullptr);
  // Drawing state is set with a null vertex shader here, as happens after a failed load.
  r_->renderer->SetShaders(slots.VertexShader(VS_NOOP), slots.PixelShader(PS_NOOP));

  const float fog[4] = {0.5f, 100.0f, 0.0f, 0.0f};
  EXPECT_TRUE(lookup.SetShaderConstant(slots.VertexSlot(VS_BUMPMAP_HLSL), "FogParameter", fog));
  float got[4] = {};
  // Reads one register of four floats from c33; got[1] is the second value of fog, 100.
  r_->device().GetVertexShaderConstantF(33, got, 1);
  EXPECT_EQ(got[1], 100.0f);
  EXPECT_FALSE(lookup.SetShaderConstant(slots.VertexSlot(VS_BUMPMAP_HLSL), "Missing", fog));
  EXPECT_FALSE(lookup.SetShaderConstant(slots.PixelSlot(PS_NOOP), "FogParameter", fog));

  // The renderer outlives the controller and the lookup, which are locals, so the slots are
  // emptied and the global is put back before those two go.
  const_cast<CBuiltinShaders&>(r_->renderer->Shaders()).Clear();
  g_pRendererResources = previous;
}

}  // namespace
