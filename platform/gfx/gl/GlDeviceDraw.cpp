// The draw side of the OpenGL device: the states reach GL here, lazily, and
// the draws, clears, copies and the present run.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/gfx/FormatInfo.h"
#include "platform/gfx/VertexFormat.h"
#include "platform/gfx/gl/GlContext.h"
#include "platform/gfx/gl/GlDevice.h"
#include "platform/gfx/gl/GlResources.h"

namespace gfx::gl {

namespace v = gfx::value;

namespace {

// Pixel centres lie on integer coordinates: everything moves right and down
// by a shade under half a pixel (this, in clip units per viewport pixel), so
// that an edge exactly on a centre falls on the side the top-left fill rule
// gives it.
constexpr float kPixelOffset = 63.0f / 64.0f;

// Translates a source or destination factor. A value outside the list clears `known` and gives
// GL_ONE, which ApplyBlend then replaces with its own fallback for each side. The two "both"
// factors are not in the list, because they set source and destination together: ApplyBlend
// handles them before it calls here.
GLenum BlendFactor(uint32_t f, bool& known) {
  known = true;
  switch (f) {
    case v::kBlendZero: return GL_ZERO;
    case v::kBlendOne: return GL_ONE;
    case v::kBlendSrcColor: return GL_SRC_COLOR;
    case v::kBlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case v::kBlendSrcAlpha: return GL_SRC_ALPHA;
    case v::kBlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case v::kBlendDestAlpha: return GL_DST_ALPHA;
    case v::kBlendInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case v::kBlendDestColor: return GL_DST_COLOR;
    case v::kBlendInvDestColor: return GL_ONE_MINUS_DST_COLOR;
    case v::kBlendSrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
    case v::kBlendBlendFactor: return GL_CONSTANT_COLOR;
    case v::kBlendInvBlendFactor: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: known = false; return GL_ONE;
  }
}

// Both APIs define subtract as source minus destination, so the names map across without a swap.
// An unknown operation falls back to addition and clears `known`, which the caller may use to
// warn.
GLenum BlendEquation(uint32_t op, bool& known) {
  known = true;
  switch (op) {
    case v::kBlendOpAdd: return GL_FUNC_ADD;
    case v::kBlendOpSubtract: return GL_FUNC_SUBTRACT;
    case v::kBlendOpRevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case v::kBlendOpMin: return GL_MIN;
    case v::kBlendOpMax: return GL_MAX;
    default: known = false; return GL_FUNC_ADD;
  }
}

// Shared by the alpha test, the depth test and the stencil test. An unknown function comes back as
// GL_ALWAYS with `known` false; the alpha and stencil tests keep that answer, while ApplyDepth
// replaces it with GL_LEQUAL.
GLenum Compare(uint32_t c, bool& known) {
  known = true;
  switch (c) {
    case v::kCmpNever: return GL_NEVER;
    case v::kCmpLess: return GL_LESS;
    case v::kCmpEqual: return GL_EQUAL;
    case v::kCmpLessEqual: return GL_LEQUAL;
    case v::kCmpGreater: return GL_GREATER;
    case v::kCmpNotEqual: return GL_NOTEQUAL;
    case v::kCmpGreaterEqual: return GL_GEQUAL;
    case v::kCmpAlways: return GL_ALWAYS;
    default: known = false; return GL_ALWAYS;
  }
}

// The plain GL names are the saturating ones: at a stencil byte of 255, IncrSat becomes GL_INCR
// and stays at 255, while Incr becomes GL_INCR_WRAP and goes to 0. An unknown operation keeps the
// stencil as it is.
GLenum StencilOp(uint32_t op, bool& known) {
  known = true;
  switch (op) {
    case v::kStencilKeep: return GL_KEEP;
    case v::kStencilZero: return GL_ZERO;
    case v::kStencilReplace: return GL_REPLACE;
    case v::kStencilIncrSat: return GL_INCR;
    case v::kStencilDecrSat: return GL_DECR;
    case v::kStencilInvert: return GL_INVERT;
    case v::kStencilIncr: return GL_INCR_WRAP;
    case v::kStencilDecr: return GL_DECR_WRAP;
    default: known = false; return GL_KEEP;
  }
}

// Has no `known` flag: an unknown address mode silently repeats the texture, as the wrap mode
// does.
GLint Address(uint32_t a) {
  switch (a) {
    case v::kAddressMirror: return GL_MIRRORED_REPEAT;
    case v::kAddressClamp: return GL_CLAMP_TO_EDGE;
    case v::kAddressBorder: return GL_CLAMP_TO_BORDER;
    case v::kAddressMirrorOnce: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
  }
}

void Copy4(float out[4], const ColorValue& c) {
  out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
}

// Copies the sixteen floats in the order the matrix stores them, without a transpose, so shaders
// reading the block must multiply in the matching order.
void CopyMatrix(float out[16], const d3dx::Matrix& m) { std::memcpy(out, m.Data(), sizeof(float) * 16); }

// The raw bytes of a key, padding included, serve as its map key. A key therefore has to be zeroed
// before its fields are set, as BuildKeys does; stray padding bytes would make two equal states
// look different and compile the same shader twice.
template <class T>
std::string KeyBytes(const T& key) {
  return std::string(reinterpret_cast<const char*>(&key), sizeof key);
}

}  // namespace

// ---------------------------------------------------------------------------
// State application

bool GlDevice::ApplyFramebuffer() {
  // Drawing into the back buffer: the frame before goes to the window first.
  if (showPending_ && renderTarget_ == backBuffer_) ShowPendingFrame();
  Api& gl = GL();
  // With nothing changed the answer of the last check stands. A pair of surfaces found incomplete
  // goes on refusing draws and clears this way, without another warning, until the framebuffer is
  // marked dirty again.
  if (!(dirty_ & kDirtyFramebuffer)) {
    return framebufferComplete_;
  }
  dirty_ &= ~kDirtyFramebuffer;
  // Asked before the bind, acted on at the very end: the pair's waiting clear can run as a clear
  // of this framebuffer only once both surfaces are attached and the depth surface's own waiting
  // clear is out of the way.
  const bool areaClear = BeforeFramebufferBind();
  gl.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  // The dirty bit is already gone, so the false stored here is what later calls return until a new
  // target marks the framebuffer dirty.
  if (!renderTarget_) {
    framebufferComplete_ = false;
    return false;
  }
  renderTarget_->Attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0);
  AttachFramebufferBound();
  // Detaching through the combined attachment point empties both depth and stencil. Without it, a
  // depth-only surface attached next would leave the previous surface's stencil in place, and the
  // framebuffer would mix the two.
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
  if (depth_) depth_->Attach(GL_FRAMEBUFFER, depth_->HasStencil() ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT);
  GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
  framebufferComplete_ = status == GL_FRAMEBUFFER_COMPLETE;
  if (!framebufferComplete_) Warn("the render target and depth surface cannot be drawn to together");
  if (depth_ && depth_->Pending().bits) {
    // The depth surface's waiting clear, before anything else uses it:
    // here when this framebuffer reaches its whole rectangle.
    const SurfaceDesc c = renderTarget_->GetDesc();
    const Rect& r = depth_->Pending().rect;
    // GL limits writes to the area common to all attachments. With a 640x480 target and a waiting
    // clear of 1024x768, a clear in this framebuffer would miss everything beyond 640x480, so the
    // clear then runs on its own in the copy framebuffer.
    const bool reaches = framebufferComplete_ && static_cast<int32_t>(c.width) >= r.right &&
                         static_cast<int32_t>(c.height) >= r.bottom;
    const bool traded = RunPendingClear(*depth_, reaches);
    // A clear that ran on its own leaves framebuffer 0 bound, and a spare that took the surface's
    // place is a different texture from the one attached above. Either way fbo_ is bound again,
    // and after a trade the new texture is attached.
    if (!reaches || traded) gl.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (traded)
      depth_->Attach(GL_FRAMEBUFFER, depth_->HasStencil() ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT);
    // RunPendingClear marks the framebuffer dirty when it binds another one or trades the texture.
    // Both have just been put right here, so the bit is taken back; leaving it would repeat the
    // whole bind at the next draw.
    dirty_ &= ~kDirtyFramebuffer;
  }
  if (areaClear) RunAreaClear();
  return framebufferComplete_;
}

// Tries the cheapest way first: a texture fill, then the surface's spare texture, then a scissored
// glClear. The waiting clear is taken off the surface before any of them, so it cannot run twice.
// Only the trade returns true, as only then does the caller have a new texture to attach.
bool GlDevice::RunPendingClear(GlSurface& depth, bool bound) {
  const GlSurface::PendingClear p = depth.TakePending();
  if (!p.bits) return false;
  Api& gl = GL();
  if (FillsDepthByTextureClear(depth, p.bits, p.z)) {
    ClearDepthTexture(depth, p.rect, p.z, p.stencil);
    return false;
  }
  if (TakesDepthSpare(depth, p.rect, p.bits, p.z, p.stencil)) return true;
  // The spare is told which rectangle of the surface is written, as it is for the draws in
  // PrepareDraw and the glClear in Clear.
  depth.DepthSpare().Written(p.rect);
  // The copy framebuffer may still hold the colour texture of an earlier fill or copy. It is
  // detached first, since a smaller colour attachment would cut the clear down to the area the two
  // share.
  if (!bound) {
    gl.BindFramebuffer(GL_FRAMEBUFFER, copyFbo_);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    depth.Attach(GL_FRAMEBUFFER, depth.HasStencil() ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT);
  }
  // glClear obeys the depth write mask, so a mask left off by the last draw would turn this clear
  // into nothing. The stencil mask below is opened for the same reason.
  if (p.bits & GL_DEPTH_BUFFER_BIT) {
    glClearDepth(p.z);
    glDepthMask(GL_TRUE);
  }
  if (p.bits & GL_STENCIL_BUFFER_BIT) {
    glClearStencil(static_cast<GLint>(p.stencil));
    gl.StencilMaskSeparate(GL_FRONT_AND_BACK, 0xFFFFFFFFu);
  }
  // glClear ignores the viewport and obeys the scissor, which makes the scissor the way to clear a
  // part. Right and bottom are exclusive: a rectangle from 100 to 300 gives a width of 200.
  glEnable(GL_SCISSOR_TEST);
  glScissor(p.rect.left, p.rect.top, p.rect.right - p.rect.left, p.rect.bottom - p.rect.top);
  glClear(p.bits);
  if (!bound) {
    // The depth surface is taken off the copy framebuffer, so that colour fills and copies which
    // use it later are not limited to this surface's size.
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    dirty_ |= kDirtyFramebuffer;
  }
  // Masks and scissor no longer match the device's states. PrepareDraw applies the framebuffer
  // before these groups, so even when this runs in the middle of preparing a draw, that same draw
  // gets its own states back.
  dirty_ |= kDirtyBlend | kDirtyDepth | kDirtyStencil | kDirtyRaster;
  return false;
}

// Sends the colour mask, the alpha test and the blend states, which share one dirty group. The
// mask and the alpha test come first because they count with blending off too, and the function
// returns early in that case.
void GlDevice::ApplyBlend() {
  Api& gl = GL();
  const uint32_t* rs = state_.renderStates;
  auto R = [rs](RenderState s) { return rs[static_cast<uint32_t>(s)]; };
  // One bit for each channel, red lowest: a mask of 7 writes red, green and blue and leaves the
  // target's alpha alone.
  const uint32_t mask = R(RenderState::ColorWriteEnable);
  glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
  // The alpha test is GL state of the compatibility profile; it follows
  // any fragment shader.
  if (R(RenderState::AlphaTestEnable)) {
    bool known;
    GLenum f = Compare(R(RenderState::AlphaFunc), known);
    if (!known) Warn("unknown alpha function " + std::to_string(R(RenderState::AlphaFunc)));
    glEnable(GL_ALPHA_TEST);
    // Only the low byte of the reference counts. It is scaled to GL's 0..1 range, so 128 becomes
    // 128 / 255, about 0.502, the value an 8-bit alpha of 128 has in a shader.
    glAlphaFunc(f, static_cast<float>(R(RenderState::AlphaRef) & 0xFF) / 255.0f);
  } else {
    glDisable(GL_ALPHA_TEST);
  }
  if (!R(RenderState::AlphaBlendEnable)) {
    glDisable(GL_BLEND);
    return;
  }
  glEnable(GL_BLEND);
  // Resolves a pair of factors. A "both" source decides the two sides and the destination state is
  // ignored. An unknown source becomes one and an unknown destination zero, so with both unknown
  // the source simply replaces the target. The warning names the source if that is the unknown
  // one, otherwise the destination.
  auto factors = [&](uint32_t src, uint32_t dest, GLenum& s, GLenum& d) {
    bool k1, k2;
    if (src == v::kBlendBothSrcAlpha) {
      s = GL_SRC_ALPHA, d = GL_ONE_MINUS_SRC_ALPHA;
      return;
    }
    if (src == v::kBlendBothInvSrcAlpha) {
      s = GL_ONE_MINUS_SRC_ALPHA, d = GL_SRC_ALPHA;
      return;
    }
    s = BlendFactor(src, k1);
    d = BlendFactor(dest, k2);
    if (!k1) s = GL_ONE;
    if (!k2) d = GL_ZERO;
    if (!k1 || !k2) Warn("unknown blend factor " + std::to_string(k1 ? dest : src));
  };
  GLenum s, d, sa, da;
  factors(R(RenderState::SrcBlend), R(RenderState::DestBlend), s, d);
  bool known;
  GLenum eq = BlendEquation(R(RenderState::BlendOp), known);
  if (!known) Warn("unknown blend operation " + std::to_string(R(RenderState::BlendOp)));
  // Unless separate alpha blending is on, alpha takes the equation and the factors of the colour,
  // as GL is given both halves in one call.
  GLenum eqa = eq;
  if (R(RenderState::SeparateAlphaBlendEnable)) {
    factors(R(RenderState::SrcBlendAlpha), R(RenderState::DestBlendAlpha), sa, da);
    eqa = BlendEquation(R(RenderState::BlendOpAlpha), known);
  } else {
    sa = s, da = d;
  }
  gl.BlendFuncSeparate(s, d, sa, da);
  gl.BlendEquationSeparate(eq, eqa);
  // Sent whenever blending is on, whether or not one of the factors reads it, so a change to a
  // constant factor finds the colour already in place.
  float c[4];
  ColorFloats(R(RenderState::BlendFactor), c);
  gl.BlendColor(c[0], c[1], c[2], c[3]);
}

