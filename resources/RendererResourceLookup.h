#pragma once
#include "render/RendererResources.h"

class CResourceController;

// The renderer's view of the resource manager: built-in shader slots find
// the registered vertex and pixel shaders by name and take their device
// shaders at each use. Install with g_pRendererResources = &lookup before
// the device is created (the slots are bound then).
class CRendererResourceLookup : public IRendererResources {
 public:
  // Null: the manager in g_pResourceController at each lookup.
  explicit CRendererResourceLookup(CResourceController* controller = nullptr) : m_pController(controller) {}

  CResource* GetResource(int kind, const char* name) override;
  gfx::VertexShader* GetVertexShader(CResource* shader) override;
  gfx::PixelShader* GetPixelShader(CResource* shader) override;
  // Textures hold no device texture of their own yet: always null.
  gfx::BaseTexture* GetTexture(CResource* texture) override;
  bool SetShaderConstant(CResource* shader, const char* name, const float value[4]) override;
  // The manager's device walks around a reset.
  void OnLostDevice() override;
  void OnResetDevice() override;

 private:
  CResourceController* Controller() const;

  CResourceController* m_pController;
};
