// Device reset on the recording device: the order of release and
// re-creation around a reset reached through the lost-device hook, the
// hold of BeginUpdate/EndUpdate, what a reset keeps (everything, on a mode
// switch the device allows), and a device that keeps refusing.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "render/RendererResources.h"
#include "tests/support/RecordRenderer.h"

namespace {

using kelvo_test::RecordRenderer;

// The resource manager's side of a reset, noting what the renderer and the
// device looked like at each call.
class ResetWatcher : public IRendererResources {
 public:
  explicit ResetWatcher(RecordRenderer& r) : r_(r) { g_pRendererResources = this; }
  ~ResetWatcher() override { g_pRendererResources = nullptr; }
  CResource* GetResource(int, const char*) override { return nullptr; }
  gfx::VertexShader* GetVertexShader(CResource*) override { return nullptr; }
  gfx::PixelShader* GetPixelShader(CResource*) override { return nullptr; }
  gfx::BaseTexture* GetTexture(CResource*) override { return nullptr; }
  bool SetShaderConstant(CResource*, const char*, const float*) override { return false; }
  void OnLostDevice() override { Note("lost"); }
  void OnResetDevice() override { Note("re-create"); }

  // Each call with the device's reset count and whether the renderer holds
  // its buffers then.
  std::vector<std::string> events;

 private:
  void Note(const char* what) {
    events.push_back(std::string(what) + " resets=" + std::to_string(r_.device().ResetCount()) +
                     (r_.renderer->m_IntermediateTarget.texture ? " buffers" : " none"));
  }
  RecordRenderer& r_;
};

// Glare, shadow and blur buffers and a kept last frame: what a reset must
// release and make again, or keep.
void UseFeatureBuffers(CBitmapControler& bc) {
  bc.SetGlareMode(1);
  bc.SetShadowMode(2);
  bc.SetBlurMode(1, 1);
  bc.SaveLastFrame();
}

TEST(DeviceReset, ALostDeviceIsResetInOrder) {
  RecordRenderer r;
  ResetWatcher watcher(r);
  ASSERT_TRUE(r.Create());
  CBitmapControler& bc = *r.renderer;
  UseFeatureBuffers(bc);
  gfx::Texture* oldShadow = bc.m_ShadowTarget.texture;
  oldShadow->AddRef();

  r.device().LoseDeviceAtNextPresent();
  EXPECT_TRUE(bc.Present());
  // The device resets with the resource manager's objects held: they stay
  // as they are, and only the renderer's own buffers are made again.
  EXPECT_TRUE(watcher.events.empty());
  EXPECT_EQ(r.device().ResetCount(), 1u);
  EXPECT_EQ(r.device().DefaultPoolObjectsAtLastReset(), 1u) << "only the shadow texture we kept";
  // The feature buffers are new, the afterimage starts over.
  EXPECT_NE(bc.m_ShadowTarget.texture, oldShadow);
  EXPECT_NE(bc.m_GlareTarget.texture, nullptr);
  EXPECT_NE(bc.m_GlareAccumulation.texture, nullptr);
  EXPECT_EQ(bc.m_BlurState, 1);
  EXPECT_FALSE(bc.IsLastFrameValid());
  oldShadow->Release();
  // The next frame presents normally.
  r.device().ClearCalls();
  EXPECT_TRUE(bc.Present());
  EXPECT_EQ(r.device().ResetCount(), 1u);
}

// The resource manager's side holding one texture of the default pool, as
// its file textures are, released when the device is lost and made again
// after the reset.
class HoldingWatcher : public ResetWatcher {
 public:
  explicit HoldingWatcher(RecordRenderer& r) : ResetWatcher(r), r_(r) {}
  ~HoldingWatcher() override { Drop(); }
  void Make() {
    if (!held) r_.device().CreateTexture(16, 16, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Default, &held);
  }
  void Drop() {
    if (held) held->Release();
    held = nullptr;
  }
  void OnLostDevice() override {
    ResetWatcher::OnLostDevice();
    Drop();
  }
  void OnResetDevice() override {
    ResetWatcher::OnResetDevice();
    Make();
  }
  gfx::Texture* held = nullptr;

