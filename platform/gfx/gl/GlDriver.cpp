/*
 * Answers what the display and the GL device can do, then makes devices. The constructor reads
 * SDL's display modes once into modes_ and the desktop mode into desktop_, and the enumeration
 * calls answer from those copies, so a later change of the display goes unseen. Format questions
 * go to the GlFormats table and capability questions to GlDeviceCaps, which also supplies the caps
 * of a new device. CreateDriver starts the video system before constructing GlDriver, because the
 * constructor already asks SDL for modes.
 */
#include "platform/gfx/gl/GlDriver.h"

#include <SDL.h>

#include <algorithm>
#include <memory>

#include "platform/gfx/FormatInfo.h"
#include "platform/gfx/gl/GlContext.h"
#include "platform/gfx/gl/GlDevice.h"
#include "platform/gfx/gl/GlFormats.h"
#include "platform/window/Window.h"

namespace gfx::gl {

// Nothing here is read from GL: the values are fixed, so they can be reported before a context
// exists.
Caps GlDeviceCaps() {
  Caps c;
  c.vertexShaderVersion = VertexShaderVersion(2, 0);
  c.pixelShaderVersion = PixelShaderVersion(2, 0);
  c.maxTextureBlendStages = 8;
  c.maxSimultaneousTextures = 8;
  c.maxVertexShaderConst = kVertexShaderConstants;
  c.maxVShaderInstructionsExecuted = 65535;
  c.pixelShader1xMaxValue = d3dx::kPixelShader1xMaxValue;
  c.maxTextureRepeat = 8192;
  c.stencilCaps = kStencilCapsTwoSided;
  c.textureCaps = kTextureCapsCubeMap | kTextureCapsMipCubeMap;
  for (uint32_t op = value::kTopDisable; op <= value::kTopLerp; ++op) c.textureOpCaps |= TextureOpCap(op);
  c.textureFilterCaps = kFilterCapsMinPoint | kFilterCapsMinLinear | kFilterCapsMinAnisotropic | kFilterCapsMipPoint |
                        kFilterCapsMipLinear | kFilterCapsMagPoint | kFilterCapsMagLinear |
                        kFilterCapsMagAnisotropic;
  c.maxTextureWidth = 4096;
  c.maxTextureHeight = 4096;
  c.maxActiveLights = kMaxLights;
  c.maxUserClipPlanes = kMaxClipPlanes;
  c.maxStreams = kMaxStreams;
  return c;
}

// If SDL reports an error the count is negative, the loop does not run, and the fallback list at
// the end fills modes_.
GlDriver::GlDriver() {
  int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(0, i, &m) != 0 || m.w <= 0 || m.h <= 0) continue;
    DisplayMode d{static_cast<uint32_t>(m.w), static_cast<uint32_t>(m.h), static_cast<uint32_t>(m.refresh_rate),
                  Format::X8R8G8B8};
    // SDL lists a size once per pixel format, but the pixel format is dropped here, so such
    // entries would turn into duplicates.
    bool seen = std::any_of(modes_.begin(), modes_.end(), [&](const DisplayMode& o) {
      return o.width == d.width && o.height == d.height && o.refreshRate == d.refreshRate;
    });
    if (!seen) modes_.push_back(d);
  }
  SDL_DisplayMode desk;
  if (SDL_GetDesktopDisplayMode(0, &desk) == 0 && desk.w > 0 && desk.h > 0) {
    desktop_ = DisplayMode{static_cast<uint32_t>(desk.w), static_cast<uint32_t>(desk.h),
                           static_cast<uint32_t>(desk.refresh_rate), Format::X8R8G8B8};
    // Only the desktop's own format distinguishes 16 bits; the entries of modes_ carry a
    // placeholder that EnumAdapterModes overwrites.
    if (SDL_BITSPERPIXEL(desk.format) == 16) desktop_.format = Format::R5G6B5;
  } else {
    desktop_ = DisplayMode{1024, 768, 60, Format::X8R8G8B8};
  }
  if (modes_.empty()) {
    // Headless video drivers report no usable mode: offer the engine's own
    // resolutions, and the desktop, at the desktop's rate.
    const uint32_t rate = desktop_.refreshRate;
    // Heights follow from 4:3: 640 x 480, 800 x 600, 1024 x 768 and 1280 x 960. The desktop is
    // added below unless its size is among them, as the 1024 x 768 default is.
    for (uint32_t w : {640u, 800u, 1024u, 1280u}) modes_.push_back({w, w * 3 / 4, rate, Format::X8R8G8B8});
    if (!std::any_of(modes_.begin(), modes_.end(),
                     [&](const DisplayMode& o) { return o.width == desktop_.width && o.height == desktop_.height; }))
      modes_.push_back({desktop_.width, desktop_.height, rate, Format::X8R8G8B8});
  }
}

