#include "platform/gfx/gl/GlDepthSpare.h"

#include <algorithm>
#include <utility>

namespace gfx::gl {

namespace {

bool Empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Whether `inner` lies within `outer` (an empty one lies anywhere).
bool Within(const Rect& inner, const Rect& outer) {
  return Empty(inner) || (inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
                          inner.bottom <= outer.bottom);
}

int64_t Area(const Rect& r) {
  return Empty(r) ? 0 : static_cast<int64_t>(r.right - r.left) * static_cast<int64_t>(r.bottom - r.top);
}

}  // namespace

void GlDepthSpare::Written(const Rect& r) {
  if (!level_ || Empty(r)) return;
  if (Empty(differs_)) {
    differs_ = r;
    return;
  }
  differs_ = Rect{std::min(differs_.left, r.left), std::min(differs_.top, r.top), std::max(differs_.right, r.right),
                  std::max(differs_.bottom, r.bottom)};
}

bool GlDepthSpare::Fill(GLuint current, GLenum format, uint32_t width, uint32_t height, const Rect& r, uint32_t word,
                        uint32_t frame) {
  if (!wanted_ || !current || Empty(r)) return false;
  // In use by the frame's draws (it was the surface's texture until a
  // clear earlier in the frame): a fill would wait for them.
  if (usedFrame_ == frame) {
    Written(r);
    return false;
  }
  if (++idleFills_ > kIdleFills) {
    Drop();
    wanted_ = false;
    givenUp_ = true;
    return false;
  }
  Api& gl = GL();
  bool made = false;
  if (!texture_) {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    gl.TexStorage2D(GL_TEXTURE_2D, 1, format, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glBindTexture(GL_TEXTURE_2D, 0);
    made = true;
    level_ = false;
    holds_ = false;
  }
  // A fill that does not reach all the pixels where the two differ leaves
  // the spare for one that does (the area's fill after a smaller one),
  // unless a clear found the spare unfit: then the spare takes the
  // surface's words there by a copy (all of them at first).
  if (level_ && !Within(differs_, r) && !relevel_) {
    Written(r);
    return made;
  }
  const Rect whole{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
  const Rect copied = level_ ? differs_ : whole;
  if (!Within(copied, r)) {
    gl.CopyImageSubData(current, GL_TEXTURE_2D, 0, copied.left, copied.top, 0, texture_, GL_TEXTURE_2D, 0, copied.left,
                        copied.top, 0, copied.right - copied.left, copied.bottom - copied.top, 1);
    holds_ = false;
  }
  relevel_ = false;
  gl.ClearTexSubImage(texture_, 0, r.left, r.top, 0, r.right - r.left, r.bottom - r.top, 1, GL_DEPTH_STENCIL,
                      GL_UNSIGNED_INT_24_8, &word);
  level_ = true;
  differs_ = Rect{};
  if (holds_ && word_ == word) {
    if (Area(r) > Area(held_)) held_ = r;
  } else {
    holds_ = true;
    word_ = word;
    held_ = r;
  }
  return made;
}

bool GlDepthSpare::Gives(const Rect& r, uint32_t word, uint32_t frame) const {
  return texture_ && usedFrame_ != frame && level_ && Within(differs_, r) && holds_ && word_ == word &&
         Within(r, held_) && !Empty(r);
}

GLuint GlDepthSpare::Trade(GLuint current, uint32_t frame) {
  // The two still differ only within `differs_`: where the surface was
  // written, and the spare holds the cleared words over the area.
  std::swap(texture_, current);
  usedFrame_ = frame;
  holds_ = false;
  idleFills_ = 0;
  return current;
}

void GlDepthSpare::Drop() {
  if (texture_) glDeleteTextures(1, &texture_);
  texture_ = 0;
  level_ = false;
  holds_ = false;
  differs_ = Rect{};
  usedFrame_ = ~0u;
  idleFills_ = 0;
}

}  // namespace gfx::gl
