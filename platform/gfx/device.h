#pragma once
// The drawing device: a Direct3D-9-shaped interface in our own names, with
// the numeric values that the engine's files, commands and settings depend
// on (formats 21, 22, 23; vertex format codes 0x152, 0x1C2, 0x444, 0x4C4;
// render-state, sampler-state and texture-stage numbers).
//
// Two backends implement it: gfx::gl (OpenGL on SDL's context) and
// gfx::record (records every call, for unit tests of drawing code).
//
// Conventions that both backends keep, as the engine expects of the device:
// - Row vectors and left-handed coordinates (d3dx::Matrix), clip-space z
//   from 0 to 1, y up in clip space and down on the screen.
// - Pixel centres lie on integer screen coordinates.
// - Colour words are 0xAARRGGBB, stored in memory as the bytes B, G, R, A.
// - Texture row 0 is the top row, texture v = 0 the top edge.
// - Calls return a Result; no exception leaves the device.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/d3dx/Math.h"
#include "platform/gfx/Format.h"
#include "platform/d3dx/ShaderProgram.h"

namespace platform::window {
class Window;
}

namespace gfx {

// ---------------------------------------------------------------------------
// Results

using Result = int32_t;
inline constexpr Result kOk = 0;
inline constexpr Result kFail = static_cast<Result>(0x80004005u);
inline constexpr Result kOutOfMemory = static_cast<Result>(0x8007000Eu);
inline constexpr Result kInvalidCall = static_cast<Result>(0x8876086Cu);
inline constexpr Result kNotAvailable = static_cast<Result>(0x8876086Au);
inline constexpr Result kDeviceLost = static_cast<Result>(0x88760868u);
inline constexpr Result kDeviceNotReset = static_cast<Result>(0x88760869u);
inline constexpr Result kOutOfVideoMemory = static_cast<Result>(0x8876017Cu);
inline bool Succeeded(Result r) { return r >= 0; }
inline bool Failed(Result r) { return r < 0; }

// Diagnostics of a backend (bad arguments, failed GL object creation, shader
// compiler output). The engine installs a sink that writes its log.
using MessageSink = std::function<void(const char* text)>;

// ---------------------------------------------------------------------------
// Formats (numbers as stored in files and settings)


enum class DeviceType : uint32_t { Hal = 1, Ref = 2 };
enum class ResourceType : uint32_t { Surface = 1, Volume = 2, Texture = 3, VolumeTexture = 4, CubeTexture = 5,
                                     VertexBuffer = 6, IndexBuffer = 7 };
enum class Pool : uint32_t { Default = 0, Managed = 1, SystemMem = 2, Scratch = 3 };

// Usage bits.
inline constexpr uint32_t kUsageRenderTarget = 0x1;
inline constexpr uint32_t kUsageDepthStencil = 0x2;
inline constexpr uint32_t kUsageWriteOnly = 0x8;
inline constexpr uint32_t kUsageDynamic = 0x200;
inline constexpr uint32_t kUsageAutoGenMipMap = 0x400;

// Lock flags.
inline constexpr uint32_t kLockReadOnly = 0x10;
inline constexpr uint32_t kLockDiscard = 0x2000;
inline constexpr uint32_t kLockNoOverwrite = 0x1000;

// Device creation behaviour bits.
inline constexpr uint32_t kCreateSoftwareVertexProcessing = 0x20;
inline constexpr uint32_t kCreateHardwareVertexProcessing = 0x40;
inline constexpr uint32_t kCreateMixedVertexProcessing = 0x80;

// Clear flags.
inline constexpr uint32_t kClearTarget = 0x1;
inline constexpr uint32_t kClearZBuffer = 0x2;
inline constexpr uint32_t kClearStencil = 0x4;

// Present parameters.
inline constexpr uint32_t kSwapEffectDiscard = 1;
inline constexpr uint32_t kPresentFlagLockableBackBuffer = 0x1;
inline constexpr uint32_t kPresentIntervalDefault = 0;
inline constexpr uint32_t kPresentIntervalOne = 1;
inline constexpr uint32_t kPresentIntervalImmediate = 0x80000000u;

// ---------------------------------------------------------------------------
// States (numbers as Direct3D 9 defines them; callers hand them over as
// plain numbers too, so the enums are unscoped-compatible value lists)

enum class RenderState : uint32_t {
  ZEnable = 7,
  FillMode = 8,
  ShadeMode = 9,
  ZWriteEnable = 14,
  AlphaTestEnable = 15,
  LastPixel = 16,
  SrcBlend = 19,
  DestBlend = 20,
  CullMode = 22,
  ZFunc = 23,
  AlphaRef = 24,
  AlphaFunc = 25,
  DitherEnable = 26,
  AlphaBlendEnable = 27,
  FogEnable = 28,
  SpecularEnable = 29,
  FogColor = 34,
  FogTableMode = 35,
  FogStart = 36,
  FogEnd = 37,
  FogDensity = 38,
  RangeFogEnable = 48,
  StencilEnable = 52,
  StencilFail = 53,
  StencilZFail = 54,
  StencilPass = 55,
  StencilFunc = 56,
  StencilRef = 57,
  StencilMask = 58,
  StencilWriteMask = 59,
  TextureFactor = 60,
  Wrap0 = 128,
  Clipping = 136,
  Lighting = 137,
  Ambient = 139,
  FogVertexMode = 140,
  ColorVertex = 141,
  LocalViewer = 142,
  NormalizeNormals = 143,
  DiffuseMaterialSource = 145,
  SpecularMaterialSource = 146,
  AmbientMaterialSource = 147,
  EmissiveMaterialSource = 148,
  VertexBlend = 151,
  ClipPlaneEnable = 152,
  PointSize = 154,
  PointSizeMin = 155,
  PointSpriteEnable = 156,
  PointScaleEnable = 157,
  PointScaleA = 158,
  PointScaleB = 159,
  PointScaleC = 160,
  MultisampleAntialias = 161,
  MultisampleMask = 162,
  PointSizeMax = 166,
  ColorWriteEnable = 168,
  BlendOp = 171,
  ScissorTestEnable = 174,
  SlopeScaleDepthBias = 175,
  TwoSidedStencilMode = 185,
  CcwStencilFail = 186,
  CcwStencilZFail = 187,
  CcwStencilPass = 188,
  CcwStencilFunc = 189,
  BlendFactor = 193,
  DepthBias = 195,
  SeparateAlphaBlendEnable = 206,
  SrcBlendAlpha = 207,
  DestBlendAlpha = 208,
  BlendOpAlpha = 209,
};
inline constexpr uint32_t kRenderStateCount = 210;

enum class SamplerState : uint32_t {
  AddressU = 1,
  AddressV = 2,
  AddressW = 3,
  BorderColor = 4,
  MagFilter = 5,
  MinFilter = 6,
  MipFilter = 7,
  MipMapLodBias = 8,
  MaxMipLevel = 9,
  MaxAnisotropy = 10,
};
inline constexpr uint32_t kSamplerStateCount = 11;

enum class TextureStageState : uint32_t {
  ColorOp = 1,
  ColorArg1 = 2,
  ColorArg2 = 3,
  AlphaOp = 4,
  AlphaArg1 = 5,
  AlphaArg2 = 6,
  BumpEnvMat00 = 7,
  BumpEnvMat01 = 8,
  BumpEnvMat10 = 9,
  BumpEnvMat11 = 10,
  TexCoordIndex = 11,
  BumpEnvLScale = 22,
  BumpEnvLOffset = 23,
  TextureTransformFlags = 24,
  ColorArg0 = 26,
  AlphaArg0 = 27,
  ResultArg = 28,
  Constant = 32,
};
inline constexpr uint32_t kTextureStageStateCount = 33;

inline constexpr uint32_t kMaxTextureStages = 8;
inline constexpr uint32_t kMaxSamplers = 16;
inline constexpr uint32_t kMaxLights = 8;
inline constexpr uint32_t kMaxClipPlanes = 6;
inline constexpr uint32_t kMaxStreams = 4;
inline constexpr uint32_t kVertexShaderConstants = 256;
inline constexpr uint32_t kPixelShaderConstants = 32;
inline constexpr uint32_t kVertexShaderIntConstants = 16;
inline constexpr uint32_t kVertexShaderBoolConstants = 16;

// Values of the states above.
namespace value {
// TRUE/FALSE
inline constexpr uint32_t kFalse = 0, kTrue = 1;
// Fill mode
inline constexpr uint32_t kFillPoint = 1, kFillWireframe = 2, kFillSolid = 3;
// Shade mode
inline constexpr uint32_t kShadeFlat = 1, kShadeGouraud = 2;
// Cull mode
inline constexpr uint32_t kCullNone = 1, kCullCW = 2, kCullCCW = 3;
// Comparison
inline constexpr uint32_t kCmpNever = 1, kCmpLess = 2, kCmpEqual = 3, kCmpLessEqual = 4, kCmpGreater = 5,
                          kCmpNotEqual = 6, kCmpGreaterEqual = 7, kCmpAlways = 8;
// Blend factors
inline constexpr uint32_t kBlendZero = 1, kBlendOne = 2, kBlendSrcColor = 3, kBlendInvSrcColor = 4,
                          kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6, kBlendDestAlpha = 7, kBlendInvDestAlpha = 8,
                          kBlendDestColor = 9, kBlendInvDestColor = 10, kBlendSrcAlphaSat = 11,
                          kBlendBothSrcAlpha = 12, kBlendBothInvSrcAlpha = 13, kBlendBlendFactor = 14,
                          kBlendInvBlendFactor = 15;
// Blend operations
inline constexpr uint32_t kBlendOpAdd = 1, kBlendOpSubtract = 2, kBlendOpRevSubtract = 3, kBlendOpMin = 4,
                          kBlendOpMax = 5;
// Stencil operations
inline constexpr uint32_t kStencilKeep = 1, kStencilZero = 2, kStencilReplace = 3, kStencilIncrSat = 4,
                          kStencilDecrSat = 5, kStencilInvert = 6, kStencilIncr = 7, kStencilDecr = 8;
// Fog modes
inline constexpr uint32_t kFogNone = 0, kFogExp = 1, kFogExp2 = 2, kFogLinear = 3;
// Material colour sources
inline constexpr uint32_t kMcsMaterial = 0, kMcsColor1 = 1, kMcsColor2 = 2;
// Texture addressing
inline constexpr uint32_t kAddressWrap = 1, kAddressMirror = 2, kAddressClamp = 3, kAddressBorder = 4,
                          kAddressMirrorOnce = 5;
// Texture filters
inline constexpr uint32_t kFilterNone = 0, kFilterPoint = 1, kFilterLinear = 2, kFilterAnisotropic = 3;
// Texture operations
inline constexpr uint32_t kTopDisable = 1, kTopSelectArg1 = 2, kTopSelectArg2 = 3, kTopModulate = 4,
                          kTopModulate2x = 5, kTopModulate4x = 6, kTopAdd = 7, kTopAddSigned = 8,
                          kTopAddSigned2x = 9, kTopSubtract = 10, kTopAddSmooth = 11, kTopBlendDiffuseAlpha = 12,
                          kTopBlendTextureAlpha = 13, kTopBlendFactorAlpha = 14, kTopBlendTextureAlphaPM = 15,
                          kTopBlendCurrentAlpha = 16, kTopPremodulate = 17, kTopModulateAlphaAddColor = 18,
                          kTopModulateColorAddAlpha = 19, kTopModulateInvAlphaAddColor = 20,
                          kTopModulateInvColorAddAlpha = 21, kTopBumpEnvMap = 22, kTopBumpEnvMapLuminance = 23,
                          kTopDotProduct3 = 24, kTopMultiplyAdd = 25, kTopLerp = 26;
// Texture arguments (low bits) and modifiers
inline constexpr uint32_t kTaDiffuse = 0, kTaCurrent = 1, kTaTexture = 2, kTaTFactor = 3, kTaSpecular = 4,
                          kTaTemp = 5, kTaConstant = 6, kTaSelectMask = 0xF, kTaComplement = 0x10,
                          kTaAlphaReplicate = 0x20;
// Texture coordinate index: generation modes in the high word
inline constexpr uint32_t kTciPassThru = 0, kTciCameraSpaceNormal = 0x10000, kTciCameraSpacePosition = 0x20000,
                          kTciCameraSpaceReflectionVector = 0x30000, kTciSphereMap = 0x40000;
// Texture transform flags
inline constexpr uint32_t kTtfDisable = 0, kTtfCount1 = 1, kTtfCount2 = 2, kTtfCount3 = 3, kTtfCount4 = 4,
                          kTtfProjected = 256;
// Colour write bits
inline constexpr uint32_t kColorWriteRed = 1, kColorWriteGreen = 2, kColorWriteBlue = 4, kColorWriteAlpha = 8;
}  // namespace value

// Stores a float in a 32-bit state word.
inline uint32_t FloatBits(float f) {
  uint32_t u;
  __builtin_memcpy(&u, &f, 4);
  return u;
}
inline float BitsFloat(uint32_t u) {
  float f;
  __builtin_memcpy(&f, &u, 4);
  return f;
}

enum class TransformState : uint32_t {
  View = 2,
  Projection = 3,
  Texture0 = 16,
  Texture1 = 17,
  Texture2 = 18,
  Texture3 = 19,
  Texture4 = 20,
  Texture5 = 21,
  Texture6 = 22,
  Texture7 = 23,
  World = 256,
};

enum class PrimitiveType : uint32_t {
  PointList = 1,
  LineList = 2,
  LineStrip = 3,
  TriangleList = 4,
  TriangleStrip = 5,
  TriangleFan = 6,
};

enum class IndexFormat : uint32_t { Index16 = 101, Index32 = 102 };

enum class CubeFace : uint32_t { PositiveX = 0, NegativeX = 1, PositiveY = 2, NegativeY = 3, PositiveZ = 4,
                                 NegativeZ = 5 };

// ---------------------------------------------------------------------------
// Flexible vertex format codes

inline constexpr uint32_t kFvfXyz = 0x002;
inline constexpr uint32_t kFvfXyzRhw = 0x004;
inline constexpr uint32_t kFvfXyzB1 = 0x006;
inline constexpr uint32_t kFvfXyzB2 = 0x008;
inline constexpr uint32_t kFvfXyzB3 = 0x00A;
inline constexpr uint32_t kFvfXyzB4 = 0x00C;
inline constexpr uint32_t kFvfXyzB5 = 0x00E;
inline constexpr uint32_t kFvfPositionMask = 0x00E;
inline constexpr uint32_t kFvfNormal = 0x010;
inline constexpr uint32_t kFvfPSize = 0x020;
inline constexpr uint32_t kFvfDiffuse = 0x040;
inline constexpr uint32_t kFvfSpecular = 0x080;
inline constexpr uint32_t kFvfTexCountMask = 0xF00;
inline constexpr uint32_t kFvfTexCountShift = 8;
inline constexpr uint32_t kFvfLastBetaUByte4 = 0x1000;
inline constexpr uint32_t kFvfLastBetaD3DColor = 0x8000;
constexpr uint32_t FvfTex(uint32_t n) { return n << kFvfTexCountShift; }
// Size of texture coordinate set i: bits at 16 + 2 i (0 two floats, 1 three,
// 2 four, 3 one).
constexpr uint32_t FvfTexCoordSize1(uint32_t i) { return 3u << (16 + 2 * i); }
constexpr uint32_t FvfTexCoordSize3(uint32_t i) { return 1u << (16 + 2 * i); }
constexpr uint32_t FvfTexCoordSize4(uint32_t i) { return 2u << (16 + 2 * i); }

// The engine's formats.
inline constexpr uint32_t kFvfVertex3D = kFvfXyz | kFvfNormal | kFvfDiffuse | FvfTex(1);               // 0x152
inline constexpr uint32_t kFvfLineVertex = kFvfXyz | kFvfDiffuse | kFvfSpecular | FvfTex(1);           // 0x1C2
inline constexpr uint32_t kFvfTLVertex = kFvfXyzRhw | kFvfDiffuse | FvfTex(4);                         // 0x444
inline constexpr uint32_t kFvfQuadVertex = kFvfXyzRhw | kFvfDiffuse | kFvfSpecular | FvfTex(4);        // 0x4C4
static_assert(kFvfVertex3D == 0x152 && kFvfLineVertex == 0x1C2 && kFvfTLVertex == 0x444 &&
              kFvfQuadVertex == 0x4C4);

// ---------------------------------------------------------------------------
// Vertex declarations

enum class DeclType : uint8_t {
  Float1 = 0,
  Float2 = 1,
  Float3 = 2,
  Float4 = 3,
  Color = 4,  // 0xAARRGGBB word, read as (r, g, b, a) in 0..1
  UByte4 = 5,
  Short2 = 6,
  Short4 = 7,
  UByte4N = 8,
  Short2N = 9,
  Short4N = 10,
  UShort2N = 11,
  UShort4N = 12,
  UDec3 = 13,
  Dec3N = 14,
  Float16x2 = 15,
  Float16x4 = 16,
  Unused = 17,
};

enum class DeclUsage : uint8_t {
  Position = 0,
  BlendWeight = 1,
  BlendIndices = 2,
  Normal = 3,
  PSize = 4,
  TexCoord = 5,
  Tangent = 6,
  Binormal = 7,
  TessFactor = 8,
  PositionT = 9,
  Color = 10,
  Fog = 11,
  Depth = 12,
  Sample = 13,
};

struct VertexElement {
  uint16_t stream = 0;  // 0xFF ends a list
  uint16_t offset = 0;
  DeclType type = DeclType::Float3;
  uint8_t method = 0;
  DeclUsage usage = DeclUsage::Position;
  uint8_t usageIndex = 0;
};
inline constexpr VertexElement kDeclEnd = {0xFF, 0, DeclType::Unused, 0, DeclUsage::Position, 0};
inline bool IsDeclEnd(const VertexElement& e) { return e.stream == 0xFF; }

// ---------------------------------------------------------------------------
// Records

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct Viewport {
  uint32_t x = 0, y = 0, width = 0, height = 0;
  float minZ = 0.0f, maxZ = 1.0f;
};

struct DisplayMode {
  uint32_t width = 0, height = 0, refreshRate = 0;
  Format format = Format::Unknown;
};

struct PresentParameters {
  uint32_t backBufferWidth = 0;
  uint32_t backBufferHeight = 0;
  Format backBufferFormat = Format::Unknown;
  uint32_t backBufferCount = 0;
  uint32_t multiSampleType = 0;
  uint32_t multiSampleQuality = 0;
  uint32_t swapEffect = 0;
  platform::window::Window* deviceWindow = nullptr;
  bool windowed = false;
  bool enableAutoDepthStencil = false;
  Format autoDepthStencilFormat = Format::Unknown;
  uint32_t flags = 0;
  uint32_t fullScreenRefreshRateInHz = 0;
  uint32_t presentationInterval = 0;
};

struct ColorValue {
  float r = 0, g = 0, b = 0, a = 0;
};

enum class LightType : uint32_t { Point = 1, Spot = 2, Directional = 3 };

struct Light {
  LightType type = LightType::Directional;
  ColorValue diffuse{1, 1, 1, 0};
  ColorValue specular{};
  ColorValue ambient{};
  d3dx::Vector3 position{};
  d3dx::Vector3 direction{0, 0, 1};
  float range = 0;
  float falloff = 0;
  float attenuation0 = 0;
  float attenuation1 = 0;
  float attenuation2 = 0;
  float theta = 0;
  float phi = 0;
};

struct Material {
  ColorValue diffuse{};
  ColorValue ambient{};
  ColorValue specular{};
  ColorValue emissive{};
  float power = 0;
};

// Shader version words: 0xFFFE0000 | major << 8 | minor for vertex shaders,
// 0xFFFF0000 | major << 8 | minor for pixel shaders.
constexpr uint32_t VertexShaderVersion(uint32_t major, uint32_t minor) { return 0xFFFE0000u | (major << 8) | minor; }
constexpr uint32_t PixelShaderVersion(uint32_t major, uint32_t minor) { return 0xFFFF0000u | (major << 8) | minor; }
constexpr uint32_t ShaderVersionMajor(uint32_t v) { return (v >> 8) & 0xFF; }
constexpr uint32_t ShaderVersionMinor(uint32_t v) { return v & 0xFF; }

// Capability bits.
inline constexpr uint32_t kStencilCapsTwoSided = 0x100;
inline constexpr uint32_t kTextureCapsCubeMap = 0x800;
inline constexpr uint32_t kTextureCapsMipCubeMap = 0x10000;
// A texture operation's capability bit: 1 << (operation - 1).
constexpr uint32_t TextureOpCap(uint32_t op) { return 1u << (op - 1); }
inline constexpr uint32_t kFilterCapsMinPoint = 0x100;
inline constexpr uint32_t kFilterCapsMinLinear = 0x200;
inline constexpr uint32_t kFilterCapsMinAnisotropic = 0x400;
inline constexpr uint32_t kFilterCapsMinPyramidalQuad = 0x800;
inline constexpr uint32_t kFilterCapsMinGaussianQuad = 0x1000;
inline constexpr uint32_t kFilterCapsMipPoint = 0x10000;
inline constexpr uint32_t kFilterCapsMipLinear = 0x20000;
inline constexpr uint32_t kFilterCapsMagPoint = 0x1000000;
inline constexpr uint32_t kFilterCapsMagLinear = 0x2000000;
inline constexpr uint32_t kFilterCapsMagAnisotropic = 0x4000000;
inline constexpr uint32_t kFilterCapsMagPyramidalQuad = 0x8000000;
inline constexpr uint32_t kFilterCapsMagGaussianQuad = 0x10000000;

struct Caps {
  DeviceType deviceType = DeviceType::Hal;
  uint32_t adapterOrdinal = 0;
  uint32_t vertexShaderVersion = 0;
  uint32_t pixelShaderVersion = 0;
  uint32_t maxTextureBlendStages = 0;
  uint32_t maxSimultaneousTextures = 0;
  uint32_t maxVertexShaderConst = 0;
  uint32_t maxVShaderInstructionsExecuted = 0;
  float pixelShader1xMaxValue = 0;
  uint32_t maxTextureRepeat = 0;
  uint32_t stencilCaps = 0;
  uint32_t textureCaps = 0;
  uint32_t textureOpCaps = 0;
  uint32_t textureFilterCaps = 0;
  uint32_t maxTextureWidth = 0;
  uint32_t maxTextureHeight = 0;
  uint32_t maxActiveLights = 0;
  uint32_t maxUserClipPlanes = 0;
  uint32_t maxStreams = 0;
};

// ---------------------------------------------------------------------------
// Objects. Every object is reference counted: creation hands out one
// reference, Get* calls that return an object add one, Release drops one.
// The count is atomic: a loading worker takes and drops references (a mesh
// made off the main thread holds the device) while the main thread does.
// Which thread may delete an object is the object's own rule: device
// objects are made and freed on the main thread only.

class Object {
 public:
  // A child object (a texture's surface) counts on its owner's count, as
  // the owner keeps it for its own lifetime.
  virtual uint32_t AddRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  virtual uint32_t Release() {
    // Release order: whatever this thread wrote to the object happens
    // before another thread's delete.
    const uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }
  uint32_t RefCount() const { return refs_.load(std::memory_order_relaxed); }