void GlDevice::ApplyDepth() {
  const uint32_t* rs = state_.renderStates;
  auto R = [rs](RenderState s) { return rs[static_cast<uint32_t>(s)]; };
  // Direct3D: with Z off there is no depth test and no depth write.
  if (!R(RenderState::ZEnable)) {
    // GL writes no depth while the depth test is disabled, so the write mask needs no change here.
    // It is set again when the test comes back on.
    glDisable(GL_DEPTH_TEST);
  } else {
    glEnable(GL_DEPTH_TEST);
    bool known;
    GLenum f = Compare(R(RenderState::ZFunc), known);
    if (!known) {
      Warn("unknown Z function " + std::to_string(R(RenderState::ZFunc)));
      f = GL_LEQUAL;
    }
    glDepthFunc(f);
    glDepthMask(R(RenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
  }
  // The states are plain 32-bit words; these two carry the bits of a float. The bias is in depth
  // units of 0..1, while GL counts in steps of the depth buffer, 2^24 of them for a 24-bit one: a
  // bias of 0.0001 becomes about 1678 units. The slope factor means the same in both and goes over
  // unchanged.
  float bias = BitsFloat(R(RenderState::DepthBias)), slope = BitsFloat(R(RenderState::SlopeScaleDepthBias));
  if (bias != 0.0f || slope != 0.0f) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(slope, bias * 16777216.0f);
  } else {
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
}

void GlDevice::ApplyStencil() {
  Api& gl = GL();
  const uint32_t* rs = state_.renderStates;
  auto R = [rs](RenderState s) { return rs[static_cast<uint32_t>(s)]; };
  if (!R(RenderState::StencilEnable)) {
    glDisable(GL_STENCIL_TEST);
    return;
  }
  glEnable(GL_STENCIL_TEST);
  bool k;
  // Sets function, reference, read mask and operations for one face. The reference and the read
  // mask are shared by both faces; the four states passed in are what may differ between them.
  auto face = [&](GLenum which, RenderState func, RenderState fail, RenderState zfail, RenderState pass) {
    gl.StencilFuncSeparate(which, Compare(R(func), k), static_cast<GLint>(R(RenderState::StencilRef)),
                           R(RenderState::StencilMask));
    gl.StencilOpSeparate(which, StencilOp(R(fail), k), StencilOp(R(zfail), k), StencilOp(R(pass), k));
  };
  // Front faces are the clockwise ones; the counter-clockwise states apply
  // to the back faces in two-sided mode.
  face(GL_FRONT, RenderState::StencilFunc, RenderState::StencilFail, RenderState::StencilZFail,
       RenderState::StencilPass);
  // GL keeps stencil states for each face. With two-sided mode off the back face is given the
  // front's states explicitly, or it would go on using those of an earlier two-sided draw.
  if (R(RenderState::TwoSidedStencilMode)) {
    face(GL_BACK, RenderState::CcwStencilFunc, RenderState::CcwStencilFail, RenderState::CcwStencilZFail,
         RenderState::CcwStencilPass);
  } else {
    face(GL_BACK, RenderState::StencilFunc, RenderState::StencilFail, RenderState::StencilZFail,
         RenderState::StencilPass);
  }
  // Clears open this mask to all bits and mark the stencil group dirty, so this line also restores
  // the device's mask afterwards. With the stencil test off it can wait, as draws then write no
  // stencil.
  gl.StencilMaskSeparate(GL_FRONT_AND_BACK, R(RenderState::StencilWriteMask));
}

void GlDevice::ApplyRaster() {
  const uint32_t* rs = state_.renderStates;
  auto R = [rs](RenderState s) { return rs[static_cast<uint32_t>(s)]; };
  // Culling names the winding to throw away, and clockwise faces are GL's front faces here:
  // culling clockwise therefore culls the front. An unknown mode is treated as culling
  // counter-clockwise, with a warning.
  switch (R(RenderState::CullMode)) {
    case v::kCullNone: glDisable(GL_CULL_FACE); break;
    case v::kCullCW:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
      break;
    case v::kCullCCW:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      break;
    default:
      Warn("unknown cull mode " + std::to_string(R(RenderState::CullMode)));
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      break;
  }
  switch (R(RenderState::FillMode)) {
    case v::kFillPoint: glPolygonMode(GL_FRONT_AND_BACK, GL_POINT); break;
    case v::kFillWireframe: glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); break;
    case v::kFillSolid: glPolygonMode(GL_FRONT_AND_BACK, GL_FILL); break;
    default:
      Warn("unknown fill mode " + std::to_string(R(RenderState::FillMode)));
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      break;
  }
  // A rectangle with its edges reversed, such as left 100 and right 50, becomes a width of 0 and
  // lets nothing through. GL rejects a negative size and would keep the previous scissor.
  if (R(RenderState::ScissorTestEnable)) {
    const Rect& r = state_.scissor;
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.left, r.top, r.right > r.left ? r.right - r.left : 0, r.bottom > r.top ? r.bottom - r.top : 0);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  glShadeModel(R(RenderState::ShadeMode) == v::kShadeFlat ? GL_FLAT : GL_SMOOTH);
  // The fixed-function processing and translated vertex shaders both write
  // the distances of the enabled planes.
  const uint32_t planes = R(RenderState::ClipPlaneEnable);
  // Each plane is switched on or off explicitly, since a plane enabled for an earlier draw stays
  // enabled in GL until it is turned off.
  for (uint32_t i = 0; i < kMaxClipPlanes; ++i) {
    if (planes & (1u << i)) {
      glEnable(GL_CLIP_DISTANCE0 + i);
    } else {
      glDisable(GL_CLIP_DISTANCE0 + i);
    }
  }
  // Sizes outside 1 up to 256 fall back to 1, and so does a NaN, which fails both comparisons. The
  // upper limit matters beyond this function: DrawReach relies on it for the margin it allows
  // around points.
  float size = BitsFloat(R(RenderState::PointSize));
  glPointSize(size >= 1.0f && size < 256.0f ? size : 1.0f);
}

void GlDevice::ApplyViewport() {
  const Viewport& vp = state_.viewport;
  // The clip-control origin puts window row 0 on top, as the viewport's y.
  glViewport(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), static_cast<GLsizei>(vp.width),
             static_cast<GLsizei>(vp.height));
  glDepthRange(vp.minZ, vp.maxZ);
}

// Brings texture bindings and sampler objects up to date. The two have separate dirty masks, one
// bit for each stage, so that a new texture does not resend the sampler's values and a new filter
// does not bind the texture again.
void GlDevice::ApplyTextures() {
  Api& gl = GL();
  for (uint32_t i = 0; i < kMaxTextureStages; ++i) {
    const uint32_t bit = 1u << i;
    GlTextureStore* store = stores_[i];
    if (textureDirty_ & bit) {
      gl.ActiveTexture(GL_TEXTURE0 + i);
      // The kinds are 0 for none, 1 for a 2D texture and 2 for a cube, as in the pixel key. A
      // store that has no GL name yet counts as no texture.
      uint8_t kind = store && store->name() ? (store->faces() == 6 ? 2 : 1) : 0;
      // A texture unit has a separate binding for each target. Going from a 2D texture to a cube
      // would leave the 2D one bound beside it, so the old target is emptied when the kind
      // changes.
      if (boundTextureKind_[i] == 1 && kind != 1) glBindTexture(GL_TEXTURE_2D, 0);
      if (boundTextureKind_[i] == 2 && kind != 2) glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
      if (kind) glBindTexture(store->target(), store->name());
      boundTextureKind_[i] = kind;
    }
    if (samplerDirty_ & bit) {
      const uint32_t* ss = state_.samplerStates[i];
      auto S = [ss](SamplerState s) { return ss[static_cast<uint32_t>(s)]; };
      const uint32_t mag = S(SamplerState::MagFilter), min = S(SamplerState::MinFilter),
                     mip = S(SamplerState::MipFilter);
      // Filters from linear upwards, anisotropic included, count as linear.
      const bool minLinear = min >= v::kFilterLinear, magLinear = mag >= v::kFilterLinear;
      GLint minFilter;
      // GL folds the minification and mip filters into one value. Linear with point mips, for
      // example, gives GL_LINEAR_MIPMAP_NEAREST; without a mip filter a form is chosen that reads
      // the base level alone.
      if (mip == v::kFilterNone) {
        minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
      } else if (mip == v::kFilterPoint) {
        minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
      } else {
        minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
      }
      SamplerValues next;
      next.minFilter = minFilter;
      next.magFilter = magLinear ? GL_LINEAR : GL_NEAREST;
      next.wrap[0] = Address(S(SamplerState::AddressU));
      next.wrap[1] = Address(S(SamplerState::AddressV));
      next.wrap[2] = Address(S(SamplerState::AddressW));
      ColorFloats(S(SamplerState::BorderColor), next.border);
      next.lodBias = BitsFloat(S(SamplerState::MipMapLodBias));
      // The state names the most detailed level that may be used, which in GL is a lower limit on
      // the level of detail: a value of 2 keeps levels 0 and 1 from being sampled.
      next.minLod = static_cast<float>(S(SamplerState::MaxMipLevel));
      next.sent = true;
      // Only the values that differ from what the sampler holds: most
      // draws change the texture, not how it is read.
      SamplerValues& held = samplerValues_[i];
      // The cached values start as zeros, which are not what a new sampler object holds. Comparing
      // against them could skip a value that was needed, so the first time everything is sent.
      const bool all = !held.sent;
      GLuint s = samplers_[i];
      if (all || held.minFilter != next.minFilter) gl.SamplerParameteri(s, GL_TEXTURE_MIN_FILTER, next.minFilter);
      if (all || held.magFilter != next.magFilter) gl.SamplerParameteri(s, GL_TEXTURE_MAG_FILTER, next.magFilter);
      static constexpr GLenum kWraps[3] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R};
      for (int w = 0; w < 3; ++w)
        if (all || held.wrap[w] != next.wrap[w]) gl.SamplerParameteri(s, kWraps[w], next.wrap[w]);
      // Compared as bits, so that a NaN a game gives is sent once.
      auto same = [](const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; };
      if (all || !same(held.border, next.border, sizeof next.border))
        gl.SamplerParameterfv(s, GL_TEXTURE_BORDER_COLOR, next.border);
      if (all || !same(&held.lodBias, &next.lodBias, sizeof next.lodBias))
        gl.SamplerParameterf(s, GL_TEXTURE_LOD_BIAS, next.lodBias);
      if (all || !same(&held.minLod, &next.minLod, sizeof next.minLod))
        gl.SamplerParameterf(s, GL_TEXTURE_MIN_LOD, next.minLod);
      held = next;
    }
  }
  textureDirty_ = 0;
  samplerDirty_ = 0;
}

