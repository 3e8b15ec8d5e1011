// Draw calls from user memory per second: the same small pre-transformed
// quads drawn through the device (DrawPrimitiveUP with the generated
// fixed-function shaders) and with raw GL calls (one upload and one draw per
// quad, a minimal shader), in one run on one context. The raw side is timed
// with two upload methods, sub-data into a buffer orphaned when full (the
// device's own way) and a persistently mapped buffer written in place and
// fenced when it wraps; the ratio is against the faster of the two.
//
//   SDL_VIDEODRIVER=offscreen build/bench/bench_gfx_draw_up [draws]
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/gl/GlApi.h"
#include "platform/gfx/gl/GlDriver.h"
#include "platform/window/Window.h"

namespace {

struct QuadVertex {
  float x, y, z, rhw;
  uint32_t diffuse, specular;
  float uv[8];
};

constexpr int kSize = 256;

// Four vertices of an 8 x 8 quad somewhere on the target for draw i.
void MakeQuad(int i, QuadVertex* q) {
  const float x = static_cast<float>((i * 37) % (kSize - 8)), y = static_cast<float>((i * 53) % (kSize - 8));
  const float xs[4] = {x, x + 8, x, x + 8}, ys[4] = {y, y, y + 8, y + 8};
  for (int k = 0; k < 4; ++k) {
    q[k] = QuadVertex{xs[k], ys[k], 0.0f, 1.0f, 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8), 0, {}};
  }
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

double DeviceRun(gfx::Device* d, const std::vector<QuadVertex>& quads, int draws) {
  d->SetRenderState(gfx::RenderState::ZEnable, 0);
  d->SetRenderState(gfx::RenderState::CullMode, gfx::value::kCullNone);
  d->SetRenderState(gfx::RenderState::Lighting, 0);
  d->SetFVF(gfx::kFvfQuadVertex);
  d->Clear(0, nullptr, gfx::kClearTarget, 0, 1.0f, 0);
  glFinish();
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < draws; ++i)
    d->DrawPrimitiveUP(gfx::PrimitiveType::TriangleStrip, 2, &quads[static_cast<size_t>(i % 1024) * 4],
                       sizeof(QuadVertex));
  glFinish();
  return Seconds(start, std::chrono::steady_clock::now());
}

struct RawGl {
  GLuint program = 0, vao = 0, buffer = 0, fbo = 0, target = 0;
  GLint viewport = -1;
  uint32_t size = 4u << 20, offset = 0;
};

GLuint Compile(GLenum stage, const char* text) {
  gfx::gl::Api& gl = gfx::gl::GL();
  GLuint s = gl.CreateShader(stage);
  gl.ShaderSource(s, 1, &text, nullptr);
  gl.CompileShader(s);
  return s;
}

RawGl SetUpRaw() {
  gfx::gl::Api& gl = gfx::gl::GL();
  RawGl r;
  const char* vs =
      "#version 450\n"
      "layout(location = 0) in vec4 p;\n"
      "layout(location = 1) in vec4 c;\n"
      "uniform vec4 viewport;\n"
      "out vec4 color;\n"
      "void main() {\n"
      "  gl_Position = vec4((p.x - viewport.x) * 2.0 / viewport.z - 1.0, 1.0 - (p.y - viewport.y) * 2.0 / viewport.w,"
      " p.z, 1.0);\n"
      "  color = c;\n"
      "}\n";
  const char* fs = "#version 450\nin vec4 color;\nout vec4 o;\nvoid main() { o = color; }\n";
  r.program = gl.CreateProgram();
  gl.AttachShader(r.program, Compile(GL_VERTEX_SHADER, vs));
  gl.AttachShader(r.program, Compile(GL_FRAGMENT_SHADER, fs));
  gl.LinkProgram(r.program);
  r.viewport = gl.GetUniformLocation(r.program, "viewport");
  gl.GenVertexArrays(1, &r.vao);
  gl.GenBuffers(1, &r.buffer);
  gl.BindBuffer(GL_ARRAY_BUFFER, r.buffer);
  gl.BufferData(GL_ARRAY_BUFFER, r.size, nullptr, GL_STREAM_DRAW);
  glGenTextures(1, &r.target);
  glBindTexture(GL_TEXTURE_2D, r.target);
  gl.TexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, kSize, kSize);
  gl.GenFramebuffers(1, &r.fbo);
  gl.BindFramebuffer(GL_FRAMEBUFFER, r.fbo);
  gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, r.target, 0);
  return r;
}

