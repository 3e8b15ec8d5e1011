// A frame's first clear of a target's area from the origin (and of its
// depth surface) waits for the first draw into the pair. Then it goes to
// llvmpipe as a glClear of the whole framebuffer, bounded to the area by a
// small colour attachment that no draw buffer names: the driver bins it in
// the draws' own scene and its threads fill each tile just before they draw
// on it, while this thread goes on. Filled at once instead, the area cost
// the main thread a memory fill of both textures at the frame's start; and
// a glClear queued before draws into another target (the reflection's)
// would be a scene of its own, which costs the threads several times the
// fill. Anything else that uses either surface first (a read, a lock, a
// copy, a draw that samples the target, a clear that writes something, the
// present) gets the waiting clear filled in first, as before.
#include <algorithm>
#include <cstddef>

#include "platform/gfx/gl/GlDevice.h"
#include "platform/gfx/gl/GlFormats.h"
#include "platform/gfx/gl/GlResources.h"

namespace gfx::gl {

namespace {

bool Inside(const Rect& r, const Rect& bound) {
  return r.left >= bound.left && r.top >= bound.top && r.right <= bound.right && r.bottom <= bound.bottom;
}

// What a framebuffer of the target and the depth surface can draw: the
// smaller of the two.
Rect Extent(const GlSurface& target, const GlSurface& depth) {
  const SurfaceDesc t = target.GetDesc(), d = depth.GetDesc();
  return Rect{0, 0, static_cast<int32_t>(std::min(t.width, d.width)), static_cast<int32_t>(std::min(t.height, d.height))};
}

bool Covers(const Rect& c, const Rect& whole) { return c.right == whole.right && c.bottom == whole.bottom; }

}  // namespace

bool GlDevice::DefersAreaClear(const Rect& c, uint32_t color, float z, uint32_t stencil) {
  // The colour with the depth and stencil, as the texture fills would leave
  // them (a depth clear alone waits on its own, GlSurface::Pending). A
  // colour clear alone is filled at once: queued before draws that leave
  // the depth surface as it was, its pixels were not there for a read of
  // the target after them (seen with llvmpipe 22.3; cause not found).
  const GLbitfield depthBits = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  if (lost_ || !renderTarget_ || renderTarget_ == backBuffer_ || !depth_ || c.left != 0 || c.top != 0 ||
      c.right <= 0 || c.bottom <= 0 || !FilledByTextureClear(*renderTarget_) || depth_->Pending().bits ||
      !FillsDepthByTextureClear(*depth_, depthBits, z) || areaClears_.size() >= kMaxAreaClears)
    return false;
  for (const AreaClear& a : areaClears_)
    if (a.target == renderTarget_ || a.depth == depth_) return false;
  const Rect whole = Extent(*renderTarget_, *depth_);
  if (!Inside(c, whole)) return false;
  renderTarget_->AddRef();
  depth_->AddRef();
  areaClears_.push_back(AreaClear{renderTarget_, depth_, color, z, stencil, c});
  // The framebuffer ends at the area, unless the area is all of it.
  renderTarget_->SetFramebufferBound(Covers(c, whole) ? Rect{} : c);
  dirty_ |= kDirtyFramebuffer;
  renderTarget_->Cleared(color, c);
  depth_->Cleared(FloatBits(z), c);
  depth_->DepthSpare().Written(c);
  const int32_t value = static_cast<int32_t>(stencil & 0xFFu);
  const SurfaceDesc d = depth_->GetDesc();
  if (c.right >= static_cast<int32_t>(d.width) && c.bottom >= static_cast<int32_t>(d.height)) {
    depth_->SetKnownStencil(value);
  } else if (depth_->KnownStencil() != value) {
    depth_->SetKnownStencil(-1);
  }
  return true;
}

void GlDevice::SettleAreaClear(size_t i) {
  const AreaClear a = areaClears_[i];
  areaClears_.erase(areaClears_.begin() + static_cast<std::ptrdiff_t>(i));
  if (a.target->store() && a.target->store()->name()) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(a.color), static_cast<uint8_t>(a.color >> 8),
                              static_cast<uint8_t>(a.color >> 16), static_cast<uint8_t>(a.color >> 24)};
    GL().ClearTexSubImage(a.target->store()->name(), static_cast<GLint>(a.target->level()), 0, 0, 0, a.rect.right,
                          a.rect.bottom, 1, GL_BGRA, GL_UNSIGNED_BYTE, bytes);
  }
  ClearDepthTexture(*a.depth, a.rect, a.z, a.stencil);
  a.depth->Release();
  a.target->Release();
}

