#pragma once
// A tiny headless GL harness for shader tests: an offscreen window and
// context, a small framebuffer, programs built from GLSL text, and one
// full-screen quad whose centre pixel is read back.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvo::test {

using Vec4 = std::array<float, 4>;

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
};

class ShaderQuad {
 public:
  static constexpr int kSize = 16;

  // The one harness of the test executable (created on first use), its
  // context made current.
  static ShaderQuad& Get();

  bool Ready() const { return ready_; }
  const std::string& Error() const { return error_; }

  // Compiles and links; 0 with `log` filled on failure.
  unsigned Build(const std::string& vertexGlsl, const std::string& fragmentGlsl, std::string& log);

  // A vertex stage that hands attributes straight to the built-in varyings
  // (position at location 0, COLOR0/1 at 3/4, TEXCOORDn at 8 + n, the fog
  // factor of SetFog), as the device's fixed-function vertex processing does.
  static std::string PassVertexShader();
  // A fragment stage that shows one varying: "color0", "color1", "texN",
  // "fog" (as grey).
  static std::string ShowFragmentShader(const std::string& what);

  // Per-draw inputs; reset by Reset().
  void Reset();
  void SetAttribute(int location, const Vec4& v);                 // the same on every corner
  void SetCorners(int location, const std::array<Vec4, 4>& corners);  // strip order
  void SetVertexConstants(int start, const std::vector<Vec4>& v);
  void SetPixelConstants(int start, const std::vector<Vec4>& v);
  void SetUniform4(const std::string& name, const std::vector<Vec4>& v);
  void SetUniform1i(const std::string& name, int v);
  void SetUniform3(const std::string& name, const Vec4& v);
  // The fog factor the pass-through vertex stage hands on (1: no fog).
  void SetFog(float factor) { fog_ = factor; }
  // Textures on a stage; RGBA floats (0..1), row 0 first. `snorm` stores
  // signed two-channel data (du, dv) as a bump map would be.
  void SetTexture2D(int stage, int width, int height, const std::vector<Vec4>& texels, bool snorm = false);
  // Six faces +X, -X, +Y, -Y, +Z, -Z, one colour each.
  void SetCubeTexture(int stage, const std::array<Vec4, 6>& faces);

  // Clears to `clear`, draws the quad with the program, reads the centre.
  Rgba Draw(unsigned program, const Vec4& clear = {0, 0, 0, 0});

 private:
  ShaderQuad();
  bool ready_ = false;
  float fog_ = 1.0f;
  std::string error_;
  struct Impl;
  Impl* impl_;
};

// Bytes of 0..1 floats, as a framebuffer holds them.
Rgba ToRgba(const Vec4& v);
bool Near(const Rgba& a, const Rgba& b, int tolerance = 3);
std::string ToString(const Rgba& c);

}  // namespace kelvo::test
