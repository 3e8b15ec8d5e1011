/*
 * Runs a vertex and fragment program over one quad in a small offscreen framebuffer and reports a
 * single pixel as bytes. The constructor sets up the window, context and framebuffer once;
 * afterwards the setters only collect inputs in Impl, except for textures, which go to GL at once.
 * Draw uploads the collected inputs, draws and reads back. Inputs stay in force from one draw to
 * the next until Reset clears them, so a test that needs a clean start calls Reset first.
 */
#include "tests/support/ShaderQuad.h"

#define GL_GLEXT_PROTOTYPES 1
#include <SDL.h>
#include <SDL_opengl.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "platform/gfx/gl/GlContext.h"
#include "platform/window/Window.h"

namespace kelvo::test {

struct ShaderQuad::Impl {
  platform::window::Window window;
  platform::gfx::gl::GlContext context;
  GLuint fbo = 0, colour = 0, depth = 0;
  // An attribute location is in `constants` or in `corners`, not in both: setting it in one map
  // erases it from the other.
  std::map<int, Vec4> constants;
  std::map<int, std::array<Vec4, 4>> corners;
  // The sizes 256 and 32 must match the counts Draw passes to glUniform4fv, which reads that many
  // vectors from the start of the storage.
  std::vector<Vec4> vconst = std::vector<Vec4>(256, Vec4{0, 0, 0, 0});
  std::vector<Vec4> pconst = std::vector<Vec4>(32, Vec4{0, 0, 0, 0});
  std::map<std::string, std::vector<Vec4>> uniforms4;
  std::map<std::string, Vec4> uniforms3;
  std::map<std::string, int> uniforms1i;
  std::map<int, std::pair<GLenum, GLuint>> textures;
};

ShaderQuad& ShaderQuad::Get() {
  // Held by a pointer that is not deleted, so no window or context is torn down during static
  // destruction at exit.
  static ShaderQuad* quad = new ShaderQuad();
  // A device made and ended since the last use leaves no context current
  // (ending a context makes none current), or its own: every use starts by
  // taking the harness's context back.
  if (quad->ready_) quad->impl_->context.MakeCurrent();
  return *quad;
}

// Each step needs the one before it. The first that fails leaves its reason in error_ and ready_
// false, and Draw then returns without touching GL.
ShaderQuad::ShaderQuad() : impl_(new Impl) {
  if (!platform::window::InitVideo()) {
    error_ = std::string("SDL video: ") + SDL_GetError();
    return;
  }
  if (!impl_->window.Create("shader test", 0, 0, kSize, kSize, false, true)) {
    error_ = std::string("window: ") + SDL_GetError();
    return;
  }
  if (!impl_->context.Create(impl_->window, false)) {
    error_ = std::string("GL context: ") + SDL_GetError();
    return;
  }
  glGenFramebuffers(1, &impl_->fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, impl_->fbo);
  glGenTextures(1, &impl_->colour);
  glBindTexture(GL_TEXTURE_2D, impl_->colour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, impl_->colour, 0);
  glGenRenderbuffers(1, &impl_->depth);
  glBindRenderbuffer(GL_RENDERBUFFER, impl_->depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kSize, kSize);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, impl_->depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error_ = "framebuffer incomplete";
    return;
  }
  // Takes clip space as Direct3D does: z runs from 0 to 1, and y is flipped, so clip y = +1 lands
  // at framebuffer row 0.
  glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  glViewport(0, 0, kSize, kSize);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  ready_ = true;
  Reset();
}

