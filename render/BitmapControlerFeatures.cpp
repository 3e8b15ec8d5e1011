// The renderer's feature switches, their re-application after every buffer
// creation, and the screen-effect settings (blur flash, colour bias, back
// colour, edge colour).
#include <array>

#include "foundation/StdUtils.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"

namespace {

// Passed to SetEdgeColor as 1 - 0.75 = 0.25, which inverts it again, so the shader constant
// receives 0.75.
constexpr float kEdgeGrey = 0.75f;

}  // namespace

// A setter without a device stores its state only: CreateBuffers makes the
// buffers once the device exists.

bool CBitmapControler::SetSoftShadowMode(int32_t state) {
  // Without the permission the state is forced to 0, not merely left alone. True is returned only
  // when the state really changed.
  if (!m_Settings.permissions.softShadow) {
    m_SoftShadowState = 0;
    return false;
  }
  if (state == m_SoftShadowState) return false;
  m_SoftShadowState = state;
  // State 1 alone has a buffer; any other value releases it.
  if (state == 1) {
    if (m_pDevice) CreateSoftShadowBuffer();
  } else {
    ReleaseSoftShadowBuffer();
  }
  return true;
}

void CBitmapControler::SetEdgeBufferMode(int32_t state) {
  if (!m_Settings.permissions.edgeDetection || state == m_EdgeBufferState) return;
  m_EdgeBufferState = state;
  // Unlike the soft shadow, every state other than 0 needs the buffer, so a change between two
  // such states creates it anew.
  if (state == 0) {
    ReleaseEdgeBuffer();
    return;
  }
  if (!m_pDevice) return;
  CreateEdgeBuffer(g_pRenderContext ? g_pRenderContext->m_VirtualWidth : 1024);
  // Switching the mode on sets the default grey, replacing any edge colour sent to the device
  // earlier.
  SetEdgeColor(1.0f - kEdgeGrey, 1.0f - kEdgeGrey, 1.0f - kEdgeGrey, 0.0f);
}

void CBitmapControler::SetEdgeColor(float r, float g, float b, float a) {
  // The start-up command files run before the device exists: the colour
  // waits for it (ApplyPendingEdgeColor).
  if (!m_pDevice) {
    // A later call before the device exists replaces the waiting colour; the last one wins.
    m_PendingEdgeColor = {r, g, b, a};
    m_EdgeColorPending = true;
    return;
  }
  // The shader constant holds the complement of the colour: a red of 0.25 is sent as 0.75, and an
  // alpha of 0 as 1.
  const float v[4] = {1.0f - r, 1.0f - g, 1.0f - b, 1.0f - a};
  m_pDevice->SetPixelShaderConstantF(4, v, 1);
}

void CBitmapControler::ApplyPendingEdgeColor() {
  if (!m_EdgeColorPending || !m_pDevice) return;
  // The device exists at this point, so SetEdgeColor writes the constant and does not queue the
  // colour again. Call this after the edge buffer has been set up, since that writes the default
  // grey to the same constant.
  m_EdgeColorPending = false;
  const std::array<float, 4> c = m_PendingEdgeColor;
  SetEdgeColor(c[0], c[1], c[2], c[3]);
}

void CBitmapControler::SetReflectMode(int32_t state) {
  if (!m_Settings.permissions.dynamicReflection || state == m_ReflectState) return;
  m_ReflectState = state;
  // States other than 0 and 1 are recorded without touching the buffer.
  if (state == 0) {
    ReleaseReflectBuffer();
  } else if (state == 1 && m_pDevice) {
    CreateReflectBuffer(m_Settings.sizes.reflectBufferWidth);
  }
}

void CBitmapControler::SetIntermediateMode(int32_t state) {
  if (!m_Settings.permissions.intermediateBuffer) {
    GetStdUtils().Report("can't Use IntermediateBuffer");
    return;
  }
  if (state == m_IntermediateState) return;
  m_IntermediateState = state;
  if (state == 1) {
    if (m_pDevice) CreateIntermediateBuffer();
  } else {
    ReleaseIntermediateBuffer();
  }
}

