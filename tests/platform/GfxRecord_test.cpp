// The recording device, which the engine's drawing code is tested on: it
// must answer like a device and write down every call with its values.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/record/RecordDevice.h"
#include "platform/gfx/record/RecordDriver.h"

namespace {

using gfx::record::RecordDevice;
using gfx::record::RecordDriver;

// Puts the recording device through the calls that drawing code makes, and checks both its answers
// and what it wrote down. SetUp makes a driver and has it create a 320 by 240 device with a depth
// buffer, so every test starts with an empty call log and default states. The tests then look at
// the log, the recorded draws, the getters and the reference counts. Objects a test creates are
// released in its body, before TearDown lets go of the device and then the driver.
class GfxRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    driver = new RecordDriver();
    gfx::PresentParameters pp;
    pp.backBufferWidth = 320;
    pp.backBufferHeight = 240;
    pp.backBufferFormat = gfx::Format::X8R8G8B8;
    pp.enableAutoDepthStencil = true;
    pp.autoDepthStencilFormat = gfx::Format::D24S8;
    gfx::Device* d = nullptr;
    ASSERT_EQ(driver->CreateDevice(0, gfx::DeviceType::Hal, nullptr, gfx::kCreateHardwareVertexProcessing, pp, &d),
              gfx::kOk);
    // The cast is unchecked: it relies on RecordDriver creating a RecordDevice behind the general
    // Device pointer.
    device = static_cast<RecordDevice*>(d);
  }
  void TearDown() override {
    device->Release();
    driver->Release();
  }
  RecordDriver* driver = nullptr;
  RecordDevice* device = nullptr;
};

