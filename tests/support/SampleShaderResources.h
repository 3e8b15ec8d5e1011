#pragma once
// The renderer's resource lookup over the built-in shaders of the sample
// folder: each assembled shader is made on the render context's device the
// first time the renderer asks for it. Other resources are absent. It also
// counts the device-loss calls of a reset.
#include <map>
#include <string>
#include <vector>

#include "render/RendererResources.h"

namespace kelvo_test {

class SampleShaderResources : public IRendererResources {
 public:
  // Installs itself as g_pRendererResources; `only` limits the shaders
  // found to those names (empty: every sample shader).
  explicit SampleShaderResources(std::vector<std::string> only = {});
  ~SampleShaderResources() override;

  CResource* GetResource(int kind, const char* name) override;
  gfx::VertexShader* GetVertexShader(CResource* shader) override;
  gfx::PixelShader* GetPixelShader(CResource* shader) override;
  gfx::BaseTexture* GetTexture(CResource*) override { return nullptr; }
  bool SetShaderConstant(CResource*, const char*, const float*) override { return false; }
  void OnLostDevice() override { ++lost; }
  void OnResetDevice() override { ++reset; }

  int lost = 0;
  int reset = 0;

 private:
  struct Entry {
    std::string folder, name;
    gfx::VertexShader* vertex = nullptr;
    gfx::PixelShader* pixel = nullptr;
    bool tried = false;
  };
  Entry* Make(Entry* e);
  std::vector<std::string> only_;
  std::map<std::string, Entry> entries_;
  IRendererResources* previous_;
};

}  // namespace kelvo_test