// Condenses the states into the two keys that select generated shaders. Only what shapes the code
// goes in; values such as matrices, colours and fog distances travel in the fixed block. States
// that have no effect at the moment are left at zero, so that changing them does not lead to
// another compile.
void GlDevice::BuildKeys(VertexKey& vk, PixelKey& pk) const {
  // Clears the padding as well as the fields, because the keys are compared and looked up as raw
  // bytes.
  std::memset(&vk, 0, sizeof vk);
  std::memset(&pk, 0, sizeof pk);
  const uint32_t* rs = state_.renderStates;
  auto R = [rs](RenderState s) { return rs[static_cast<uint32_t>(s)]; };
  const bool fogOn = R(RenderState::FogEnable) != 0;
  // Fog modes run from 0 to 3 and anything larger counts as none. Table fog takes precedence over
  // vertex fog. The pixel key stores it as one more than the mode, since 1 there already stands
  // for a ready-made factor: table mode 3 becomes 4.
  const uint32_t table = R(RenderState::FogTableMode) <= 3 ? R(RenderState::FogTableMode) : 0;
  const uint32_t vertexFog = R(RenderState::FogVertexMode) <= 3 ? R(RenderState::FogVertexMode) : 0;

  // Pixel side.
  uint8_t stages = 0;
  for (uint32_t i = 0; i < kMaxTextureStages; ++i) {
    const uint32_t* st = state_.stageStates[i];
    auto T = [st](TextureStageState s) { return st[static_cast<uint32_t>(s)]; };
    // The first disabled or unknown colour operation ends the chain. With stages 0 and 1 in use
    // and 2 disabled, the count is 2, even if stage 3 has an operation set.
    if (T(TextureStageState::ColorOp) == v::kTopDisable || T(TextureStageState::ColorOp) > v::kTopLerp) break;
    PixelKey::Stage& s = pk.stages[i];
    s.colorOp = static_cast<uint8_t>(T(TextureStageState::ColorOp));
    s.colorArg0 = static_cast<uint8_t>(T(TextureStageState::ColorArg0));
    s.colorArg1 = static_cast<uint8_t>(T(TextureStageState::ColorArg1));
    s.colorArg2 = static_cast<uint8_t>(T(TextureStageState::ColorArg2));
    s.alphaOp = static_cast<uint8_t>(T(TextureStageState::AlphaOp) <= v::kTopLerp ? T(TextureStageState::AlphaOp) : 0);
    s.alphaArg0 = static_cast<uint8_t>(T(TextureStageState::AlphaArg0));
    s.alphaArg1 = static_cast<uint8_t>(T(TextureStageState::AlphaArg1));
    s.alphaArg2 = static_cast<uint8_t>(T(TextureStageState::AlphaArg2));
    s.resultArg = static_cast<uint8_t>(T(TextureStageState::ResultArg));
    GlTextureStore* store = stores_[i];
    // The sampler type is part of the generated code. ApplyProgram builds keys only under
    // kDirtyProgram, so a stage changing between no texture, 2D and cube has to set that bit as
    // well as its texture bit, or the old shader would go on sampling the wrong kind.
    s.texture = store && store->name() ? (store->faces() == 6 ? 2 : 1) : 0;
    const uint32_t ttf = T(TextureStageState::TextureTransformFlags);
    // Keeps the coordinate count from the low byte, and only when the projection flag is set: a
    // count of 3 with projection gives 3, the same count without it gives 0.
    s.projected = (ttf & v::kTtfProjected) ? static_cast<uint8_t>(ttf & 0xFF) : 0;
    ++stages;
  }
  pk.stageCount = stages;
  pk.specularAdd = R(RenderState::SpecularEnable) ? 1 : 0;
  // Per-pixel (table) fog needs the fixed-function vertex half to hand on
  // the eye depth; otherwise the varying is the fog factor.
  pk.fogMode = fogOn ? static_cast<uint8_t>(table && !vertexShader_ ? 1 + table : 1) : 0;

  // Vertex side.
  const GlVertexDeclaration* decl = const_cast<GlDevice*>(this)->ActiveDeclaration();
  // Without a declaration the attribute fields stay zero, as if the vertices had no normal,
  // colours or texture coordinates.
  if (decl) {
    for (const GlAttribute& a : decl->Attributes()) {
      switch (static_cast<DeclUsage>(a.usage)) {
        case DeclUsage::PositionT: vk.pretransformed = 1; break;
        case DeclUsage::Normal:
          if (a.usageIndex == 0) vk.hasNormal = 1;
          break;
        case DeclUsage::Color:
          if (a.usageIndex == 0) vk.hasColor0 = 1;
          if (a.usageIndex == 1) vk.hasColor1 = 1;
          break;
        case DeclUsage::TexCoord:
          // Attribute sizes are the values handed to GL, where colour-order bytes use GL_BGRA in
          // place of a count. That constant means four components and would not fit in the key's
          // byte.
          if (a.usageIndex < 8) vk.texSize[a.usageIndex] = static_cast<uint8_t>(a.size == GL_BGRA ? 4 : a.size);
          break;
        default: break;
      }
    }
  }
  // Vertices that are already transformed are not tested against user clip planes. The mask keeps
  // the six plane bits.
  vk.clipMask = vk.pretransformed ? 0 : static_cast<uint8_t>(R(RenderState::ClipPlaneEnable) & 0x3F);
  // Under table fog, 4 tells the vertex half to leave the fog formula to the generated pixel
  // shader. A translated pixel shader has no such code, so the vertex half is then given the table
  // mode itself and works out the factor for each vertex.
  if (fogOn) vk.fogMode = static_cast<uint8_t>(table ? (pixelShader_ ? table : 4) : vertexFog);
  vk.rangeFog = R(RenderState::RangeFogEnable) ? 1 : 0;
  vk.lighting = R(RenderState::Lighting) && !vk.pretransformed ? 1 : 0;
  // The fields below matter to lit vertices alone. Left at zero otherwise, they let unlit draws
  // with different material sources share one shader. A disabled light keeps type 0.
  if (vk.lighting) {
    for (uint32_t i = 0; i < kMaxLights; ++i)
      if (state_.lightEnabled[i]) vk.lightType[i] = static_cast<uint8_t>(state_.lights[i].type);
    vk.specularEnable = R(RenderState::SpecularEnable) ? 1 : 0;
    vk.localViewer = R(RenderState::LocalViewer) ? 1 : 0;
    vk.normalizeNormals = R(RenderState::NormalizeNormals) ? 1 : 0;
    vk.colorVertex = R(RenderState::ColorVertex) ? 1 : 0;
    vk.diffuseSource = static_cast<uint8_t>(R(RenderState::DiffuseMaterialSource));
    vk.ambientSource = static_cast<uint8_t>(R(RenderState::AmbientMaterialSource));
    vk.specularSource = static_cast<uint8_t>(R(RenderState::SpecularMaterialSource));
    vk.emissiveSource = static_cast<uint8_t>(R(RenderState::EmissiveMaterialSource));
  }
  // A translated pixel shader may read coordinates the stage states say nothing about, so all
  // eight are produced for it. A generated one reads no more than its active stages.
  vk.stageCount = pixelShader_ ? 8 : stages;
  for (uint32_t i = 0; i < vk.stageCount; ++i) {
    const uint32_t* st = state_.stageStates[i];
    const uint32_t tci = st[static_cast<uint32_t>(TextureStageState::TexCoordIndex)];
    const uint32_t ttf = st[static_cast<uint32_t>(TextureStageState::TextureTransformFlags)];
    // The state packs two things: the low half names the coordinate set, the high half a way to
    // generate coordinates. 0x00020001, for instance, means set 1 and generation mode 2.
    // Generation modes above 3 and transform counts above 4 are taken as off.
    vk.tex[i].source = static_cast<uint8_t>((tci & 0xFFFF) & 7);
    const uint32_t gen = tci >> 16;
    vk.tex[i].generation = static_cast<uint8_t>(gen <= 3 ? gen : 0);
    vk.tex[i].transform = static_cast<uint8_t>((ttf & 0xFF) <= 4 ? ttf & 0xFF : 0);
  }
}

void GlDevice::ForgetProgramsOf(GLuint shader) {
  // Held draws of a series point at a program that may be deleted below, so they go to the driver
  // first.
  FlushSeries();
  if (!shader) return;
  Api& gl = GL();
  // A vertex shader's series programs go with it: GL may give its name to
  // the next shader, which must not find them.
  for (auto it = seriesShaders_.begin(); it != seriesShaders_.end();) {
    if (it->first.first != shader) {
      ++it;
      continue;
    }
    const GLuint series = it->second;
    // The entry leaves the map before the recursive call, which walks the same map again. The
    // recursion removes the programs linked with the series shader, and after that the shader
    // itself can go.
    it = seriesShaders_.erase(it);
    if (series) {
      ForgetProgramsOf(series);
      if (gl.DeleteShader) gl.DeleteShader(series);
    }
  }
  for (auto it = programs_.begin(); it != programs_.end();) {
    if (it->first.first != shader && it->first.second != shader) {
      ++it;
      continue;
    }
    // program_ points into the map node about to be erased. It is cleared and the program group
    // marked dirty, so the next draw looks one up again instead of following a dangling pointer.
    if (program_ == &it->second) {
      program_ = nullptr;
      dirty_ |= kDirtyProgram;
    }
    if (it->second.name && gl.DeleteProgram) gl.DeleteProgram(it->second.name);
    it = programs_.erase(it);
  }
}

// Gives the linked program of a shader pair, linking it at first use. Both outcomes are
// remembered. The returned pointer stays good until ForgetProgramsOf erases the entry, because a
// std::map does not move its elements when others are added.
GlDevice::Program* GlDevice::FindProgram(GLuint vs, GLuint fs) {
  auto key = std::make_pair(vs, fs);
  auto it = programs_.find(key);
  if (it != programs_.end()) return it->second.name ? &it->second : nullptr;
  Api& gl = GL();
  Program p;
  p.name = gl.CreateProgram();
  gl.AttachShader(p.name, vs);
  gl.AttachShader(p.name, fs);
  gl.LinkProgram(p.name);
  GLint ok = 0;
  gl.GetProgramiv(p.name, GL_LINK_STATUS, &ok);
  // The linked program no longer needs its shaders. GL puts off deleting a shader while it is
  // attached to something, so detaching lets its owner delete it at once.
  gl.DetachShader(p.name, vs);
  gl.DetachShader(p.name, fs);
  if (!ok) {
    char log[2048] = {};
    gl.GetProgramInfoLog(p.name, sizeof log - 1, nullptr, log);
    Warn(std::string("linking shaders failed: ") + log);
    gl.DeleteProgram(p.name);
    // An entry with name 0 marks a pair that failed, so later draws with it return null without
    // linking again or repeating the warning.
    programs_[key] = Program();
    return nullptr;
  }
  // A program without the block gives GL_INVALID_INDEX, and ApplyFixedBlock then skips its work
  // for draws that use the program.
  GLuint index = gl.GetUniformBlockIndex(p.name, "KelvoFixed");
  if (index != GL_INVALID_INDEX) gl.UniformBlockBinding(p.name, index, kFixedBinding);
  p.readsFixed = index != GL_INVALID_INDEX;
  // glUniform calls write to the program in use, so the new one has to be made current before its
  // samplers can be set.
  gl.UseProgram(p.name);
  // Sampler uniform N reads texture unit N, the unit where ApplyTextures binds stage N. The value
  // stays with the program, so once after linking is enough. Uniforms the linker dropped have
  // location -1 and are skipped.
  for (int i = 0; i < 16; ++i) {
    std::string name = "ksampler";
    name += std::to_string(i);
    GLint loc = gl.GetUniformLocation(p.name, name.c_str());
    if (loc >= 0) gl.Uniform1i(loc, i);
  }
  p.kvc = gl.GetUniformLocation(p.name, "kvc");
  p.kvi = gl.GetUniformLocation(p.name, "kvi");
  p.kvb = gl.GetUniformLocation(p.name, "kvb");
  p.kpc = gl.GetUniformLocation(p.name, "kpc");
  p.kscreen = gl.GetUniformLocation(p.name, "kscreen");
  p.kpixeloffset = gl.GetUniformLocation(p.name, "kpixeloffset");
  p.kbumpenv = gl.GetUniformLocation(p.name, "kbumpenv");
  p.kbumplum = gl.GetUniformLocation(p.name, "kbumplum");
  p.kfogenable = gl.GetUniformLocation(p.name, "kfogenable");
  p.kfogcolor = gl.GetUniformLocation(p.name, "kfogcolor");
  p.kclipplane = gl.GetUniformLocation(p.name, "kclipplane");
  // Both flags are read from the shaders bound to the device, and only if their names match the
  // pair being linked. For a name that is not the bound shader's, the flag stays false.
  p.ps1x = pixelShader_ && pixelShader_->shader() == fs &&
           pixelShader_->Code().version < d3dx::PixelShaderVersion(2, 0);
  p.pointSize = vertexShader_ && vertexShader_->shader() == vs && vertexShader_->Code().writesPointSize;
  // The serials of a new entry are 0 while the device's start at 1, so the first
  // ApplyShaderUniforms with this program uploads everything it has a uniform for.
  auto& stored = programs_[key] = std::move(p);
  // With program_ null, ApplyProgram sees a difference even if it ends up with the same program,
  // and so sets the program and the point size switch that goes with it.
  program_ = nullptr;  // the program in use changed
  return &stored;
}

// Chooses the vertex and the pixel half independently, each either the bound translated shader or
// one generated from its key, and then finds the linked pair. A translated half may therefore be
// combined with a generated one.
bool GlDevice::ApplyProgram() {
  // With nothing changed the earlier outcome holds, a failure too: draws keep being refused until
  // some state marks the program dirty.
  if (!(dirty_ & kDirtyProgram)) return program_ != nullptr;
  dirty_ &= ~kDirtyProgram;
  VertexKey vk;
  PixelKey pk;
  BuildKeys(vk, pk);
  GLuint vs, fs;
  // Worked out again with each program choice. NoteDrawState uses it to leave out stages whose
  // textures the program does not read. A translated shader reads the samplers it declares, a
  // generated one the active stages that have a texture.
  programStages_ = 0;
  for (uint32_t i = 0; i < kMaxTextureStages; ++i) {
    const bool reads = pixelShader_ ? pixelShader_->Code().samplers[i] != d3dx::TextureKind::None
                                    : i < pk.stageCount && pk.stages[i].texture != 0;
    if (reads) programStages_ |= 1u << i;
  }
  if (vertexShader_) {
    vs = vertexShader_->shader();
  } else {
    std::string k = KeyBytes(vk);
    auto it = vertexShaders_.find(k);
    // Whatever the compile returns is stored, 0 included, so a key is compiled once. A 0 for
    // either half means there is no program, and the draw is refused.
    if (it == vertexShaders_.end())
      it = vertexShaders_.emplace(k, CompileShader(GL_VERTEX_SHADER, BuildVertexShader(vk), "fixed-function vertex shader"))
               .first;
    vs = it->second;
  }
  if (pixelShader_) {
    fs = pixelShader_->shader();
  } else {
    std::string k = KeyBytes(pk);
    auto it = pixelShaders_.find(k);
    if (it == pixelShaders_.end())
      it = pixelShaders_.emplace(k, CompileShader(GL_FRAGMENT_SHADER, BuildPixelShader(pk), "fixed-function pixel shader"))
               .first;
    fs = it->second;
  }
  Program* p = vs && fs ? FindProgram(vs, fs) : nullptr;
  if (p != program_) {
    program_ = p;
    if (p) {
      GL().UseProgram(p->name);
      // A vertex shader that writes its own point size needs this switch on. For the others it is
      // turned off, so that the size set in ApplyRaster applies.
      if (p->pointSize) {
        glEnable(GL_PROGRAM_POINT_SIZE);
      } else {
        glDisable(GL_PROGRAM_POINT_SIZE);
      }
    }
  }
  return program_ != nullptr;
}

