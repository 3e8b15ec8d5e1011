#pragma once
// A second texture for a D24S8 depth surface that is cleared again in a
// frame after draws have used it (the scene's depth clear between its world
// and what is drawn in front of it). llvmpipe draws such a clear as a quad
// over the area, and a fill of the texture would first wait for the draws
// before it. The spare is filled together with the surface's texture, when
// nothing in the frame uses either; at that clear it takes the surface's
// place if it holds the cleared words over the area and the surface's own
// words everywhere else, so the surface reads as if cleared. The texture it
// replaced becomes the spare.
#include <cstdint>

#include "platform/gfx/device.h"
#include "platform/gfx/gl/GlApi.h"

namespace gfx::gl {

class GlDepthSpare {
 public:
  // The depth and stencil word of a D24S8 texel holding the depth 0 or 1
  // and a stencil byte.
  static uint32_t Word(float z, uint32_t stencil) { return (z == 1.0f ? 0xFFFFFF00u : 0u) | (stencil & 0xFFu); }

  // A clear that could have taken the spare asks for one; it is made at the
  // surface's next fill. A spare that has not been taken over many fills
  // is given up for good.
  void Want() {
    wanted_ = wanted_ || !givenUp_;
    relevel_ = true;
  }
  bool Made() const { return texture_ != 0; }
  // The surface's texture was written (drawn into, cleared, copied into)
  // within `r`.
  void Written(const Rect& r);
  // The surface's texture `current` (`width` x `height`, `format`) is about
  // to be filled with `word` over `r` in the device's `frame`, at a time no
  // draw of the frame uses it: the spare, made if wanted (and then given
  // the surface's words by a copy), is filled over `r` too when `r` covers
  // every pixel where the two may differ, or after a clear found it unfit
  // (then first given the surface's words there). True when a texture was
  // made (its binding changed).
  bool Fill(GLuint current, GLenum format, uint32_t width, uint32_t height, const Rect& r, uint32_t word,
            uint32_t frame);
  // Whether the spare in the surface's place holds what a clear of `r` to
  // `word` would leave, and no draw of `frame` uses it.
  bool Gives(const Rect& r, uint32_t word, uint32_t frame) const;
  // Puts the spare in the place of `current`, which becomes the spare,
  // used in `frame`; returns the texture now in place.
  GLuint Trade(GLuint current, uint32_t frame);
  // Deletes the spare's texture; the next fill makes it again if wanted.
  void Drop();

 private:
  static constexpr uint32_t kIdleFills = 32;
  bool wanted_ = false, givenUp_ = false, relevel_ = false;
  uint32_t idleFills_ = 0;  // fills since it was made or last taken
  GLuint texture_ = 0;
  // Outside `differs_` both textures hold the same words (when `level_`;
  // else they may differ anywhere). An empty rectangle: nowhere.
  bool level_ = false;
  Rect differs_{};
  // The word the spare holds over `held_`, when `holds_`.
  bool holds_ = false;
  uint32_t word_ = 0;
  Rect held_{};
  // The frame in which the spare was last the surface's texture.
  uint32_t usedFrame_ = ~0u;
};

}  // namespace gfx::gl
