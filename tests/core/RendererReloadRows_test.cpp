// The renderer's reload rows reload whole resource kinds, in their order,
// in both lifetimes; a name given to them chooses nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/ResourceController.h"
#include "tests/core/AssemblerorTestSupport.h"

namespace {

using assembleror_test::InterpreterTest;

class RendererReloadRowsTest : public InterpreterTest {
 protected:
  // The kind folders of the resources loaded since the mark, in order, a
  // run of one kind once (the made "procedure" textures are textures).
  std::vector<std::string> Reloaded() const {
    std::vector<std::string> out;
    const std::string log = NewLog();
    const std::string tag = "BeginPeriod: CResourceController::Load_core::ProgressBar::Update (";
    for (size_t at = log.find(tag); at != std::string::npos; at = log.find(tag, at + 1)) {
      const size_t from = at + tag.size();
      std::string kind = log.substr(from, log.find('\\', from) - from);
      if (kind == "procedure") kind = "texture";
      if (out.empty() || out.back() != kind) out.push_back(kind);
    }
    return out;
  }
};

TEST_F(RendererReloadRowsTest, EachRowReloadsItsKindsInOrder) {
  dir.Write("resource/kelvo/vsh/a.vsh", "vs_1_1\nmov oPos, v0\n");
  dir.Write("resource/kelvo/psh/a.psh", "ps_1_1\n");
  for (const char* file : {"fx/a.fx", "texture/a.bmp", "mesh/a.x", "script/a.lua", "parameter/a.xml", "se/a.ogg"})
    dir.Write(std::string("resource/kelvo/") + file, "");
  CResourceController resources;
  using Kinds = std::vector<std::string>;
  const struct {
    const char* statement;
    Kinds kinds;
  } cases[] = {
      {"Renderer.Reset", {"vsh", "psh", "fx", "texture"}},
      {"Renderer.VertexShader.Reset", {"vsh", "psh", "fx"}},
      {"Renderer.VSH.Reset", {"vsh", "psh", "fx"}},
      {"Renderer.Texture.Reset,mesh", {"texture"}},
      {"Renderer.Mesh.Reset", {"mesh"}},
      {"Renderer.Model.Reset", {"mesh"}},
      {"Renderer.Particle.Reset", {}},  // a kind no resource has
      {"Renderer.Script.Reset", {"script"}},
      {"Renderer.PDB.Reset", {"parameter"}},
      {"PDB.Reset", {"parameter"}},
      {"Renderer.Mesh.Texture.Reset,nomesh", {}},
      {"Renderer.Model.Texture.Reset,a", {}},  // the mesh's own textures only
  };
  for (const auto& c : cases) {
    Mark();
    Run(c.statement);
    EXPECT_EQ(Reloaded(), c.kinds) << c.statement;
    EXPECT_FALSE(Logged("Invalid Command")) << c.statement;
  }
}

}  // namespace
