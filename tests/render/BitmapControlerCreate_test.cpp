// Device creation of the renderer on the recording backend: the display
// modes, the vertex-processing choice, the capability and format report,
// the built-in shader slots and bitmap fonts, and the fatal failures.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "render/BitmapControler.h"
#include "render/BuiltinShaders.h"
#include "render/RendererResources.h"
#include "tests/support/RecordRenderer.h"

namespace {

using kelvo_test::RecordRenderer;

// Plain substring search. A literal that spans several log lines therefore also checks that
// nothing was reported between them.
bool Has(const std::string& log, const std::string& line) { return log.find(line) != std::string::npos; }

// Resources by name, for the slots: every name in `present` exists.
class FakeResources : public IRendererResources {
 public:
  explicit FakeResources(std::vector<std::string> present) : present_(std::move(present)) {}
  // Each request is noted as "kind:name" before the search, so names that are missing show up in
  // the list too. The result is the address of a cell in cells_: a distinct non-null token for
  // comparing, never a real CResource to read from. The 64 cells limit how many names can be
  // present.
  CResource* GetResource(int kind, const char* name) override {
    asked.push_back(std::to_string(kind) + ":" + name);
    for (size_t i = 0; i < present_.size(); ++i)
      if (present_[i] == name) return reinterpret_cast<CResource*>(&cells_[i]);
    return nullptr;
  }
  gfx::VertexShader* GetVertexShader(CResource* r) override { return shader(r); }
  gfx::PixelShader* GetPixelShader(CResource*) override { return nullptr; }
  gfx::BaseTexture* GetTexture(CResource*) override { return nullptr; }
  // Only the first of the four components is kept, which is enough for the fog check. A null
  // resource is reported as a failure, but its value is still noted.
  bool SetShaderConstant(CResource* r, const char* name, const float value[4]) override {
    constants[name] = value[0];
    return r != nullptr;
  }
  // Which name a resource pointer stands for.
  std::string NameOf(CResource* r) const {
    // The reverse of GetResource: the cell address is matched back to its index. Null or a foreign
    // pointer gives an empty string, so a comparison with a name fails without a crash.
    for (size_t i = 0; i < present_.size(); ++i)
      if (reinterpret_cast<CResource*>(const_cast<char*>(&cells_[i])) == r) return present_[i];
    return "";
  }
  // Replaceable by a test; by default even a resource that was found yields no vertex shader.
  std::function<gfx::VertexShader*(CResource*)> shader = [](CResource*) { return nullptr; };
  std::vector<std::string> asked;
  std::map<std::string, float> constants;

