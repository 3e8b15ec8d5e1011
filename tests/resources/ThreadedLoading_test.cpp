// The start-up load of a game folder with its file work on loading workers
// against the same load done whole on the main thread: the same textures
// (levels, glyphs, rectangles), meshes (vertices, indices, containers,
// motions), sound buffers and shaders (GLSL, inputs, constant tables), and
// the same log lines in the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "foundation/Random.h"
#include "platform/os/ProgramFolder.h"
#include "platform/sound/Device.h"
#include "platform/sound/SoundBuffer.h"
#include "resources/LoadingWorkers.h"
#include "resources/Mesh.h"
#include "resources/MeshHierarchy.h"
#include "resources/PSH.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Texture.h"
#include "resources/VSH.h"
#include "sound/AudioControler.h"
#include "sound/Sound.h"
#include "sound/sslib2/StaticSoundBuffer.h"
#include "tests/resources/TextureTestSupport.h"
#include "tests/support/TempFolder.h"
#include "core/ScreenMetrics.h"

namespace {

namespace ps = platform::sound;

uint64_t Hash(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

std::string Hex(uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

void DescribeTexture(CTexture& t, std::string& out) {
  out += " size " + std::to_string(t.GetWidth()) + "x" + std::to_string(t.GetHeight());
  out += " variant " + std::to_string(t.IsResolutionVariant());
  if (gfx::Texture* texture = t.GetTexture()) {
    const uint32_t levels = texture->GetLevelCount();
    out += " levels " + std::to_string(levels);
    for (uint32_t level = 0; level < levels; ++level) {
      gfx::SurfaceDesc desc;
      gfx::LockedRect locked;
      if (gfx::Failed(texture->GetLevelDesc(level, desc)) ||
          gfx::Failed(texture->LockRect(level, locked, nullptr, gfx::kLockReadOnly))) {
        out += " unreadable";
        continue;
      }
      out += " " + std::to_string(desc.width) + "x" + std::to_string(desc.height) + "/" +
             std::to_string(static_cast<int>(desc.format)) + ":" +
             Hex(Hash(locked.bits, static_cast<size_t>(locked.pitch) * desc.height));
      texture->UnlockRect(level);
    }
  } else {
    out += " no texture";
  }
  if (const CFontTextureInfo* info = t.GetFontInfo()) {
    out += " glyphs " + std::to_string(info->m_CodeStart) + "-" + std::to_string(info->m_CodeEnd) + " pitch " +
           std::to_string(info->m_FixedPitch) + " " +
           Hex(Hash(info->GetGlyphs(), sizeof(TextureGlyph) * CFontTextureInfo::kGlyphCount));
  }
  std::vector<std::string> rects;
  for (const auto& r : t.m_Rects) {
    rects.push_back(r.first + "=" + std::to_string(r.second->m_X) + "," + std::to_string(r.second->m_Y) + "," +
                    std::to_string(r.second->m_Width) + "," + std::to_string(r.second->m_Height));
  }
  std::sort(rects.begin(), rects.end());
  for (const std::string& r : rects) out += " " + r;
}

void DescribeMeshData(d3dx::Mesh* mesh, std::string& out) {
  if (!mesh) {
    out += " no mesh";
    return;
  }
  out += " " + std::to_string(mesh->GetNumFaces()) + "f " + std::to_string(mesh->GetNumVertices()) + "v " +
         std::to_string(mesh->GetNumBytesPerVertex()) + "b";
  uint8_t* vertices = nullptr;
  if (gfx::Succeeded(mesh->LockVertexBuffer(gfx::kLockReadOnly, &vertices))) {
    out += " " + Hex(Hash(vertices, size_t(mesh->GetNumVertices()) * mesh->GetNumBytesPerVertex()));
    mesh->UnlockVertexBuffer();
  }
  uint32_t* indices = nullptr;
  if (gfx::Succeeded(mesh->LockIndexBuffer(gfx::kLockReadOnly, &indices))) {
    out += " " + Hex(Hash(indices, size_t(mesh->GetNumFaces()) * 3 * sizeof(uint32_t)));
    mesh->UnlockIndexBuffer();
  }
  uint32_t ranges = 0;
  mesh->GetAttributeTable(nullptr, &ranges);
  std::vector<d3dx::AttributeRange> table(ranges);
  if (ranges) mesh->GetAttributeTable(table.data(), &ranges);
  out += " ranges " + Hex(Hash(table.data(), table.size() * sizeof(d3dx::AttributeRange)));
}

void DescribeMesh(CMesh& m, std::string& out) {
  out += " kind " + std::to_string(m.m_Kind) + " loaded " + std::to_string(m.IsLoaded()) + " materials " +
         std::to_string(m.m_MaterialCount) + " bump " + std::to_string(m.m_Bump) + " stride " +
         std::to_string(m.m_BytesPerVertex);
  out += " bounds " + Hex(Hash(&m.m_Bounds, sizeof m.m_Bounds));
  out += " mats " + Hex(Hash(m.m_Materials.data(), m.m_Materials.size() * sizeof(gfx::Material)));
  for (size_t i = 0; i < m.m_DiffuseTextures.size(); ++i) {
    const CTexture* d = m.m_DiffuseTextures[i];
    out += " tex " + (d ? d->GetPath() : std::string("-"));
  }
  if (m.m_Kind == 0) DescribeMeshData(m.m_pMesh, out);
  if (m.m_pHierarchy) {
    out += " containers " + std::to_string(m.m_pHierarchy->m_ContainerCount) + " tracks " +
           std::to_string(m.m_pHierarchy->m_TrackCount);
    for (MeshContainer* c : m.m_pHierarchy->m_Containers) DescribeMeshData(c->meshData.mesh, out);
  }
  std::vector<std::string> motions;
  for (const auto& motion : m.m_Motions) {
    motions.push_back(motion.first + "=" + std::to_string(motion.second->set) + "/" +
                      std::to_string(motion.second->loop));
  }
  std::sort(motions.begin(), motions.end());
  for (const std::string& motion : motions) out += " " + motion;
}

void DescribeSound(CSound& s, std::string& out) {
  out += " buffer " + std::to_string(s.HasBuffer());
  sslib2::CStaticSoundBuffer* staticBuffer = s.GetStaticBuffer();
  ps::SoundBuffer* buffer = staticBuffer ? staticBuffer->GetBuffer() : nullptr;
  if (!buffer) return;
  void* part1 = nullptr;
  void* part2 = nullptr;
  uint32_t bytes1 = 0, bytes2 = 0;
  if (buffer->Lock(0, buffer->Size(), &part1, &bytes1, &part2, &bytes2, 0)) {
    out += " " + std::to_string(bytes1) + ":" + Hex(Hash(part1, bytes1));
    buffer->Unlock(part1, bytes1, part2, bytes2);
  }
}

void DescribeProgram(const d3dx::ShaderProgram& p, std::string& out) {
  out += " stage " + std::to_string(static_cast<int>(p.stage)) + " version " + std::to_string(p.version) + " glsl " +
         Hex(Hash(p.glsl.data(), p.glsl.size())) + " inputs " + std::to_string(p.inputs.size()) + " samplers " +
         Hex(Hash(p.samplers.data(), p.samplers.size() * sizeof(p.samplers[0]))) + " constants " +
         Hex(Hash(p.constantsRead.to_string().data(), p.constantsRead.size()));
}

void DescribeShader(CResource& r, std::string& out) {
  if (auto* v = dynamic_cast<CVSH*>(&r)) {
    if (v->GetShader()) {
      DescribeProgram(v->GetShader()->Program(), out);
    } else {
      out += " no shader";
    }
    if (const d3dx::HlslConstantTable* table = v->GetConstantTable()) {
      for (const d3dx::HlslConstant& c : table->Constants())
        out += " " + c.name + "@" + std::to_string(c.registerIndex) + "x" + std::to_string(c.registerCount);
    }
  }
  if (auto* p = dynamic_cast<CPSH*>(&r)) {
    if (p->GetShader()) {
      DescribeProgram(p->GetShader()->Program(), out);
    } else {
      out += " no shader";
    }
  }
}

// Every primary resource of the kinds that load in halves, in pass order.
std::string Describe(CResourceController& c) {
  std::string out;
  for (int kind : {RESOURCE_TEXTURE, RESOURCE_MESH, RESOURCE_SOUND_EFFECT, RESOURCE_MUSIC, RESOURCE_VERTEX_SHADER,
                   RESOURCE_PIXEL_SHADER}) {
    for (int i = 0; i < c.GetCount(kind, RESOURCE_PRIMARY); ++i) {
      CResource* r = c.GetResourceAt(kind, RESOURCE_PRIMARY, i);
      out += std::to_string(kind) + " " + r->GetPath();
      if (auto* t = dynamic_cast<CTexture*>(r)) DescribeTexture(*t, out);
      if (auto* m = dynamic_cast<CMesh*>(r)) DescribeMesh(*m, out);
      if (auto* s = dynamic_cast<CSound*>(r)) DescribeSound(*s, out);
      DescribeShader(*r, out);
      out += "\n";
    }
  }
  return out;
}

// The log without its timings, which differ from run to run.
std::string WithoutTimes(const std::string& log) {
  static const std::regex kTime("EndPeriod: [0-9]+ms");
  return std::regex_replace(log, kTime, "EndPeriod: ms");
}

class ThreadedLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(textures_.ok());
    kelvo_test::ResourceGameFolder& folder = textures_.folder();
    const std::string sample = kelvo_test::SampleFolder();
    ASSERT_FALSE(sample.empty());
    // Pictures: a font image with its glyph definitions, plain pictures,
    // a picture with named rectangles, a broken and a truncated one.
    for (const char* file : {"texture/font_jp16_1.png", "texture/font_jp16_1.txt", "texture/asciifont16.png",
                             "texture/number_large.png"}) {
      const std::string bytes = kelvo_test::SampleFile(std::string("resource/kelvo/") + file);
      ASSERT_FALSE(bytes.empty()) << file;
      folder.Write(std::string("resource/kelvo/") + file, bytes);
    }
    const std::string logo = kelvo_test::SampleFile("resource/sample/texture/kelvo_logo.png");
    ASSERT_FALSE(logo.empty());
    folder.Write("resource/kelvo/texture/logo.png", logo);
    folder.Write("resource/kelvo/texture/logo.txt", "SetRect,top,0,0,64,32\nDefineRect,top,1,2,3,4\n");
    folder.Write("resource/kelvo/texture/cut.png", logo.substr(0, logo.size() / 2));
    folder.Write("resource/kelvo/texture/garbage.png", "not a picture at all");
    // Meshes: plain ones and skinned hierarchies with motion lists, and a
    // broken file.
    for (const char* name : {"arm", "kelvo", "skybox", "beam", "starshell"}) {
      for (const char* ext : {".x", ".txt"}) {
        const std::string file = std::string("resource/sample/mesh/") + name + ext;
        const std::string bytes = kelvo_test::SampleFile(file);
        if (!bytes.empty()) folder.Write(std::string("resource/kelvo/mesh/") + name + ext, bytes);
      }
    }
    folder.Write("resource/kelvo/mesh/broken.x", "xof 0303txt 0032\nMesh { 3; 0.0; 0.0;");
    // Sounds: effects, music, and a file that is no Ogg Vorbis.
    for (const char* name : {"beep", "dash", "activation"}) {
      const std::string bytes = kelvo_test::SampleFile(std::string("resource/sample/se/") + name + ".ogg");
      ASSERT_FALSE(bytes.empty()) << name;
      folder.Write(std::string("resource/kelvo/se/") + name + ".ogg", bytes);
    }
    folder.Write("resource/kelvo/se/hiss.ogg", "OggS but not really");
    // Shaders: the sample's HLSL one and assembly ones, one that does not
    // assemble, one the HLSL compiler refuses, one with a warning.
    for (const char* file : {"vsh/bumpmap_hlsl.vsh", "vsh/noop.vsh", "vsh/tlvertex.vsh", "psh/noop.psh",
                             "psh/bumpmap.psh", "psh/dof3.psh"}) {
      const std::string bytes = kelvo_test::SampleFile(std::string("resource/kelvo/") + file);
      ASSERT_FALSE(bytes.empty()) << file;
      folder.Write(std::string("resource/kelvo/") + file, bytes);
    }
    folder.Write("resource/kelvo/vsh/nopos.vsh", "vs_1_1\ndcl_position v0\nmov oD0, v0\n");
    folder.Write("resource/kelvo/vsh/broken_hlsl.vsh", "float4 main( : POSITION\n");
    folder.Write("resource/kelvo/psh/broken.psh", "ps_1_1\nfrobnicate r0, v0\n");

    ps::Device::UseManualDevices(true);
    audio_ = std::make_unique<CAudioControler>();
    g_pAudioControler = audio_.get();
    audio_->Initialize(nullptr);
    ps::Device::UseManualDevices(false);
    ASSERT_TRUE(audio_->m_DeviceReady);
  }
  void TearDown() override {
    g_ScreenMetrics.renderWidth = 640;
    SetLoadingWorkerCount(0);
    g_pResourceController = nullptr;
    g_pAudioControler = nullptr;
    audio_.reset();
  }

  // The start-up load with that many workers: what it made and what it logged.
  void LoadWith(int workers, std::string& made, std::string& logged) {
    SetLoadingWorkerCount(workers);
    // The noise texture draws from the engine's generator.
    EngineRandom.Seed(37);
    // The renderer's log object is the live one; its file is read back.
    CStdUtils& log = GetStdUtils();
    log.SetEnabled(true);
    const size_t start = textures_.Log().size();
    auto controller = std::make_unique<CResourceController>();
    g_pResourceController = controller.get();
    controller->Load();
    made = Describe(*controller);
    logged = WithoutTimes(textures_.Log().substr(start));
    log.SetEnabled(false);
    g_pResourceController = nullptr;
    controller.reset();
  }

  // The start-up load with the pictures' and shaders' file halves begun
  // ahead of it (as while the engine makes its devices), the log off:
  // `between` runs after they are begun and before the pass.
  std::string LoadEarly(int workers, void (*between)(CResourceController&)) {
    SetLoadingWorkerCount(workers);
    EngineRandom.Seed(37);
    auto controller = std::make_unique<CResourceController>();
    g_pResourceController = controller.get();
    controller->StartEarlyLoads();
    if (between) between(*controller);
    controller->Load();
    std::string made = Describe(*controller);
    g_pResourceController = nullptr;
    controller.reset();
    return made;
  }

  kelvo_test::TextureFixture textures_;
  std::unique_ptr<CAudioControler> audio_;
};

TEST_F(ThreadedLoading, WorkersMakeTheSameResourcesAndLogTheSameLinesAsTheMainThread) {
  std::string made0, log0, made3, log3, made1, log1;
  LoadWith(0, made0, log0);
  LoadWith(3, made3, log3);
  LoadWith(1, made1, log1);

  // The folder holds what the comparison is about.
  EXPECT_NE(made0.find("texture\\font_jp16_1 size 1024x1024"), std::string::npos) << made0;
  EXPECT_NE(made0.find("glyphs"), std::string::npos);
  EXPECT_NE(made0.find("top=1,2,3,4"), std::string::npos);
  EXPECT_NE(made0.find("texture\\garbage size 0x0 variant 0 no texture"), std::string::npos);
  EXPECT_NE(made0.find("kind 1 loaded 1"), std::string::npos) << made0;
  EXPECT_NE(made0.find("se\\beep buffer 1"), std::string::npos) << made0;
  EXPECT_NE(made0.find("se\\hiss buffer 0"), std::string::npos) << made0;
  EXPECT_NE(log0.find("Load Failed - Not a Picture or a Truncated Header"), std::string::npos) << log0;
  EXPECT_NE(log0.find("Load Failed - Broken or Truncated PNG Data"), std::string::npos);
  EXPECT_NE(log0.find("CSound::Load - not an Ogg Vorbis sound\tse\\hiss"), std::string::npos);
  EXPECT_NE(made0.find("procedure\\embm size 256x256 variant 0 levels 1 256x256"), std::string::npos) << made0;
  EXPECT_NE(made0.find("vsh\\bumpmap_hlsl stage 0"), std::string::npos) << made0;
  EXPECT_NE(made0.find("psh\\dof3 stage 1"), std::string::npos) << made0;
  EXPECT_NE(made0.find("psh\\broken no shader"), std::string::npos) << made0;
  EXPECT_NE(log0.find("vsh\\broken_hlsl\tFailed to D3DXAssembleShader"), std::string::npos) << log0;
  EXPECT_NE(log0.find("oPos is never written"), std::string::npos) << log0;
  EXPECT_NE(log0.find("CVSH::AssembleShader(vsh\\nopos)"), std::string::npos) << log0;

  EXPECT_EQ(made3, made0);
  EXPECT_EQ(made1, made0);
  EXPECT_EQ(log3, log0);
  EXPECT_EQ(log1, log0);
}

TEST_F(ThreadedLoading, EachFileStillGetsOneLoadingFrameAndABarStepInPassOrder) {
  struct Journal {
    static std::vector<std::string>& Lines() {
      static std::vector<std::string> lines;
      return lines;
    }
  };
  Journal::Lines().clear();
  g_ResourceHooks.StepProgress = [](const char* caption) { Journal::Lines().push_back(std::string("step ") + caption); };
  g_ResourceHooks.DrawLoadingFrame = [] { Journal::Lines().push_back("frame"); };
  std::string made, logged;
  LoadWith(3, made, logged);
  std::vector<std::string> threaded = Journal::Lines();
  Journal::Lines().clear();
  LoadWith(0, made, logged);
  EXPECT_EQ(threaded, Journal::Lines());
  EXPECT_FALSE(threaded.empty());
}

// The pictures and shaders begun before the pass (while the engine makes
// its devices) end as the same resources, also when what their files were
// chosen by changed meanwhile or the registry was touched; the log's lines
// need the device, so with the log on nothing begins early.
TEST_F(ThreadedLoading, FileHalvesBegunBeforeThePassMakeTheSameResources) {
  // A picture of the render width 800, chosen over the plain one there.
  textures_.folder().Write("resource/kelvo/texture/logo_800.png",
                           kelvo_test::SampleFile("resource/kelvo/texture/number_large.png"));
  std::string made0, log0;
  LoadWith(0, made0, log0);
  g_ScreenMetrics.renderWidth = 800;
  std::string at800, log800;
  LoadWith(0, at800, log800);
  ASSERT_NE(at800, made0);  // the width shows in what is made
  EXPECT_EQ(LoadEarly(3, nullptr), at800);
  g_ScreenMetrics.renderWidth = 640;

  EXPECT_EQ(LoadEarly(3, nullptr), made0);
  EXPECT_EQ(LoadEarly(1, nullptr), made0);
  // Begun at 800, loaded at 640: begun again.
  g_ScreenMetrics.renderWidth = 800;
  EXPECT_EQ(LoadEarly(3,
                      [](CResourceController& c) {
                        c.WaitForEarlyLoads();  // every job has read the width
                        g_ScreenMetrics.renderWidth = 640;
                      }),
            made0);
  // A change to the registry takes the early jobs back first.
  EXPECT_EQ(LoadEarly(3, [](CResourceController& c) { c.SetExternalPath("se\\none", "none.ogg"); }), made0);
  EXPECT_EQ(LoadEarly(2, [](CResourceController& c) { c.UnloadKind(RESOURCE_MESH, RESOURCE_LEVEL); }), made0);
  // Ended before any pass: nothing is left running on a deleted resource.
  SetLoadingWorkerCount(3);
  {
    auto controller = std::make_unique<CResourceController>();
    g_pResourceController = controller.get();
    controller->StartEarlyLoads();
    g_pResourceController = nullptr;
  }
  // With the log on the lines stay those of a pass that began everything.
  GetStdUtils().SetEnabled(true);
  std::string early, earlyLog;
  {
    const size_t start = textures_.Log().size();
    SetLoadingWorkerCount(3);
    EngineRandom.Seed(37);
    auto controller = std::make_unique<CResourceController>();
    g_pResourceController = controller.get();
    controller->StartEarlyLoads();
    controller->Load();
    early = Describe(*controller);
    earlyLog = WithoutTimes(textures_.Log().substr(start));
    g_pResourceController = nullptr;
  }
  GetStdUtils().SetEnabled(false);
  EXPECT_EQ(early, made0);
  EXPECT_EQ(earlyLog, log0);
}

}  // namespace
