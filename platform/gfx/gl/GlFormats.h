#pragma once
// How each device format lives in OpenGL: the internal format, the upload
// format and type, a swizzle for formats GL lacks (X8, A8, L8 ...), and a
// conversion for the few whose bytes GL cannot read as they are.
#include <cstdint>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/gl/GlApi.h"

namespace gfx::gl {

struct GlFormat {
  Format format;
  GLenum internalFormat;
  GLenum uploadFormat;
  GLenum uploadType;
  bool compressed;
  bool renderable;
  bool depth;
  bool stencil;
  // What each channel reads (GL_RED .. GL_ALPHA, GL_ZERO, GL_ONE), set on
  // every texture of the format; identity is spelled out, as GL_ZERO is 0.
  GLint swizzle[4];
  // Bytes per pixel of the converted upload; 0 when uploaded as stored.
  uint8_t convertedBytes;
  // The storage is asked for in the upload layout (B, G, R, A bytes), the
  // window's own order: copies between such images and into the window
  // are then plain copies for the driver, not draws that reorder bytes.
  bool uploadLayoutStorage = false;
};

// Null for a format GL does not hold.
const GlFormat* FindGlFormat(Format format);
// Converts `width` pixels of one row from the device layout into the upload
// layout (formats with convertedBytes only).
void ConvertRowForUpload(const GlFormat& f, const uint8_t* in, uint8_t* out, uint32_t width);
// And back, for reading a level that was converted on upload.
void ConvertRowFromUpload(const GlFormat& f, const uint8_t* in, uint8_t* out, uint32_t width);
// A device colour (A8R8G8B8) as GL's red, green, blue and alpha floats.
void ColorFloats(uint32_t c, float out[4]);

}  // namespace gfx::gl