 protected:
  Object() = default;
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

 private:
  std::atomic<uint32_t> refs_{1};
};

struct SurfaceDesc {
  Format format = Format::Unknown;
  ResourceType type = ResourceType::Surface;
  uint32_t usage = 0;
  Pool pool = Pool::Default;
  uint32_t width = 0, height = 0;
};

struct LockedRect {
  int32_t pitch = 0;
  void* bits = nullptr;
};

class Surface : public Object {
 public:
  virtual SurfaceDesc GetDesc() const = 0;
  // `rect` null locks the whole surface. The memory holds the pixels in
  // the surface's format, row 0 on top.
  virtual Result LockRect(LockedRect& out, const Rect* rect, uint32_t flags) = 0;
  virtual Result UnlockRect() = 0;
  // True when every pixel of `rect` is known to hold one colour, the one
  // its last clear wrote there and nothing has written over since; `colour`
  // is then the A8R8G8B8 word a texture read of those pixels gives (an
  // opaque format reads alpha 0xFF). False when the device does not know.
  virtual bool HeldColour(const Rect& rect, uint32_t& colour) const {
    (void)rect;
    (void)colour;
    return false;
  }
  // The pixels of `rect` of a colour target into `out` (rows `pitch` bytes
  // apart, laid out as a lock gives them), read from the device alone,
  // without a copy of the whole surface. False when the device cannot.
  virtual bool ReadRect(const Rect& rect, void* out, uint32_t pitch) {
    (void)rect;
    (void)out;
    (void)pitch;
    return false;
  }
  // The same for a depth surface: every depth value of `rect` is `depth`,
  // as its last clear left it. False when the device does not know.
  virtual bool HeldDepth(const Rect& rect, float& depth) const {
    (void)rect;
    (void)depth;
    return false;
  }
};

class BaseTexture : public Object {
 public:
  virtual ResourceType GetType() const = 0;
  virtual uint32_t GetLevelCount() const = 0;
  // The texture's own number, given when it is made and never given again
  // in this process (0 is never given). What is keyed by a texture keys by
  // this: a texture freed and another made at the same address have
  // different numbers.
  uint64_t Serial() const { return serial_; }

