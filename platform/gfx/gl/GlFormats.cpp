/*
 * Holds the table that maps device formats to GL storage, upload layout and swizzle, and the row
 * conversions for X8L8V8U8, whose mix of signed and unsigned bytes has no matching GL upload type.
 * Small builders fill the table on first use, and FindGlFormat hands out pointers into it. A
 * texture store keeps such a pointer and follows its flags to choose between compressed, converted
 * and direct upload.
 */
#include "platform/gfx/gl/GlFormats.h"

#include <cstring>

namespace gfx::gl {

namespace {

constexpr GLint kIdentity[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
// The X formats have storage with alpha, or bytes that land in it, but their X bits mean nothing;
// reading alpha as 1 hides them.
constexpr GLint kOpaque[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ONE};
// A8 is stored in a red channel, so alpha reads red and the colour reads black.
constexpr GLint kAlphaOnly[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
constexpr GLint kLuminance[4] = {GL_RED, GL_RED, GL_RED, GL_ONE};
constexpr GLint kLuminanceAlpha[4] = {GL_RED, GL_RED, GL_RED, GL_GREEN};
// A bump map without a luminance channel reads luminance (blue) 1.
constexpr GLint kBumpNoLuminance[4] = {GL_RED, GL_GREEN, GL_ONE, GL_ONE};

// The compressed, depth and stencil flags start false and the builders below raise them. The
// swizzle is copied separately because an array parameter cannot initialise an array member.
GlFormat Make(Format f, GLenum internal, GLenum format, GLenum type, const GLint (&swizzle)[4], bool renderable,
              uint8_t converted = 0) {
  GlFormat g{f, internal, format, type, false, renderable, false, false, {}, converted};
  std::memcpy(g.swizzle, swizzle, sizeof g.swizzle);
  return g;
}

// Kept in GL in the order of its upload bytes (see uploadLayoutStorage).
GlFormat InUploadLayout(GlFormat g) {
  g.uploadLayoutStorage = true;
  return g;
}

// Upload format and type stay 0: compressed data is uploaded by its internal format alone. DXT2
// shares its block layout with DXT3, and DXT4 with DXT5, so each pair maps to one GL format.
GlFormat Compressed(Format f, GLenum internal) {
  GlFormat g = Make(f, internal, 0, 0, kIdentity, false);
  g.compressed = true;
  return g;
}

// With stencil, depth and stencil travel as one packed 24 + 8 bit word; without it, depth travels
// as a 32-bit integer whatever the storage.
GlFormat Depth(Format f, GLenum internal, bool stencil) {
  GlFormat g = Make(f, internal, stencil ? GLenum(GL_DEPTH_STENCIL) : GLenum(GL_DEPTH_COMPONENT),
                    stencil ? GLenum(GL_UNSIGNED_INT_24_8) : GLenum(GL_UNSIGNED_INT), kIdentity, true);
  g.depth = true;
  g.stencil = stencil;
  return g;
}

// Built once and not changed afterwards, so pointers to its entries stay valid while the program
// runs.
const std::vector<GlFormat>& Table() {
  static const std::vector<GlFormat> table = {
      // Colour words are B, G, R, A bytes in memory.
      InUploadLayout(Make(Format::A8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, kIdentity, true)),
      InUploadLayout(Make(Format::X8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, kOpaque, true)),
      Make(Format::R8G8B8, GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, kIdentity, false),
      Make(Format::R5G6B5, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, kIdentity, true),
      Make(Format::X1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, kOpaque, true),
      Make(Format::A1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, kIdentity, true),
      Make(Format::A4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, kIdentity, true),
      Make(Format::X4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, kOpaque, false),
      Make(Format::R3G3B2, GL_R3_G3_B2, GL_RGB, GL_UNSIGNED_BYTE_3_3_2, kIdentity, false),
      Make(Format::A8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, kAlphaOnly, false),
      Make(Format::L8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, kLuminance, false),
      Make(Format::A8L8, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, kLuminanceAlpha, false),
      Make(Format::L16, GL_R16, GL_RED, GL_UNSIGNED_SHORT, kLuminance, false),
      Make(Format::A8B8G8R8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, kIdentity, true),
      Make(Format::X8B8G8R8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, kOpaque, true),
      Make(Format::A2B10G10R10, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, kIdentity, true),
      Make(Format::A2R10G10B10, GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV, kIdentity, true),
      Make(Format::G16R16, GL_RG16, GL_RG, GL_UNSIGNED_SHORT, kIdentity, true),
      Make(Format::A16B16G16R16, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, kIdentity, true),
      Make(Format::R16F, GL_R16F, GL_RED, GL_HALF_FLOAT, kIdentity, true),
      Make(Format::G16R16F, GL_RG16F, GL_RG, GL_HALF_FLOAT, kIdentity, true),
      Make(Format::A16B16G16R16F, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, kIdentity, true),
      Make(Format::R32F, GL_R32F, GL_RED, GL_FLOAT, kIdentity, true),
      Make(Format::G32R32F, GL_RG32F, GL_RG, GL_FLOAT, kIdentity, true),
      Make(Format::A32B32G32R32F, GL_RGBA32F, GL_RGBA, GL_FLOAT, kIdentity, true),
      // Signed formats for bump maps.
      Make(Format::V8U8, GL_RG8_SNORM, GL_RG, GL_BYTE, kBumpNoLuminance, false),
      Make(Format::Q8W8V8U8, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, kIdentity, false),
      Make(Format::V16U16, GL_RG16_SNORM, GL_RG, GL_SHORT, kBumpNoLuminance, false),
      Make(Format::Q16W16V16U16, GL_RGBA16_SNORM, GL_RGBA, GL_SHORT, kIdentity, false),
      // U and V signed, L unsigned: converted to four signed shorts.
      Make(Format::X8L8V8U8, GL_RGBA16_SNORM, GL_RGBA, GL_SHORT, kIdentity, false, 8),
      Compressed(Format::DXT1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT),
      Compressed(Format::DXT2, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT),
      Compressed(Format::DXT3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT),
      Compressed(Format::DXT4, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT),
      Compressed(Format::DXT5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT),
      Depth(Format::D16, GL_DEPTH_COMPONENT16, false),
      Depth(Format::D16_LOCKABLE, GL_DEPTH_COMPONENT16, false),
      Depth(Format::D24X8, GL_DEPTH_COMPONENT24, false),
      Depth(Format::D32, GL_DEPTH_COMPONENT32, false),
      Depth(Format::D32F_LOCKABLE, GL_DEPTH_COMPONENT32F, false),
      Depth(Format::D24S8, GL_DEPTH24_STENCIL8, true),
      Depth(Format::D24X4S4, GL_DEPTH24_STENCIL8, true),
      Depth(Format::D15S1, GL_DEPTH24_STENCIL8, true),
      Depth(Format::D24FS8, GL_DEPTH24_STENCIL8, true),
  };
  return table;
}

int16_t SignedByteToShort(uint8_t b) {
  int v = static_cast<int8_t>(b);
  // Without the clamp, -128 would give -33025, which does not fit in 16 bits. With it, -128 and
  // -127 both give -32767, and 127 gives 32767.
  if (v < -127) v = -127;
  return static_cast<int16_t>(v * 32767 / 127);
}

}  // namespace

const GlFormat* FindGlFormat(Format format) {
  for (const GlFormat& f : Table())
    if (f.format == format) return &f;
  return nullptr;
}

// Other formats return with `out` untouched, so callers test convertedBytes first. A pixel grows
// from 4 to 8 bytes: a row of 3 takes 12 bytes in and needs 24 out.
void ConvertRowForUpload(const GlFormat& f, const uint8_t* in, uint8_t* out, uint32_t width) {
  if (f.format != Format::X8L8V8U8) return;
  int16_t* o = reinterpret_cast<int16_t*>(out);
  for (uint32_t i = 0; i < width; ++i, in += 4, o += 4) {
    o[0] = SignedByteToShort(in[0]);
    o[1] = SignedByteToShort(in[1]);
    // Luminance is unsigned, so 0 to 255 spreads over the positive half alone: 255 becomes 32767,
    // which GL reads as 1.
    o[2] = static_cast<int16_t>(in[2] * 32767 / 255);
    o[3] = 32767;
  }
}

void ConvertRowFromUpload(const GlFormat& f, const uint8_t* in, uint8_t* out, uint32_t width) {
  if (f.format != Format::X8L8V8U8) return;
  const int16_t* s = reinterpret_cast<const int16_t*>(in);
  for (uint32_t i = 0; i < width; ++i, s += 4, out += 4) {
    out[0] = static_cast<uint8_t>(static_cast<int8_t>(s[0] * 127 / 32767));
    out[1] = static_cast<uint8_t>(static_cast<int8_t>(s[1] * 127 / 32767));
    // A negative value has no unsigned luminance and becomes 0; 32767 becomes 255. The unused
    // fourth byte is filled with 0xFF.
    out[2] = static_cast<uint8_t>(s[2] < 0 ? 0 : s[2] * 255 / 32767);
    out[3] = 0xFF;
  }
}

// For 0xFF804000 the result is red 128/255, about 0.502, green 64/255, about 0.251, blue 0 and
// alpha 1.
void ColorFloats(uint32_t c, float out[4]) {
  out[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
  out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<float>(c & 0xFF) / 255.0f;
  out[3] = static_cast<float>((c >> 24) & 0xFF) / 255.0f;
}

}  // namespace gfx::gl