void GlDevice::ApplyFixedBlock() {
  // The viewport bit counts as well, since the block carries the viewport and the pixel shift
  // derived from its size.
  if (!(dirty_ & (kDirtyFixed | kDirtyViewport))) return;
  // A program of two translated shaders reads none of the block (the
  // cells of a background, drawn by the hundred, change the world matrix
  // at every draw): it is made for the next draw that reads it.
  if (program_ && !program_->readsFixed) {
    // PrepareDraw clears the viewport bit right after this call. Setting the fixed bit keeps the
    // postponed work on record; otherwise a viewport change made before a draw of two translated
    // shaders would not reach the next draw that reads the block.
    dirty_ |= kDirtyFixed;
    return;
  }
  FixedBlock b;
  std::memset(&b, 0, sizeof b);
  const uint32_t* rs = state_.renderStates;
  auto R = [rs](RenderState s) { return rs[static_cast<uint32_t>(s)]; };
  // Vectors are rows multiplied from the left, so the product reads in the order of application:
  // world, then view, then projection.
  const d3dx::Matrix worldView = state_.world * state_.view;
  CopyMatrix(b.world, state_.world);
  CopyMatrix(b.worldView, worldView);
  CopyMatrix(b.worldViewProj, worldView * state_.projection);
  d3dx::Matrix inverse;
  // A world-view matrix without an inverse, such as one with a scale of 0, falls back to the
  // identity for normals. Normals take the inverse transpose because a plain transform would tilt
  // them: a scale of 2 along x has to shrink a normal's x by half.
  if (!d3dx::MatrixInverse(inverse, nullptr, worldView)) inverse = d3dx::MatrixIdentity();
  CopyMatrix(b.normalMatrix, d3dx::MatrixTranspose(inverse));
  for (uint32_t i = 0; i < kMaxTextureStages; ++i) CopyMatrix(b.texMatrix[i], state_.textureMatrix[i]);
  Copy4(b.matDiffuse, state_.material.diffuse);
  Copy4(b.matAmbient, state_.material.ambient);
  Copy4(b.matSpecular, state_.material.specular);
  Copy4(b.matEmissive, state_.material.emissive);
  b.matPower[0] = state_.material.power;
  ColorFloats(R(RenderState::Ambient), b.globalAmbient);
  // The lights in view space, worked out again only when the lights or
  // the view changed: most draws change the world matrix alone.
  LightsInView& seen = lightsInView_;
  if (!seen.valid || std::memcmp(&seen.view, &state_.view, sizeof seen.view) != 0 ||
      std::memcmp(seen.lights, state_.lights, sizeof seen.lights) != 0) {
    seen.valid = true;
    seen.view = state_.view;
    std::memcpy(seen.lights, state_.lights, sizeof seen.lights);
    for (uint32_t i = 0; i < kMaxLights; ++i) {
      const Light& l = state_.lights[i];
      // The position is a point and takes the view's translation; the direction is a vector and
      // takes the rotation alone. It is normalised again in case the view or the light's own
      // direction is not of unit length.
      d3dx::Vector3 p = d3dx::Vec3TransformCoord(l.position, state_.view);
      d3dx::Vector3 d = d3dx::Vec3Normalize(d3dx::Vec3TransformNormal(l.direction, state_.view));
      seen.position[i][0] = p.x, seen.position[i][1] = p.y, seen.position[i][2] = p.z;
      // The fourth component carries the range. A range of zero or less becomes a huge number,
      // which in effect means no limit.
      seen.position[i][3] = l.range > 0.0f ? l.range : 3.4e38f;
      seen.direction[i][0] = d.x, seen.direction[i][1] = d.y, seen.direction[i][2] = d.z;
      seen.direction[i][3] = l.falloff;
      // Cosines of the half angles let a shader compare against a dot product without an inverse
      // cosine. A full inner angle of 60 degrees gives cos 30, about 0.866.
      seen.spot[i][0] = std::cos(l.theta / 2.0f);
      seen.spot[i][1] = std::cos(l.phi / 2.0f);
      seen.spot[i][2] = seen.spot[i][3] = 0.0f;
    }
  }
  std::memcpy(b.lightPosition, seen.position, sizeof b.lightPosition);
  std::memcpy(b.lightDirection, seen.direction, sizeof b.lightDirection);
  std::memcpy(b.lightSpot, seen.spot, sizeof b.lightSpot);
  // Colours and attenuation do not depend on the view, so they are copied straight from the lights
  // each time instead of being kept in the cache.
  for (uint32_t i = 0; i < kMaxLights; ++i) {
    const Light& l = state_.lights[i];
    Copy4(b.lightDiffuse[i], l.diffuse);
    Copy4(b.lightSpecular[i], l.specular);
    Copy4(b.lightAmbient[i], l.ambient);
    b.lightAttenuation[i][0] = l.attenuation0, b.lightAttenuation[i][1] = l.attenuation1;
    b.lightAttenuation[i][2] = l.attenuation2;
  }
  const float start = BitsFloat(R(RenderState::FogStart)), end = BitsFloat(R(RenderState::FogEnd));
  b.fog[0] = start;
  b.fog[1] = end;
  b.fog[2] = BitsFloat(R(RenderState::FogDensity));
  // An empty range gives 0 here: the shaders then fog with a hard edge.
  const float reciprocal = end != start ? 1.0f / (end - start) : 0.0f;
  // A start of 10 and an end of 110 give 0.01. A range so narrow that the division overflows is
  // turned into 0 as well, so that no infinity gets into the shaders.
  b.fog[3] = std::isfinite(reciprocal) ? reciprocal : 0.0f;
  ColorFloats(R(RenderState::FogColor), b.fogColor);
  ColorFloats(R(RenderState::TextureFactor), b.textureFactor);
  for (uint32_t i = 0; i < kMaxTextureStages; ++i) {
    const uint32_t* st = state_.stageStates[i];
    // Reads a stage state as the float whose bits it holds. The stage constant further down is a
    // packed colour and is therefore taken from the raw word.
    auto T = [st](TextureStageState s) { return BitsFloat(st[static_cast<uint32_t>(s)]); };
    b.bumpMatrix[i][0] = T(TextureStageState::BumpEnvMat00);
    b.bumpMatrix[i][1] = T(TextureStageState::BumpEnvMat01);
    b.bumpMatrix[i][2] = T(TextureStageState::BumpEnvMat10);
    b.bumpMatrix[i][3] = T(TextureStageState::BumpEnvMat11);
    b.bumpLuminance[i][0] = T(TextureStageState::BumpEnvLScale);
    b.bumpLuminance[i][1] = T(TextureStageState::BumpEnvLOffset);
    ColorFloats(st[static_cast<uint32_t>(TextureStageState::Constant)], b.stageConstant[i]);
  }
  std::memcpy(b.clipPlane, state_.clipPlanes, sizeof b.clipPlane);
  const Viewport& vp = state_.viewport;
  b.viewport[0] = static_cast<float>(vp.x);
  b.viewport[1] = static_cast<float>(vp.y);
  // A viewport with no width or height counts as 1 here, which keeps the divisions below from
  // dividing by zero.
  b.viewport[2] = static_cast<float>(vp.width ? vp.width : 1);
  b.viewport[3] = static_cast<float>(vp.height ? vp.height : 1);
  // Clip space is 2 units wide, so a pixel is 2 / width and this shift is 63/128 of a pixel; at a
  // width of 1280 it is about 0.00077. The y shift is negative because clip y grows upwards and
  // rows count downwards.
  b.pixelOffset[0] = kPixelOffset / b.viewport[2];
  b.pixelOffset[1] = -kPixelOffset / b.viewport[3];
  b.alphaRef[0] = static_cast<float>(R(RenderState::AlphaRef) & 0xFF);
  // A fresh place in the ring each time: draws already queued keep reading
  // the block they were given.
  const uint32_t at = ringFixed_.Write(&b, sizeof b);
  GL().BindBufferRange(GL_UNIFORM_BUFFER, kFixedBinding, ringFixed_.buffer(), at, sizeof b);
  dirty_ &= ~kDirtyFixed;
}

// Expects the program to be in use, which is why it runs after ApplyProgram. Uniforms belong to a
// program, so each program remembers the serials it last uploaded: with the device at serial 5, a
// program at 5 skips the upload and another one left at 3 catches up.
void GlDevice::ApplyShaderUniforms() {
  Program& p = *program_;
  Api& gl = GL();
  if (p.vsSerial != vsConstSerial_) {
    p.vsSerial = vsConstSerial_;
    if (p.kvc >= 0) gl.Uniform4fv(p.kvc, kVertexShaderConstants, state_.vsConst[0]);
    if (p.kvi >= 0) gl.Uniform4iv(p.kvi, kVertexShaderIntConstants, state_.vsConstInt[0]);
    if (p.kvb >= 0) gl.Uniform1iv(p.kvb, kVertexShaderBoolConstants, state_.vsConstBool);
  }
  if (p.psSerial != psConstSerial_) {
    p.psSerial = psConstSerial_;
    if (p.kpc >= 0) {
      if (p.ps1x) {
        // ps_1_x registers hold -1 .. 1.
        float clamped[kPixelShaderConstants][4];
        // A copy is clamped and the device's registers are left as set, so a later shader of
        // version 2 or above still gets the full values, such as a 2.5 that is passed here as 1.
        for (uint32_t r = 0; r < kPixelShaderConstants; ++r)
          for (int c = 0; c < 4; ++c) clamped[r][c] = std::min(1.0f, std::max(-1.0f, state_.psConst[r][c]));
        gl.Uniform4fv(p.kpc, kPixelShaderConstants, clamped[0]);
      } else {
        gl.Uniform4fv(p.kpc, kPixelShaderConstants, state_.psConst[0]);
      }
    }
  }
  if (p.kclipplane >= 0 && p.clipSerial != clipSerial_) {
    p.clipSerial = clipSerial_;
    // The planes are kept in world space, as the fixed-function processing
    // uses them; a shader's position is in clip space, so each enabled plane
    // is carried there by the inverse transpose of view x projection. A
    // disabled plane gets (0, 0, 0, 1) and is not enabled in GL anyway.
    float planes[kMaxClipPlanes][4];
    const uint32_t enabled = state_.renderStates[static_cast<uint32_t>(RenderState::ClipPlaneEnable)];
    d3dx::Matrix toClip;
    // The inverse is needed for enabled planes alone. With none enabled the matrix goes unused, as
    // each plane then takes the fixed value below.
    const bool any = (enabled & ((1u << kMaxClipPlanes) - 1)) != 0;
    if (any && !d3dx::MatrixInverse(toClip, nullptr, state_.view * state_.projection)) toClip = d3dx::Matrix();
    toClip = d3dx::MatrixTranspose(toClip);
    for (uint32_t i = 0; i < kMaxClipPlanes; ++i) {
      if (enabled & (1u << i)) {
        const float* w = state_.clipPlanes[i];
        const d3dx::Plane c = d3dx::PlaneTransform(d3dx::Plane(w[0], w[1], w[2], w[3]), toClip);
        planes[i][0] = c.a, planes[i][1] = c.b, planes[i][2] = c.c, planes[i][3] = c.d;
      } else {
        planes[i][0] = planes[i][1] = planes[i][2] = 0.0f;
        planes[i][3] = 1.0f;
      }
    }
    gl.Uniform4fv(p.kclipplane, kMaxClipPlanes, planes[0]);
  }
  if (p.paramSerial != paramSerial_) {
    p.paramSerial = paramSerial_;
    const Viewport& vp = state_.viewport;
    const float w = static_cast<float>(vp.width ? vp.width : 1), h = static_cast<float>(vp.height ? vp.height : 1);
    if (p.kscreen >= 0) {
      // The scale from pixels to clip units, followed by the viewport's origin. An 800x600
      // viewport gives 0.0025 and about 0.0033, so 800 pixels span the 2 units of clip space.
      const float screen[4] = {2.0f / w, 2.0f / h, static_cast<float>(vp.x), static_cast<float>(vp.y)};
      gl.Uniform4fv(p.kscreen, 1, screen);
    }
    // The same shift as pixelOffset in the fixed block. The two must agree, or geometry drawn by
    // translated shaders would land slightly off from geometry drawn by generated ones.
    if (p.kpixeloffset >= 0) gl.Uniform2f(p.kpixeloffset, kPixelOffset / w, -kPixelOffset / h);
    // The stage values are gathered into arrays only if the program has one of the two uniforms,
    // and each array is sent whole.
    if (p.kbumpenv >= 0 || p.kbumplum >= 0) {
      float env[kMaxTextureStages][4], lum[kMaxTextureStages][4];
      for (uint32_t i = 0; i < kMaxTextureStages; ++i) {
        const uint32_t* st = state_.stageStates[i];
        auto T = [st](TextureStageState s) { return BitsFloat(st[static_cast<uint32_t>(s)]); };
        env[i][0] = T(TextureStageState::BumpEnvMat00);
        env[i][1] = T(TextureStageState::BumpEnvMat01);
        env[i][2] = T(TextureStageState::BumpEnvMat10);
        env[i][3] = T(TextureStageState::BumpEnvMat11);
        lum[i][0] = T(TextureStageState::BumpEnvLScale);
        lum[i][1] = T(TextureStageState::BumpEnvLOffset);
        lum[i][2] = lum[i][3] = 0.0f;
      }
      if (p.kbumpenv >= 0) gl.Uniform4fv(p.kbumpenv, kMaxTextureStages, env[0]);
      if (p.kbumplum >= 0) gl.Uniform4fv(p.kbumplum, kMaxTextureStages, lum[0]);
    }
    const uint32_t* rs = state_.renderStates;
    if (p.kfogenable >= 0) gl.Uniform1i(p.kfogenable, rs[static_cast<uint32_t>(RenderState::FogEnable)] ? 1 : 0);
    if (p.kfogcolor >= 0) {
      float c[4];
      ColorFloats(rs[static_cast<uint32_t>(RenderState::FogColor)], c);
      // Fog changes the colour and not the alpha, so the fourth component of the fog colour is not
      // passed on.
      gl.Uniform3f(p.kfogcolor, c[0], c[1], c[2]);
    }
  }
}

