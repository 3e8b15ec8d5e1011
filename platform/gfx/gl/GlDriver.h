#pragma once
// The OpenGL driver: display modes from SDL, formats from what GL holds,
// devices on a window's GL context.
#include <vector>

#include "platform/gfx/device.h"

namespace gfx::gl {

class GlDriver : public Driver {
 public:
  GlDriver();

  void SetMessageSink(MessageSink sink) override { sink_ = std::move(sink); }
  uint32_t GetAdapterCount() override { return 1; }
  uint32_t GetAdapterModeCount(uint32_t adapter, Format format) override;
  Result EnumAdapterModes(uint32_t adapter, Format format, uint32_t mode, DisplayMode& out) override;
  Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode& out) override;
  Result CheckDeviceFormat(uint32_t adapter, DeviceType type, Format adapterFormat, uint32_t usage,
                           ResourceType resourceType, Format checkFormat) override;
  Result GetDeviceCaps(uint32_t adapter, DeviceType type, Caps& out) override;
  Result CreateDevice(uint32_t adapter, DeviceType type, platform::window::Window* focusWindow,
                      uint32_t behaviorFlags, PresentParameters& params, Device** out) override;

 private:
  void Warn(const char* text);
  std::vector<DisplayMode> modes_;  // one list, reported in either display format
  DisplayMode desktop_;
  MessageSink sink_;
};

// The capabilities of the OpenGL device (shader model 2, 8 stages).
Caps GlDeviceCaps();
// A new driver (one reference), or null when the video system cannot start.
Driver* CreateDriver();

}  // namespace gfx::gl
