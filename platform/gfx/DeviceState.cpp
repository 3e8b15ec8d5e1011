/*
 * Holds the lookups and starting values for a device's state record, which keeps its states as raw
 * uint32_t values indexed by state number. One shared search turns state numbers into names, two
 * predicates tell which values are really float bits, and TransformSlot maps a transform number to
 * a matrix inside the record. SetDefaults clears the whole record first and then writes the
 * starting values over it.
 */
#include "platform/gfx/DeviceState.h"

namespace gfx {

namespace {

struct Named {
  uint32_t value;
  const char* name;
};

// State numbers have gaps, so a row is found by its value and not by its position: 14 gives
// "ZWriteEnable" from the fourth row, and 10 gives null. A state without a row here has no name.
const Named kRenderStateNames[] = {
    {7, "ZEnable"},
    {8, "FillMode"},
    {9, "ShadeMode"},
    {14, "ZWriteEnable"},
    {15, "AlphaTestEnable"},
    {16, "LastPixel"},
    {19, "SrcBlend"},
    {20, "DestBlend"},
    {22, "CullMode"},
    {23, "ZFunc"},
    {24, "AlphaRef"},
    {25, "AlphaFunc"},
    {26, "DitherEnable"},
    {27, "AlphaBlendEnable"},
    {28, "FogEnable"},
    {29, "SpecularEnable"},
    {34, "FogColor"},
    {35, "FogTableMode"},
    {36, "FogStart"},
    {37, "FogEnd"},
    {38, "FogDensity"},
    {48, "RangeFogEnable"},
    {52, "StencilEnable"},
    {53, "StencilFail"},
    {54, "StencilZFail"},
    {55, "StencilPass"},
    {56, "StencilFunc"},
    {57, "StencilRef"},
    {58, "StencilMask"},
    {59, "StencilWriteMask"},
    {60, "TextureFactor"},
    {128, "Wrap0"},
    {136, "Clipping"},
    {137, "Lighting"},
    {139, "Ambient"},
    {140, "FogVertexMode"},
    {141, "ColorVertex"},
    {142, "LocalViewer"},
    {143, "NormalizeNormals"},
    {145, "DiffuseMaterialSource"},
    {146, "SpecularMaterialSource"},
    {147, "AmbientMaterialSource"},
    {148, "EmissiveMaterialSource"},
    {151, "VertexBlend"},
    {152, "ClipPlaneEnable"},
    {154, "PointSize"},
    {155, "PointSizeMin"},
    {156, "PointSpriteEnable"},
    {157, "PointScaleEnable"},
    {158, "PointScaleA"},
    {159, "PointScaleB"},
    {160, "PointScaleC"},
    {161, "MultisampleAntialias"},
    {162, "MultisampleMask"},
    {166, "PointSizeMax"},
    {168, "ColorWriteEnable"},
    {171, "BlendOp"},
    {174, "ScissorTestEnable"},
    {175, "SlopeScaleDepthBias"},
    {185, "TwoSidedStencilMode"},
    {186, "CcwStencilFail"},
    {187, "CcwStencilZFail"},
    {188, "CcwStencilPass"},
    {189, "CcwStencilFunc"},
    {193, "BlendFactor"},
    {195, "DepthBias"},
    {206, "SeparateAlphaBlendEnable"},
    {207, "SrcBlendAlpha"},
    {208, "DestBlendAlpha"},
    {209, "BlendOpAlpha"},
};

const Named kSamplerStateNames[] = {
    {1, "AddressU"},  {2, "AddressV"},     {3, "AddressW"},      {4, "BorderColor"},  {5, "MagFilter"},
    {6, "MinFilter"}, {7, "MipFilter"},    {8, "MipMapLodBias"}, {9, "MaxMipLevel"},  {10, "MaxAnisotropy"},
};

const Named kStageStateNames[] = {
    {1, "ColorOp"},        {2, "ColorArg1"},       {3, "ColorArg2"},     {4, "AlphaOp"},
    {5, "AlphaArg1"},      {6, "AlphaArg2"},       {7, "BumpEnvMat00"},  {8, "BumpEnvMat01"},
    {9, "BumpEnvMat10"},   {10, "BumpEnvMat11"},   {11, "TexCoordIndex"}, {22, "BumpEnvLScale"},
    {23, "BumpEnvLOffset"}, {24, "TextureTransformFlags"}, {26, "ColorArg0"}, {27, "AlphaArg0"},
    {28, "ResultArg"},     {32, "Constant"},
};

// Taking the table as an array reference lets the compiler deduce N, so the loop covers exactly
// the rows written above. The first match wins.
template <size_t N>
const char* Find(const Named (&table)[N], uint32_t value) {
  for (const Named& n : table)
    if (n.value == value) return n.name;
  return nullptr;
}

}  // namespace

const char* RenderStateName(uint32_t state) { return Find(kRenderStateNames, state); }
const char* SamplerStateName(uint32_t state) { return Find(kSamplerStateNames, state); }
const char* TextureStageStateName(uint32_t state) { return Find(kStageStateNames, state); }

// States are stored as uint32_t whatever they mean, so this tells a reader when to take the bits
// as a float: 0x3F800000 in FogEnd is 1.0. A new float state must be added to the cases, or it is
// reported as an integer.
bool IsFloatRenderState(uint32_t state) {
  switch (static_cast<RenderState>(state)) {
    case RenderState::FogStart:
    case RenderState::FogEnd:
    case RenderState::FogDensity:
    case RenderState::PointSize:
    case RenderState::PointSizeMin:
    case RenderState::PointSizeMax:
    case RenderState::PointScaleA:
    case RenderState::PointScaleB:
    case RenderState::PointScaleC:
    case RenderState::SlopeScaleDepthBias:
    case RenderState::DepthBias: return true;
    default: return false;
  }
}

// By the name table, 7 to 10 are the four BumpEnvMat entries, and 22 and 23 are BumpEnvLScale and
// BumpEnvLOffset.
bool IsFloatTextureStageState(uint32_t state) {
  return (state >= 7 && state <= 10) || state == 22 || state == 23;
}

// The pointer leads into s itself, so writing through it changes the record, and it is valid only
// as long as s lives.
d3dx::Matrix* TransformSlot(DeviceState& s, TransformState which) {
  uint32_t n = static_cast<uint32_t>(which);
  if (which == TransformState::World) return &s.world;
  if (which == TransformState::View) return &s.view;
  if (which == TransformState::Projection) return &s.projection;
  // Texture matrices are numbered from 16, one for each stage: 18 gives textureMatrix[2]. The
  // upper bound keeps the index inside the array.
  if (n >= 16 && n < 16 + kMaxTextureStages) return &s.textureMatrix[n - 16];
  return nullptr;
}

// Assigning a fresh DeviceState must come first, since it would erase the writes below. It returns
// shader constants, clip planes and fvf to zero and the matrices to what their constructor gives.
// A render state not written afterwards stays 0, which leaves AlphaBlendEnable, FogEnable and
// StencilEnable off.
void DeviceState::SetDefaults(bool autoDepth, uint32_t width, uint32_t height) {
  using namespace value;
  *this = DeviceState();
  // The enum value becomes the array index with no range check, so a state passed here must number
  // below kRenderStateCount.
  auto rs = [this](RenderState s, uint32_t v) { renderStates[static_cast<uint32_t>(s)] = v; };
  rs(RenderState::ZEnable, autoDepth ? kTrue : kFalse);
  rs(RenderState::FillMode, kFillSolid);
  rs(RenderState::ShadeMode, kShadeGouraud);
  rs(RenderState::ZWriteEnable, kTrue);
  rs(RenderState::AlphaTestEnable, kFalse);
  rs(RenderState::LastPixel, kTrue);
  // Factors of one and zero make blending a plain overwrite, so switching on AlphaBlendEnable
  // alone does not change the picture.
  rs(RenderState::SrcBlend, kBlendOne);
  rs(RenderState::DestBlend, kBlendZero);
  rs(RenderState::CullMode, kCullCCW);
  rs(RenderState::ZFunc, kCmpLessEqual);
  rs(RenderState::AlphaRef, 0);
  rs(RenderState::AlphaFunc, kCmpAlways);
  rs(RenderState::FogColor, 0);
  rs(RenderState::FogTableMode, kFogNone);
  // Float states go into the integer array as bit patterns; a plain integer 1 stored for FogEnd
  // would read back as a float barely above zero.
  rs(RenderState::FogStart, FloatBits(0.0f));
  rs(RenderState::FogEnd, FloatBits(1.0f));
  rs(RenderState::FogDensity, FloatBits(1.0f));
  rs(RenderState::StencilFail, kStencilKeep);
  rs(RenderState::StencilZFail, kStencilKeep);
  rs(RenderState::StencilPass, kStencilKeep);
  rs(RenderState::StencilFunc, kCmpAlways);
  rs(RenderState::StencilMask, 0xFFFFFFFFu);
  rs(RenderState::StencilWriteMask, 0xFFFFFFFFu);
  rs(RenderState::TextureFactor, 0xFFFFFFFFu);
  rs(RenderState::Clipping, kTrue);
  rs(RenderState::Lighting, kTrue);
  rs(RenderState::FogVertexMode, kFogNone);
  rs(RenderState::ColorVertex, kTrue);
  rs(RenderState::LocalViewer, kTrue);
  rs(RenderState::DiffuseMaterialSource, kMcsColor1);
  rs(RenderState::SpecularMaterialSource, kMcsColor2);
  rs(RenderState::AmbientMaterialSource, kMcsMaterial);
  rs(RenderState::EmissiveMaterialSource, kMcsMaterial);
  rs(RenderState::PointSize, FloatBits(1.0f));
  rs(RenderState::PointSizeMin, FloatBits(1.0f));
  rs(RenderState::PointScaleA, FloatBits(1.0f));
  rs(RenderState::PointSizeMax, FloatBits(64.0f));
  rs(RenderState::MultisampleAntialias, kTrue);
  rs(RenderState::MultisampleMask, 0xFFFFFFFFu);
  rs(RenderState::ColorWriteEnable, 0xF);
  rs(RenderState::BlendOp, kBlendOpAdd);
  rs(RenderState::CcwStencilFail, kStencilKeep);
  rs(RenderState::CcwStencilZFail, kStencilKeep);
  rs(RenderState::CcwStencilPass, kStencilKeep);
  rs(RenderState::CcwStencilFunc, kCmpAlways);
  rs(RenderState::BlendFactor, 0xFFFFFFFFu);
  rs(RenderState::SrcBlendAlpha, kBlendOne);
  rs(RenderState::DestBlendAlpha, kBlendZero);
  rs(RenderState::BlendOpAlpha, kBlendOpAdd);

  for (uint32_t s = 0; s < kMaxSamplers; ++s) {
    uint32_t* ss = samplerStates[s];
    ss[static_cast<uint32_t>(SamplerState::AddressU)] = kAddressWrap;
    ss[static_cast<uint32_t>(SamplerState::AddressV)] = kAddressWrap;
    ss[static_cast<uint32_t>(SamplerState::AddressW)] = kAddressWrap;
    ss[static_cast<uint32_t>(SamplerState::BorderColor)] = 0;
    ss[static_cast<uint32_t>(SamplerState::MagFilter)] = kFilterPoint;
    ss[static_cast<uint32_t>(SamplerState::MinFilter)] = kFilterPoint;
    ss[static_cast<uint32_t>(SamplerState::MipFilter)] = kFilterNone;
    ss[static_cast<uint32_t>(SamplerState::MaxAnisotropy)] = 1;
  }
  for (uint32_t t = 0; t < kMaxTextureStages; ++t) {
    uint32_t* st = stageStates[t];
    // Stage 0 starts active, with colour as texture times current and alpha, set below, from the
    // texture alone. Direct3D stops at the first stage whose ColorOp is disabled, so later stages
    // have no effect until theirs is changed.
    st[static_cast<uint32_t>(TextureStageState::ColorOp)] = t == 0 ? kTopModulate : kTopDisable;
    st[static_cast<uint32_t>(TextureStageState::ColorArg1)] = kTaTexture;
    st[static_cast<uint32_t>(TextureStageState::ColorArg2)] = kTaCurrent;
    st[static_cast<uint32_t>(TextureStageState::AlphaOp)] = t == 0 ? kTopSelectArg1 : kTopDisable;
    st[static_cast<uint32_t>(TextureStageState::AlphaArg1)] = kTaTexture;
    st[static_cast<uint32_t>(TextureStageState::AlphaArg2)] = kTaCurrent;
    // Stage t reads texture coordinate set t, so stage 1 needs a second set in the vertices unless
    // this is set back to 0.
    st[static_cast<uint32_t>(TextureStageState::TexCoordIndex)] = t;
    st[static_cast<uint32_t>(TextureStageState::ColorArg0)] = kTaCurrent;
    st[static_cast<uint32_t>(TextureStageState::AlphaArg0)] = kTaCurrent;
    st[static_cast<uint32_t>(TextureStageState::ResultArg)] = kTaCurrent;
  }
  material = Material();
  for (uint32_t i = 0; i < kMaxLights; ++i) {
    lights[i] = Light();
    lightEnabled[i] = false;
  }
  // Viewport and scissor both start as the full back buffer. The scissor is signed, so the sizes
  // must fit in int32_t.
  viewport = Viewport{0, 0, width, height, 0.0f, 1.0f};
  scissor = Rect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

}  // namespace gfx
