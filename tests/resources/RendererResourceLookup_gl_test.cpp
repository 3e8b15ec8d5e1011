// The renderer's built-in shader slots filled from the resource manager:
// the sample folder's shaders registered at start-up, bound by name when the
// device is made, and their device shaders there once the load has run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/StdUtils.h"
#include "platform/window/Window.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"
#include "resources/RendererResourceLookup.h"
#include "resources/ResourceController.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(RendererResourceLookupGl, EveryBuiltinSlotGetsTheSampleShaderThroughTheManager) {
  kelvo_test::TempGameFolder game;
  const char* sample = std::getenv("KELVO_SAMPLE_DIR");
  ASSERT_NE(sample, nullptr);
  for (const char* folder : {"vsh", "psh"}) {
    fs::create_directories(game.Path() + "resource/kelvo");
    fs::copy(std::string(sample) + "/resource/kelvo/" + folder, game.Path() + "resource/kelvo/" + folder,
             fs::copy_options::recursive);
  }
  CStdUtils log;
  CRenderContext context;
  g_pRenderContext = &context;
  platform::window::Window window;
  ASSERT_TRUE(window.Create("lookup", 0, 0, 640, 480, false, true));

  auto resources = std::make_unique<CResourceController>();
  g_pResourceController = resources.get();
  CRendererResourceLookup lookup;
  g_pRendererResources = &lookup;
  auto renderer = std::make_unique<CBitmapControler>();
  g_pBitmapControler = renderer.get();
  ASSERT_TRUE(renderer->Initialize(&window, 640, 480, false, false));

  // Bound by name before the load; no device shader yet.
  EXPECT_NE(renderer->Shaders().PixelSlot(PS_NOOP), nullptr);
  EXPECT_EQ(renderer->Shaders().PixelShader(PS_NOOP), nullptr);
  resources->Load();
  for (int32_t slot = 0; slot < VS_COUNT; ++slot)
    EXPECT_NE(renderer->Shaders().VertexShader(slot), nullptr) << CBuiltinShaders::kVertexShaderNames[slot];
  for (int32_t slot = 0; slot < PS_COUNT; ++slot)
    EXPECT_NE(renderer->Shaders().PixelShader(slot), nullptr) << CBuiltinShaders::kPixelShaderNames[slot];

  // A device reset walks the manager through the lookup; the shaders are
  // made again and the slots still find them.
  renderer->Reset();
  EXPECT_NE(renderer->Shaders().PixelShader(PS_NOOP), nullptr);

  g_pBitmapControler = nullptr;
  renderer.reset();
  g_pRendererResources = nullptr;
  g_pResourceController = nullptr;
  resources.reset();
  g_pRenderContext = nullptr;
}

}  // namespace
