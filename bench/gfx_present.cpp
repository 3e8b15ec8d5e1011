// What Present costs beside the frame it shows: a frame shaped like the
// sample's (a 1024 x 1024 target cleared and drawn over with a texture, the
// picture drawn from it to the 640 x 480 back buffer, the back buffer copied
// to a last-frame texture, a few small blended quads over it) run with and
// without Present, the two sides alternating round by round in one process
// after a warm-up. It prints the process CPU time (every thread, the GL
// driver's included) and the wall time per frame of each side, and the
// share of the frame's CPU time that Present adds. Each round ends with a
// glFinish, so queued work is counted in its round. On llvmpipe the blit
// that turns the back buffer over into the window is a draw over every
// pixel on the renderer's threads.
//
//   SDL_VIDEODRIVER=offscreen build/bench/bench_gfx_present [frames per round]
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "platform/gfx/device.h"
#include "platform/gfx/gl/GlApi.h"
#include "platform/gfx/gl/GlDriver.h"
#include "platform/window/Window.h"

namespace {

struct TLVertex {
  float x, y, z, rhw;
  uint32_t diffuse;
  float u, v;
};

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void FillQuad(TLVertex q[4], float x0, float y0, float x1, float y1, uint32_t diffuse, float u1, float v1) {
  const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1}, us[4] = {0, u1, 0, u1}, vs[4] = {0, 0, v1, v1};
  for (int i = 0; i < 4; ++i) q[i] = TLVertex{xs[i], ys[i], 0.5f, 1.0f, diffuse, us[i], vs[i]};
}

struct Scene {
  gfx::Device* device = nullptr;
  gfx::Texture* picture = nullptr;
  gfx::Texture* intermediate = nullptr;
  gfx::Texture* lastFrame = nullptr;
  gfx::Surface* intermediateSurface = nullptr;
  gfx::Surface* lastFrameSurface = nullptr;
  gfx::Surface* back = nullptr;
};

bool MakeScene(gfx::Device* d, Scene& s) {
  s.device = d;
  using gfx::Failed;
  if (Failed(d->CreateTexture(512, 512, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, &s.picture)) ||
      Failed(d->CreateTexture(1024, 1024, 1, gfx::kUsageRenderTarget, gfx::Format::A8R8G8B8, gfx::Pool::Default,
                              &s.intermediate)) ||
      Failed(d->CreateTexture(1024, 1024, 1, gfx::kUsageRenderTarget, gfx::Format::A8R8G8B8, gfx::Pool::Default,
                              &s.lastFrame)))
    return false;
  gfx::LockedRect lr;
  if (Failed(s.picture->LockRect(0, lr, nullptr, 0))) return false;
  for (uint32_t y = 0; y < 512; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch);
    for (uint32_t x = 0; x < 512; ++x) row[x] = 0xFF000000u | ((x * 0x010101u) ^ (y << 8));
  }
  s.picture->UnlockRect(0);
  s.intermediate->GetSurfaceLevel(0, &s.intermediateSurface);
  s.lastFrame->GetSurfaceLevel(0, &s.lastFrameSurface);
  d->GetBackBuffer(0, 0, &s.back);
  d->SetFVF(gfx::kFvfXyzRhw | gfx::kFvfDiffuse | gfx::FvfTex(1));
  d->SetRenderState(gfx::RenderState::ZEnable, 0);
  d->SetRenderState(gfx::RenderState::CullMode, gfx::value::kCullNone);
  d->SetRenderState(gfx::RenderState::Lighting, 0);
  d->SetSamplerState(0, gfx::SamplerState::MinFilter, gfx::value::kFilterLinear);
  d->SetSamplerState(0, gfx::SamplerState::MagFilter, gfx::value::kFilterLinear);
  return s.intermediateSurface && s.lastFrameSurface && s.back;
}