TEST_F(GfxRecord, CallsAreWrittenWithTheirValuesAndStatesAnswered) {
  device->SetRenderState(gfx::RenderState::ZEnable, 0);
  // Float states travel as the bits of the float in an integer. The log must turn them back, so
  // this one reads 2.5 while ZEnable stays a plain integer.
  device->SetRenderState(gfx::RenderState::FogEnd, gfx::FloatBits(2.5f));
  device->SetSamplerState(3, gfx::SamplerState::AddressU, gfx::value::kAddressClamp);
  device->SetTextureStageState(1, gfx::TextureStageState::BumpEnvMat01, gfx::FloatBits(-0.5f));
  device->SetFVF(0x4C4);
  const float c[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Two registers of four floats: register 40 takes 1 to 4 and register 41 takes 5 to 8.
  device->SetVertexShaderConstantF(40, c, 2);
  // The whole log is compared, so a call written down during SetUp, or one written twice, would
  // fail here too.
  EXPECT_EQ(device->Calls(), (std::vector<std::string>{
                                 "SetRenderState(ZEnable, 0)",
                                 "SetRenderState(FogEnd, 2.5)",
                                 "SetSamplerState(3, AddressU, 3)",
                                 "SetTextureStageState(1, BumpEnvMat01, -0.5)",
                                 "SetFVF(0x4C4)",
                                 "SetVertexShaderConstantF(40, 1, 2, 3, 4, 5, 6, 7, 8)",
                             }));
  // Starting from 1 shows that the 0 was really stored by the getter.
  uint32_t v = 1;
  device->GetRenderState(gfx::RenderState::ZEnable, v);
  EXPECT_EQ(v, 0u);
  device->GetRenderState(gfx::RenderState::CullMode, v);
  EXPECT_EQ(v, gfx::value::kCullCCW);  // a fresh device's default
  float back[4];
  device->GetVertexShaderConstantF(41, back, 1);
  // Register 41 holds 5, 6, 7, 8, so its third float is 7.
  EXPECT_EQ(back[2], 7.0f);
  // Unknown numbers are written down, refused and reported.
  std::vector<std::string> messages;
  device->SetMessageSink([&](const char* t) { messages.push_back(t); });
  EXPECT_EQ(device->SetRenderState(static_cast<gfx::RenderState>(300), 1), gfx::kInvalidCall);
  EXPECT_EQ(device->Calls().back(), "SetRenderState(300, 1)");
  // Counted before the next refused call, so the one message belongs to the unknown render state.
  EXPECT_EQ(messages.size(), 1u);
  // Two registers from 255 would run on to 256, and a range past the end is refused.
  EXPECT_EQ(device->SetVertexShaderConstantF(255, c, 2), gfx::kInvalidCall);
}

TEST_F(GfxRecord, BindingsHoldTheirObjects) {
  gfx::Texture* t = nullptr;
  // Zero levels asks for the full chain: 8, 4, 2 and 1 texels a side, four levels.
  ASSERT_EQ(device->CreateTexture(8, 8, 0, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, &t), gfx::kOk);
  EXPECT_EQ(t->GetLevelCount(), 4u);
  device->SetTexture(2, t);
  // One reference is the caller's, the other is held by the binding at stage 2.
  EXPECT_EQ(t->RefCount(), 2u);
  gfx::Surface* level = nullptr;
  t->GetSurfaceLevel(1, &level);
  EXPECT_EQ(level->GetDesc().width, 4u);
  // A level surface holds a reference on its texture, which takes the count from 2 to 3.
  EXPECT_EQ(t->RefCount(), 3u);
  level->Release();
  t->Release();
  EXPECT_EQ(device->BoundTexture(2), t);  // still alive through the binding
  // This drops the last reference, so t must not be used from here on.
  device->SetTexture(2, nullptr);
  EXPECT_EQ(device->Calls().back(), "SetTexture(2, null)");
}

TEST_F(GfxRecord, UserMemoryDrawsAreCopiedAndClearStreamZero) {
  gfx::VertexBuffer* vb = nullptr;
  ASSERT_EQ(device->CreateVertexBuffer(64, 0, 0, gfx::Pool::Managed, &vb), gfx::kOk);
  device->SetStreamSource(0, vb, 0, 16);
  // Three vertices of 16 bytes need 48 of the buffer's 64, so the draw is accepted while stream 0
  // is bound.
  EXPECT_EQ(device->DrawPrimitive(gfx::PrimitiveType::TriangleList, 0, 1), gfx::kOk);
  float strip[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
  device->SetFVF(gfx::kFvfXyzRhw);
  // A strip of two triangles has 2 + 2 = 4 vertices, so 4 * 16 = 64 bytes are recorded.
  EXPECT_EQ(device->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, strip, 16), gfx::kOk);
  ASSERT_EQ(device->Draws().size(), 2u);
  // Entry 0 is the draw from the vertex buffer; entry 1 is the one from user memory.
  const gfx::record::DrawRecord& d = device->Draws()[1];
  EXPECT_EQ(d.vertices.size(), 64u);
  float last;
  // The last of the 16 floats begins at byte 60. It is copied out because the record keeps raw
  // bytes.
  std::memcpy(&last, d.vertices.data() + 60, 4);
  EXPECT_EQ(last, 16.0f);
  EXPECT_EQ(d.fvf, gfx::kFvfXyzRhw);
  // Stream 0 no longer holds the buffer.
  EXPECT_EQ(device->DrawPrimitive(gfx::PrimitiveType::TriangleList, 0, 1), gfx::kInvalidCall);
  vb->Release();
}

TEST_F(GfxRecord, FailuresOnRequestAndTheLostDeviceHook) {
  device->FailCalls("CreateTexture", gfx::kOutOfVideoMemory);
  gfx::Texture* t = nullptr;
  EXPECT_EQ(device->CreateTexture(8, 8, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, &t), gfx::kOutOfVideoMemory);
  EXPECT_EQ(t, nullptr);
  device->FailNoMore("CreateTexture");
  // The arguments are the same as in the failed call, so the failure came from the request alone.
  EXPECT_EQ(device->CreateTexture(8, 8, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, &t), gfx::kOk);
  t->Release();

  device->LoseDeviceAtNextPresent();
  EXPECT_EQ(device->Present(nullptr, nullptr), gfx::kDeviceLost);
  // The device reports at once that it can be reset, so a test needs no waiting step between the
  // loss and Reset.
  EXPECT_EQ(device->TestCooperativeLevel(), gfx::kDeviceNotReset);
  gfx::PresentParameters pp = device->Params();
  pp.backBufferWidth = 640;
  EXPECT_EQ(device->Reset(pp), gfx::kOk);
  // The loss was asked for once: after Reset, Present works again without the hook being cleared.
  EXPECT_EQ(device->Present(nullptr, nullptr), gfx::kOk);
  gfx::Surface* bb = nullptr;
  device->GetBackBuffer(0, 0, &bb);
  EXPECT_EQ(bb->GetDesc().width, 640u);
  bb->Release();
}

TEST_F(GfxRecord, ResetNotesTheDefaultPoolObjectsStillAlive) {
  // Managed textures and the device's own back buffer do not count; a
  // render target and a depth surface of the caller do, until released.
  gfx::Texture* managed = nullptr;
  gfx::Texture* target = nullptr;
  gfx::Surface* depth = nullptr;
  ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, &managed), gfx::kOk);
  ASSERT_EQ(device->CreateTexture(8, 8, 1, gfx::kUsageRenderTarget, gfx::Format::A8R8G8B8, gfx::Pool::Default,
                                  &target),
            gfx::kOk);
  ASSERT_EQ(device->CreateDepthStencilSurface(8, 8, gfx::Format::D24S8, 0, 0, true, &depth), gfx::kOk);
  gfx::Surface* level = nullptr;
  target->GetSurfaceLevel(0, &level);
  gfx::PresentParameters pp = device->Params();
  device->Reset(pp);
  // The target and the depth surface make two. The level surface, though held by the caller, is
  // not counted beside its texture.
  EXPECT_EQ(device->DefaultPoolObjectsAtLastReset(), 2u);
  // The level surface alone keeps its texture alive.
  target->Release();
  depth->Release();
  device->Reset(pp);
  // The depth surface is gone, but the target is still counted although the caller's own reference
  // to it was released.
  EXPECT_EQ(device->DefaultPoolObjectsAtLastReset(), 1u);
  level->Release();
  device->Reset(pp);
  EXPECT_EQ(device->DefaultPoolObjectsAtLastReset(), 0u);
  managed->Release();
}