void CBitmapControler::SetBlurMode(int32_t state, int32_t clear) {
  if (!m_Settings.permissions.blur || state == m_BlurState) return;
  m_BlurState = state;
  // The clear removes the previous picture, which the first blurred frame could otherwise pick up.
  // It is left out on request and when blur is being turned off.
  if (state != 0 && clear) ClearSurface(m_LastFrameTarget.surface);
}

void CBitmapControler::SetDoFMode(int32_t state) {
  if (m_Settings.permissions.depthOfField) m_DoFState = state;
}

bool CBitmapControler::SetEnvMapMode(int32_t state) {
  if (!m_Settings.permissions.envMap || state == m_EnvMapState) return false;
  // State 3 neither creates nor releases buffers, and going from 3 to 1 or 2 creates none. Between
  // 1 and 2 the buffer is created again.
  const int32_t previous = m_EnvMapState;
  m_EnvMapState = state;
  if (state == 0) {
    ReleaseEnvMapBuffer();
  } else if ((state == 1 || state == 2) && previous != 3 && m_pDevice) {
    CreateEnvMapBuffer();
  }
  return true;
}

bool CBitmapControler::SetShadowMode(int32_t state) {
  // A width of 0 refuses each change just as a missing permission does. Of the remaining states, 2
  // alone has a buffer.
  if (!m_Settings.permissions.dynamicShadow || m_Settings.sizes.shadowBufferWidth == 0 || state == m_ShadowState)
    return false;
  m_ShadowState = state;
  if (state == 2) {
    if (m_pDevice) CreateShadowBuffer(m_Settings.sizes.shadowBufferWidth);
  } else {
    ReleaseShadowBuffer();
  }
  return true;
}

void CBitmapControler::SetGlareMode(int32_t state) {
  if (!m_Settings.permissions.dynamicGlare || state == m_GlareState) return;
  m_GlareState = state;
  // Released for every new state, so state 1 starts from a fresh buffer. The accumulation surface
  // is then cleared, so that nothing undefined adds up in it.
  ReleaseGlareBuffer();
  if (state == 1 && m_pDevice) {
    CreateGlareBuffer();
    ClearSurface(m_GlareAccumulation.surface);
  }
}

// Repeats the setters' work for states that have not changed. The setters themselves return early
// on an equal state and would leave the buffers missing after a new buffer creation.
void CBitmapControler::ReapplyFeatures() {
  const RendererEngineSettings::Permissions& can = m_Settings.permissions;
  const RendererEngineSettings::BufferSizes& sizes = m_Settings.sizes;
  // Each state is taken, set to -1 and applied anew, so its buffers are
  // always made again; without its permission a state stays -1.
  auto take = [](int32_t& state) {
    const int32_t s = state;
    state = -1;
    return s;
  };

  int32_t s = take(m_DoFState);
  if (can.depthOfField) m_DoFState = s;

  s = take(m_EnvMapState);
  if (can.envMap) {
    m_EnvMapState = s;
    if (s == 0) {
      ReleaseEnvMapBuffer();
    } else if ((s == 1 || s == 2) && m_pDevice) {
      CreateEnvMapBuffer();
    }
  }

  s = take(m_ShadowState);
  if (can.dynamicShadow && sizes.shadowBufferWidth != 0) {
    m_ShadowState = s;
    // State 2 without a device does neither: the state is kept and the buffer waits for the next
    // call.
    if (s == 2 && m_pDevice) {
      CreateShadowBuffer(sizes.shadowBufferWidth);
    } else if (s != 2) {
      ReleaseShadowBuffer();
    }
  } else if (sizes.shadowBufferWidth == 0) {
    // Width 0 disables the shadow map: its buffer goes with it.
    ReleaseShadowBuffer();
  }

  s = take(m_BlurState);
  if (can.blur) {
    m_BlurState = s;
    // Cleared without asking, unlike in SetBlurMode.
    if (s != 0) ClearSurface(m_LastFrameTarget.surface);
  }

  s = take(m_ReflectState);
  if (can.dynamicReflection) {
    m_ReflectState = s;
    if (s == 0) {
      ReleaseReflectBuffer();
    } else if (s == 1 && m_pDevice) {
      CreateReflectBuffer(sizes.reflectBufferWidth);
    }
  }

  s = take(m_GlareState);
  if (can.dynamicGlare) {
    m_GlareState = s;
    ReleaseGlareBuffer();
    if (s == 1 && m_pDevice) {
      CreateGlareBuffer();
      ClearSurface(m_GlareAccumulation.surface);
    }
  }

  s = take(m_EdgeBufferState);
  if (can.edgeDetection) {
    m_EdgeBufferState = s;
    if (s == 0) {
      ReleaseEdgeBuffer();
    } else if (m_pDevice) {
      CreateEdgeBuffer(g_pRenderContext ? g_pRenderContext->m_VirtualWidth : 1024);
      SetEdgeColor(1.0f - kEdgeGrey, 1.0f - kEdgeGrey, 1.0f - kEdgeGrey, 0.0f);
    }
  }

  s = take(m_SoftShadowState);
  // The setter can be used here because the state is now -1 and so differs from any state of 0 or
  // above. Without the permission it ends at 0, not -1.
  SetSoftShadowMode(s);
}