void Frame(Scene& s, bool present) {
  gfx::Device* d = s.device;
  TLVertex q[4];
  d->SetRenderTarget(0, s.intermediateSurface);
  d->Clear(0, nullptr, gfx::kClearTarget, 0xFF102030u, 1.0f, 0);
  d->SetRenderState(gfx::RenderState::AlphaBlendEnable, 0);
  d->SetTexture(0, s.picture);
  FillQuad(q, 0, 0, 640, 480, 0xFFFFFFFFu, 1.25f, 0.9375f);
  d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(TLVertex));
  d->SetRenderTarget(0, s.back);
  d->SetTexture(0, s.intermediate);
  FillQuad(q, 0, 0, 640, 480, 0xFFFFFFFFu, 0.625f, 0.46875f);
  d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(TLVertex));
  const gfx::Rect area{0, 0, 640, 480};
  d->StretchRect(s.back, &area, s.lastFrameSurface, &area, gfx::value::kFilterNone);
  d->SetRenderState(gfx::RenderState::AlphaBlendEnable, 1);
  d->SetRenderState(gfx::RenderState::SrcBlend, gfx::value::kBlendSrcAlpha);
  d->SetRenderState(gfx::RenderState::DestBlend, gfx::value::kBlendInvSrcAlpha);
  d->SetTexture(0, s.picture);
  for (int i = 0; i < 8; ++i) {
    const float x = static_cast<float>(40 + 60 * i), y = static_cast<float>(20 + 50 * i);
    FillQuad(q, x, y, x + 160, y + 40, 0x80FFFFFFu, 0.3f, 0.1f);
    d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, q, sizeof(TLVertex));
  }
  d->SetTexture(0, nullptr);
  if (present) {
    // As the frame loop does: the picture goes to the window once the frame is over.
    d->Present(nullptr, nullptr);
    d->FinishPresent();
  }
}

struct Side {
  double cpu = 0.0, wall = 0.0;
};

void Round(Scene& s, bool present, int frames, Side& side) {
  const double c0 = CpuSeconds(), w0 = WallSeconds();
  for (int i = 0; i < frames; ++i) Frame(s, present);
  glFinish();
  side.cpu += CpuSeconds() - c0;
  side.wall += WallSeconds() - w0;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 200;
  platform::window::Window window;
  if (frames <= 0 || !window.Create("bench", 0, 0, 640, 480, false, true)) {
    std::fprintf(stderr, "no window\n");
    return 1;
  }
  gfx::Driver* driver = gfx::gl::CreateDriver();
  gfx::PresentParameters pp;
  pp.backBufferWidth = 640;
  pp.backBufferHeight = 480;
  pp.backBufferFormat = gfx::Format::X8R8G8B8;
  pp.windowed = true;
  pp.enableAutoDepthStencil = true;
  pp.autoDepthStencilFormat = gfx::Format::D24S8;
  pp.presentationInterval = gfx::kPresentIntervalImmediate;
  gfx::Device* device = nullptr;
  Scene scene;
  if (!driver || gfx::Failed(driver->CreateDevice(0, gfx::DeviceType::Hal, &window,
                                                  gfx::kCreateHardwareVertexProcessing, pp, &device)) ||
      !MakeScene(device, scene)) {
    std::fprintf(stderr, "no device\n");
    return 1;
  }
  for (int i = 0; i < 30; ++i) Frame(scene, (i & 1) != 0);  // warm-up: shaders compiled
  glFinish();
  Side with, without;
  constexpr int kRounds = 6;
  for (int round = 0; round < kRounds; ++round) {
    Round(scene, round & 1, frames, (round & 1) ? with : without);
    Round(scene, !(round & 1), frames, (round & 1) ? without : with);
  }
  const double n = static_cast<double>(kRounds) * frames;
  std::printf("frame with Present: CPU %.3f ms, wall %.3f ms\n", 1e3 * with.cpu / n, 1e3 * with.wall / n);
  std::printf("frame without Present: CPU %.3f ms, wall %.3f ms\n", 1e3 * without.cpu / n, 1e3 * without.wall / n);
  std::printf("CPU with Present / without: %.3f, wall %.3f\n", with.cpu / without.cpu, with.wall / without.wall);
  for (gfx::Object* o : std::initializer_list<gfx::Object*>{scene.back, scene.lastFrameSurface,
                                                          scene.intermediateSurface, scene.lastFrame,
                                                          scene.intermediate, scene.picture, device, driver})
    if (o) o->Release();
  return 0;
}