TEST_F(GfxRecord, DriverAnswersFromItsConfiguration) {
  EXPECT_EQ(driver->GetAdapterModeCount(0, gfx::Format::X8R8G8B8), 3u);
  EXPECT_EQ(driver->GetAdapterModeCount(0, gfx::Format::R5G6B5), 3u);
  // The format with alpha is no display format here, so it has no modes, and the answer is 0
  // instead of an error.
  EXPECT_EQ(driver->GetAdapterModeCount(0, gfx::Format::A8R8G8B8), 0u);
  gfx::DisplayMode m;
  // Modes are numbered from 0, so this is the second of the three. It comes back in the format
  // asked for.
  ASSERT_EQ(driver->EnumAdapterModes(0, gfx::Format::R5G6B5, 1, m), gfx::kOk);
  EXPECT_EQ(m.width, 800u);
  EXPECT_EQ(m.format, gfx::Format::R5G6B5);
  // DXT1 is block compressed and can't be rendered to. The next query differs only in the usage
  // and succeeds, so the usage decides the answer.
  EXPECT_EQ(driver->CheckDeviceFormat(0, gfx::DeviceType::Hal, gfx::Format::X8R8G8B8, gfx::kUsageRenderTarget,
                                      gfx::ResourceType::Texture, gfx::Format::DXT1),
            gfx::kNotAvailable);
  EXPECT_EQ(driver->CheckDeviceFormat(0, gfx::DeviceType::Hal, gfx::Format::X8R8G8B8, 0, gfx::ResourceType::Texture,
                                      gfx::Format::DXT1),
            gfx::kOk);
  // Software and hardware processing at once is no valid request.
  gfx::PresentParameters pp;
  gfx::Device* d = nullptr;
  EXPECT_EQ(driver->CreateDevice(0, gfx::DeviceType::Hal, nullptr, 0x60, pp, &d), gfx::kInvalidCall);
  EXPECT_EQ(d, nullptr);
}

}  // namespace