// The joined string is a temporary that dies when the call ends, so a sink that keeps the text
// must copy it.
void GlDriver::Warn(const char* text) {
  if (sink_) sink_((std::string("gfx: ") + text).c_str());
}

namespace {

bool IsDisplayFormat(Format f) { return f == Format::X8R8G8B8 || f == Format::R5G6B5; }

}  // namespace

uint32_t GlDriver::GetAdapterModeCount(uint32_t adapter, Format format) {
  if (adapter != 0 || !IsDisplayFormat(format)) return 0;
  return static_cast<uint32_t>(modes_.size());
}

// The index runs over the same list for both display formats, so mode 3 has the same size and rate
// in X8R8G8B8 and in R5G6B5.
Result GlDriver::EnumAdapterModes(uint32_t adapter, Format format, uint32_t mode, DisplayMode& out) {
  if (adapter != 0 || !IsDisplayFormat(format) || mode >= modes_.size()) return kInvalidCall;
  out = modes_[mode];
  out.format = format;
  return kOk;
}

Result GlDriver::GetAdapterDisplayMode(uint32_t adapter, DisplayMode& out) {
  if (adapter != 0) return kInvalidCall;
  out = desktop_;
  return kOk;
}

Result GlDriver::CheckDeviceFormat(uint32_t adapter, DeviceType, Format adapterFormat, uint32_t usage,
                                   ResourceType resourceType, Format checkFormat) {
  if (adapter != 0 || !IsDisplayFormat(adapterFormat)) return kNotAvailable;
  const GlFormat* f = FindGlFormat(checkFormat);
  if (!f) return kNotAvailable;
  const bool texture = resourceType == ResourceType::Texture, cube = resourceType == ResourceType::CubeTexture,
             surface = resourceType == ResourceType::Surface;
  if (!texture && !cube && !surface) return kNotAvailable;
  // The order matters: depth usage is decided first. Depth entries are marked renderable too, so
  // the render target test must rule them out itself. D24S8 passes as a depth texture but not as a
  // depth cube or a colour target.
  if (usage & kUsageDepthStencil) return f->depth && !cube ? kOk : kNotAvailable;
  if (usage & kUsageRenderTarget) return f->renderable && !f->depth ? kOk : kNotAvailable;
  if (f->depth) return texture ? kOk : kNotAvailable;
  return kOk;
}

Result GlDriver::GetDeviceCaps(uint32_t adapter, DeviceType type, Caps& out) {
  if (adapter != 0) return kInvalidCall;
  out = GlDeviceCaps();
  out.deviceType = type;
  return kOk;
}

Result GlDriver::CreateDevice(uint32_t adapter, DeviceType type, platform::window::Window* window,
                              uint32_t behaviorFlags, PresentParameters& params, Device** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  // Masking leaves just the vertex processing bits; none of them, or two together, equals no
  // single flag and is refused.
  const uint32_t processing = behaviorFlags & (kCreateSoftwareVertexProcessing | kCreateHardwareVertexProcessing |
                                               kCreateMixedVertexProcessing);
  if (adapter != 0 || (processing != kCreateSoftwareVertexProcessing &&
                       processing != kCreateHardwareVertexProcessing && processing != kCreateMixedVertexProcessing)) {
    Warn("CreateDevice: the behaviour flags must ask for exactly one kind of vertex processing");
    return kInvalidCall;
  }
  if (!window || !window->IsValid()) {
    Warn("CreateDevice: no window");
    return kInvalidCall;
  }
  if (!params.windowed && params.backBufferFormat != Format::X8R8G8B8 && params.backBufferFormat != Format::R5G6B5) {
    Warn("CreateDevice: the back buffer format is no display format");
    return kInvalidCall;
  }
  auto context = std::make_unique<GlContext>();
  // An interval that is neither One nor Immediate runs without vsync in a window, but with it in
  // full screen.
  const bool vsync = params.windowed ? params.presentationInterval == kPresentIntervalOne
                                     : params.presentationInterval != kPresentIntervalImmediate;
  if (!context->Create(*window, vsync)) {
    Warn((std::string("CreateDevice: no OpenGL context: ") + SDL_GetError()).c_str());
    return kNotAvailable;
  }
  Caps caps = GlDeviceCaps();
  caps.deviceType = type;
  // The context moves into the device, so on failure releasing the device is all the cleanup, and
  // the caller's pointer is still null.
  auto* device = new GlDevice(std::move(context), caps, params, sink_);
  if (!device->Initialize()) {
    device->Release();
    return kNotAvailable;
  }
  *out = device;
  return kOk;
}

Driver* CreateDriver() {
  if (!platform::window::InitVideo()) return nullptr;
  return new GlDriver();
}

}  // namespace gfx::gl
