/*
 * Answers adapter queries from the driver's public members and hands out RecordDevice objects. The
 * constructor fills those members with defaults, and the queries read them afresh on each call, so
 * a change by a test shows in the next answer. Creating a device passes on a copy of the
 * capabilities and the message sink, if one is set by then. Only adapter 0 exists for these calls.
 */
#include "platform/gfx/record/RecordDriver.h"

#include <cstdio>

#include "platform/gfx/FormatInfo.h"
#include "platform/gfx/record/RecordDevice.h"

namespace gfx::record {

// Fields not assigned here keep the values that Caps gives itself.
Caps DefaultRecordCaps() {
  Caps c;
  c.deviceType = DeviceType::Hal;
  c.vertexShaderVersion = VertexShaderVersion(2, 0);
  c.pixelShaderVersion = PixelShaderVersion(2, 0);
  c.maxTextureBlendStages = 8;
  c.maxSimultaneousTextures = 8;
  c.maxVertexShaderConst = 256;
  c.maxVShaderInstructionsExecuted = 65535;
  c.pixelShader1xMaxValue = d3dx::kPixelShader1xMaxValue;
  c.maxTextureRepeat = 8192;
  c.stencilCaps = kStencilCapsTwoSided;
  c.textureCaps = kTextureCapsCubeMap | kTextureCapsMipCubeMap;
  // Both ends are included. The loop relies on the operation numbers running without gaps from
  // kTopDisable to kTopLerp.
  for (uint32_t op = value::kTopDisable; op <= value::kTopLerp; ++op) c.textureOpCaps |= TextureOpCap(op);
  c.textureFilterCaps = kFilterCapsMinPoint | kFilterCapsMinLinear | kFilterCapsMipPoint | kFilterCapsMipLinear |
                        kFilterCapsMagPoint | kFilterCapsMagLinear;
  c.maxTextureWidth = 4096;
  c.maxTextureHeight = 4096;
  c.maxActiveLights = 8;
  c.maxUserClipPlanes = 6;
  // Uses the constant that sizes the stream arrays of RecordDevice, so the reported limit matches
  // the storage.
  c.maxStreams = kMaxStreams;
  return c;
}

bool DefaultFormatSupport(uint32_t usage, ResourceType type, Format format) {
  const FormatInfo* f = FindFormat(format);
  if (!f) return false;
  // Runs before the usage checks, so P8, for example, is refused for every usage and resource
  // type.
  switch (format) {
    case Format::A8P8:
    case Format::P8:
    case Format::UYVY:
    case Format::YUY2:
    case Format::R8G8_B8G8:
    case Format::G8R8_G8B8:
    case Format::MULTI2_ARGB8:
      return false;
    default: break;
  }
  // Depth usage is tested first, so it decides the answer if the render target flag is set as
  // well.
  if (usage & kUsageDepthStencil) return f->depth && type != ResourceType::CubeTexture;
  if (usage & kUsageRenderTarget) {
    switch (format) {
      case Format::A8R8G8B8:
      case Format::X8R8G8B8:
      case Format::R5G6B5:
      case Format::A1R5G5B5:
      case Format::X1R5G5B5:
      case Format::A4R4G4B4: return true;
      default: return false;
    }
  }
  // Without either usage flag, a colour format passes for any resource type, but a depth format
  // only as a plain texture.
  return !f->depth || type == ResourceType::Texture;
}

RecordDriver::RecordDriver() : caps(DefaultRecordCaps()), supports(DefaultFormatSupport) {
  for (Format f : {Format::X8R8G8B8, Format::R5G6B5}) {
    modes.push_back({640, 480, 60, f});
    modes.push_back({800, 600, 60, f});
    modes.push_back({1024, 768, 60, f});
  }
  // Matches one of the listed modes; keep that true when changing the list above.
  displayMode = {1024, 768, 60, Format::X8R8G8B8};
  createResult = [](uint32_t flags) {
    // Stored as bool so that the comparison is between yes and no, not between two different bit
    // values. Exactly one flag must be set: both or neither compare equal and give kInvalidCall.
    bool sw = flags & kCreateSoftwareVertexProcessing, hw = flags & kCreateHardwareVertexProcessing;
    return sw != hw ? kOk : kInvalidCall;
  };
}

std::vector<DisplayMode> RecordDriver::ModesOf(Format format) const {
  std::vector<DisplayMode> out;
  for (const DisplayMode& m : modes)
    if (m.format == format) out.push_back(m);
  return out;
}

uint32_t RecordDriver::GetAdapterModeCount(uint32_t adapter, Format format) {
  if (adapter != 0) return 0;
  return static_cast<uint32_t>(ModesOf(format).size());
}

Result RecordDriver::EnumAdapterModes(uint32_t adapter, Format format, uint32_t mode, DisplayMode& out) {
  std::vector<DisplayMode> list = ModesOf(format);
  // The index counts within the filtered list. With the defaults, R5G6B5 has modes 0 to 2, and
  // mode 3 is refused although modes holds six entries.
  if (adapter != 0 || mode >= list.size()) return kInvalidCall;
  out = list[mode];
  return kOk;
}

Result RecordDriver::GetAdapterDisplayMode(uint32_t adapter, DisplayMode& out) {
  if (adapter != 0) return kInvalidCall;
  out = displayMode;
  return kOk;
}

Result RecordDriver::CheckDeviceFormat(uint32_t adapter, DeviceType, Format, uint32_t usage,
                                       ResourceType resourceType, Format checkFormat) {
  if (adapter != 0) return kInvalidCall;
  // An empty supports function counts as no support, and the call is then skipped because invoking
  // it would throw.
  return supports && supports(usage, resourceType, checkFormat) ? kOk : kNotAvailable;
}

Result RecordDriver::GetDeviceCaps(uint32_t adapter, DeviceType type, Caps& out) {
  if (adapter != 0) return kInvalidCall;
  out = caps;
  out.deviceType = type;
  return kOk;
}

Result RecordDriver::CreateDevice(uint32_t adapter, DeviceType type, platform::window::Window*,
                                  uint32_t behaviorFlags, PresentParameters& params, Device** out) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "CreateDevice(%u, 0x%X)", static_cast<unsigned>(type),
                static_cast<unsigned>(behaviorFlags));
  // Logged before the checks, so refused attempts appear in Calls() too.
  calls_.push_back(buf);
  if (!out) return kInvalidCall;
  *out = nullptr;
  if (adapter != 0) return kInvalidCall;
  // An empty createResult means success.
  Result r = createResult ? createResult(behaviorFlags) : kOk;
  if (Failed(r)) return r;
  Caps c = caps;
  c.deviceType = type;
  auto* device = new RecordDevice(c, params, behaviorFlags);
  if (sink_) device->SetMessageSink(sink_);
  // Reached only on success; a refused creation leaves the pointer at the earlier device.
  lastDevice_ = device;
  *out = device;
  return kOk;
}

}  // namespace gfx::record
