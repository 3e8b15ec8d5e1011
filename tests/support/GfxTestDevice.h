#pragma once
// A real OpenGL device on a hidden window for read-back tests: frames are
// drawn into the back buffer and its pixels read as 0xAARRGGBB words.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/device.h"

namespace platform::window {
class Window;
}

namespace kelvo_test {

// The present parameters of the test device: windowed, 32-bit colour with
// a lockable back buffer, a D24S8 depth buffer, no vertical sync.
gfx::PresentParameters TestPresentParameters(uint32_t width, uint32_t height);

class GfxTestDevice {
 public:
  // A windowed 32-bit device of that size with a D24S8 depth buffer; check
  // ok() before use.
  GfxTestDevice(uint32_t width = 64, uint32_t height = 64);
  ~GfxTestDevice();
  GfxTestDevice(const GfxTestDevice&) = delete;
  GfxTestDevice& operator=(const GfxTestDevice&) = delete;

  bool ok() const { return device_ != nullptr; }
  gfx::Device* device() const { return device_; }
  gfx::Driver* driver() const { return driver_; }
  platform::window::Window* window() const { return window_.get(); }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }

  // Pixels of a colour surface (the back buffer by default).
  uint32_t Pixel(int x, int y, gfx::Surface* surface = nullptr) const;
  // Draws a pre-transformed quad covering (x0, y0) - (x1, y1) in one colour.
  void FillRect(float x0, float y0, float x1, float y1, uint32_t color, float z = 0.5f);

 private:
  std::unique_ptr<platform::window::Window> window_;
  gfx::Driver* driver_ = nullptr;
  gfx::Device* device_ = nullptr;
  uint32_t width_, height_;
};

// One pixel (0xAARRGGBB) of a colour surface of the device, the back buffer
// by default; 0xDEADBEEF when it cannot be read.
uint32_t SurfacePixel(gfx::Device* device, int x, int y, gfx::Surface* surface = nullptr);
// The pixels (0xAARRGGBB) of the back buffer in [x0, x1) x [y0, y1), row by
// row, read in one lock; empty when it cannot be read.
std::vector<uint32_t> SurfacePixels(gfx::Device* device, int x0, int y0, int x1, int y1);
// The pixels of the back buffer in [x0, x1) x [y0, y1) brighter than
// mid-grey in every channel (the ink of white text on a dark picture), read
// in one lock; -1 when the rectangle cannot be read.
int BrightPixels(gfx::Device* device, int x0, int y0, int x1, int y1);

// True when the channels of two colours differ by at most `tolerance`.
bool ColorNear(uint32_t a, uint32_t b, int tolerance = 2);

}  // namespace kelvo_test