 private:
  std::vector<std::string> present_;
  char cells_[64] = {};
};

TEST(BitmapControlerCreate, ModesAreLoggedAndTheRenderSizeIsSelected) {
  RecordRenderer r;
  // Three rates of the render size in one format, one other size, and one 16-bit mode that must
  // stay out of the list for a 32-bit frame buffer.
  r.driver->modes = {{1024, 768, 60, gfx::Format::X8R8G8B8},
                     {640, 480, 75, gfx::Format::X8R8G8B8},
                     {640, 480, 60, gfx::Format::X8R8G8B8},
                     {640, 480, 50, gfx::Format::X8R8G8B8},
                     {640, 480, 60, gfx::Format::R5G6B5}};
  ASSERT_TRUE(r.Create());
  const std::string log = r.Log();
  EXPECT_TRUE(Has(log, "Report: FrameBuffer: 32bpp\n<br>\n"));
  // 75 Hz is selected first, 60 Hz replaces it, 50 Hz is below 60.
  EXPECT_TRUE(Has(log, "Report: 1024x768 60hz 22<br>\nReport: 640x480 75hz 22<br>\nReport: Selected<br>\n"
                       "Report: 640x480 60hz 22<br>\nReport: Selected<br>\nReport: 640x480 50hz 22<br>\n"
                       "Report: Usage: 0 ResourceType: D3DRTYPE_TEXTURE"))
      << log;
  EXPECT_FALSE(Has(log, "640x480 60hz 23"));
  // The rate comes from the mode selected last, 60 Hz, and not from the last one listed, 50 Hz.
  EXPECT_EQ(r.context.m_FrameRate, 60);
  EXPECT_EQ(r.context.m_pDevice, r.renderer->GetDevice());
  EXPECT_EQ(r.context.m_pDirect3D, r.renderer->GetDirect3D());
  EXPECT_TRUE(r.renderer->IsDeviceReady());
}

TEST(BitmapControlerCreate, NoModeOfTheRenderSizeStillCreatesTheDevice) {
  RecordRenderer r;
  // The only mode has the right format but the wrong size, so it is listed and never selected. A
  // selected mode is thus no precondition for creating the device.
  r.driver->modes = {{800, 600, 60, gfx::Format::R5G6B5}};
  ASSERT_TRUE(r.Create(23));
  const std::string log = r.Log();
  EXPECT_TRUE(Has(log, "Report: FrameBuffer: 16bpp\n"));
  EXPECT_TRUE(Has(log, "Report: 800x600 60hz 23"));
  EXPECT_FALSE(Has(log, "Selected<br>"));
  EXPECT_TRUE(r.renderer->HasDevice());
}

// The format is refused before the driver is used: there is no Direct3D object, no creation call
// and no frame buffer line in the log.
TEST(BitmapControlerCreate, AnUnknownFrameBufferFormatFailsQuietly) {
  RecordRenderer r;
  EXPECT_FALSE(r.Create(21));
  EXPECT_FALSE(r.renderer->HasDevice());
  EXPECT_EQ(r.renderer->GetDirect3D(), nullptr);
  EXPECT_EQ(r.context.m_pDirect3D, nullptr);
  EXPECT_FALSE(Has(r.Log(), "FrameBuffer"));
  EXPECT_TRUE(r.driver->Calls().empty());
}

// With no flags in the settings, the shader version decides: from 1.0 on hardware (0x40) is tried
// and software (0x20) is the fallback, below 1.0 software is taken directly. Flags in the settings
// override this, so "custom hardware" gets 0x40 even with version 0.0.
TEST(BitmapControlerCreate, VertexProcessingChoice) {
  struct Case {
    const char* name;
    uint32_t vertexShaderVersion;
    uint32_t settingFlags;
    bool hardwareFails;
    // The complete list of creation calls in order, so an extra attempt fails the case as surely
    // as a missing one. Only "fallback" expects two.
    std::vector<std::string> driverCalls;
    const char* line;
    uint32_t chosen;
  } cases[] = {
      {"hardware", gfx::VertexShaderVersion(1, 1), 0, false, {"CreateDevice(1, 0x40)"}, "Selected Hardware VP\n", 0x40},
      {"fallback", gfx::VertexShaderVersion(2, 0), 0, true, {"CreateDevice(1, 0x40)", "CreateDevice(1, 0x20)"},
       "Selected Software VP\n", 0x20},
      {"no shaders", gfx::VertexShaderVersion(0, 9), 0, false, {"CreateDevice(1, 0x20)"},
       "VertexShaderVersion<1.0, Selected Software VP", 0x20},
      {"custom software", gfx::VertexShaderVersion(2, 0), 0x20, false, {"CreateDevice(1, 0x20)"},
       "Selected Custom VP\n", 0x20},
      {"custom hardware", gfx::VertexShaderVersion(0, 0), 0x40, false, {"CreateDevice(1, 0x40)"},
       "Selected Custom VP\n", 0x40},
  };
  for (const Case& c : cases) {
    RecordRenderer r;
    r.driver->caps.vertexShaderVersion = c.vertexShaderVersion;
    const bool fail = c.hardwareFails;
    // Only the hardware request is refused. The second attempt with 0x20 can then succeed, which
    // the fallback row depends on.
    r.driver->createResult = [fail](uint32_t flags) { return fail && flags == 0x40 ? gfx::kNotAvailable : gfx::kOk; };
    ASSERT_TRUE(r.Create(22, c.settingFlags)) << c.name;
    EXPECT_EQ(r.driver->Calls(), c.driverCalls) << c.name;
    EXPECT_TRUE(Has(r.Log(), std::string("Report: ") + c.line)) << c.name;
    EXPECT_EQ(r.renderer->GetBehaviorFlags(), c.chosen) << c.name;
    // The flags are compared on both sides: what the renderer remembers and what the device was
    // really created with.
    EXPECT_EQ(r.device().BehaviorFlags(), c.chosen) << c.name;
  }
}

TEST(BitmapControlerCreate, TheReferenceRasteriserWithoutTheHalPermission) {
  RecordRenderer r;
  // Must be changed before Create, which picks the device type from it: 2, the reference
  // rasteriser, in place of 1, the hardware one.
  r.renderer->m_Settings.permissions.hal = false;
  ASSERT_TRUE(r.Create());
  EXPECT_EQ(r.driver->Calls(), (std::vector<std::string>{"CreateDevice(2, 0x40)"}));
}

TEST(BitmapControlerCreate, CapabilityLinesAndVersionTexts) {
  RecordRenderer r;
  r.driver->caps.pixelShaderVersion = gfx::PixelShaderVersion(1, 4);
  r.driver->caps.maxTextureWidth = 2048;
  // Only the luminance bit is taken away. The two bump map lines, which follow each other in the
  // report, must then read 1 and 0, so a mix-up of the two bits would show.
  r.driver->caps.textureOpCaps &= ~gfx::TextureOpCap(gfx::value::kTopBumpEnvMapLuminance);
  r.driver->caps.textureFilterCaps |= gfx::kFilterCapsMagAnisotropic;
  ASSERT_TRUE(r.Create());
  const std::string log = r.Log();
  for (const char* line : {
           "Report: VertexShaderVersion - 2.0\n<br>\nReport: PixelShaderVersion - 1.4\n<br>\n",
           "Report: MaxTextureBlendStages - 8\n<br>\n",
           "Report: PixelShader1xMaxValue - 8.000000\n<br>\n",
           "Report: D3DSTENCILCAPS_TWOSIDED - 1\n<br>\n",
           "Report: MaxTextureWidth - 2048\n<br>\n",
           "Report: D3DTEXOPCAPS_BUMPENVMAP - 1\n<br>\nReport: D3DTEXOPCAPS_BUMPENVMAPLUMINANCE - 0\n<br>\n",
           "Report: DeviceCaps.TextureFilterCaps.D3DPTFILTERCAPS_MAGFANISOTROPIC,1<br>\n",
           "Report: DeviceCaps.TextureFilterCaps.D3DPTFILTERCAPS_MAGFPYRAMIDALQUAD,0<br>\n",
           "Report: DeviceCaps.TextureFilterCaps.D3DPTFILTERCAPS_MIPFLINEAR,1<br>\n",
       })
    EXPECT_TRUE(Has(log, line)) << line;
  char text[16];
  r.renderer->GetPixelShaderVersionString(text, sizeof text);
  EXPECT_STREQ(text, "1.4");
  r.renderer->GetVertexShaderVersionString(text, sizeof text);
  EXPECT_STREQ(text, "2.0");
}

TEST(BitmapControlerCreate, FormatReportListsWhatTheDriverAccepts) {
  RecordRenderer r;
  // The answer depends on usage and type as well as format, so a format reported under the wrong
  // header breaks the expected sequence of lines.
  r.driver->supports = [](uint32_t usage, gfx::ResourceType type, gfx::Format f) {
    if (type == gfx::ResourceType::Texture && usage == 0) return f == gfx::Format::DXT5 || f == gfx::Format::A8;
    if (type == gfx::ResourceType::Surface && usage == gfx::kUsageDepthStencil) return f == gfx::Format::D24S8;
    // The list's terminating value is tried too (a real driver refuses it).
    return f == gfx::Format::ForceDword;
  };
  ASSERT_TRUE(r.Create());
  const std::string log = r.Log();
  // A8 comes directly before DXT5, and the next header directly after it: the accepted formats
  // appear in list order and the refused ones leave no line.
  EXPECT_TRUE(Has(log, "Report: Usage: 0 ResourceType: D3DRTYPE_TEXTURE<br>\nReport: D3DFMT_A8<br>\n"
                       "Report: D3DFMT_DXT5<br>\nReport: Usage: D3DUSAGE_RENDERTARGET ResourceType: D3DRTYPE_TEXTURE"))
      << log;
  EXPECT_TRUE(Has(log, "Report: Usage: D3DUSAGE_DEPTHSTENCIL ResourceType: D3DRTYPE_SURFACE<br>\n"
                       "Report: D3DFMT_D24S8<br>\nReport: Usage: 0 ResourceType: D3DRTYPE_CUBETEXTURE"));
  EXPECT_TRUE(Has(log, "Report: Usage: D3DUSAGE_RENDERTARGET ResourceType: D3DRTYPE_TEXTURE<br>\n"
                       "Report: D3DFMT_FORCE_DWORD<br>\nReport: Usage: D3DUSAGE_DEPTHSTENCIL"));
  // Nine headers, three types by three usages.
  size_t headers = 0;
  for (size_t at = log.find("Report: Usage: "); at != std::string::npos; at = log.find("Report: Usage: ", at + 1))
    ++headers;
  EXPECT_EQ(headers, 9u);
}

TEST(BitmapControlerCreate, BuiltinShadersAndFontsAreBoundByName) {
  FakeResources resources({"noop", "bumpmap_hlsl", "noop_copyv0rgbv0t0a", "asciifont13", "numfont32", "windowedge"});
  // Set before Create, because the shader, font and window edge lookups take place while the
  // device is being created.
  g_pRendererResources = &resources;
  RecordRenderer r;
  ASSERT_TRUE(r.Create());
  const CBuiltinShaders& s = r.renderer->Shaders();
  EXPECT_EQ(resources.NameOf(s.VertexSlot(VS_NOOP)), "noop");
  EXPECT_EQ(resources.NameOf(s.VertexSlot(VS_BUMPMAP_HLSL)), "bumpmap_hlsl");
  EXPECT_EQ(resources.NameOf(s.PixelSlot(PS_NOOP_COPYV0RGBV0T0A)), "noop_copyv0rgbv0t0a");
  // The fake ignores kinds: pixel "noop" finds the same name.
  EXPECT_NE(s.PixelSlot(PS_NOOP), nullptr);
  // A name that was not found leaves its slot null, and asking for the shader of such a slot gives
  // null as well.
  EXPECT_EQ(s.VertexSlot(VS_NORMAL), nullptr);
  EXPECT_EQ(s.VertexShader(VS_NORMAL), nullptr);
  EXPECT_EQ(s.PixelShader(PS_DEPTHEDGE_RIGHTBOTTOM), nullptr);
  EXPECT_EQ(resources.NameOf(g_pWindowEdgeTexture), "windowedge");
  // Kinds and order of the lookups: 18 vertex, then 27 pixel shaders.
  ASSERT_GE(resources.asked.size(), 46u);
  EXPECT_EQ(resources.asked[1], "4:nolight");
  EXPECT_EQ(resources.asked[18], "4:allzero");
  // From here to index 45 are the 27 pixel shader lookups, with kind 8 in place of the vertex
  // shaders' 4.
  EXPECT_EQ(resources.asked[19], "8:shadowbuffer");
  EXPECT_EQ(resources.asked[45], "8:depthedge_rightbottom");
  EXPECT_EQ(CBuiltinShaders::FindPixelSlot("noop_copyv0t0t1"), PS_NOOP_COPYV0T0T1);
  // -1 marks an unknown name, so a caller must test for it before using the result as a slot
  // index.
  EXPECT_EQ(CBuiltinShaders::FindVertexSlot("missing"), -1);

  // The first argument is the font, the second its size index.
  const CBitmapControler::BitmapFont& ascii13 = r.renderer->GetBitmapFont(0, 1);
  EXPECT_EQ(resources.NameOf(ascii13.texture), "asciifont13");
  EXPECT_EQ(ascii13.glyphWidth, 8);
  EXPECT_EQ(ascii13.glyphHeight, 13);
  EXPECT_EQ(r.renderer->GetBitmapFont(0, 0).texture, nullptr);  // asciifont10 is missing
  // The glyph size comes from the font table and not from the texture, so it is filled in even
  // when the texture is missing.
  EXPECT_EQ(r.renderer->GetBitmapFont(0, 0).glyphWidth, 6);
  EXPECT_EQ(resources.NameOf(r.renderer->GetBitmapFont(2, 2).texture), "numfont32");
  EXPECT_EQ(r.renderer->GetBitmapFont(1, 0).glyphHeight, 27);
  const CBitmapControler::BitmapFont& none = r.renderer->GetBitmapFont(3, 2);
  EXPECT_EQ(none.texture, nullptr);
  EXPECT_EQ(none.glyphWidth, 16);
  // Size index 3 is accepted for all four fonts and gives an empty entry with width 0.
  for (int font = 0; font < 4; ++font) EXPECT_EQ(r.renderer->GetBitmapFont(font, 3).glyphWidth, 0);

  // The fog constant also reaches the HLSL shader's constant table.
  r.renderer->SetFog(0, 4);
  // Fog from 0 to 4 gives 1 / (4 - 0) = 0.25 as the first component. It can arrive here because
  // "bumpmap_hlsl" is among the names present.
  EXPECT_FLOAT_EQ(resources.constants["FogParameter"], 0.25f);
  // The fake is a local of this test, so the global has to let go of it before the scope ends.
  g_pRendererResources = nullptr;
}

TEST(BitmapControlerCreate, EnvironmentMapAndDeclarationsAreMade) {
  RecordRenderer r;
  ASSERT_TRUE(r.Create());
  EXPECT_EQ(r.renderer->m_EnvMapState, 1);
  ASSERT_NE(r.renderer->EnvironmentCube(), nullptr);
  EXPECT_NE(r.renderer->TangentVertexDeclaration(), nullptr);
  EXPECT_NE(r.renderer->TLVertexDeclaration(), nullptr);
  RecordRenderer off;
  // The permission is read during creation, hence a second renderer that is changed before its
  // Create.
  off.renderer->m_Settings.permissions.envMap = false;
  ASSERT_TRUE(off.Create());
  EXPECT_EQ(off.renderer->EnvironmentCube(), nullptr);
  // Re-applied without its permission, a feature state is off (-1).
  EXPECT_EQ(off.renderer->m_EnvMapState, -1);
}

TEST(BitmapControlerCreate, WithoutPixelShaderFeaturesADeviceWithoutPixelShadersStarts) {
  RecordRenderer r;
  r.driver->caps.pixelShaderVersion = gfx::PixelShaderVersion(0, 0);
  r.renderer->m_Settings.permissions.edgeDetection = false;
  r.renderer->m_Settings.permissions.dynamicShadow = false;
  // These three permissions are switched off together. The death test at the end leaves this one
  // on, and there creation ends the program.
  r.renderer->m_Settings.permissions.dynamicGlare = false;
  EXPECT_TRUE(r.Create());
}

TEST(BitmapControlerCreate, LostDeviceAtPresentIsResetOnceItCanBe) {
  RecordRenderer r;
  ASSERT_TRUE(r.Create());
  r.renderer->SetBackColor(0.5f, 0.25f, 1.0f, 0.5f);
  r.device().LoseDeviceAtNextPresent();
  // Present itself recovers the device: it returns true, and exactly one reset has been made.
  EXPECT_TRUE(r.renderer->Present());
  EXPECT_EQ(r.device().ResetCount(), 1u);
  // After the reset the caches start over and the back colour's constant is
  // sent again.
  EXPECT_EQ(r.renderer->m_ZMode, -1);
  float c[4];
  r.device().GetVertexShaderConstantF(39, c, 1);
  // The constant matches channel plus fourth argument: 0.5 + 0.5 = 1.0 and 0.25 + 0.5 = 0.75.
  EXPECT_FLOAT_EQ(c[0], 1.0f);
  EXPECT_FLOAT_EQ(c[1], 0.75f);
  // The packed colour leaves the fourth argument out and truncates: 127.5 gives 7F, 63.75 gives 3F
  // and 255 gives FF.
  EXPECT_EQ(r.renderer->GetBackColor(), 0x007F3FFFu);
  // Held updates only refresh the parameters until the hold ends.
  r.renderer->BeginUpdate();
  r.renderer->Reset();
  EXPECT_EQ(r.device().ResetCount(), 1u);
  // Ending the hold makes up for the reset that was asked for meanwhile, so the count rises from 1
  // to 2 only here.
  r.renderer->EndUpdate();
  EXPECT_EQ(r.device().ResetCount(), 2u);
}

using BitmapControlerCreateDeathTest = ::testing::Test;

TEST_F(BitmapControlerCreateDeathTest, FatalFailuresRaiseTheirAssertions) {
  struct Case {
    const char* name;
    std::function<void(RecordRenderer&)> prepare;
    const char* line;
  } cases[] = {
      {"no driver", [](RecordRenderer&) { CBitmapControler::SetDriverFactory([] { return nullptr; }); },
       "Assert: Direct3DCreate9 Failure<br>\n"},
      {"no modes", [](RecordRenderer& r) { r.driver->modes.clear(); }, "Assert: GetAdapterModeCount==0<br>\n"},
      {"custom refused",
       [](RecordRenderer& r) {
         // Both the hardware and the software bit, 0x40 and 0x20: a contradictory choice that is
         // refused and not resolved in favour of one.
         r.renderer->m_Settings.behaviorFlags = 0x60;
       },
       "Assert: \tInvalid Custom VP Parameter<br>\n"},
      {"no device", [](RecordRenderer& r) { r.driver->createResult = [](uint32_t) { return gfx::kNotAvailable; }; },
       "Assert: CreateDevice Failed<br>\n"},
  };
  for (const Case& c : cases) {
    RecordRenderer r;
    c.prepare(r);
    // The statement runs in a child process that must exit with code 3; the empty pattern accepts
    // any error output. What the child logs is read afterwards in the parent, so the log has to
    // outlive the process that wrote it.
    EXPECT_EXIT(
        {
          r.renderer->CreateDevice(nullptr, 640, 480, 0.0f, 22, true, true, r.renderer->m_Settings.behaviorFlags);
        },
        ::testing::ExitedWithCode(3), "")
        << c.name;
    EXPECT_TRUE(Has(r.Log(), c.line)) << c.name << "\n" << r.Log();
  }
}

TEST_F(BitmapControlerCreateDeathTest, PixelShaderFeaturesWithoutPixelShadersEndTheProgram) {
  RecordRenderer r;
  r.driver->caps.pixelShaderVersion = gfx::PixelShaderVersion(0, 0);
  // Glare is deliberately not switched off, so one feature that needs pixel shaders is left to
  // trigger the failure.
  r.renderer->m_Settings.permissions.edgeDetection = false;
  r.renderer->m_Settings.permissions.dynamicShadow = false;
  EXPECT_EXIT({ r.Create(); }, ::testing::ExitedWithCode(3), "");
  EXPECT_TRUE(Has(r.Log(), "Caution: ")) << r.Log();
}

}  // namespace