unsigned ShaderQuad::Build(const std::string& vs, const std::string& fs, std::string& log) {
  log.clear();
  auto compile = [&](GLenum kind, const std::string& src) -> GLuint {
    GLuint s = glCreateShader(kind);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char buf[4096];
      glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
      // Appends, so that when both stages fail the log holds both messages, each followed by its
      // source text.
      log += std::string(kind == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + buf + "\n---\n" + src;
      glDeleteShader(s);
      return 0;
    }
    return s;
  };
  GLuint v = compile(GL_VERTEX_SHADER, vs);
  GLuint f = compile(GL_FRAGMENT_SHADER, fs);
  // Both stages have been compiled by now; the one that succeeded must be deleted here, as no
  // program will own it.
  if (!v || !f) {
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Deleting an attached shader only marks it; GL frees it together with the program, so the
  // caller has just the program to delete.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[4096];
    glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
    log = std::string("link: ") + buf + "\n---\n" + vs + "\n---\n" + fs;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

std::string ShaderQuad::PassVertexShader() {
  std::string s =
      "#version 330 compatibility\n"
      "layout(location = 0) in vec4 ka_position0;\n"
      "layout(location = 3) in vec4 ka_color0;\n"
      "layout(location = 4) in vec4 ka_color1;\n"
      "uniform float kharnessfog;\n";
  // Texture coordinates 0 to 7 take locations 8 to 15: ka_texcoord3 is read from location 11.
  for (int k = 0; k < 8; ++k) {
    s += "layout(location = " + std::to_string(8 + k) + ") in vec4 ka_texcoord" + std::to_string(k) + ";\n";
  }
  s += "void main() {\n  gl_Position = ka_position0;\n  gl_FrontColor = ka_color0;\n"
       "  gl_FrontSecondaryColor = ka_color1;\n  gl_FogFragCoord = kharnessfog;\n";
  for (int k = 0; k < 8; ++k) s += "  gl_TexCoord[" + std::to_string(k) + "] = ka_texcoord" + std::to_string(k) + ";\n";
  s += "}\n";
  return s;
}

std::string ShaderQuad::ShowFragmentShader(const std::string& what) {
  // Also the result for a name that matches none of the cases below, which is how "color0" is
  // served. "tex2" becomes gl_TexCoord[2].
  std::string e = "gl_Color";
  if (what == "color1") e = "gl_SecondaryColor";
  if (what.rfind("tex", 0) == 0) e = "gl_TexCoord[" + what.substr(3) + "]";
  if (what == "fog") e = "vec4(vec3(gl_FogFragCoord), 1.0)";
  return "#version 330 compatibility\nvoid main() {\n  gl_FragData[0] = " + e + ";\n}\n";
}

void ShaderQuad::Reset() {
  impl_->constants.clear();
  impl_->corners.clear();
  // Positions in strip order: triangles (0, 1, 2) and (1, 2, 3) together fill the viewport. With w
  // = 1 the other attributes are interpolated linearly across it.
  impl_->corners[0] = {Vec4{-1, -1, 0.5f, 1}, Vec4{1, -1, 0.5f, 1}, Vec4{-1, 1, 0.5f, 1}, Vec4{1, 1, 0.5f, 1}};
  fog_ = 1.0f;
  std::fill(impl_->vconst.begin(), impl_->vconst.end(), Vec4{0, 0, 0, 0});
  std::fill(impl_->pconst.begin(), impl_->pconst.end(), Vec4{0, 0, 0, 0});
  impl_->uniforms4.clear();
  impl_->uniforms3.clear();
  impl_->uniforms1i.clear();
  for (auto& [stage, tex] : impl_->textures) {
    glActiveTexture(GL_TEXTURE0 + stage);
    glBindTexture(tex.first, 0);
    glDeleteTextures(1, &tex.second);
  }
  impl_->textures.clear();
  glActiveTexture(GL_TEXTURE0);
}

void ShaderQuad::SetAttribute(int location, const Vec4& v) {
  impl_->corners.erase(location);
  impl_->constants[location] = v;
}

void ShaderQuad::SetCorners(int location, const std::array<Vec4, 4>& c) {
  impl_->constants.erase(location);
  impl_->corners[location] = c;
}

void ShaderQuad::SetVertexConstants(int start, const std::vector<Vec4>& v) {
  // Vectors beyond the last register are dropped: four vectors from start 254 fill 254 and 255
  // only.
  for (size_t i = 0; i < v.size() && start + i < 256; ++i) impl_->vconst[start + i] = v[i];
}

void ShaderQuad::SetPixelConstants(int start, const std::vector<Vec4>& v) {
  for (size_t i = 0; i < v.size() && start + i < 32; ++i) impl_->pconst[start + i] = v[i];
}

void ShaderQuad::SetUniform4(const std::string& name, const std::vector<Vec4>& v) { impl_->uniforms4[name] = v; }
void ShaderQuad::SetUniform1i(const std::string& name, int v) { impl_->uniforms1i[name] = v; }
void ShaderQuad::SetUniform3(const std::string& name, const Vec4& v) { impl_->uniforms3[name] = v; }

void ShaderQuad::SetTexture2D(int stage, int width, int height, const std::vector<Vec4>& texels, bool snorm) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glActiveTexture(GL_TEXTURE0 + stage);
  glBindTexture(GL_TEXTURE_2D, t);
  std::vector<uint8_t> bytes;
  std::vector<int8_t> signedBytes;
  for (const Vec4& c : texels) {
    for (int k = 0; k < 4; ++k) {
      // Both encodings are built and one is uploaded. Unsigned 0.5 gives 127.5, rounded to 128;
      // signed -0.5 gives -63.5, rounded to -64.
      bytes.push_back(static_cast<uint8_t>(std::lround(std::fmin(std::fmax(c[k], 0.0f), 1.0f) * 255.0f)));
      signedBytes.push_back(static_cast<int8_t>(std::lround(std::fmin(std::fmax(c[k], -1.0f), 1.0f) * 127.0f)));
    }
  }
  if (snorm) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8_SNORM, width, height, 0, GL_RGBA, GL_BYTE, signedBytes.data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
  }
  // GL's default minifying filter needs mip levels, and only level 0 exists here, so without this
  // the texture would be incomplete. Nearest also returns texels unblended.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  impl_->textures[stage] = {GL_TEXTURE_2D, t};
  glActiveTexture(GL_TEXTURE0);
}