void GlDevice::ApplyInput() {
  GlVertexDeclaration* decl = ActiveDeclaration();
  // No declaration counts as serial 0. The serial kept here is also what PrepareDraw compares to
  // tell that the vertex layout changed between draws.
  const uint32_t serial = decl ? decl->serial() : 0;
  if (!(dirty_ & kDirtyInput) && inputDeclaration_ == serial) return;
  dirty_ &= ~kDirtyInput;
  inputDeclaration_ = serial;
  Api& gl = GL();
  uint32_t enabled = 0;
  if (decl) {
    // Every element at the fixed location of its usage and index, which
    // translated and fixed-function shaders both read.
    for (const GlAttribute& a : decl->Attributes()) {
      const int loc = d3dx::AttributeLocation(static_cast<d3dx::DeclUsage>(a.usage), a.usageIndex);
      // Elements without a location, or with one past the table, are skipped. If two elements map
      // to the same location the first one wins, since its bit in `enabled` is already set.
      if (loc < 0 || loc >= static_cast<int>(std::size(attributeFormats_)) || (enabled & (1u << loc))) continue;
      const GLuint l = static_cast<GLuint>(loc);
      if (!(enabledAttributes_ & (1u << loc))) gl.EnableVertexAttribArray(l);
      AttributeFormat& held = attributeFormats_[loc];
      if (held.size != a.size || held.type != a.type || held.normalized != a.normalized || held.offset != a.offset) {
        gl.VertexAttribFormat(l, a.size, a.type, a.normalized, a.offset);
        held.size = a.size, held.type = a.type, held.normalized = a.normalized, held.offset = a.offset;
      }
      // Formats and buffers are set separately: an attribute names its stream here, and
      // BindStreams attaches a buffer to that stream. Changing a buffer, offset or stride
      // therefore leaves the formats alone.
      if (held.binding != a.stream) {
        gl.VertexAttribBinding(l, a.stream);
        held.binding = a.stream;
      }
      enabled |= 1u << loc;
    }
  }
  // The rest read the default (0, 0, 0, 1).
  for (uint32_t loc = 0; loc < 16; ++loc)
    if ((enabledAttributes_ & (1u << loc)) && !(enabled & (1u << loc))) gl.DisableVertexAttribArray(loc);
  enabledAttributes_ = enabled;
}

// Builds a key of what shapes a draw and adds it to the set whose size is DrawStateCount. It reads
// the current program, its stages and the active declaration, so PrepareDraw calls it after those
// are settled.
void GlDevice::NoteDrawState(GLenum mode) {
  const uint32_t* rs = state_.renderStates;
  auto R = [rs](RenderState s) { return rs[static_cast<uint32_t>(s)]; };
  // Built here and compared with the last draw's key, lengths first.
  uint32_t key[kDrawStateKeyWords];
  size_t n = 0;
  // Words past the capacity are dropped, so the array is not overrun; two states that differ only
  // beyond that point count as one.
  auto put = [&key, &n](uint32_t value) {
    if (n < kDrawStateKeyWords) key[n++] = value;
  };
  // Points, lines or triangles.
  put(mode == GL_POINTS ? 0 : mode == GL_LINES || mode == GL_LINE_STRIP ? 1 : 2);
  put(program_ ? program_->name : 0);
  // The states a test or a blend that is off does not read are left out.
  put(R(RenderState::AlphaBlendEnable) ? 1 : 0);
  if (R(RenderState::AlphaBlendEnable)) {
    for (RenderState s : {RenderState::SrcBlend, RenderState::DestBlend, RenderState::BlendOp,
                          RenderState::SeparateAlphaBlendEnable})
      put(R(s));
    if (R(RenderState::SeparateAlphaBlendEnable))
      for (RenderState s : {RenderState::SrcBlendAlpha, RenderState::DestBlendAlpha, RenderState::BlendOpAlpha})
        put(R(s));
  }
  put(R(RenderState::ColorWriteEnable) & 0xFu);
  // Zero means the test is off, and a function is stored as itself plus one: function 5 gives 6.
  // The reference value is not part of the key.
  put(R(RenderState::AlphaTestEnable) ? 1 + R(RenderState::AlphaFunc) : 0);
  put(R(RenderState::ZEnable) ? 1 : 0);
  if (R(RenderState::ZEnable)) put(R(RenderState::ZWriteEnable)), put(R(RenderState::ZFunc));
  put(R(RenderState::StencilEnable) ? 1 : 0);
  if (R(RenderState::StencilEnable)) {
    for (RenderState s : {RenderState::StencilFail, RenderState::StencilZFail, RenderState::StencilPass,
                          RenderState::StencilFunc, RenderState::StencilMask, RenderState::StencilWriteMask,
                          RenderState::TwoSidedStencilMode})
      put(R(s));
    if (R(RenderState::TwoSidedStencilMode))
      for (RenderState s : {RenderState::CcwStencilFail, RenderState::CcwStencilZFail, RenderState::CcwStencilPass,
                            RenderState::CcwStencilFunc})
        put(R(s));
  }
  for (RenderState s : {RenderState::CullMode, RenderState::FillMode, RenderState::ShadeMode}) put(R(s));
  put(R(RenderState::ClipPlaneEnable) & ((1u << kMaxClipPlanes) - 1));
  for (uint32_t i = 0; i < kMaxTextureStages; ++i) {
    // A texture left bound on a stage the program does not read has no effect on the draw, so it
    // does not make a new state.
    if (!(programStages_ & (1u << i))) continue;
    const GlTextureStore* store = stores_[i];
    if (!store) {
      put(0);
      continue;
    }
    const uint32_t* ss = state_.samplerStates[i];
    auto S = [ss](SamplerState s) { return ss[static_cast<uint32_t>(s)]; };
    // One for a power of two: 64 has a single bit set and gives 1, while 100 has three and gives
    // 0.
    auto pot = [](uint32_t n) { return n && !(n & (n - 1)) ? 1u : 0u; };
    put(static_cast<uint32_t>(store->format()));
    // Packs the shape of the texture into one word: the face count in the low bits, then a flag
    // for mip levels and one each for a power-of-two width and height. A 256x256 2D texture with
    // mips gives 0x701. The sizes themselves are left out.
    put(store->faces() | (store->levels() > 1 ? 0x100u : 0u) | pot(store->width()) << 9 | pot(store->height()) << 10);
    for (SamplerState s : {SamplerState::MinFilter, SamplerState::MagFilter, SamplerState::MipFilter,
                           SamplerState::AddressU, SamplerState::AddressV, SamplerState::AddressW})
      put(S(s));
    // Whether there is a bias or a level limit counts, not how large it is, so a bias that changes
    // gradually does not add a state for every value.
    put((S(SamplerState::MipMapLodBias) ? 1u : 0u) | (S(SamplerState::MaxMipLevel) ? 2u : 0u));
  }
  put(renderTarget_ ? static_cast<uint32_t>(renderTarget_->GetDesc().format) : 0);
  put(depth_ ? static_cast<uint32_t>(depth_->GetDesc().format) : 0);
  if (const GlVertexDeclaration* decl = ActiveDeclaration()) {
    for (const GlAttribute& a : decl->Attributes()) {
      put(a.stream | a.usage << 8 | a.usageIndex << 16 | static_cast<uint32_t>(a.normalized) << 24);
      put(static_cast<uint32_t>(a.size) | static_cast<uint32_t>(a.type) << 8);
      put(a.offset);
    }
  }
  // Catches a state that was changed and set back, or one not in the key, before anything is
  // allocated for the set.
  if (n == drawStateKeyWords_ && std::memcmp(key, drawStateKey_, n * sizeof key[0]) == 0) return;
  std::memcpy(drawStateKey_, key, n * sizeof key[0]);
  drawStateKeyWords_ = n;
  drawStates_.emplace(reinterpret_cast<const char*>(key), n * sizeof key[0]);
}

// Brings GL into line with the device's states for one draw and records what the draw may touch.
// The caller must already have sent off or merged any held series, since the states those draws
// rely on change here. A false result means the draw must not be issued.
bool GlDevice::PrepareDraw(GLenum mode) {
  // Whether the draw state may differ from the last draw's (see
  // NoteDrawState): read before the states are applied.
  if ((dirty_ & (kDirtyFramebuffer | kDirtyBlend | kDirtyDepth | kDirtyStencil | kDirtyRaster | kDirtyProgram)) ||
      textureDirty_ || samplerDirty_)
    drawStateDirty_ = true;
  if (!areaClears_.empty()) SettleAreaClearForDraw();
  // Comes before the framebuffer is applied, so that a bound this draw reaches beyond is dealt
  // with before the attachments are set up. A right edge of 0 means that the target has no bound.
  if (renderTarget_ && renderTarget_->FramebufferBound().right > 0) KeepWithinBound(DrawReach(mode));
  if (!ApplyFramebuffer()) return false;
  const uint32_t* rs = state_.renderStates;
  auto R = [rs](RenderState s) { return rs[static_cast<uint32_t>(s)]; };
  // A stencil-enabled draw may change some of the bytes, so the surface no longer has one known
  // value. Clear would otherwise skip a stencil clear that is needed, or overwrite the bytes while
  // clearing depth.
  if (depth_ && R(RenderState::StencilEnable)) depth_->SetKnownStencil(-1);
  renderTarget_->Drawn(frame_);
  // Testing against the surface counts as using it, even without a write: a texture fill would
  // still have to wait for the queued draw that reads it. The spare is told of the area whenever
  // it exists.
  if (depth_ && (R(RenderState::ZEnable) || R(RenderState::StencilEnable))) {
    depth_->Drawn(frame_);
    if (depth_->DepthSpare().Made()) depth_->DepthSpare().Written(DrawReach(mode));
  }
  // What a clear left is known until a draw writes there.
  if (R(RenderState::ColorWriteEnable) & 0xFu) renderTarget_->ForgetFill();
  // Depth written together with blending, or with some colour channels masked, hides later draws
  // while part of what lay beneath still shows. Such draws add to the see-through count.
  if (depth_ && R(RenderState::ZEnable) && R(RenderState::ZWriteEnable)) {
    depth_->ForgetFill();
    if (R(RenderState::AlphaBlendEnable) || (R(RenderState::ColorWriteEnable) & 0xFu) != 0xFu) ++seeThrough_;
  }
  // These follow ApplyFramebuffer because clears that run inside it change the masks and the
  // scissor and mark the groups dirty again.
  if (dirty_ & kDirtyBlend) ApplyBlend();
  if (dirty_ & kDirtyDepth) ApplyDepth();
  if (dirty_ & kDirtyStencil) ApplyStencil();
  if (dirty_ & kDirtyRaster) ApplyRaster();
  if (dirty_ & kDirtyViewport) ApplyViewport();
  dirty_ &= ~(kDirtyBlend | kDirtyDepth | kDirtyStencil | kDirtyRaster);
  if (textureDirty_ | samplerDirty_) ApplyTextures();
  if (!ApplyProgram()) return false;
  ApplyFixedBlock();
  // Cleared later than the other groups because ApplyFixedBlock looks at this bit too.
  dirty_ &= ~kDirtyViewport;
  ApplyShaderUniforms();
  ApplyInput();
  // Uses the same three groups as the key in NoteDrawState, so going from a triangle list to a
  // strip does not lead to a new key being built.
  const uint32_t primitive = mode == GL_POINTS ? 0 : mode == GL_LINES || mode == GL_LINE_STRIP ? 1 : 2;
  if (drawStateDirty_ || primitive != drawStatePrimitive_ || inputDeclaration_ != drawStateDeclaration_) {
    NoteDrawState(mode);
    drawStateDirty_ = false;
    drawStatePrimitive_ = primitive;
    drawStateDeclaration_ = inputDeclaration_;
  }
  return true;
}

