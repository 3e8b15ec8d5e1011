/*
 * Serves the renderer's shader lookups from source files on disk while an object of this class is
 * installed in g_pRendererResources. A lookup by name only checks that the file opens and hands
 * out an entry as an opaque handle. The getters assemble that entry's source on first use and keep
 * the outcome. The destructor releases the shaders and puts the previous lookup back, so nested
 * objects must end in reverse order.
 */
#include "tests/support/SampleShaderResources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/d3dx/ShaderAssembler.h"
#include "platform/gfx/device.h"
#include "render/RenderContext.h"

namespace kelvo_test {

SampleShaderResources::SampleShaderResources(std::vector<std::string> only)
    : only_(std::move(only)), previous_(g_pRendererResources) {
  g_pRendererResources = this;
}

SampleShaderResources::~SampleShaderResources() {
  for (auto& [key, e] : entries_) {
    if (e.vertex) e.vertex->Release();
    if (e.pixel) e.pixel->Release();
  }
  g_pRendererResources = previous_;
}

CResource* SampleShaderResources::GetResource(int kind, const char* name) {
  if (kind != kResourceKindVertexShader && kind != kResourceKindPixelShader) return nullptr;
  if (!only_.empty() && std::find(only_.begin(), only_.end(), name) == only_.end()) return nullptr;
  const std::string folder = kind == kResourceKindVertexShader ? "vsh" : "psh";
  const char* dir = std::getenv("KELVO_SAMPLE_DIR");
  std::ifstream probe(std::string(dir ? dir : "sample") + "/resource/kelvo/" + folder + "/" + name + "." + folder);
  if (!probe) return nullptr;
  // A std::map does not move its nodes, so the handle stays valid as more entries are added, and a
  // repeated lookup gets the same one.
  Entry& e = entries_[folder + "\\" + name];
  e.folder = folder;
  e.name = name;
  return reinterpret_cast<CResource*>(&e);
}

SampleShaderResources::Entry* SampleShaderResources::Make(Entry* e) {
  // Without a device the entry stays untried, so a later call can still make it.
  if (!e || e->tried || !g_pRenderContext || !g_pRenderContext->m_pDevice) return e;
  // Set before the work, so a source that fails to assemble is not read again.
  e->tried = true;
  const char* dir = std::getenv("KELVO_SAMPLE_DIR");
  std::ifstream in(std::string(dir ? dir : "sample") + "/resource/kelvo/" + e->folder + "/" + e->name + "." + e->folder);
  std::stringstream text;
  text << in.rdbuf();
  d3dx::ShaderProgram program;
  d3dx::AssembleOptions options;
  options.sourceName = e->folder + "\\" + e->name;
  std::string messages;
  if (!d3dx::AssembleShader(text.str(), options, program, messages)) return e;
  gfx::Device* d = g_pRenderContext->m_pDevice;
  if (e->folder == "vsh") {
    d->CreateVertexShader(program, &e->vertex);
  } else {
    d->CreatePixelShader(program, &e->pixel);
  }
  return e;
}

gfx::VertexShader* SampleShaderResources::GetVertexShader(CResource* shader) {
  Entry* e = Make(reinterpret_cast<Entry*>(shader));
  return e ? e->vertex : nullptr;
}

gfx::PixelShader* SampleShaderResources::GetPixelShader(CResource* shader) {
  Entry* e = Make(reinterpret_cast<Entry*>(shader));
  return e ? e->pixel : nullptr;
}

}  // namespace kelvo_test
