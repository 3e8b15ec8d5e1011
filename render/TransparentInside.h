#pragma once
#include <cstdint>

#include "platform/gfx/device.h"

// The part of a picture that shows nothing: the largest rectangle of each
// level of a texture whose texels all have alpha 0, as fractions of the
// texture (0 to 1; left, top, right, bottom), each side moved in by one and
// a half texels of its level so that a filtered read at any point inside
// touches transparent texels only. Level L's rectangle is the intersection
// of levels 0 to L, for a draw that reads up to level L. No levels for a
// texture that is not A8R8G8B8, is a render target (its texels change on
// the device), or cannot be read.
struct TransparentArea {
  struct Part {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    bool Empty() const { return right <= left || bottom <= top; }
  };
  static constexpr uint32_t kMaxLevels = 16;
  Part upTo[kMaxLevels];
  uint32_t levels = 0;             // rectangles held (0: none)
  uint32_t width = 0, height = 0;  // of level 0

  bool Empty() const { return levels == 0 || upTo[0].Empty(); }
  // The part no read of levels 0 to `level` shows; beyond the levels held,
  // the last one's.
  Part UpToLevel(uint32_t level) const { return upTo[level < levels ? level : levels - 1]; }
};

TransparentArea TransparentInside(gfx::Texture* texture);