Rect GlDevice::DrawReach(GLenum mode) const {
  const uint32_t* rs = state_.renderStates;
  auto R = [rs](RenderState s) { return rs[static_cast<uint32_t>(s)]; };
  const SurfaceDesc c = renderTarget_->GetDesc();
  Rect r{0, 0, static_cast<int32_t>(c.width), static_cast<int32_t>(c.height)};
  if (depth_) {
    const SurfaceDesc d = depth_->GetDesc();
    r.right = std::min(r.right, static_cast<int32_t>(d.width));
    r.bottom = std::min(r.bottom, static_cast<int32_t>(d.height));
  }
  // Intersects without tidying up, so areas that do not overlap leave a rectangle whose right edge
  // lies left of its left edge.
  auto within = [&r](const Rect& b) {
    r = Rect{std::max(r.left, b.left), std::max(r.top, b.top), std::min(r.right, b.right),
             std::min(r.bottom, b.bottom)};
  };
  // Clipping keeps a filled triangle's pixels within the viewport. A line
  // (one pixel wide: the device sets no other width) reaches a pixel past
  // its clipped segment, a point up to half its size (at most 256) past its
  // centre; polygons drawn as lines or points likewise.
  const uint32_t fill = R(RenderState::FillMode);
  int32_t margin = 0;
  // Half the largest point size is 128, plus one pixel to spare. This holds as long as ApplyRaster
  // keeps sizes below 256.
  if (mode == GL_POINTS || fill == v::kFillPoint) {
    margin = 129;
  } else if (mode == GL_LINES || mode == GL_LINE_STRIP || fill == v::kFillWireframe) {
    margin = 1;
  }
  const Viewport& vp = state_.viewport;
  within(Rect{static_cast<int32_t>(vp.x) - margin, static_cast<int32_t>(vp.y) - margin,
              static_cast<int32_t>(vp.x + vp.width) + margin, static_cast<int32_t>(vp.y + vp.height) + margin});
  if (R(RenderState::ScissorTestEnable)) within(state_.scissor);
  return r;
}

// A stride other than 0 puts the vertex ring on stream 0 at the given offset; a stride of 0 binds
// the device's own vertex buffers. Streams without a buffer are passed over and keep their earlier
// binding.
void GlDevice::BindStreams(uint32_t ringOffset, uint32_t ringStride) {
  Api& gl = GL();
  // Either way stream 0 stops being the ring at offset 0, so the remembered stride is dropped and
  // the next BindRingVertices binds again.
  ringBoundStride_ = 0;
  if (ringStride) {
    gl.BindVertexBuffer(0, ringVertices_.buffer(), ringOffset, static_cast<GLsizei>(ringStride));
    return;
  }
  for (uint32_t s = 0; s < kMaxStreams; ++s)
    if (streams_[s]) gl.BindVertexBuffer(s, streams_[s]->name(), streamOffset_[s], static_cast<GLsizei>(streamStride_[s]));
}

void GlDevice::BindRingVertices(uint32_t stride) {
  // Compared after the vertices were written: should the write have moved the ring to a new
  // generation, the old binding no longer matches and is renewed.
  if (ringBoundStride_ == stride && ringBoundGeneration_ == ringVertices_.generation()) return;
  GL().BindVertexBuffer(0, ringVertices_.buffer(), 0, static_cast<GLsizei>(stride));
  ringBoundStride_ = stride;
  ringBoundGeneration_ = ringVertices_.generation();
}

// Turns a primitive type and count into a GL mode and a vertex count: ten triangles need 30
// vertices as a list and 12 as a strip. The outputs are to be used only after kOk, since an
// unknown type leaves both unset.
Result GlDevice::CheckDraw(PrimitiveType type, uint32_t count, GLenum& mode, uint32_t& vertices) {
  switch (type) {
    case PrimitiveType::PointList: mode = GL_POINTS; break;
    case PrimitiveType::LineList: mode = GL_LINES; break;
    case PrimitiveType::LineStrip: mode = GL_LINE_STRIP; break;
    case PrimitiveType::TriangleList: mode = GL_TRIANGLES; break;
    case PrimitiveType::TriangleStrip: mode = GL_TRIANGLE_STRIP; break;
    case PrimitiveType::TriangleFan: mode = GL_TRIANGLE_FAN; break;
    default: Warn("unknown primitive type " + std::to_string(static_cast<uint32_t>(type))); return kInvalidCall;
  }
  vertices = VertexCountOf(type, count);
  if (!ActiveDeclaration()) {
    Warn("draw without a vertex format");
    return kInvalidCall;
  }
  return kOk;
}

// ---------------------------------------------------------------------------
// Draws

Result GlDevice::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t count) {
  // This draw changes states the held draws still depend on, so they go first. The write count
  // goes up before the checks, which means a refused draw counts as well.
  FlushSeries();
  ++writes_;
  GLenum mode;
  uint32_t n;
  Result r = CheckDraw(type, count, mode, n);
  if (Failed(r)) return r;
  if (!streams_[0]) return kInvalidCall;
  // A draw of nothing succeeds without touching GL, so the states it would have applied stay dirty
  // for the next draw.
  if (n == 0) return kOk;
  if (!PrepareDraw(mode)) return kInvalidCall;
  BindStreams(0, 0);
  glDrawArrays(mode, static_cast<GLint>(startVertex), static_cast<GLsizei>(n));
  return kOk;
}

Result GlDevice::DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertexIndex, uint32_t, uint32_t,
                                      uint32_t startIndex, uint32_t count) {
  // No flush at this point, unlike in the other draws, because this draw may be able to join the
  // ones being held.
  ++writes_;
  GLenum mode;
  uint32_t n;
  Result r = CheckDraw(type, count, mode, n);
  if (Failed(r)) return r;
  if (!streams_[0] || !indices_) return kInvalidCall;
  if (n == 0) return kOk;
  const bool wide = indices_->desc().indexFormat == IndexFormat::Index32;
  // A joining draw needs no preparation: GL already has the states of the series' first draw, and
  // its own constants are stored along with it. The driver sees it when the series is flushed.
  if (JoinsSeries(mode, wide)) {
    HoldInSeries(mode, wide, n, startIndex, baseVertexIndex);
    return kOk;
  }
  // The held draws go out before PrepareDraw changes the states they were meant to be drawn with.
  FlushSeries();
  if (!PrepareDraw(mode)) return kInvalidCall;
  BindStreams(0, 0);
  GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_->name());
  // The draw is fully prepared and its buffers are bound, so it can open a series as it stands. It
  // is held back here in case the next draws match it.
  if (CanStartSeries()) {
    HoldInSeries(mode, wide, n, startIndex, baseVertexIndex);
    return kOk;
  }
  // The last pointer is a byte offset into the index buffer: start index 300 is at byte 600 with
  // 16-bit indices and at 1200 with 32-bit ones. Widening before the multiplication keeps a large
  // start index from overflowing.
  GL().DrawElementsBaseVertex(mode, static_cast<GLsizei>(n), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * (wide ? 4 : 2)),
                              baseVertexIndex);
  return kOk;
}

Result GlDevice::DrawPrimitiveUP(PrimitiveType type, uint32_t count, const void* vertices, uint32_t stride) {
  FlushSeries();
  ++writes_;
  // Direct3D leaves stream 0 empty after a draw from memory. It is emptied before the checks, so a
  // refused draw empties it as well, and the next DrawPrimitive is invalid until a buffer is set
  // again.
  Bind(streams_[0], static_cast<GlVertexBuffer*>(nullptr));
  GLenum mode;
  uint32_t n;
  Result r = CheckDraw(type, count, mode, n);
  if (Failed(r)) return r;
  if (!vertices || stride == 0) return kInvalidCall;
  if (n == 0) return kOk;
  if (!PrepareDraw(mode)) return kInvalidCall;
  // The vertices go into the ring at a whole number of strides, so the ring
  // stays bound from one draw to the next and each draw names its first
  // vertex: binding the stream anew for every draw costs the driver its
  // vertex setup each time. A stride of odd bytes keeps its own binding.
  bool whole = false;
  const uint32_t at = WriteRingVertices(vertices, n * stride, stride, whole);
  if (whole) {
    BindRingVertices(stride);
    // With a stride of 32 and the data written at byte 960, the draw starts at vertex 30 of the
    // ring.
    glDrawArrays(mode, static_cast<GLint>(at / stride), static_cast<GLsizei>(n));
    return kOk;
  }
  // Here the binding itself carries the offset, so the draw starts at vertex 0. A stride of 30
  // bytes, for example, comes this way.
  BindStreams(at, stride);
  glDrawArrays(mode, 0, static_cast<GLsizei>(n));
  return kOk;
}

// Passing the stride as the third argument asks the ring for an offset that is a multiple of it,
// so a stride of 24 may get 0, 24 or 48. Other strides take whatever offset the ring gives by
// default.
uint32_t GlDevice::WriteRingVertices(const void* vertices, uint32_t bytes, uint32_t stride, bool& whole) {
  whole = stride % 4 == 0;
  return whole ? ringVertices_.Write(vertices, bytes, stride) : ringVertices_.Write(vertices, bytes);
}

Result GlDevice::DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices, uint32_t count,
                                        const void* indices, IndexFormat indexFormat, const void* vertices,
                                        uint32_t stride) {
  FlushSeries();
  ++writes_;
  // Both stream 0 and the index buffer are emptied, as Direct3D specifies for indexed draws from
  // memory, even when the draw is refused below.
  Bind(streams_[0], static_cast<GlVertexBuffer*>(nullptr));
  Bind(indices_, static_cast<GlIndexBuffer*>(nullptr));
  GLenum mode;
  uint32_t n;
  Result r = CheckDraw(type, count, mode, n);
  if (Failed(r)) return r;
  if (!vertices || !indices || stride == 0) return kInvalidCall;
  if (n == 0) return kOk;
  if (!PrepareDraw(mode)) return kInvalidCall;
  const bool wide = indexFormat == IndexFormat::Index32;
  const GLenum indexType = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
  // As for DrawPrimitiveUP: the block's first vertex is the base vertex.
  bool whole = false;
  // Indices count from the start of the caller's array, so the vertices before minIndex are copied
  // too even though no index names them: minIndex 10 with 20 vertices copies 30. That way the
  // indices can be used as they are.
  const uint32_t at = WriteRingVertices(vertices, (minIndex + numVertices) * stride, stride, whole);
  uint32_t indexAt = ringIndices_.Write(indices, n * (wide ? 4 : 2));
  GL().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ringIndices_.buffer());
  const void* first = reinterpret_cast<const void*>(static_cast<uintptr_t>(indexAt));
  if (whole) {
    BindRingVertices(stride);
    // The base vertex is added to every index, which moves index 0 to the block's first vertex in
    // the ring.
    GL().DrawElementsBaseVertex(mode, static_cast<GLsizei>(n), indexType, first, static_cast<GLint>(at / stride));
    return kOk;
  }
  BindStreams(at, stride);
  glDrawElements(mode, static_cast<GLsizei>(n), indexType, first);
  return kOk;
}

// ---------------------------------------------------------------------------
// Clears and copies

