#pragma once
// What the device knows of each format: its name, the bytes a lock sees,
// block compression, depth and stencil bits.
#include <cstdint>

#include "platform/gfx/device.h"

namespace gfx {

struct FormatInfo {
  Format format;
  const char* name;       // "A8R8G8B8"
  uint8_t bytesPerPixel;  // 0 for block-compressed formats
  uint8_t blockBytes;     // bytes of one 4 x 4 block; 0 when not compressed
  bool depth;
  bool stencil;
};

// Null for a format the device does not know.
const FormatInfo* FindFormat(Format format);
// Bytes of one row of a lock (one row of blocks for compressed formats).
uint32_t FormatPitch(Format format, uint32_t width);
// Rows of a lock: the height, or the rows of blocks.
uint32_t FormatRows(Format format, uint32_t height);
// Bytes of a whole level.
uint32_t FormatLevelSize(Format format, uint32_t width, uint32_t height);
// Levels of a full chain down to 1 x 1.
uint32_t FullMipCount(uint32_t width, uint32_t height);
inline bool IsDepthFormat(Format format) {
  const FormatInfo* f = FindFormat(format);
  return f && f->depth;
}

}  // namespace gfx
