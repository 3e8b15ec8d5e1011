/*
 * Answers the renderer's requests by asking the resource controller and taking device objects out
 * of what it returns. The renderer gets a CResource from GetResource and passes it back to the
 * shader methods, which check its type with dynamic_cast, so a null or a wrong kind gives null or
 * false. No device shader is kept here, so a reloaded one is picked up at the next call.
 */
#include "resources/RendererResourceLookup.h"

#include "platform/d3dx/ShaderProgram.h"
#include "platform/gfx/device.h"
#include "render/BitmapControler.h"
#include "resources/PSH.h"
#include "resources/ResourceController.h"
#include "resources/VSH.h"

namespace {

// Sends constant registers to the device's vertex stage.
class VertexConstantSink : public d3dx::ConstantSink {
 public:
  // The device is borrowed and must outlive the sink.
  explicit VertexConstantSink(gfx::Device* device) : device_(device) {}
  void SetFloatConstants(int startRegister, const float* values, int registerCount) override {
    device_->SetVertexShaderConstantF(static_cast<uint32_t>(startRegister), values,
                                      static_cast<uint32_t>(registerCount));
  }

 private:
  gfx::Device* device_;
};

}  // namespace

CResourceController* CRendererResourceLookup::Controller() const {
  // The global is read at each call, so this object may be built before the manager exists.
  return m_pController ? m_pController : g_pResourceController;
}

CResource* CRendererResourceLookup::GetResource(int kind, const char* name) {
  CResourceController* controller = Controller();
  if (!controller || !name) return nullptr;
  // A level resource hides a primary one of the same name, as the controller looks there first.
  return controller->GetResource(kind, name);
}

gfx::VertexShader* CRendererResourceLookup::GetVertexShader(CResource* shader) {
  auto* vsh = dynamic_cast<CVSH*>(shader);
  return vsh ? vsh->GetShader() : nullptr;
}

gfx::PixelShader* CRendererResourceLookup::GetPixelShader(CResource* shader) {
  auto* psh = dynamic_cast<CPSH*>(shader);
  return psh ? psh->GetShader() : nullptr;
}

gfx::BaseTexture* CRendererResourceLookup::GetTexture(CResource*) { return nullptr; }

bool CRendererResourceLookup::SetShaderConstant(CResource* shader, const char* name, const float value[4]) {
  auto* vsh = dynamic_cast<CVSH*>(shader);
  const d3dx::HlslConstantTable* table = vsh ? vsh->GetConstantTable() : nullptr;
  gfx::Device* device = g_pBitmapControler ? g_pBitmapControler->GetDevice() : nullptr;
  if (!table || !device || !name || !value) return false;
  // The table finds the registers for the name and the sink sends them on; it is needed for this
  // call alone.
  VertexConstantSink sink(device);
  return table->SetVector(sink, name, d3dx::Vector4(value[0], value[1], value[2], value[3]));
}

void CRendererResourceLookup::OnLostDevice() {
  if (CResourceController* controller = Controller()) controller->OnLostDevice();
}

void CRendererResourceLookup::OnResetDevice() {
  if (CResourceController* controller = Controller()) controller->OnResetDevice();
}