Result GlDevice::Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil) {
  // A clear passes through several stages, each of which may end it: parts already holding the
  // value are dropped, a depth-only clear may wait for the surface's next use, and a clear of
  // everything may wait for the first draw. What remains is split between texture fills, the depth
  // spare and glClear. The held draws come first, because they were issued before it.
  FlushSeries();
  ++writes_;
  // A depth nearer than the far plane without the colour: what a later
  // draw fails against there keeps what was under it.
  if ((flags & kClearZBuffer) && !(flags & kClearTarget) && z < 1.0f) ++seeThrough_;
  // The rest of the function relies on this: wherever a depth or stencil flag is set, depth_ is
  // not null.
  if ((flags & (kClearZBuffer | kClearStencil)) && !depth_) return kInvalidCall;
  // Only the viewport is cleared (and within it the rectangles given), and
  // only as far as the framebuffer (the smaller of its surfaces) reaches.
  const Viewport& vp = state_.viewport;
  Rect view{static_cast<int32_t>(vp.x), static_cast<int32_t>(vp.y), static_cast<int32_t>(vp.x + vp.width),
            static_cast<int32_t>(vp.y + vp.height)};
  if (renderTarget_) {
    const SurfaceDesc c = renderTarget_->GetDesc();
    view.right = std::min(view.right, static_cast<int32_t>(c.width));
    view.bottom = std::min(view.bottom, static_cast<int32_t>(c.height));
  }
  if (depth_) {
    const SurfaceDesc d = depth_->GetDesc();
    view.right = std::min(view.right, static_cast<int32_t>(d.width));
    view.bottom = std::min(view.bottom, static_cast<int32_t>(d.height));
  }
  // Limits a rectangle to the area that can be cleared. One lying outside comes out reversed,
  // which `empty` recognises, so every use has to check for that before taking sizes from it.
  auto clip = [&view](const Rect& r) {
    return Rect{std::max(r.left, view.left), std::max(r.top, view.top), std::min(r.right, view.right),
                std::min(r.bottom, view.bottom)};
  };
  auto empty = [](const Rect& c) { return c.right <= c.left || c.bottom <= c.top; };
  // A part of the clear that would write what its surface already holds
  // there is left out; a clear left with nothing to write binds nothing and
  // ends no llvmpipe scene.
  if (renderTarget_) {
    // True if the surface already has the value in every rectangle asked for; rectangles that clip
    // to nothing have nothing to write and count as held. Clearing twice to one colour with no
    // draw in between thus drops the second. Depth is compared by its float bits.
    auto holds = [&](const GlSurface& surface, uint32_t value) {
      if (!(count && rects)) return empty(clip(view)) || surface.Holds(value, clip(view));
      for (uint32_t i = 0; i < count; ++i)
        if (!empty(clip(rects[i])) && !surface.Holds(value, clip(rects[i]))) return false;
      return true;
    };
    if ((flags & kClearTarget) && holds(*renderTarget_, color)) flags &= ~kClearTarget;
    // Stencil is tracked as one value for the whole surface and not by area, so its test below
    // does not look at the rectangles.
    if ((flags & kClearZBuffer) && holds(*depth_, FloatBits(z))) flags &= ~kClearZBuffer;
    if ((flags & kClearStencil) && depth_->HasStencil() &&
        depth_->KnownStencil() == static_cast<int32_t>(stencil & 0xFFu))
      flags &= ~kClearStencil;
    if (!(flags & (kClearTarget | kClearZBuffer | kClearStencil))) return kOk;
  }
  // A clear that writes something gets a waiting area clear of either
  // surface filled in first (one left with nothing to write keeps it).
  SettleAreaClearOf(renderTarget_);
  SettleAreaClearOf(depth_);
  if (renderTarget_) {
    // What is left of a clear of the depth surface alone, into a
    // framebuffer not bound yet, waits for the surface's next use: then it
    // runs in the framebuffer that uses it, where the draws after it go
    // too, and this one is never bound. (The renderer's first clear of a
    // frame binds a small target with the back buffer's depth surface,
    // which the overlay then draws with.)
    if (!(flags & kClearTarget) && (dirty_ & kDirtyFramebuffer) && count <= 1 &&
        depth_->kind() == GlSurface::Kind::DepthStencil) {
      const Rect c = clip(count && rects ? rects[0] : view);
      if (empty(c)) return kOk;
      GlSurface::PendingClear p;
      const int32_t known = depth_->HasStencil() ? depth_->KnownStencil() : -1;
      if (flags & kClearZBuffer) p.bits |= GL_DEPTH_BUFFER_BIT;
      p.z = z;
      p.stencil = stencil;
      // A texture fill has to write depth and stencil together. If every stencil byte is known to
      // hold one value, writing that value again changes nothing and makes the depth-only clear
      // eligible: with a known 0, a clear to depth 1 becomes a clear to depth 1 and stencil 0.
      if ((flags & kClearZBuffer) && !(flags & kClearStencil) && known >= 0) {
        flags |= kClearStencil;
        p.stencil = static_cast<uint32_t>(known);
      }
      if ((flags & kClearStencil) && depth_->HasStencil()) p.bits |= GL_STENCIL_BUFFER_BIT;
      p.rect = c;
      // Happens when only the stencil was to be cleared and the surface has none.
      if (!p.bits) return kOk;
      // A waiting clear that this one does not cover runs first.
      const GlSurface::PendingClear& before = depth_->Pending();
      // The earlier clear has to run if it writes a part the new one does not, or reaches outside
      // the new rectangle: one over 1024x768 followed by one over 640x480 runs now. One that is
      // fully covered would be overwritten anyway and is simply replaced.
      if (before.bits && ((before.bits & ~p.bits) || before.rect.left < c.left || before.rect.top < c.top ||
                          before.rect.right > c.right || before.rect.bottom > c.bottom))
        RunPendingClear(*depth_, false);
      // One the driver's texture fill can do runs now, bound to nothing:
      // the renderer's first clear of a frame comes after the frame before
      // went to the window, when no queued draw uses the surface, while at
      // its next use (after the 3D scene and the final picture were queued)
      // the fill would wait for all of them to be drawn.
      if (FillsDepthByTextureClear(*depth_, p.bits, p.z)) {
        // The covered clear is discarded here. Left waiting, it would run at the surface's next
        // use and wipe out the newer fill.
        depth_->TakePending();
        ClearDepthTexture(*depth_, c, p.z, p.stencil);
      } else {
        depth_->SetPending(p);
      }
      // The surface counts as cleared even if the clear is still waiting, because the clear runs
      // before anything uses the surface. A repeat of it can then be dropped at the top of this
      // function.
      if (p.bits & GL_DEPTH_BUFFER_BIT) depth_->Cleared(FloatBits(z), c);
      if (p.bits & GL_STENCIL_BUFFER_BIT) {
        const SurfaceDesc dd = depth_->GetDesc();
        const int32_t value = static_cast<int32_t>(p.stencil & 0xFFu);
        // A clear of the whole surface makes the stencil value known. A partial one leaves a
        // mixture, and the value becomes unknown, unless it wrote what was there already.
        if (c.left <= 0 && c.top <= 0 && c.right >= static_cast<int32_t>(dd.width) &&
            c.bottom >= static_cast<int32_t>(dd.height)) {
          depth_->SetKnownStencil(value);
        } else if (known != value) {
          depth_->SetKnownStencil(-1);
        }
      }
      return kOk;
    }
  }
  // The rectangles a clear writes, within the framebuffer's bound.
  if (renderTarget_ && renderTarget_->FramebufferBound().right > 0) {
    if (count && rects) {
      for (uint32_t i = 0; i < count; ++i)
        if (!empty(clip(rects[i]))) KeepWithinBound(clip(rects[i]));
    } else if (!empty(clip(view))) {
      KeepWithinBound(clip(view));
    }
  }
  // The area of a target and its depth surface, from the origin, that the
  // texture fills would clear now: it waits for the first draw into them
  // (GlAreaClear.cpp).
  if (count <= 1 && (flags & kClearTarget) && (flags & kClearZBuffer) && depth_ && depth_->HasStencil()) {
    // A waiting area clear covers colour, depth and stencil together. Without a stencil clear it
    // can be used only if the present stencil value is known and can be written again.
    const int32_t knownStencil = depth_->KnownStencil();
    if (((flags & kClearStencil) || knownStencil >= 0) &&
        DefersAreaClear(count && rects ? clip(rects[0]) : clip(view), color, z,
                        (flags & kClearStencil) ? stencil : static_cast<uint32_t>(knownStencil)))
      return kOk;
  }
  // Also runs a clear the depth surface may still have waiting, so that this newer one comes after
  // it.
  if (!ApplyFramebuffer()) return kInvalidCall;
  GLbitfield bits = 0;
  if (flags & kClearTarget) {
    float c[4];
    ColorFloats(color, c);
    glClearColor(c[0], c[1], c[2], c[3]);
    // glClear obeys the write masks, so a colour mask left by a draw would leave channels
    // uncleared.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & kClearZBuffer) {
    glClearDepth(z);
    glDepthMask(GL_TRUE);
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  // A depth clear that leaves the stencil alone clears it too where every
  // stencil byte holds one known value: the bytes keep it, and the driver
  // writes whole words instead of merging each with the stencil it reads.
  const bool hasStencil = depth_ && depth_->HasStencil();
  const int32_t known = hasStencil ? depth_->KnownStencil() : -1;
  if ((flags & kClearZBuffer) && !(flags & kClearStencil) && known >= 0) {
    flags |= kClearStencil;
    stencil = static_cast<uint32_t>(known);
  }
  if ((flags & kClearStencil) && hasStencil) {
    glClearStencil(static_cast<GLint>(stencil));
    GL().StencilMaskSeparate(GL_FRONT_AND_BACK, 0xFFFFFFFFu);
    bits |= GL_STENCIL_BUFFER_BIT;
  }
  if (!bits) return kOk;
  glEnable(GL_SCISSOR_TEST);
  bool wholeDepth = false;
  const SurfaceDesc depthDesc = depth_ ? depth_->GetDesc() : SurfaceDesc{};
  // The colour of a four-byte image in its upload layout, and the depth
  // and stencil of a D24S8 surface, are filled in by the driver's texture
  // clear: llvmpipe draws a glClear, scissored or not, as work for its
  // threads over every pixel (a scissored one as a shaded quad), and fills
  // a texture's rectangle as plain memory, several times cheaper. The
  // bytes are the colour's own, as glClear's conversion of them to floats
  // and back gives. Not for a surface drawn into since the last present:
  // the driver would first wait for those draws to be finished.
  GlTextureStore* filled = (bits & GL_COLOR_BUFFER_BIT) ? FilledByTextureClear(*renderTarget_) : nullptr;
  // The colour's bytes with the lowest first, which is blue, green, red, alpha in memory:
  // 0xFF102030 is stored as 30 20 10 FF, the order GL_BGRA with unsigned bytes expects.
  const uint8_t colourBytes[4] = {static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8),
                                  static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 24)};
  const bool depthFilled = depth_ && FillsDepthByTextureClear(*depth_, bits, z);
  // Starts as everything to be cleared and loses the parts a texture fill or the spare takes over.
  // What is left goes to glClear, while `bits` goes on describing the whole clear for the
  // bookkeeping.
  GLbitfield drawn = filled ? bits & ~GLbitfield(GL_COLOR_BUFFER_BIT) : bits;
  const GLbitfield depthBits = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  if (depthFilled) drawn &= ~depthBits;
  // The depth of a surface the frame has drawn with, cleared again over one
  // rectangle (the scene's clear between its world and what is in front):
  // its spare texture, filled with it, may take its place instead.
  if (!depthFilled && (bits & depthBits) && count <= 1) {
    // The spare stands for one clear over one rectangle, so a list of several does not come here.
    // After a trade, fbo_ still has the old texture attached; that does no harm, as glClear no
    // longer writes depth, and the framebuffer is dirty for the next draw.
    const Rect c = clip(count && rects ? rects[0] : view);
    if (!empty(c) && TakesDepthSpare(*depth_, c, bits, z, stencil)) drawn &= ~depthBits;
  }
  // Clears one rectangle by whichever means were chosen above and then records the result on the
  // surfaces. Later clears are dropped on the strength of these records, so they cover the filled
  // and the traded parts too.
  auto clearIn = [&](const Rect& r) {
    const Rect c = clip(r);
    if (empty(c)) return;
    if (c.left <= 0 && c.top <= 0 && c.right >= static_cast<int32_t>(depthDesc.width) &&
        c.bottom >= static_cast<int32_t>(depthDesc.height))
      wholeDepth = true;
    if (filled)
      GL().ClearTexSubImage(filled->name(), static_cast<GLint>(renderTarget_->level()), c.left, c.top, 0,
                            c.right - c.left, c.bottom - c.top, 1, GL_BGRA, GL_UNSIGNED_BYTE, colourBytes);
    if (depthFilled) ClearDepthTexture(*depth_, c, z, stencil);
    glScissor(c.left, c.top, c.right - c.left, c.bottom - c.top);
    // All of a framebuffer bounded to this area: without the scissor the
    // driver bins it as a clear instead of drawing it.
    const Rect& b = renderTarget_->FramebufferBound();
    // True if the rectangle is exactly the bounded framebuffer, starting at the origin. The
    // scissor is switched back on afterwards, because the next rectangle in the list may be
    // smaller.
    const bool bounded = b.right > b.left && c.left == 0 && c.top == 0 && c.right == b.right && c.bottom == b.bottom;
    if (bounded) glDisable(GL_SCISSOR_TEST);
    if (drawn) glClear(drawn);
    if (bounded) glEnable(GL_SCISSOR_TEST);
    if (drawn & depthBits) depth_->DepthSpare().Written(c);
    if (bits & GL_COLOR_BUFFER_BIT) renderTarget_->Cleared(color, c);
    if (bits & GL_DEPTH_BUFFER_BIT) depth_->Cleared(FloatBits(z), c);
  };
  if (count && rects) {
    for (uint32_t i = 0; i < count; ++i) clearIn(rects[i]);
  } else {
    clearIn(view);
  }
  // The single known value is kept only if one rectangle covered the whole depth surface. A
  // partial clear to a different value makes it unknown, while a partial clear to the same value
  // leaves it as it was.
  if (bits & GL_STENCIL_BUFFER_BIT) {
    const int32_t value = static_cast<int32_t>(stencil & 0xFFu);
    // The framebuffer may be smaller than the depth surface: then only a
    // part was cleared.
    if (wholeDepth && FramebufferCovers(*depth_)) {
      depth_->SetKnownStencil(value);
    } else if (known != value) {
      depth_->SetKnownStencil(-1);
    }
  }
  // The masks and the scissor were set for the clear, so the next draw has to send the device's
  // own values again.
  dirty_ |= kDirtyBlend | kDirtyDepth | kDirtyStencil | kDirtyRaster;
  return kOk;
}

GlTextureStore* GlDevice::FilledByTextureClear(const GlSurface& target) const {
  if (target.DrawnIn(frame_)) return nullptr;
  GlTextureStore* store = target.store();
  // Only plain 2D textures qualify; cube faces and surfaces without a texture are left to glClear.
  if (!store || store->faces() != 1 || store->target() != GL_TEXTURE_2D) return nullptr;
  const GlFormat* f = store->gl();
  // The fill passes the colour's four bytes as they are, so the texture must take exactly that
  // layout. Depth, compressed and converted formats, or another upload order, would need a
  // conversion this path does not make.
  if (!f || f->depth || f->compressed || f->convertedBytes || f->uploadFormat != GL_BGRA ||
      f->uploadType != GL_UNSIGNED_BYTE || f->internalFormat != GL_RGBA8)
    return nullptr;
  return store;
}

// Depth 0 and 1 are the values that fit a 24-bit word exactly; anything between would depend on
// rounding and is left to glClear. A surface already used in this frame is refused, as a fill
// would have to wait for its draws.
bool GlDevice::FillsDepthByTextureClear(const GlSurface& depth, GLbitfield bits, float z) const {
  const GLbitfield both = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  return (bits & both) == both && (z == 0.0f || z == 1.0f) && depth.kind() == GlSurface::Kind::DepthStencil &&
         depth.depthFormat() == GL_DEPTH24_STENCIL8 && !depth.DrawnIn(frame_) && depth.depthTexture();
}

