/*
 * Brings the drawing device up and takes it down again. Initialize takes over the settings and
 * calls CreateDevice, which drops what was held, makes the driver object, logs modes and formats,
 * chooses the vertex processing, creates the device, and then builds what depends on it: buffers,
 * viewports, environment map, shaders and fonts. The device, driver and window are mirrored in
 * g_pRenderContext for other code to use, so Release has to clear the device and driver there too.
 * The constructor and destructor install and remove the hooks through which the main window
 * reaches the renderer.
 */
#include "render/BitmapControler.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <thread>

#include "core/Form.h"
#include "foundation/StdUtils.h"
#include "platform/gfx/gl/GlDriver.h"
#include "platform/os/Cp932.h"
#include "platform/os/HostPath.h"
#include "platform/os/Process.h"
#include "render/BitmapControlerInternal.h"
#include "render/RenderContext.h"
#include "render/RendererEngineHooks.h"
#include "render/RendererResources.h"

// May be null while the hooks are installed, so the hook functions test it before they use it.
CBitmapControler* g_pBitmapControler = nullptr;
CResource* g_pWindowEdgeTexture = nullptr;

namespace {

// A function-local static is built at its first use, so a factory can be set even during static
// initialisation, whatever order the source files are initialised in.
CBitmapControler::DriverFactory& Factory() {
  static CBitmapControler::DriverFactory factory;
  return factory;
}

struct NamedFormat {
  const char* name;
  gfx::Format format;
};

// The formats of the start-up report, in its order.
const NamedFormat kLoggedFormats[] = {
    {"D3DFMT_R8G8B8", gfx::Format::R8G8B8},
    {"D3DFMT_A8R8G8B8", gfx::Format::A8R8G8B8},
    {"D3DFMT_X8R8G8B8", gfx::Format::X8R8G8B8},
    {"D3DFMT_R5G6B5", gfx::Format::R5G6B5},
    {"D3DFMT_X1R5G5B5", gfx::Format::X1R5G5B5},
    {"D3DFMT_A1R5G5B5", gfx::Format::A1R5G5B5},
    {"D3DFMT_A4R4G4B4", gfx::Format::A4R4G4B4},
    {"D3DFMT_R3G3B2", gfx::Format::R3G3B2},
    {"D3DFMT_A8", gfx::Format::A8},
    {"D3DFMT_A8R3G3B2", gfx::Format::A8R3G3B2},
    {"D3DFMT_X4R4G4B4", gfx::Format::X4R4G4B4},
    {"D3DFMT_A2B10G10R10", gfx::Format::A2B10G10R10},
    {"D3DFMT_A8B8G8R8", gfx::Format::A8B8G8R8},
    {"D3DFMT_X8B8G8R8", gfx::Format::X8B8G8R8},
    {"D3DFMT_G16R16", gfx::Format::G16R16},
    {"D3DFMT_A2R10G10B10", gfx::Format::A2R10G10B10},
    {"D3DFMT_A16B16G16R16", gfx::Format::A16B16G16R16},
    {"D3DFMT_A8P8", gfx::Format::A8P8},
    {"D3DFMT_P8", gfx::Format::P8},
    {"D3DFMT_L8", gfx::Format::L8},
    {"D3DFMT_A8L8", gfx::Format::A8L8},
    {"D3DFMT_A4L4", gfx::Format::A4L4},
    {"D3DFMT_V8U8", gfx::Format::V8U8},
    {"D3DFMT_L6V5U5", gfx::Format::L6V5U5},
    {"D3DFMT_X8L8V8U8", gfx::Format::X8L8V8U8},
    {"D3DFMT_Q8W8V8U8", gfx::Format::Q8W8V8U8},
    {"D3DFMT_V16U16", gfx::Format::V16U16},
    {"D3DFMT_A2W10V10U10", gfx::Format::A2W10V10U10},
    {"D3DFMT_UYVY", gfx::Format::UYVY},
    {"D3DFMT_R8G8_B8G8", gfx::Format::R8G8_B8G8},
    {"D3DFMT_YUY2", gfx::Format::YUY2},
    {"D3DFMT_G8R8_G8B8", gfx::Format::G8R8_G8B8},
    {"D3DFMT_DXT1", gfx::Format::DXT1},
    {"D3DFMT_DXT2", gfx::Format::DXT2},
    {"D3DFMT_DXT3", gfx::Format::DXT3},
    {"D3DFMT_DXT4", gfx::Format::DXT4},
    {"D3DFMT_DXT5", gfx::Format::DXT5},
    {"D3DFMT_D16_LOCKABLE", gfx::Format::D16_LOCKABLE},
    {"D3DFMT_D32", gfx::Format::D32},
    {"D3DFMT_D15S1", gfx::Format::D15S1},
    {"D3DFMT_D24S8", gfx::Format::D24S8},
    {"D3DFMT_D24X8", gfx::Format::D24X8},
    {"D3DFMT_D24X4S4", gfx::Format::D24X4S4},
    {"D3DFMT_D16", gfx::Format::D16},
    {"D3DFMT_D32F_LOCKABLE", gfx::Format::D32F_LOCKABLE},
    {"D3DFMT_D24FS8", gfx::Format::D24FS8},
    {"D3DFMT_L16", gfx::Format::L16},
    {"D3DFMT_Q16W16V16U16", gfx::Format::Q16W16V16U16},
    {"D3DFMT_MULTI2_ARGB8", gfx::Format::MULTI2_ARGB8},
    {"D3DFMT_R16F", gfx::Format::R16F},
    {"D3DFMT_G16R16F", gfx::Format::G16R16F},
    {"D3DFMT_A16B16G16R16F", gfx::Format::A16B16G16R16F},
    {"D3DFMT_R32F", gfx::Format::R32F},
    {"D3DFMT_G32R32F", gfx::Format::G32R32F},
    {"D3DFMT_A32B32G32R32F", gfx::Format::A32B32G32R32F},
    {"D3DFMT_CxV8U8", gfx::Format::CxV8U8},
    {"D3DFMT_FORCE_DWORD", gfx::Format::ForceDword},
};
// Makes a dropped or doubled row a build error, since a wrong count would otherwise show only as a
// changed log.
static_assert(sizeof(kLoggedFormats) / sizeof(kLoggedFormats[0]) == 57);

// One font in three variants, indexed by width type 0 to 2; each size pair is glyph width, then
// glyph height.
struct BitmapFontRow {
  const char* texture[3];
  int32_t size[3][2];
};

// The second and third fonts look the same at each width type. The last row names no texture and
// gives cell sizes alone, so code that reads a font from it must accept a null texture.
const BitmapFontRow kBitmapFontTable[4] = {
    {{"asciifont10", "asciifont13", "asciifont16"}, {{6, 10}, {8, 13}, {10, 16}}},
    {{"number_large", "number_large", "number_large"}, {{18, 27}, {18, 27}, {18, 27}}},
    {{"numfont32", "numfont32", "numfont32"}, {{32, 32}, {32, 32}, {32, 32}}},
    {{nullptr, nullptr, nullptr}, {{10, 10}, {13, 13}, {16, 16}}},
};

// Declared apart from its definition because GCC takes no attribute after the parameter list of a
// definition. The attribute lets the compiler check the arguments against the format.
void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Report(const char* format, ...) {
  // A longer line is cut to 255 characters; vsnprintf still ends it with a zero.
  char buf[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  GetStdUtils().Report(buf);
}

}  // namespace

using bitmap_controler::SafeRelease;

// Takes effect at the next CreateDevice; a device that exists keeps its driver. An empty function
// brings the OpenGL backend back.
void CBitmapControler::SetDriverFactory(DriverFactory factory) { Factory() = std::move(factory); }

namespace {

// The main window's F11 and console switch reach the renderer through its
// hooks.
void FormSetDialogBoxMode(int on) {
  if (g_pBitmapControler) g_pBitmapControler->SetDialogBoxMode(on);
}

void FormSaveSnapshot() {
  if (g_pBitmapControler) g_pBitmapControler->SaveSnapshot();
}

}  // namespace

// Creates no device. m_Settings refers to the shared global settings, so a change made through it
// is seen by the engine as well.
CBitmapControler::CBitmapControler() : m_Settings(g_RendererEngineSettings) {
  g_pWindowEdgeTexture =
      g_pRendererResources ? g_pRendererResources->GetResource(kResourceKindTexture, "windowedge") : nullptr;
  g_FormHooks.SetDialogBoxMode = FormSetDialogBoxMode;
  g_FormHooks.SaveSnapshot = FormSaveSnapshot;
  InstallRendererEngineHooks();
}

CBitmapControler::~CBitmapControler() {
  GetStdUtils().BeginPeriod("Release Direct3D9 Device");
  Release();
  GetStdUtils().EndPeriod("Release Direct3D9 Device");
  // The tilt, colour bias, light and raster effect go with the members;
  // the counters are deleted with their list.
  m_PerformanceCounters.Clear();
  // If another renderer has become the current one, the hooks now belong to it and must stay; this
  // one removes them just when it is the current renderer or there is none.
  if (g_pBitmapControler == this || !g_pBitmapControler) {
    g_FormHooks.SetDialogBoxMode = nullptr;
    g_FormHooks.SaveSnapshot = nullptr;
    RemoveRendererEngineHooks();
  }
}

// Goes from dependents to owners: buffers, then device, then driver. CreateDevice also calls it on
// a fresh renderer, so it has to work with nothing held.
void CBitmapControler::Release() {
  ReleaseBuffers();
  if (g_pRenderContext) {
    // Compared before the release, while the pointers still hold their values: a context that
    // points at another renderer's device keeps it.
    if (g_pRenderContext->m_pDevice == m_pDevice) g_pRenderContext->m_pDevice = nullptr;
    if (g_pRenderContext->m_pDirect3D == m_pDirect3D) g_pRenderContext->m_pDirect3D = nullptr;
  }
  SafeRelease(m_pDevice);
  SafeRelease(m_pDirect3D);
  m_DeviceReady = false;
}

bool CBitmapControler::Initialize(platform::window::Window* mainWindow, int width, int height, bool vsync,
                                  bool limiter) {
  // The settings file is opened and closed again; no key is read from it.
  if (FILE* ini = std::fopen(platform::os::HostPath(GetStdUtils().ProgramFolder() + "kelvo.ini").c_str(), "rb"))
    std::fclose(ini);
  SyncRendererEngineSettings();
  // Stored after the settings were synchronised, so the caller's choice is the one that stands.
  m_Settings.verticalSync = vsync;
  // Changes the render width alone; the virtual width is passed back as it was.
  if (g_pRenderContext && g_pRenderContext->m_RenderWidth != width)
    g_pRenderContext->SetSizes(width, g_pRenderContext->m_VirtualWidth);
  return CreateDevice(mainWindow, width, height, 0.0f, m_Settings.frameBufferFormat, vsync, limiter,
                      m_Settings.behaviorFlags);
}

// Called twice during creation: the first time there is just the driver, the second time the
// device exists too. The null tests make both calls valid.
void CBitmapControler::InstallMessageSink() {
  gfx::MessageSink sink = [](const char* text) { GetStdUtils().Report(text); };
  if (m_pDirect3D) m_pDirect3D->SetMessageSink(sink);
  if (m_pDevice) m_pDevice->SetMessageSink(sink);
}

// Returns false so that a failing step can release what is held and leave in one statement.
bool CBitmapControler::FailCreate() {
  Release();
  return false;
}

// The unnamed float is the aspect, which is not used. False is returned for a frame-buffer format
// other than the two accepted ones; a failure to create the driver or the device goes to the log's
// Assert instead.
bool CBitmapControler::CreateDevice(platform::window::Window* window, int width, int height, float,
                                    uint32_t frameBufferFormat, bool verticalSync, bool limiter,
                                    uint32_t behaviorFlags) {
  CStdUtils& log = GetStdUtils();
  if (g_pRenderContext) g_pRenderContext->m_FrameRate = 60;
  // 1. The driver object.
  Release();
  // The reference the factory returns is owned here from now on and given up in Release.
  m_pDirect3D = Factory() ? Factory()() : gfx::gl::CreateDriver();
  if (!m_pDirect3D) {
    log.Assert("Direct3DCreate9 Failure");
  }
  if (g_pRenderContext) g_pRenderContext->m_pDirect3D = m_pDirect3D;
  InstallMessageSink();

  // 2. Frame-buffer format.
  if (frameBufferFormat == 22) {
    log.Report("FrameBuffer: 32bpp\n");
  } else if (frameBufferFormat == 23) {
    log.Report("FrameBuffer: 16bpp\n");
  } else {
    return FailCreate();
  }
  // The setting's number is the format's own value, so it is cast as it is; the branch above has
  // let through 22 and 23 alone.
  const gfx::Format format = static_cast<gfx::Format>(frameBufferFormat);

  // 3-4. Display modes.
  const uint32_t modes = m_pDirect3D->GetAdapterModeCount(0, format);
  if (modes == 0) log.Assert("GetAdapterModeCount==0");
  // Starts above the rates to be expected, so that the first fitting mode wins. After that a lower
  // rate of at least 60 replaces it: for 75, 60 and 120 Hz at the wanted size, 75 and then 60 are
  // logged as selected. A rate of 0 fits too and, being the lowest, is not replaced.
  uint32_t bestRate = 65535;
  for (uint32_t i = 0; i < modes; ++i) {
    gfx::DisplayMode mode;
    if (gfx::Failed(m_pDirect3D->EnumAdapterModes(0, format, i, mode))) continue;
    Report("%dx%d %dhz %d", static_cast<int>(mode.width), static_cast<int>(mode.height),
           static_cast<int>(mode.refreshRate), static_cast<int>(mode.format));
    if (static_cast<int>(mode.width) == width && static_cast<int>(mode.height) == height &&
        (mode.refreshRate >= 60 || mode.refreshRate == 0) && mode.refreshRate < bestRate) {
      bestRate = mode.refreshRate;
      log.Report("Selected");
    }
  }

  // 5-6. Present parameters, capabilities and the format report.
  ::GetPresentParameters(m_PresentParameters, static_cast<uint32_t>(width), static_cast<uint32_t>(height), format,
                         verticalSync, limiter ? 1 : 0, m_Settings.fullScreen);
  // Set after GetPresentParameters has filled the structure, together with the other values the
  // device is created from.
  m_PresentParameters.deviceWindow = window;
  const gfx::DeviceType type = m_Settings.permissions.hal ? gfx::DeviceType::Hal : gfx::DeviceType::Ref;
  m_Caps = gfx::Caps();
  // Asked of the driver, since no device exists yet; the vertex processing is chosen from these
  // figures.
  m_pDirect3D->GetDeviceCaps(0, type, m_Caps);
  LogFormatSupport(m_pDirect3D, type, m_PresentParameters.backBufferFormat);

  // 7. Vertex processing and the device.
  auto create = [&](uint32_t flags) {
    m_BehaviorFlags = flags;
    // Device creation may adjust the parameters it is given, so it gets a copy. The copy is kept
    // on success only, and a second try with software processing starts from the same values as
    // the first.
    gfx::PresentParameters params = m_PresentParameters;
    gfx::Result r = m_pDirect3D->CreateDevice(0, type, window, flags, params, &m_pDevice);
    if (gfx::Succeeded(r)) m_PresentParameters = params;
    return gfx::Succeeded(r) && m_pDevice;
  };
  // Either vertex processing bit makes this a custom request. The full behaviorFlags are then
  // passed on, other bits included, and there is no second try with software processing.
  const uint32_t custom = behaviorFlags & (gfx::kCreateSoftwareVertexProcessing | gfx::kCreateHardwareVertexProcessing);
  if (custom) {
    log.Report("Selected Custom VP\n");
    if (!create(behaviorFlags)) log.Assert("", "Invalid Custom VP Parameter");
  } else if ((m_Caps.vertexShaderVersion & 0xFFFF) >= 0x0100) {
    // The low word of a shader version holds the major number in its high byte and the minor in
    // its low byte: 2.0 is 0x0200 and comes here, while 0 goes to software processing. A device
    // refused with hardware processing is tried once more with software.
    log.Report("Selected Hardware VP\n");
    if (!create(gfx::kCreateHardwareVertexProcessing)) {
      log.Report("Selected Software VP\n");
      if (!create(gfx::kCreateSoftwareVertexProcessing)) log.Assert("CreateDevice Failed");
    }
  } else {
    log.Report("VertexShaderVersion<1.0, Selected Software VP");
    if (!create(gfx::kCreateSoftwareVertexProcessing)) log.Assert("CreateDevice Failed");
  }
  InstallMessageSink();

  // 8. The device's own capabilities.
  if (g_pRenderContext) g_pRenderContext->m_pDevice = m_pDevice;
  // Replaces the driver's figures: with software vertex processing the device can report other
  // vertex shader limits than the adapter. The log lines and the pixel shader check below use
  // these.
  m_pDevice->GetDeviceCaps(m_Caps);
  const gfx::Caps& c = m_Caps;
  auto bit = [](uint32_t caps, uint32_t flag) { return (caps & flag) ? 1 : 0; };
  Report("VertexShaderVersion - %d.%d\n", static_cast<int>(gfx::ShaderVersionMajor(c.vertexShaderVersion)),
         static_cast<int>(gfx::ShaderVersionMinor(c.vertexShaderVersion)));
  Report("PixelShaderVersion - %d.%d\n", static_cast<int>(gfx::ShaderVersionMajor(c.pixelShaderVersion)),
         static_cast<int>(gfx::ShaderVersionMinor(c.pixelShaderVersion)));
  Report("MaxTextureBlendStages - %d\n", static_cast<int>(c.maxTextureBlendStages));
  Report("MaxSimultaneousTextures - %d\n", static_cast<int>(c.maxSimultaneousTextures));
  Report("MaxVertexShaderConst - %d\n", static_cast<int>(c.maxVertexShaderConst));
  Report("MaxVShaderInstructionsExecuted - %d\n", static_cast<int>(c.maxVShaderInstructionsExecuted));
  Report("PixelShader1xMaxValue - %f\n", static_cast<double>(c.pixelShader1xMaxValue));
  Report("MaxTextureRepeat - %d\n", static_cast<int>(c.maxTextureRepeat));
  Report("D3DSTENCILCAPS_TWOSIDED - %d\n", bit(c.stencilCaps, gfx::kStencilCapsTwoSided));
  Report("CubeMap - %d\n", bit(c.textureCaps, gfx::kTextureCapsCubeMap));
  Report("MipCubeMap - %d\n", bit(c.textureCaps, gfx::kTextureCapsMipCubeMap));
  Report("MaxTextureWidth - %d\n", static_cast<int>(c.maxTextureWidth));
  Report("MaxTextureHeight - %d\n", static_cast<int>(c.maxTextureHeight));
  Report("D3DTEXOPCAPS_DOTPRODUCT3 - %d\n", bit(c.textureOpCaps, gfx::TextureOpCap(gfx::value::kTopDotProduct3)));
  Report("D3DTEXOPCAPS_BUMPENVMAP - %d\n", bit(c.textureOpCaps, gfx::TextureOpCap(gfx::value::kTopBumpEnvMap)));
  Report("D3DTEXOPCAPS_BUMPENVMAPLUMINANCE - %d\n",
         bit(c.textureOpCaps, gfx::TextureOpCap(gfx::value::kTopBumpEnvMapLuminance)));
  const struct {
    const char* name;
    uint32_t flag;
  } kFilterLines[] = {
      {"MAGFPOINT", gfx::kFilterCapsMagPoint},
      {"MAGFLINEAR", gfx::kFilterCapsMagLinear},
      {"MAGFANISOTROPIC", gfx::kFilterCapsMagAnisotropic},
      {"MAGFPYRAMIDALQUAD", gfx::kFilterCapsMagPyramidalQuad},
      {"MAGFGAUSSIANQUAD", gfx::kFilterCapsMagGaussianQuad},
      {"MINFPOINT", gfx::kFilterCapsMinPoint},
      {"MINFLINEAR", gfx::kFilterCapsMinLinear},
      {"MINFANISOTROPIC", gfx::kFilterCapsMinAnisotropic},
      {"MINFPYRAMIDALQUAD", gfx::kFilterCapsMinPyramidalQuad},
      {"MINFGAUSSIANQUAD", gfx::kFilterCapsMinGaussianQuad},
      {"MIPFPOINT", gfx::kFilterCapsMipPoint},
      {"MIPFLINEAR", gfx::kFilterCapsMipLinear},
  };
  for (const auto& f : kFilterLines)
    Report("DeviceCaps.TextureFilterCaps.D3DPTFILTERCAPS_%s,%d", f.name, bit(c.textureFilterCaps, f.flag));

  // The video memory figures of the log and the overlay are the driver's;
  // some drivers give none.
  if (m_pDevice->GetAvailableTextureMem() == 0) Report("GetAvailableTextureMem - Unknown (the driver reports none)");

  // 9. Pixel shaders are required by the features that use them.
  const RendererEngineSettings::Permissions& can = m_Settings.permissions;
  if ((can.edgeDetection || can.dynamicShadow || can.dynamicGlare) &&
      gfx::ShaderVersionMajor(c.pixelShaderVersion) == 0) {
    // The message says that the GPU has no pixel shader 1.1, so the game cannot start at the
    // present level, and asks the player to lower the level in config.exe. It is turned from UTF-8
    // into the Japanese Windows code page first.
    log.Caution(platform::os::Utf8ToCp932(
                    "このGPUにはピクセルシェーダ1.1が存在しないため、現在設定されている動作レベルでは起動できません。"
                    "config.exeを起動し、動作レベルを下げて下さい。")
                    .c_str());
    platform::os::AbnormalExit();
  }

  // 10. Main window and buffers.
  m_Window = window;
  if (g_pRenderContext) g_pRenderContext->m_hMainWindow = window;
  // Needs the device, and comes before the steps below that rely on its buffers.
  CreateBuffers();
  // An edge colour the start-up files gave before the device existed.
  ApplyPendingEdgeColor();

  // 11. Camera projections, viewport, stages, specular.
  ResetViewports();

  // 12. Environment map.
  if (can.envMap && m_EnvMapState != 1) {
    // The old state is kept because the next line overwrites it. From 0 the cube is created; from
    // 3 the state becomes 1 without a creation here; from 1 this block is not entered.
    int32_t was = m_EnvMapState;
    m_EnvMapState = 1;
    if (was != 3) CreateEnvMapBuffer();
  }

  // 13. Built-in shaders and bitmap fonts.
  BindBuiltins();
  // Set last, so IsDeviceReady stays false while buffers, shaders and fonts are still being made;
  // Release clears it.
  m_DeviceReady = true;
  return true;
}

// Asks the driver about 3 resource types x 3 usages x 57 formats, 513 questions in all. A heading
// is logged for each pair of type and usage, and below it the formats the driver accepts, so a
// heading with nothing under it means that none is supported.
void CBitmapControler::LogFormatSupport(gfx::Driver* driver, gfx::DeviceType type, gfx::Format adapterFormat) {
  const struct {
    const char* name;
    gfx::ResourceType type;
  } kTypes[] = {{"D3DRTYPE_TEXTURE", gfx::ResourceType::Texture},
                {"D3DRTYPE_SURFACE", gfx::ResourceType::Surface},
                {"D3DRTYPE_CUBETEXTURE", gfx::ResourceType::CubeTexture}};
  const struct {
    const char* name;
    uint32_t usage;
  } kUsages[] = {{"0", 0}, {"D3DUSAGE_RENDERTARGET", gfx::kUsageRenderTarget},
                 {"D3DUSAGE_DEPTHSTENCIL", gfx::kUsageDepthStencil}};
  for (const auto& t : kTypes) {
    for (const auto& u : kUsages) {
      Report("Usage: %s ResourceType: %s", u.name, t.name);
      for (const NamedFormat& f : kLoggedFormats)
        if (gfx::Succeeded(driver->CheckDeviceFormat(0, type, adapterFormat, u.usage, t.type, f.format)))
          Report("%s", f.name);
    }
  }
}

// The caller owns the buffer and gives its full size. Version 3.0 is written as "3.0" and needs 4
// bytes with the closing zero; a shorter buffer gets a cut text.
void CBitmapControler::GetVertexShaderVersionString(char* out, size_t size) const {
  std::snprintf(out, size, "%d.%d", static_cast<int>(gfx::ShaderVersionMajor(m_Caps.vertexShaderVersion)),
                static_cast<int>(gfx::ShaderVersionMinor(m_Caps.vertexShaderVersion)));
}

void CBitmapControler::GetPixelShaderVersionString(char* out, size_t size) const {
  std::snprintf(out, size, "%d.%d", static_cast<int>(gfx::ShaderVersionMajor(m_Caps.pixelShaderVersion)),
                static_cast<int>(gfx::ShaderVersionMinor(m_Caps.pixelShaderVersion)));
}

// Runs at the end of each completed device creation, so it must replace earlier bindings and not
// add to them.
void CBitmapControler::BindBuiltins() {
  m_Shaders.Bind();
  for (int32_t font = 0; font < 4; ++font) {
    for (int32_t type = 0; type < 4; ++type) {
      BitmapFont& f = m_BitmapFonts[font][type];
      // Emptied first, so that a texture or size from an earlier binding cannot remain when a
      // lookup is skipped.
      f = BitmapFont();
      // The table has three variants per font, so reading a fourth would run past its arrays; that
      // slot stays without texture and with size 0 x 0.
      if (type == 3) continue;
      const char* name = kBitmapFontTable[font].texture[type];
      if (name && g_pRendererResources) f.texture = g_pRendererResources->GetResource(kResourceKindTexture, name);
      // The size is set even when there is no texture, so the last font still tells its cell size.
      f.glyphWidth = kBitmapFontTable[font].size[type][0];
      f.glyphHeight = kBitmapFontTable[font].size[type][1];
    }
  }
}

// Font 0 with width type 1 gives "asciifont13" at 8 x 13. An index outside 0 to 3 gives a shared
// empty font, so callers need no range check but must expect a null texture and a glyph size of 0.
const CBitmapControler::BitmapFont& CBitmapControler::GetBitmapFont(int32_t font, int32_t widthType) const {
  static const BitmapFont kNone;
  if (font < 0 || font > 3 || widthType < 0 || widthType > 3) return kNone;
  return m_BitmapFonts[font][widthType];
}

// With a device this tells how it was set up, not what is wished for: after SetWindowed the answer
// stays the same until the present parameters change. Without one the setting itself answers.
bool CBitmapControler::IsWindowed() const {
  return m_pDevice ? m_PresentParameters.windowed : !m_Settings.fullScreen;
}

