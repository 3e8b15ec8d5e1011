#pragma once
// The driver of the recording backend: capabilities, display modes and
// format support are plain members that a test sets before it asks.
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/device.h"

namespace gfx::record {

class RecordDevice;

class RecordDriver : public Driver {
 public:
  RecordDriver();

  // What the driver answers. The defaults describe a shader-model-2 device
  // with 8 stages and modes 640 x 480, 800 x 600 and 1024 x 768 at 60 Hz in
  // both display formats.
  Caps caps;
  std::vector<DisplayMode> modes;
  DisplayMode displayMode;
  // Format support; by default every known format except palettes and
  // video formats, render targets in the usual colour formats and depth
  // surfaces in the depth formats.
  std::function<bool(uint32_t usage, ResourceType type, Format format)> supports;
  // The result of CreateDevice for given behaviour flags; by default a
  // device unless both software and hardware processing are asked for.
  std::function<Result(uint32_t behaviorFlags)> createResult;

  // Driver calls, as "CreateDevice(1, 0x40)".
  const std::vector<std::string>& Calls() const { return calls_; }
  // The last device made (not owned; valid while the device lives).
  RecordDevice* LastDevice() const { return lastDevice_; }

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
  std::vector<DisplayMode> ModesOf(Format format) const;
  std::vector<std::string> calls_;
  RecordDevice* lastDevice_ = nullptr;
  MessageSink sink_;
};

// The answers of the default record driver, for tests that start from
// them.
Caps DefaultRecordCaps();
bool DefaultFormatSupport(uint32_t usage, ResourceType type, Format format);

}  // namespace gfx::record