// Depth 1 with stencil 0 makes the word 0xFFFFFF00, and depth 0 with stencil 5 makes 0x00000005.
// The word goes to the spare and to the surface's own texture.
void GlDevice::ClearDepthTexture(GlSurface& depth, const Rect& r, float z, uint32_t stencil) {
  // Depth in the top 24 bits (0 or all ones: the depths 0 and 1 exactly),
  // the stencil byte below.
  const uint32_t word = GlDepthSpare::Word(z, stencil);
  const SurfaceDesc d = depth.GetDesc();
  // A true result is taken as a sign that the stage bindings were disturbed, so every stage is
  // bound again at the next draw.
  if (depth.DepthSpare().Fill(depth.depthTexture(), depth.depthFormat(), d.width, d.height, r, word, frame_))
    TextureChanged();
  GL().ClearTexSubImage(depth.depthTexture(), 0, r.left, r.top, 0, r.right - r.left, r.bottom - r.top, 1,
                        GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, &word);
}

bool GlDevice::TakesDepthSpare(GlSurface& depth, const Rect& r, GLbitfield bits, float z, uint32_t stencil) {
  const GLbitfield both = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  // The spare's words are those of a fill: both parts, the depths 0 and 1.
  if ((bits & both) != both || (z != 0.0f && z != 1.0f) || depth.kind() != GlSurface::Kind::DepthStencil ||
      depth.depthFormat() != GL_DEPTH24_STENCIL8 || !depth.depthTexture())
    return false;
  GlDepthSpare& spare = depth.DepthSpare();
  // When the spare cannot stand in for this clear, it is asked for and the caller clears in the
  // usual way. A surface that is cleared like this frame after frame thus gains a spare from the
  // first refusal on.
  if (!spare.Gives(r, GlDepthSpare::Word(z, stencil), frame_)) {
    spare.Want();
    return false;
  }
  depth.TakeDepthSpare(frame_);
  // The surface now has another texture behind it, while fbo_ still has the old one attached.
  dirty_ |= kDirtyFramebuffer;
  return true;
}

// Compares sizes alone. Clear asks this before trusting that a stencil clear reached every byte of
// the depth surface.
bool GlDevice::FramebufferCovers(const GlSurface& depth) const {
  if (!renderTarget_) return false;
  const SurfaceDesc c = renderTarget_->GetDesc(), d = depth.GetDesc();
  return c.width >= d.width && c.height >= d.height;
}

bool GlDevice::ReadSurface(GlSurface& surface, uint8_t* out, uint32_t pitch, const Rect* rect) {
  // Held draws and a waiting area clear belong to the contents being read, so both are carried out
  // first.
  FlushSeries();
  SettleAreaClearOf(&surface);
  GlTextureStore* store = surface.store();
  // Refuses formats whose bytes in GL are not what a lock hands out: depth, compressed and
  // converted ones, along with surfaces that have no GL texture.
  if (!store || !store->name() || store->gl()->depth || store->gl()->compressed || store->gl()->convertedBytes)
    return false;
  Api& gl = GL();
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
  surface.Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0);
  const FormatInfo* info = FindFormat(store->format());
  const SurfaceDesc d = surface.GetDesc();
  const Rect r = rect ? *rect : Rect{0, 0, static_cast<int32_t>(d.width), static_cast<int32_t>(d.height)};
  // GL counts the row length in pixels, so the pitch is divided by the pixel size: 4096 bytes at 4
  // bytes a pixel is 1024. The pitch therefore has to be a whole number of pixels.
  glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(pitch / info->bytesPerPixel));
  // Row 0 is the top row in these textures, so nothing needs flipping. The first pixel of the
  // rectangle lands at the start of `out`, and not at its place within the surface. The call
  // returns once the pixels are there, which means waiting for the draws that produce them.
  glReadPixels(r.left, r.top, r.right - r.left, r.bottom - r.top, store->gl()->uploadFormat, store->gl()->uploadType,
               out);
  // The row length is global state and would skew other reads if it were left set.
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  dirty_ |= kDirtyFramebuffer;
  return true;
}

Result GlDevice::GetRenderTargetData(Surface* renderTarget, Surface* dest) {
  FlushSeries();
  ++seeThrough_;
  auto* src = dynamic_cast<GlSurface*>(renderTarget);
  auto* dst = dynamic_cast<GlSurface*>(dest);
  // The destination has to be a surface in plain memory, since the pixels are written straight
  // into it below.
  if (!src || !dst || dst->kind() != GlSurface::Kind::Plain) return kInvalidCall;
  SurfaceDesc a = src->GetDesc(), b = dst->GetDesc();
  // This is a byte copy without scaling or conversion, so size and format must match exactly.
  if (a.width != b.width || a.height != b.height || a.format != b.format) {
    Warn("GetRenderTargetData: the surfaces differ in size or format");
    return kInvalidCall;
  }
  LevelMemory& m = dst->PlainMemory();
  return ReadSurface(*src, m.data(), m.pitch()) ? kOk : kInvalidCall;
}

Result GlDevice::ColorFill(Surface* surface, const Rect* rect, uint32_t color) {
  FlushSeries();
  ++writes_;
  auto* s = dynamic_cast<GlSurface*>(surface);
  if (!s || !s->store() || s->store()->gl()->depth) return kInvalidCall;
  // If the surface is the back buffer and its frame has not been shown yet, that frame goes to the
  // window first; otherwise the fill would appear in it.
  BeforeSurfaceWrite(s);
  // The fill is not recorded as known contents, so a later clear to the same colour is carried out
  // in full.
  s->ForgetFill();
  Api& gl = GL();
  gl.BindFramebuffer(GL_FRAMEBUFFER, copyFbo_);
  s->Attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0);
  SurfaceDesc d = s->GetDesc();
  Rect r = rect ? *rect : Rect{0, 0, static_cast<int32_t>(d.width), static_cast<int32_t>(d.height)};
  float c[4];
  ColorFloats(color, c);
  glEnable(GL_SCISSOR_TEST);
  glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(c[0], c[1], c[2], c[3]);
  glClear(GL_COLOR_BUFFER_BIT);
  // The copy framebuffer stays bound and the scissor, the clear's colour mask and the binding all
  // differ from the device's states, so the next draw sets them anew.
  dirty_ |= kDirtyFramebuffer | kDirtyRaster | kDirtyBlend;
  return kOk;
}

Result GlDevice::StretchRect(Surface* source, const Rect* sourceRect, Surface* dest, const Rect* destRect,
                             uint32_t filter) {
  FlushSeries();
  ++writes_;
  ++seeThrough_;
  auto* src = dynamic_cast<GlSurface*>(source);
  auto* dst = dynamic_cast<GlSurface*>(dest);
  if (!src || !dst) return kInvalidCall;
  // The source is only read, so filling in its waiting area clear is enough. The destination also
  // has to let a finished frame go to the window before it is overwritten.
  SettleAreaClearOf(src);
  BeforeSurfaceWrite(dst);
  const SurfaceDesc sd = src->GetDesc(), dd = dst->GetDesc();
  const Rect sr = sourceRect ? *sourceRect : Rect{0, 0, static_cast<int32_t>(sd.width), static_cast<int32_t>(sd.height)};
  const Rect dr = destRect ? *destRect : Rect{0, 0, static_cast<int32_t>(dd.width), static_cast<int32_t>(dd.height)};
  const bool depth = IsDepthFormat(sd.format);
  // Depth and colour cannot be mixed, and a surface in memory cannot be a destination here;
  // reading back into memory is done by GetRenderTargetData.
  if (depth != IsDepthFormat(dd.format) || dst->kind() == GlSurface::Kind::Plain) {
    Warn("StretchRect: the surfaces cannot be copied into each other");
    return kInvalidCall;
  }
  if (depth) {
    // The copy may change what the destination held, so its stencil value counts as unknown and
    // the spare is told of the rectangle.
    dst->SetKnownStencil(-1);
    dst->DepthSpare().Written(dr);
  }
  dst->ForgetFill();
  // Depth copies read and write the surfaces as their waiting clears leave them.
  if (src->Pending().bits) RunPendingClear(*src, false);
  if (dst->Pending().bits) RunPendingClear(*dst, false);
  // A source in memory has no GL texture to blit from. Its rows are copied on the CPU through
  // locks on both surfaces.
  if (src->kind() == GlSurface::Kind::Plain) {
    // From memory: only a copy of the same size into a texture-backed surface.
    if (!dst->store() || sr.right - sr.left != dr.right - dr.left || sr.bottom - sr.top != dr.bottom - dr.top ||
        sd.format != dd.format) {
      Warn("StretchRect: a copy from memory cannot scale or convert");
      return kInvalidCall;
    }
    LockedRect from, to;
    if (Failed(src->LockRect(from, &sr, kLockReadOnly))) return kInvalidCall;
    // If the destination cannot be locked, the source's lock is given back before returning.
    if (Failed(dst->LockRect(to, &dr, 0))) {
      src->UnlockRect();
      return kInvalidCall;
    }
    const FormatInfo* f = FindFormat(sd.format);
    // Rows are copied one at a time because the two pitches may differ. 256 pixels of 4 bytes are
    // 1024 bytes, however long a full row is in either surface.
    const size_t row = static_cast<size_t>(sr.right - sr.left) * f->bytesPerPixel;
    for (int32_t y = 0; y < sr.bottom - sr.top; ++y)
      std::memcpy(static_cast<uint8_t*>(to.bits) + static_cast<size_t>(y) * to.pitch,
                  static_cast<const uint8_t*>(from.bits) + static_cast<size_t>(y) * from.pitch, row);
    src->UnlockRect();
    dst->UnlockRect();
    return kOk;
  }
  Api& gl = GL();
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
  gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, copyFbo_);
  const GLenum attachment = depth ? (src->HasStencil() ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT)
                                  : GL_COLOR_ATTACHMENT0;
  src->Attach(GL_READ_FRAMEBUFFER, attachment);
  dst->Attach(GL_DRAW_FRAMEBUFFER, depth ? (dst->HasStencil() ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT)
                                         : GL_COLOR_ATTACHMENT0);
  // A blit obeys the scissor, so one left over from drawing would cut the copy short.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  GLbitfield bits = depth ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT;
  // GL rejects a linear filter for depth, so depth copies use nearest whatever filter was asked
  // for.
  const GLenum glFilter = !depth && filter >= v::kFilterLinear ? GL_LINEAR : GL_NEAREST;
  // The corners go in as they are, so rectangles of different sizes scale the picture.
  gl.BlitFramebuffer(sr.left, sr.top, sr.right, sr.bottom, dr.left, dr.top, dr.right, dr.bottom, bits, glFilter);
  if (!depth) {
    // Detach, so that the copy framebuffer never holds a stale depth.
    gl.FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
  }
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  dirty_ |= kDirtyFramebuffer | kDirtyRaster | kDirtyBlend;
  return kOk;
}

Result GlDevice::Present(const Rect*, const Rect*) {
  FlushSeries();
  // A loss asked for in advance takes effect once: the request is cleared, but lost_ stays set,
  // and this and later presents report the loss without queuing a frame or advancing the frame
  // count.
  if (loseAtPresent_) {
    loseAtPresent_ = false;
    lost_ = true;
  }
  if (lost_) return kDeviceLost;
  // A clear still waiting for a first draw is part of this frame's picture and has to be in the
  // surfaces before the frame is shown.
  SettleAreaClears();
  // The frame is queued, not waited for: the driver draws it while the
  // caller goes on, and the window gets it at FinishPresent, or before the
  // back buffer is drawn again. (Reading the back buffer for the window
  // here would wait for every draw of the frame to finish.)
  ShowPendingFrame();
  // Hands the queued commands to the driver so that it starts on them now; the call does not wait
  // for them to finish.
  glFlush();
  ringVertices_.EndFrame();
  ringIndices_.EndFrame();
  ringFixed_.EndFrame();
  // Moving to a new frame number is what makes surfaces count as not yet drawn in, which opens the
  // texture fills to the next frame's first clears.
  ++frame_;
  showPending_ = true;
  return kOk;
}

Result GlDevice::FinishPresent() {
  FlushSeries();
  if (showPending_ && !lost_) {
    // The blit and the swap need this context current on the calling thread, and something else
    // may have made another one current since Present.
    context_->MakeCurrent();
    ShowPendingFrame();
  }
  return kOk;
}

// Copies the back buffer to the window's framebuffer and swaps. It binds framebuffers and changes
// scissor and colour mask, so it must not run between preparing a draw and issuing it;
// ApplyFramebuffer therefore calls it before binding anything.
void GlDevice::ShowBackBuffer() {
  Api& gl = GL();
  int w = 0, h = 0;
  context_->DrawableSize(w, h);
  const SurfaceDesc d = backBuffer_->GetDesc();
  // A window reporting no size, as a minimised one may, is treated as being as large as the back
  // buffer.
  if (w <= 0 || h <= 0) w = static_cast<int>(d.width), h = static_cast<int>(d.height);
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
  backBuffer_->Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0);
  gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Our rows run top to bottom; the window's bottom to top.
  const bool same = static_cast<uint32_t>(w) == d.width && static_cast<uint32_t>(h) == d.height;
  // The destination's y runs from h down to 0, which turns the picture over: with a height of 480,
  // source row 0 ends up at the window's y of 479, its top row. Linear filtering is used only if
  // the window's size differs from the back buffer's.
  gl.BlitFramebuffer(0, 0, static_cast<GLint>(d.width), static_cast<GLint>(d.height), 0, h, w, 0, GL_COLOR_BUFFER_BIT,
                     same ? GL_NEAREST : GL_LINEAR);
  context_->SwapBuffers();
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  // Framebuffer 0 is left bound, so the next draw has to bind fbo_ again and restore the scissor
  // and the colour mask.
  dirty_ |= kDirtyFramebuffer | kDirtyRaster | kDirtyBlend;
}

}  // namespace gfx::gl