// ---------------------------------------------------------------------------
// Screen effects

void CBitmapControler::StartBlur(int32_t state, int32_t frames, uint32_t flashColor, int32_t clear) {
  // The permission guards the blur state alone; the flash values below are stored in any case.
  // Both frame counts start out equal.
  if (m_Settings.permissions.blur && state != m_BlurState) {
    m_BlurState = state;
    if (state != 0 && clear) ClearSurface(m_LastFrameTarget.surface);
  }
  m_FlashFramesLeft = frames;
  m_FlashFrames = frames;
  m_FlashColor = flashColor;
}

void CBitmapControler::StopBlur() {
  m_FlashFramesLeft = 0;
  m_FlashFrames = 0;
  m_FlashColor = 0;
  if (m_Settings.permissions.blur && m_BlurState != 0) m_BlurState = 0;
}

void CBitmapControler::StartColorBias(float r, float g, float b, int32_t alphaFlag, int32_t frames) {
  // The flag is inverted: a nonzero alphaFlag gives alpha 0, zero gives 1.
  m_ColorBias.m_Color = d3dx::Color(r, g, b, alphaFlag ? 0.0f : 1.0f);
  m_ColorBias.End(frames, 0);
}

void CBitmapControler::SetBackColor(float r, float g, float b, float a) {
  m_BackColorRGBA[0] = r;
  m_BackColorRGBA[1] = g;
  m_BackColorRGBA[2] = b;
  m_BackColorRGBA[3] = a;
  // Packed with alpha 0. This value is part of the key of composed window frames, so a new back
  // colour leads to newly composed pictures.
  m_BackColor = CStdUtils::PackColor(0.0f, r, g, b);
  if (!m_pDevice) return;
  // Blends from white to the colour as a rises: for r = 0.2, an a of 1 gives 0.2, 0.5 gives 0.7,
  // and 0 gives 1.2, beyond the range and hence the clamp.
  float v[4] = {1.0f - a + r, 1.0f - a + g, 1.0f - a + b, 0.0f};
  CRenderContext::ClampColor(v);
  m_pDevice->SetVertexShaderConstantF(39, v, 1);
}

void CBitmapControler::ResetScreenEffects() {
  m_LastFrameValid = false;
  m_Tilt.ResetTilt();
  m_ColorBias.m_Color = d3dx::Color(0.0f, 0.0f, 0.0f, 0.0f);
  for (float& c : m_BackColorRGBA) c = 0.0f;
  m_BackColor = 0;
  if (!m_pDevice) return;
  // White is what SetBackColor would compute for the zeroed colour, as 1 - 0 + 0 = 1, so the
  // constant and the stored values agree.
  const float v[4] = {1.0f, 1.0f, 1.0f, 0.0f};
  m_pDevice->SetVertexShaderConstantF(39, v, 1);
}