 protected:
  BaseTexture() : serial_(NextSerial()) {}

 private:
  static uint64_t NextSerial() {
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
  }
  const uint64_t serial_;
};

class Texture : public BaseTexture {
 public:
  ResourceType GetType() const override { return ResourceType::Texture; }
  virtual Result GetLevelDesc(uint32_t level, SurfaceDesc& out) const = 0;
  virtual Result GetSurfaceLevel(uint32_t level, Surface** out) = 0;
  virtual Result LockRect(uint32_t level, LockedRect& out, const Rect* rect, uint32_t flags) = 0;
  virtual Result UnlockRect(uint32_t level) = 0;
};

class CubeTexture : public BaseTexture {
 public:
  ResourceType GetType() const override { return ResourceType::CubeTexture; }
  virtual Result GetLevelDesc(uint32_t level, SurfaceDesc& out) const = 0;
  virtual Result GetCubeMapSurface(CubeFace face, uint32_t level, Surface** out) = 0;
  virtual Result LockRect(CubeFace face, uint32_t level, LockedRect& out, const Rect* rect, uint32_t flags) = 0;
  virtual Result UnlockRect(CubeFace face, uint32_t level) = 0;
};

struct BufferDesc {
  uint32_t length = 0;
  uint32_t usage = 0;
  uint32_t fvf = 0;  // vertex buffers
  IndexFormat indexFormat = IndexFormat::Index16;  // index buffers
  Pool pool = Pool::Managed;
};

class VertexBuffer : public Object {
 public:
  virtual BufferDesc GetDesc() const = 0;
  // size 0 locks from the offset to the end.
  virtual Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
  virtual Result Unlock() = 0;
};

class IndexBuffer : public Object {
 public:
  virtual BufferDesc GetDesc() const = 0;
  virtual Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
  virtual Result Unlock() = 0;
};

class VertexDeclaration : public Object {
 public:
  // The elements, ending with kDeclEnd.
  virtual const VertexElement* Elements() const = 0;
};

// Shaders are the programs the shader translator makes (assembled or HLSL
// code turned into GLSL), bound by the contract of
// platform/d3dx/ShaderProgram.h: constant arrays kvc, kvi, kvb and kpc,
// attributes at the fixed locations of AttributeTable(), the built-in
// varyings, samplers ksamplerN, and the device's kscreen, kpixeloffset,
// kbumpenv, kbumplum, kfogenable and kfogcolor. The fixed-function
// processing of the device writes and reads the same varyings, so either
// half pairs with a shader.
class VertexShader : public Object {
 public:
  virtual const d3dx::ShaderProgram& Program() const = 0;
};
class PixelShader : public Object {
 public:
  virtual const d3dx::ShaderProgram& Program() const = 0;
};

// ---------------------------------------------------------------------------
// The device

class Device : public Object {
 public:
  virtual void SetMessageSink(MessageSink sink) = 0;