void ShaderQuad::SetCubeTexture(int stage, const std::array<Vec4, 6>& faces) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glActiveTexture(GL_TEXTURE0 + stage);
  glBindTexture(GL_TEXTURE_CUBE_MAP, t);
  for (int f = 0; f < 6; ++f) {
    uint8_t px[4];
    for (int k = 0; k < 4; ++k) px[k] = static_cast<uint8_t>(std::lround(faces[f][k] * 255.0f));
    // The six face targets are consecutive values in the order +X, -X, +Y, -Y, +Z, -Z, so f = 3 is
    // -Y.
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  }
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  impl_->textures[stage] = {GL_TEXTURE_CUBE_MAP, t};
  glActiveTexture(GL_TEXTURE0);
}

Rgba ShaderQuad::Draw(unsigned program, const Vec4& clear) {
  Rgba out;
  // A program of 0, as a failed Build returns, gives (0, 0, 0, 0) whatever the clear colour.
  if (!ready_ || !program) return out;
  glBindFramebuffer(GL_FRAMEBUFFER, impl_->fbo);
  glViewport(0, 0, kSize, kSize);
  glClearColor(clear[0], clear[1], clear[2], clear[3]);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glUseProgram(program);
  // The location is -1 for a uniform the program lacks or the linker removed; the uploads below
  // skip those.
  auto loc = [&](const std::string& n) { return glGetUniformLocation(program, n.c_str()); };
  if (GLint l = loc("kvc"); l >= 0) glUniform4fv(l, 256, impl_->vconst[0].data());
  if (GLint l = loc("kpc"); l >= 0) glUniform4fv(l, 32, impl_->pconst[0].data());
  // Sampler n reads texture unit n, the `stage` of the texture setters. The named integers are
  // uploaded later, so SetUniform1i can point a sampler at another unit.
  for (int s = 0; s < 16; ++s) {
    if (GLint l = loc("ksampler" + std::to_string(s)); l >= 0) glUniform1i(l, s);
  }
  for (const auto& [n, v] : impl_->uniforms4) {
    if (GLint l = loc(n); l >= 0) glUniform4fv(l, static_cast<GLsizei>(v.size()), v[0].data());
  }
  if (GLint l = loc("kharnessfog"); l >= 0) glUniform1f(l, fog_);
  for (const auto& [n, v] : impl_->uniforms3) {
    if (GLint l = loc(n); l >= 0) glUniform3f(l, v[0], v[1], v[2]);
  }
  for (const auto& [n, v] : impl_->uniforms1i) {
    if (GLint l = loc(n); l >= 0) glUniform1i(l, v);
  }
  // Attribute values and enabled arrays are context state that outlives a draw; locations the test
  // did not set must read (0, 0, 0, 1), not leftovers.
  for (int l = 0; l < 16; ++l) {
    glDisableVertexAttribArray(l);
    glVertexAttrib4f(l, 0, 0, 0, 1);
  }
  for (const auto& [l, v] : impl_->constants) glVertexAttrib4fv(l, v.data());
  for (const auto& [l, c] : impl_->corners) {
    glEnableVertexAttribArray(l);
    // No buffer object is bound here, so GL reads the map's own memory when it draws; `corners`
    // must not change before glDrawArrays.
    glVertexAttribPointer(l, 4, GL_FLOAT, GL_FALSE, 0, c[0].data());
  }
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  for (const auto& [l, c] : impl_->corners) glDisableVertexAttribArray(l);
  uint8_t px[4] = {0, 0, 0, 0};
  // Pixel (8, 8) has its centre at 8.5 of 16, just off the middle: an attribute running from 0 to
  // 1 across x reads 0.53125 there, byte 135.
  glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glUseProgram(0);
  out.r = px[0];
  out.g = px[1];
  out.b = px[2];
  out.a = px[3];
  return out;
}

Rgba ToRgba(const Vec4& v) {
  // Rounds as SetTexture2D does for unsigned texels, so 0.5 becomes 128 in both.
  auto b = [](float f) { return static_cast<int>(std::lround(std::fmin(std::fmax(f, 0.0f), 1.0f) * 255.0f)); };
  return {b(v[0]), b(v[1]), b(v[2]), b(v[3])};
}

bool Near(const Rgba& a, const Rgba& b, int tolerance) {
  // Every channel must pass, alpha included, and the limit is inclusive: at tolerance 3, 100 and
  // 103 are near, 100 and 104 are not.
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
         std::abs(a.a - b.a) <= tolerance;
}

std::string ToString(const Rgba& c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%d, %d, %d, %d)", c.r, c.g, c.b, c.a);
  return buf;
}

}  // namespace kelvo::test
