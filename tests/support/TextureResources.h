#pragma once
// The renderer's resource lookup with textures: the sample shaders as
// SampleShaderResources finds them, plus textures the test makes by name on
// the render context's device (filled with one colour or left blank), and
// the procedural double buffer the renderer asks for.
#include <cstdint>
#include <map>
#include <string>

#include "platform/gfx/device.h"
#include "tests/support/SampleShaderResources.h"

namespace kelvo_test {

class TextureResources : public SampleShaderResources {
 public:
  explicit TextureResources(std::vector<std::string> shaders = {}) : SampleShaderResources(std::move(shaders)) {}
  ~TextureResources() override;

  // A managed A8R8G8B8 texture of that size filled with one ARGB colour,
  // registered under the name (kind 0). Returns the resource handle.
  CResource* AddTexture(const std::string& name, uint32_t width, uint32_t height, uint32_t argb);
  gfx::Texture* DeviceTexture(const std::string& name) const;

  CResource* GetResource(int kind, const char* name) override;
  gfx::BaseTexture* GetTexture(CResource* texture) override;
  CResource* CreateProceduralTexture(const char* name, int width, int height) override;
  void DeleteTexture(CResource* texture) override;

 private:
  struct Entry {
    gfx::Texture* texture = nullptr;
  };
  std::map<std::string, Entry*> named_;
};

}  // namespace kelvo_test
