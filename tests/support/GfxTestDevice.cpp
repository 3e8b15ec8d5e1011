/*
 * Opens a hidden window, creates an OpenGL device on it and reads drawn pixels back for
 * comparison. The constructor builds window, driver and device in that order, and the free
 * functions lock a surface, copy its pixels out and unlock it again. They take a bare device, so
 * other test fixtures can use them without a GfxTestDevice.
 */
#include "tests/support/GfxTestDevice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/gl/GlDriver.h"
#include "platform/window/Window.h"

namespace kelvo_test {

gfx::PresentParameters TestPresentParameters(uint32_t width, uint32_t height) {
  gfx::PresentParameters pp;
  pp.backBufferWidth = width;
  pp.backBufferHeight = height;
  pp.backBufferFormat = gfx::Format::X8R8G8B8;
  pp.windowed = true;
  pp.swapEffect = gfx::kSwapEffectDiscard;
  pp.enableAutoDepthStencil = true;
  pp.autoDepthStencilFormat = gfx::Format::D24S8;
  // The read-back functions lock the back buffer directly, which this flag allows.
  pp.flags = gfx::kPresentFlagLockableBackBuffer;
  pp.presentationInterval = gfx::kPresentIntervalImmediate;
  return pp;
}

GfxTestDevice::GfxTestDevice(uint32_t width, uint32_t height) : width_(width), height_(height) {
  window_ = std::make_unique<platform::window::Window>();
  // Each failed step returns early and leaves device_ null, which is what ok() reports.
  if (!window_->Create("gfx test", 0, 0, static_cast<int>(width), static_cast<int>(height), false, true)) return;
  driver_ = gfx::gl::CreateDriver();
  if (!driver_) return;
  driver_->SetMessageSink([](const char* text) { std::fprintf(stderr, "%s\n", text); });
  gfx::PresentParameters pp = TestPresentParameters(width, height);
  if (gfx::Failed(driver_->CreateDevice(0, gfx::DeviceType::Hal, window_.get(), gfx::kCreateHardwareVertexProcessing,
                                        pp, &device_)))
    device_ = nullptr;
}

// Takes things down in reverse order of creation, as the device was made on the window.
GfxTestDevice::~GfxTestDevice() {
  if (device_) device_->Release();
  if (driver_) driver_->Release();
  window_.reset();
}

uint32_t GfxTestDevice::Pixel(int x, int y, gfx::Surface* surface) const {
  return SurfacePixel(device_, x, y, surface);
}

uint32_t SurfacePixel(gfx::Device* device, int x, int y, gfx::Surface* surface) {
  gfx::Surface* s = surface;
  if (!device) return 0xDEADBEEF;
  if (!s && gfx::Failed(device->GetBackBuffer(0, 0, &s))) return 0xDEADBEEF;
  uint32_t value = 0xDEADBEEF;
  gfx::LockedRect lr;
  // Right and bottom are exclusive, so this is a single pixel and lr.bits points straight at it.
  gfx::Rect r{x, y, x + 1, y + 1};
  if (gfx::Succeeded(s->LockRect(lr, &r, gfx::kLockReadOnly))) {
    std::memcpy(&value, lr.bits, 4);
    s->UnlockRect();
  }
  // GetBackBuffer handed out a reference that must be given back; a surface passed in still
  // belongs to the caller.
  if (!surface) s->Release();
  return value;
}

std::vector<uint32_t> SurfacePixels(gfx::Device* device, int x0, int y0, int x1, int y1) {
  std::vector<uint32_t> pixels;
  gfx::Surface* s = nullptr;
  if (!device || x1 <= x0 || y1 <= y0 || gfx::Failed(device->GetBackBuffer(0, 0, &s))) return pixels;
  gfx::LockedRect lr;
  gfx::Rect r{x0, y0, x1, y1};
  if (gfx::Succeeded(s->LockRect(lr, &r, gfx::kLockReadOnly))) {
    const int width = x1 - x0;
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(y1 - y0));
    // Copied row by row because the surface's pitch may be larger than width * 4, while the result
    // has no gaps. Pixel (x, y) ends up at (y - y0) * width + (x - x0).
    for (int y = 0; y < y1 - y0; ++y)
      std::memcpy(&pixels[static_cast<size_t>(y) * width], static_cast<const char*>(lr.bits) + y * lr.pitch,
                  static_cast<size_t>(width) * 4);
    s->UnlockRect();
  }
  s->Release();
  return pixels;
}

void GfxTestDevice::FillRect(float x0, float y0, float x1, float y1, uint32_t color, float z) {
  struct V {
    float x, y, z, rhw;
    // Corners in strip order, top left, top right, bottom left, bottom right, so two triangles
    // fill the rectangle.
    uint32_t c;
  } v[4] = {{x0, y0, z, 1, color}, {x1, y0, z, 1, color}, {x0, y1, z, 1, color}, {x1, y1, z, 1, color}};
  device_->SetFVF(gfx::kFvfXyzRhw | gfx::kFvfDiffuse);
  device_->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, v, sizeof(V));
}

bool ColorNear(uint32_t a, uint32_t b, int tolerance) {
  // Goes through all four bytes, so alpha has to match within the tolerance too.
  for (int shift = 0; shift < 32; shift += 8) {
    int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(ca - cb) > tolerance) return false;
  }
  return true;
}

int BrightPixels(gfx::Device* device, int x0, int y0, int x1, int y1) {
  if (x1 <= x0 || y1 <= y0) return 0;
  const std::vector<uint32_t> pixels = SurfacePixels(device, x0, y0, x1, y1);
  // An empty rectangle has already returned 0, so no pixels here means that the read failed.
  if (pixels.empty()) return -1;
  int n = 0;
  for (const uint32_t pixel : pixels) {
    const uint32_t c = pixel & 0x00FFFFFF;
    // Each channel must be at least 0x81: 0x818181 counts, 0x80FFFF does not. Alpha is masked off.
    if ((c & 0xFF) > 0x80 && ((c >> 8) & 0xFF) > 0x80 && ((c >> 16) & 0xFF) > 0x80) ++n;
  }
  return n;
}

}  // namespace kelvo_test