  // Device and presentation.
  virtual Result GetDeviceCaps(Caps& out) = 0;
  virtual Result TestCooperativeLevel() = 0;
  virtual Result Reset(PresentParameters& params) = 0;
  virtual Result Present(const Rect* source, const Rect* dest) = 0;
  // A device whose Present only queues the frame (the driver may still be
  // drawing it) hands it to the window here, waiting for the driver if it
  // must; it does so by itself before anything draws into the back buffer
  // again. The frame loop calls this once its frame is over.
  virtual Result FinishPresent() { return kOk; }
  virtual Result BeginScene() = 0;
  virtual Result EndScene() = 0;
  // Texture memory in bytes as the driver reports it; 0 when it does not.
  virtual uint32_t GetAvailableTextureMem() = 0;
  virtual Result SetDialogBoxMode(bool on) = 0;
  // Test hook: the next Present reports a lost device; the device stays
  // lost (TestCooperativeLevel says kDeviceNotReset) until Reset.
  virtual void LoseDeviceAtNextPresent() = 0;

  // Resources.
  virtual Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                               Pool pool, Texture** out) = 0;
  // A texture whose every level the caller writes (locks whole and fills)
  // before anything reads it, as a picture from a file: the device need not
  // clear it first. Read before it is filled, its contents are undefined.
  virtual Result CreateTextureToFill(uint32_t width, uint32_t height, uint32_t levels, Format format, Pool pool,
                                     Texture** out) {
    return CreateTexture(width, height, levels, 0, format, pool, out);
  }
  virtual Result CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, Format format, Pool pool,
                                   CubeTexture** out) = 0;
  virtual Result CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                    VertexBuffer** out) = 0;
  virtual Result CreateIndexBuffer(uint32_t length, uint32_t usage, IndexFormat format, Pool pool,
                                   IndexBuffer** out) = 0;
  virtual Result CreateRenderTarget(uint32_t width, uint32_t height, Format format, uint32_t multiSample,
                                    uint32_t quality, bool lockable, Surface** out) = 0;
  virtual Result CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, uint32_t multiSample,
                                           uint32_t quality, bool discard, Surface** out) = 0;
  virtual Result CreateOffscreenPlainSurface(uint32_t width, uint32_t height, Format format, Pool pool,
                                             Surface** out) = 0;
  virtual Result CreateVertexDeclaration(const VertexElement* elements, VertexDeclaration** out) = 0;
  virtual Result CreateVertexShader(const d3dx::ShaderProgram& program, VertexShader** out) = 0;
  virtual Result CreatePixelShader(const d3dx::ShaderProgram& program, PixelShader** out) = 0;

  // Targets and copies.
  virtual Result GetBackBuffer(uint32_t swapChain, uint32_t index, Surface** out) = 0;
  virtual Result SetRenderTarget(uint32_t index, Surface* surface) = 0;
  virtual Result GetRenderTarget(uint32_t index, Surface** out) = 0;
  virtual Result SetDepthStencilSurface(Surface* surface) = 0;
  virtual Result GetDepthStencilSurface(Surface** out) = 0;
  virtual Result StretchRect(Surface* source, const Rect* sourceRect, Surface* dest, const Rect* destRect,
                             uint32_t filter) = 0;
  virtual Result GetRenderTargetData(Surface* renderTarget, Surface* dest) = 0;
  virtual Result ColorFill(Surface* surface, const Rect* rect, uint32_t color) = 0;
  virtual Result Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color, float z,
                       uint32_t stencil) = 0;
  virtual Result SetViewport(const Viewport& viewport) = 0;
  virtual Result GetViewport(Viewport& out) = 0;
  virtual Result SetScissorRect(const Rect& rect) = 0;

  // Fixed-function state.
  virtual Result SetTransform(TransformState state, const d3dx::Matrix& matrix) = 0;
  virtual Result GetTransform(TransformState state, d3dx::Matrix& out) = 0;
  virtual Result SetLight(uint32_t index, const Light& light) = 0;
  virtual Result GetLight(uint32_t index, Light& out) = 0;
  virtual Result LightEnable(uint32_t index, bool enable) = 0;
  virtual Result GetLightEnable(uint32_t index, bool& out) = 0;
  virtual Result SetMaterial(const Material& material) = 0;
  virtual Result GetMaterial(Material& out) = 0;
  // A user clip plane (a, b, c, d) in world space, keeping a x + b y + c z +
  // d >= 0. It cuts fixed-function draws and, unlike Direct3D (which takes
  // clip-space planes then), vertex-shader draws too: the device carries the
  // plane into clip space with the view and projection set by SetTransform.
  virtual Result SetClipPlane(uint32_t index, const float plane[4]) = 0;
  virtual Result GetClipPlane(uint32_t index, float plane[4]) = 0;
  virtual Result SetRenderState(RenderState state, uint32_t value) = 0;
  virtual Result GetRenderState(RenderState state, uint32_t& out) = 0;
  virtual Result SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) = 0;
  virtual Result GetSamplerState(uint32_t sampler, SamplerState state, uint32_t& out) = 0;
  virtual Result SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) = 0;
  virtual Result GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t& out) = 0;
  virtual Result SetTexture(uint32_t stage, BaseTexture* texture) = 0;
  virtual Result GetTexture(uint32_t stage, BaseTexture** out) = 0;

  // Shaders and their constant registers (one shared array each, kept
  // across shader changes).
  virtual Result SetVertexShader(VertexShader* shader) = 0;
  virtual Result GetVertexShader(VertexShader** out) = 0;
  virtual Result SetPixelShader(PixelShader* shader) = 0;
  virtual Result GetPixelShader(PixelShader** out) = 0;
  virtual Result SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count4) = 0;
  virtual Result GetVertexShaderConstantF(uint32_t start, float* data, uint32_t count4) = 0;
  virtual Result SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count4) = 0;
  virtual Result GetVertexShaderConstantI(uint32_t start, int32_t* data, uint32_t count4) = 0;
  virtual Result SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) = 0;
  virtual Result GetVertexShaderConstantB(uint32_t start, int32_t* data, uint32_t count) = 0;
  virtual Result SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count4) = 0;
  virtual Result GetPixelShaderConstantF(uint32_t start, float* data, uint32_t count4) = 0;

  // Vertex input and drawing.
  virtual Result SetFVF(uint32_t fvf) = 0;
  virtual Result GetFVF(uint32_t& out) = 0;
  virtual Result SetVertexDeclaration(VertexDeclaration* declaration) = 0;
  virtual Result GetVertexDeclaration(VertexDeclaration** out) = 0;
  virtual Result SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) = 0;
  virtual Result SetIndices(IndexBuffer* buffer) = 0;
  virtual Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) = 0;
  virtual Result DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertexIndex, uint32_t minIndex,
                                      uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount) = 0;
  // Between the two, indexed draws that differ from the one before in
  // nothing but the vertex program's float constants and the world
  // transform may reach the driver together, in their order, each with its
  // own constants: the same pictures as drawn one by one, for less of the
  // driver's work a draw. Anything else the device is asked meanwhile ends
  // the draws held so far first. A series is not nested.
  virtual void BeginDrawSeries() {}
  virtual void EndDrawSeries() {}
  // From caller memory: after the call stream 0 holds no buffer.
  virtual Result DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                                 uint32_t stride) = 0;
  virtual Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                        uint32_t primitiveCount, const void* indices, IndexFormat indexFormat,
                                        const void* vertices, uint32_t stride) = 0;
  // How many draws, clears, colour fills and copies between surfaces the
  // device has taken so far (failed ones too): a caller that knows where
  // its own calls wrote tells by it whether anything else wrote since.
  virtual uint64_t WriteCount() const = 0;
  // How many calls so far could let what an opaque draw later covers show
  // in the end: draws that write depth without writing their whole colour
  // unblended (where a later draw fails the depth test, such a pixel keeps
  // what was under it), copies out of surfaces, and changes of the render
  // target or the depth surface. A caller that leaves out what a later
  // opaque draw covers tells by it that nothing in between could have kept
  // that part. Every write counts unless the device knows better.
  virtual uint64_t SeeThroughCount() const { return WriteCount(); }
  // How many distinct draw states the device's draws have met so far: the
  // combinations of what a GL driver builds a program or a variant of one
  // for when a draw first uses them (the program, blending, the colour
  // mask, the alpha test, the depth and stencil tests, culling, fill and
  // shading, the clip planes, the formats and sampling of the textures the
  // program reads, the target's and the depth surface's formats, the vertex
  // layout and the kind of primitive). A count that grows while a level
  // plays tells of draws that may make the driver compile in a frame; 0
  // where the device does not tell.
  virtual uint64_t DrawStateCount() const { return 0; }
};

// The adapter-level object (display modes, formats, capabilities) that
// creates devices.
class Driver : public Object {
 public:
  virtual void SetMessageSink(MessageSink sink) = 0;
  virtual uint32_t GetAdapterCount() = 0;
  virtual uint32_t GetAdapterModeCount(uint32_t adapter, Format format) = 0;
  virtual Result EnumAdapterModes(uint32_t adapter, Format format, uint32_t mode, DisplayMode& out) = 0;
  virtual Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode& out) = 0;
  virtual Result CheckDeviceFormat(uint32_t adapter, DeviceType type, Format adapterFormat, uint32_t usage,
                                   ResourceType resourceType, Format checkFormat) = 0;
  virtual Result GetDeviceCaps(uint32_t adapter, DeviceType type, Caps& out) = 0;
  virtual Result CreateDevice(uint32_t adapter, DeviceType type, platform::window::Window* focusWindow,
                              uint32_t behaviorFlags, PresentParameters& params, Device** out) = 0;
};

// Number of vertices a draw of `count` primitives of `type` reads.
uint32_t VertexCountOf(PrimitiveType type, uint32_t count);

}  // namespace gfx
