#pragma once
// How the renderer reaches resources by kind and name: the built-in shader
// slots, the bitmap font textures and the frame-skin texture; the texture
// it owns itself (the double-buffer texture of the text drawers); and the
// release and reload of the manager's device resources around a device
// reset. The resource manager provides the implementation; without one
// every lookup finds nothing and every slot stays empty (fixed function, no
// texture), and a reset touches only the renderer's own objects.
#include <cstdint>

class CResource;
namespace gfx {
class BaseTexture;
class PixelShader;
class VertexShader;
}  // namespace gfx

class IRendererResources {
 public:
  virtual ~IRendererResources() = default;
  // The resource of that kind (0 texture, 4 vertex shader, 8 pixel shader)
  // and name, or null; no message when absent.
  virtual CResource* GetResource(int kind, const char* name) = 0;
  // The device objects a resource holds now (null while not loaded).
  virtual gfx::VertexShader* GetVertexShader(CResource* shader) = 0;
  virtual gfx::PixelShader* GetPixelShader(CResource* shader) = 0;
  virtual gfx::BaseTexture* GetTexture(CResource* texture) = 0;
  // Sets a named constant of a shader with a constant table; false when it
  // has none or no such constant.
  virtual bool SetShaderConstant(CResource* shader, const char* name, const float value[4]) = 0;

  // A texture made by name ("procedure\doublebuffer") of that size and
  // loaded, owned by the caller until DeleteTexture; null when it cannot be
  // made.
  virtual CResource* CreateProceduralTexture(const char* /*name*/, int /*width*/, int /*height*/) { return nullptr; }
  virtual void DeleteTexture(CResource* /*texture*/) {}

  // Around a device reset: every run-time resource and every texture
  // outside the managed pool is unloaded before it and loaded again after
  // it (CResourceController::OnLostDevice / OnResetDevice).
  virtual void OnLostDevice() {}
  virtual void OnResetDevice() {}
};

// The lookup the renderer uses; null until the resource manager exists.
extern IRendererResources* g_pRendererResources;

// Resource kind numbers the renderer asks for.
inline constexpr int kResourceKindTexture = 0;
inline constexpr int kResourceKindVertexShader = 4;
inline constexpr int kResourceKindPixelShader = 8;