// The raw side's target, program and vertex layout, reading `buffer`.
void PrepareRaw(RawGl& r, GLuint buffer) {
  gfx::gl::Api& gl = gfx::gl::GL();
  gl.BindFramebuffer(GL_FRAMEBUFFER, r.fbo);
  glViewport(0, 0, kSize, kSize);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  gl.UseProgram(r.program);
  gl.Uniform4fv(r.viewport, 1, std::vector<float>{0, 0, kSize, kSize}.data());
  gl.BindVertexArray(r.vao);
  gl.EnableVertexAttribArray(0);
  gl.EnableVertexAttribArray(1);
  gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
}

// One quad whose vertices lie at `at` in the bound buffer.
void DrawQuadAt(uint32_t at) {
  gfx::gl::Api& gl = gfx::gl::GL();
  gl.VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<const void*>(uintptr_t{at}));
  gl.VertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(QuadVertex),
                         reinterpret_cast<const void*>(uintptr_t{at + 16}));
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

double RawRun(RawGl& r, const std::vector<QuadVertex>& quads, int draws) {
  gfx::gl::Api& gl = gfx::gl::GL();
  PrepareRaw(r, r.buffer);
  const uint32_t bytes = 4 * sizeof(QuadVertex);
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < draws; ++i) {
    uint32_t at = (r.offset + 15u) & ~15u;
    if (at + bytes > r.size) {
      gl.BufferData(GL_ARRAY_BUFFER, r.size, nullptr, GL_STREAM_DRAW);
      at = 0;
    }
    gl.BufferSubData(GL_ARRAY_BUFFER, at, bytes, &quads[static_cast<size_t>(i % 1024) * 4]);
    r.offset = at + bytes;
    DrawQuadAt(at);
  }
  glFinish();
  return Seconds(start, std::chrono::steady_clock::now());
}

// The persistently mapped ring: GL 4.4 entry points, loaded here so that the
// device's own table stays as it is.
struct Persistent {
  PFNGLBUFFERSTORAGEPROC BufferStorage = nullptr;
  PFNGLMAPBUFFERRANGEPROC MapBufferRange = nullptr;
  PFNGLFENCESYNCPROC FenceSync = nullptr;
  PFNGLCLIENTWAITSYNCPROC ClientWaitSync = nullptr;
  PFNGLDELETESYNCPROC DeleteSync = nullptr;
  GLuint buffer = 0;
  uint8_t* mapped = nullptr;
  GLsync fence = nullptr;
  uint32_t offset = 0;
};

bool SetUpPersistent(RawGl& r, Persistent& p) {
  p.BufferStorage = reinterpret_cast<PFNGLBUFFERSTORAGEPROC>(SDL_GL_GetProcAddress("glBufferStorage"));
  p.MapBufferRange = reinterpret_cast<PFNGLMAPBUFFERRANGEPROC>(SDL_GL_GetProcAddress("glMapBufferRange"));
  p.FenceSync = reinterpret_cast<PFNGLFENCESYNCPROC>(SDL_GL_GetProcAddress("glFenceSync"));
  p.ClientWaitSync = reinterpret_cast<PFNGLCLIENTWAITSYNCPROC>(SDL_GL_GetProcAddress("glClientWaitSync"));
  p.DeleteSync = reinterpret_cast<PFNGLDELETESYNCPROC>(SDL_GL_GetProcAddress("glDeleteSync"));
  if (!p.BufferStorage || !p.MapBufferRange || !p.FenceSync || !p.ClientWaitSync || !p.DeleteSync) return false;
  gfx::gl::Api& gl = gfx::gl::GL();
  gl.GenBuffers(1, &p.buffer);
  gl.BindBuffer(GL_ARRAY_BUFFER, p.buffer);
  const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
  p.BufferStorage(GL_ARRAY_BUFFER, r.size, nullptr, flags);
  p.mapped = static_cast<uint8_t*>(p.MapBufferRange(GL_ARRAY_BUFFER, 0, r.size, flags));
  return p.mapped != nullptr;
}