 private:
  RecordRenderer& r_;
};

TEST(DeviceReset, ADeviceThatRefusesWhileTexturesAreHeldGetsThemAllFirst) {
  RecordRenderer r;
  HoldingWatcher watcher(r);
  ASSERT_TRUE(r.Create());
  watcher.Make();
  r.device().FailCalls("ResetWithDefaultPoolHeld", gfx::kInvalidCall);
  r.device().LoseDeviceAtNextPresent();
  EXPECT_TRUE(r.renderer->Present());
  // Refused once with the texture held; then lost (buffers released),
  // reset with nothing held, buffers made, re-created.
  EXPECT_EQ(r.device().CountCalls("Reset("), 2u);
  EXPECT_EQ(watcher.events, (std::vector<std::string>{"lost resets=0 none", "re-create resets=1 buffers"}));
  EXPECT_EQ(r.device().DefaultPoolObjectsAtLastReset(), 0u);
  EXPECT_NE(watcher.held, nullptr);
}

TEST(DeviceReset, EverythingIsReleasedBeforeTheDeviceReset) {
  RecordRenderer r;
  ASSERT_TRUE(r.Create());
  // Direct3D's rule: no reset while an object of the default pool lives.
  r.device().FailCalls("ResetWithDefaultPoolHeld", gfx::kInvalidCall);
  r.renderer->m_Settings.permissions.dynamicReflection = true;
  r.renderer->SetGlareMode(1);
  r.renderer->SetReflectMode(1);
  r.renderer->SetShadowMode(2);
  r.renderer->SetSoftShadowMode(1);
  r.renderer->SetEdgeBufferMode(3);
  r.renderer->Reset();
  EXPECT_EQ(r.device().DefaultPoolObjectsAtLastReset(), 0u);
  EXPECT_NE(r.renderer->m_EdgeTarget.texture, nullptr);
}

TEST(DeviceReset, AModeSwitchKeepsTheBuffersWhereTheDeviceAllows) {
  // A switch between windowed and full screen keeps the back buffer's size
  // and format: a device that takes the reset with everything held keeps
  // every buffer and picture. A new size (also one taken in a held batch),
  // a device that wants the default pool empty, or a lost device has the
  // buffers made again.
  enum class Way { ModeSwitch, NewSize, HeldNewSize, StrictDevice, LostDevice };
  struct Case {
    Way way;
    bool kept;
  };
  for (const Case c : {Case{Way::ModeSwitch, true}, Case{Way::NewSize, false}, Case{Way::HeldNewSize, false},
                       Case{Way::StrictDevice, false}, Case{Way::LostDevice, false}}) {
    const int at = static_cast<int>(c.way);
    RecordRenderer r;
    ResetWatcher watcher(r);
    ASSERT_TRUE(r.Create());
    CBitmapControler& bc = *r.renderer;
    bc.SetBackColor(0.2f, 0.4f, 0.6f, 1.0f);
    UseFeatureBuffers(bc);
    ASSERT_TRUE(bc.IsLastFrameValid());
    const std::vector<gfx::BaseTexture*> buffers = {bc.m_IntermediateTarget.texture, bc.m_LastFrameTarget.texture,
                                                    bc.m_GlareTarget.texture, bc.m_ShadowTarget.texture};
    // Held, so that a new one cannot take its address; not where the device
    // would refuse while we hold them.
    const bool hold = c.way != Way::StrictDevice;
    if (hold)
      for (gfx::BaseTexture* t : buffers) t->AddRef();
    r.device().ClearCalls();
    switch (c.way) {
      case Way::ModeSwitch: bc.SetWindowed(false), bc.Reset(); break;
      case Way::NewSize: r.context.SetSizes(800, 1024), bc.Reset(); break;
      case Way::HeldNewSize:  // the held reset takes the new size, the last one resets
        bc.BeginUpdate(), r.context.SetSizes(800, 1024), bc.Reset(), bc.SetWindowed(false), bc.EndUpdate();
        break;
      case Way::StrictDevice:
        r.device().FailCalls("ResetWithDefaultPoolHeld", gfx::kInvalidCall);
        bc.SetWindowed(false), bc.Reset();
        break;
      case Way::LostDevice: r.device().LoseDeviceAtNextPresent(), bc.Present(); break;
    }
    EXPECT_EQ(r.device().ResetCount(), 1u) << at;
    EXPECT_TRUE(watcher.events.empty()) << at << ": the resource manager's objects stay in every way";
    const std::vector<gfx::BaseTexture*> after = {bc.m_IntermediateTarget.texture, bc.m_LastFrameTarget.texture,
                                                  bc.m_GlareTarget.texture, bc.m_ShadowTarget.texture};
    for (size_t i = 0; i < buffers.size(); ++i) {
      EXPECT_NE(after[i], nullptr) << at << " buffer " << i;
      if (!hold) continue;
      EXPECT_EQ(after[i] == buffers[i], c.kept) << at << " buffer " << i;
      buffers[i]->Release();
    }
    if (!hold) {
      EXPECT_EQ(r.device().DefaultPoolObjectsAtLastReset(), 0u) << "everything went before the reset";
    }
    // Either way the afterimage starts over, the renderer draws into the
    // device's back buffer of now, and the states a frame takes for granted
    // are sent again.
    EXPECT_FALSE(bc.IsLastFrameValid()) << at;
    gfx::Surface* back = nullptr;
    ASSERT_TRUE(gfx::Succeeded(r.device().GetRenderTarget(0, &back)));
    EXPECT_EQ(bc.BackBufferSurface(), back) << at;
    back->Release();
    EXPECT_EQ(r.device().CountCalls("SetRenderState(Lighting, 0)"), 1u) << at;
    EXPECT_EQ(r.device().CountCalls("SetRenderState(SpecularEnable, 0)"), 1u) << at;
    float colour[4];
    r.device().GetVertexShaderConstantF(39, colour, 1);
    EXPECT_FLOAT_EQ(colour[1], 0.4f) << at;
    EXPECT_EQ(bc.GetBackColor(), 0x00336699u) << at;
    // And the next frame presents.
    EXPECT_TRUE(bc.Present()) << at;
    EXPECT_EQ(r.device().ResetCount(), 1u) << at;
  }
}

TEST(DeviceReset, ALostDeviceInTheBackgroundWaits) {
  RecordRenderer r;
  ResetWatcher watcher(r);
  ASSERT_TRUE(r.Create());
  r.device().LoseDeviceAtNextPresent();
  r.device().FailCalls("TestCooperativeLevel", gfx::kDeviceLost);
  EXPECT_FALSE(r.renderer->Present());
  EXPECT_FALSE(r.renderer->Present());
  EXPECT_TRUE(watcher.events.empty());
  EXPECT_NE(r.renderer->m_IntermediateTarget.texture, nullptr);
  // Back in front: reset on the first frame that may.
  r.device().FailNoMore("TestCooperativeLevel");
  EXPECT_TRUE(r.renderer->Present());
  EXPECT_EQ(r.device().ResetCount(), 1u);
}

TEST(DeviceReset, OneResetAfterAHeldBatchOfSettings) {
  RecordRenderer r;
  ASSERT_TRUE(r.Create());
  CBitmapControler& bc = *r.renderer;
  bc.BeginUpdate();
  bc.SetWindowed(false);
  bc.Reset();
  r.context.SetSizes(800, 1024);
  bc.Reset();
  EXPECT_EQ(r.device().ResetCount(), 0u);
  EXPECT_EQ(bc.GetPresentParameters().backBufferWidth, 800u);
  bc.EndUpdate();
  EXPECT_EQ(r.device().ResetCount(), 1u);
  EXPECT_EQ(r.device().CallsStartingWith("Reset("), (std::vector<std::string>{"Reset(800, 600, 22, fullscreen)"}));
  EXPECT_FALSE(bc.IsWindowed());
  // Without a device EndUpdate only clears the hold.
  RecordRenderer none;
  none.renderer->BeginUpdate();
  none.renderer->EndUpdate();
  EXPECT_FALSE(none.renderer->HasDevice());
}

TEST(DeviceReset, TheBackColourCamerasAndViewportSurviveAReset) {
  RecordRenderer r;
  CCamera camera;
  g_pMainCamera = &camera;
  ASSERT_TRUE(r.Create());
  r.renderer->SetBackColor(0.2f, 0.4f, 0.6f, 0.5f);
  camera.SetProjection(0.25f, 2.0f, 50.0f, 1.0f);
  r.renderer->Reset();
  EXPECT_EQ(r.renderer->GetBackColor(), 0x00336699u);
  float c[4];
  r.device().GetVertexShaderConstantF(39, c, 1);
  EXPECT_FLOAT_EQ(c[0], 0.7f);
  EXPECT_FLOAT_EQ(c[2], 1.0f);
  // The camera keeps its own lens and takes the shared clip distances.
  EXPECT_FLOAT_EQ(camera.m_Fov, 0.25f);
  EXPECT_FLOAT_EQ(camera.m_Aspect, 2.0f);
  EXPECT_FLOAT_EQ(camera.m_Far, g_CameraLens.farClip);
  gfx::Viewport vp;
  r.device().GetViewport(vp);
  EXPECT_EQ(vp.width, 640u);
  EXPECT_EQ(r.device().CountCalls("SetRenderState(SpecularEnable, 0)"), 1u);
  g_pMainCamera = nullptr;
}

TEST(DeviceReset, ARefusedResetGivesUpAndIsTriedWithTheNextFrame) {
  RecordRenderer r;
  ResetWatcher watcher(r);
  ASSERT_TRUE(r.Create());
  r.device().FailCalls("Reset", gfx::kDeviceLost);
  r.device().LoseDeviceAtNextPresent();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(r.renderer->Present());
  // Its tries sleep a millisecond each, longer on a loaded machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_GT(r.device().CountCalls("Reset("), 1u);
  // Released, not made again, and nothing drawn or presented meanwhile.
  EXPECT_EQ(r.renderer->m_IntermediateTarget.texture, nullptr);
  r.device().ClearCalls();
  r.renderer->BeginScene();
  r.renderer->End3DScene(1);
  r.renderer->EndScene();
  r.device().FailNoMore("Reset");
  EXPECT_TRUE(r.renderer->Present());
  EXPECT_EQ(r.device().CountCalls("Present"), 0u);
  EXPECT_EQ(r.device().ResetCount(), 1u);
  EXPECT_NE(r.renderer->m_IntermediateTarget.texture, nullptr);
  EXPECT_EQ(watcher.events.back(), "re-create resets=1 buffers");
  EXPECT_TRUE(r.renderer->Present());
  EXPECT_EQ(r.device().CountCalls("Present"), 1u);
}

TEST(DeviceReset, DialogBoxMode) {
  RecordRenderer r;
  ASSERT_TRUE(r.Create());
  static int refusals = 0;
  refusals = 0;
  g_RendererHooks.PlaySound = [](const char* name) { refusals += std::string(name) == "menu_cancel"; };
  r.renderer->SetDialogBoxMode(1);
  r.renderer->SetDialogBoxMode(2);
  EXPECT_EQ(r.device().CallsStartingWith("SetDialogBoxMode"), (std::vector<std::string>{"SetDialogBoxMode(1)"}));
  r.device().FailCalls("SetDialogBoxMode", gfx::kInvalidCall);
  r.renderer->SetDialogBoxMode(0);
  EXPECT_EQ(refusals, 1);
}

}  // namespace
