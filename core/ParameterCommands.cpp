// "Parameter" commands: the renderer's feature permissions and buffer sizes,
// written by the start-up command files before the device exists. Each
// reads argument 1 as a real and as an integer and stores the one its
// setting needs; a permission is (integer != 0). The ray unit's rows of
// the group live with the ray (games/Ray.cpp).
#include <cstdint>

#include "core/CommandHooks.h"
#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/EngineParameters.h"

namespace {

template <bool RenderPermissions::*Flag>
void Permission(const CommandStatement& s) {
  g_RendererEngineSettings.permissions.*Flag = s.Int(1) != 0;
}

// A new size takes effect at once: the renderer re-applies every feature.
template <int32_t RenderBufferSizes::*Size>
void BufferSize(const CommandStatement& s) {
  g_RendererEngineSettings.sizes.*Size = s.Int(1);
  if (g_CommandHooks.ReapplyFeatures) g_CommandHooks.ReapplyFeatures();
}

void SetCanUseWorkerThread(const CommandStatement& s) {
  g_EngineParameters.canUseWorkerThread = s.Int(1) != 0 ? 1 : 0;
}

void Nothing(const CommandStatement&) {}

}  // namespace

void RegisterParameterCommands(CCommandTable& table) {
  using P = RenderPermissions;
  using B = RenderBufferSizes;
  table.AddGroup(4, "Parameter")
      .Add("Renderer.SetCanUseHAL", Permission<&P::hal>)
      .Add("Renderer.SetCanUseIntermediateBuffer", Permission<&P::intermediateBuffer>)
      .Add("Renderer.SetCanUseBumpMap", Permission<&P::bumpMap>)
      .Add("Renderer.SetCanUseEdgeDetection", Permission<&P::edgeDetection>)
      .Add("Renderer.SetCanUseDynamicReflection", Permission<&P::dynamicReflection>)
      .Add("Renderer.SetCanUseDynamicGlare", Permission<&P::dynamicGlare>)
      .Add("Renderer.SetCanUseDynamicShadow", Permission<&P::dynamicShadow>)
      .Add("Renderer.SetCanUseSoftShadow", Permission<&P::softShadow>)
      .Add("Renderer.SetCanUseEnvMap", Permission<&P::envMap>)
      .Add("Renderer.SetCanUseDynamicEnvMap", Permission<&P::dynamicEnvMap>)
      .Add("Renderer.SetCanUseDoF", Permission<&P::depthOfField>)
      .Add("Renderer.SetEdgeMapWidth", BufferSize<&B::edgeMapWidth>)
      .Add("Renderer.SetEnvMapWidth", BufferSize<&B::envMapWidth>)
      .Add("Renderer.SetShadowBufferWidth", BufferSize<&B::shadowBufferWidth>)
      .Add("Renderer.SetReflectBufferWidth", BufferSize<&B::reflectBufferWidth>)
      .Add("Renderer.SetGlareBufferWidth", BufferSize<&B::glareBufferWidth>)
      .Add("Renderer.SetGlareBufferOpaqueStride", BufferSize<&B::glareOpaqueStride>)
      .Add("System.SetCanUseWorkerThread", SetCanUseWorkerThread)
      .Add("System.SetProcessPriorityClass", Nothing);
}