double PersistentRun(RawGl& r, Persistent& p, const std::vector<QuadVertex>& quads, int draws) {
  PrepareRaw(r, p.buffer);
  const uint32_t bytes = 4 * sizeof(QuadVertex);
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < draws; ++i) {
    uint32_t at = (p.offset + 15u) & ~15u;
    if (at + bytes > r.size) {
      // The draws of the last lap must be done before it is written again.
      if (p.fence) {
        p.ClientWaitSync(p.fence, GL_SYNC_FLUSH_COMMANDS_BIT, ~0ull);
        p.DeleteSync(p.fence);
      }
      p.fence = p.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
      at = 0;
    }
    std::memcpy(p.mapped + at, &quads[static_cast<size_t>(i % 1024) * 4], bytes);
    p.offset = at + bytes;
    DrawQuadAt(at);
  }
  glFinish();
  return Seconds(start, std::chrono::steady_clock::now());
}

}  // namespace

int main(int argc, char** argv) {
  const int draws = argc > 1 ? std::atoi(argv[1]) : 100000;
  platform::window::Window window;
  if (!window.Create("bench", 0, 0, kSize, kSize, false, true)) {
    std::fprintf(stderr, "no window\n");
    return 1;
  }
  gfx::Driver* driver = gfx::gl::CreateDriver();
  gfx::PresentParameters pp;
  pp.backBufferWidth = pp.backBufferHeight = kSize;
  pp.backBufferFormat = gfx::Format::X8R8G8B8;
  pp.windowed = true;
  pp.presentationInterval = gfx::kPresentIntervalImmediate;
  gfx::Device* device = nullptr;
  if (!driver || gfx::Failed(driver->CreateDevice(0, gfx::DeviceType::Hal, &window,
                                                  gfx::kCreateHardwareVertexProcessing, pp, &device))) {
    std::fprintf(stderr, "no device\n");
    return 1;
  }
  std::vector<QuadVertex> quads(1024 * 4);
  for (int i = 0; i < 1024; ++i) MakeQuad(i, &quads[static_cast<size_t>(i) * 4]);

  DeviceRun(device, quads, draws / 10);  // warm-up: shaders compiled, buffers grown
  RawGl raw = SetUpRaw();
  RawRun(raw, quads, draws / 10);
  Persistent persistent;
  const bool hasPersistent = SetUpPersistent(raw, persistent);
  if (hasPersistent) PersistentRun(raw, persistent, quads, draws / 10);
  // The sides alternate, round by round; the best round of each counts.
  double bestDevice = 1e30, bestOrphaned = 1e30, bestPersistent = 1e30;
  for (int round = 0; round < 5; ++round) {
    double t = DeviceRun(device, quads, draws);
    if (t < bestDevice) bestDevice = t;
    t = RawRun(raw, quads, draws);
    if (t < bestOrphaned) bestOrphaned = t;
    if (hasPersistent) {
      t = PersistentRun(raw, persistent, quads, draws);
      if (t < bestPersistent) bestPersistent = t;
    }
  }
  const double bestRaw = bestOrphaned < bestPersistent ? bestOrphaned : bestPersistent;
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  std::printf("renderer: %s\n", renderer ? renderer : "?");
  std::printf("device DrawPrimitiveUP:  %.0f draws/s\n", draws / bestDevice);
  std::printf("raw GL, orphaned buffer: %.0f draws/s\n", draws / bestOrphaned);
  if (hasPersistent) {
    std::printf("raw GL, persistent map:  %.0f draws/s\n", draws / bestPersistent);
  } else {
    std::printf("raw GL, persistent map:  not offered by this GL\n");
  }
  std::printf("device time / raw time: %.2f\n", bestDevice / bestRaw);
  device->Release();
  driver->Release();
  return 0;
}