void GlDevice::SettleAreaClears() {
  while (!areaClears_.empty()) SettleAreaClear(areaClears_.size() - 1);
}

void GlDevice::SettleAreaClearOf(const GlSurface* surface) {
  FlushSeries();
  if (!surface) return;
  for (size_t i = areaClears_.size(); i-- > 0;)
    if (areaClears_[i].target == surface || areaClears_[i].depth == surface) SettleAreaClear(i);
}

void GlDevice::SettleAreaClearOf(const GlTextureStore* store) {
  FlushSeries();
  if (!store) return;
  for (size_t i = areaClears_.size(); i-- > 0;)
    if (areaClears_[i].target->store() == store) SettleAreaClear(i);
}

void GlDevice::SettleAreaClearForDraw() {
  for (size_t i = areaClears_.size(); i-- > 0;) {
    const GlTextureStore* store = areaClears_[i].target->store();
    for (const GlTextureStore* s : stores_) {
      if (s && s == store) {
        SettleAreaClear(i);
        break;
      }
    }
  }
}

void GlDevice::KeepWithinBound(const Rect& reach) {
  const Rect& bound = renderTarget_->FramebufferBound();
  if (bound.right <= bound.left || Inside(reach, bound)) return;
  renderTarget_->SetFramebufferBound(Rect{});
  dirty_ |= kDirtyFramebuffer;
}

bool GlDevice::BeforeFramebufferBind() {
  bool pair = false;
  for (size_t i = areaClears_.size(); i-- > 0;) {
    const AreaClear& a = areaClears_[i];
    if (a.target == renderTarget_ && a.depth == depth_) {
      pair = true;
    } else if (a.target == renderTarget_ || a.depth == depth_) {
      SettleAreaClear(i);
    }
  }
  return pair;
}

void GlDevice::AttachFramebufferBound() {
  Api& gl = GL();
  const Rect& b = renderTarget_->FramebufferBound();
  GLuint buffer = 0;
  if (b.right > b.left && b.bottom > b.top) {
    const uint64_t key = static_cast<uint64_t>(b.right) << 32 | static_cast<uint32_t>(b.bottom);
    GLuint& made = boundingBuffers_[key];
    if (!made) {
      gl.GenRenderbuffers(1, &made);
      gl.BindRenderbuffer(GL_RENDERBUFFER, made);
      gl.RenderbufferStorage(GL_RENDERBUFFER, GL_R8, b.right, b.bottom);
      gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    buffer = made;
  }
  if (buffer == boundingAttached_) return;
  gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_RENDERBUFFER, buffer);
  boundingAttached_ = buffer;
}

void GlDevice::RunAreaClear() {
  size_t i = 0;
  while (i < areaClears_.size() && areaClears_[i].target != renderTarget_) ++i;
  if (i == areaClears_.size()) return;
  if (!framebufferComplete_) {
    // Not drawable together: filled as it would have been at once.
    SettleAreaClear(i);
    return;
  }
  const AreaClear a = areaClears_[i];
  areaClears_.erase(areaClears_.begin() + static_cast<std::ptrdiff_t>(i));
  float c[4];
  ColorFloats(a.color, c);
  glClearColor(c[0], c[1], c[2], c[3]);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearDepth(a.z);
  glDepthMask(GL_TRUE);
  glClearStencil(static_cast<GLint>(a.stencil));
  GL().StencilMaskSeparate(GL_FRONT_AND_BACK, 0xFFFFFFFFu);
  // The framebuffer is the area when bounded to it (or when the area is
  // the whole surface): no scissor, so that the driver bins it as a clear.
  // A draw beyond the area took the bound away: then the scissor keeps it.
  const Rect& b = a.target->FramebufferBound();
  const bool bounded = b.right > b.left;
  if (bounded ? Covers(a.rect, b) : Covers(a.rect, Extent(*a.target, *a.depth))) {
    glDisable(GL_SCISSOR_TEST);
  } else {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, a.rect.right, a.rect.bottom);
  }
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  a.depth->Release();
  a.target->Release();
  dirty_ |= kDirtyBlend | kDirtyDepth | kDirtyStencil | kDirtyRaster;
}

void GlDevice::DropBoundingBuffers() {
  for (auto& b : boundingBuffers_) GL().DeleteRenderbuffers(1, &b.second);
  boundingBuffers_.clear();
  boundingAttached_ = 0;
}

}  // namespace gfx::gl
