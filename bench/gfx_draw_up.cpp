// Draw calls from user memory per second: the same small pre-transformed
// quads drawn through the device (DrawPrimitiveUP with the generated
// fixed-function shaders) and with raw GL calls (one upload and one draw per
// quad, a minimal shader, the vertex layout set once and each draw naming
// its first vertex), in one run. The raw side has a GL context of its own
// on the same window: the device keeps what it bound and set in its
// context (its program, vertex array, framebuffer and states), as it does
// in the engine, instead of drawing with what the raw side left bound. The
// sides switch contexts between rounds, outside the timing. It is timed with
// the two good upload methods: buffers appended to through unsynchronized
// maps and orphaned when full, and a persistently mapped ring fenced by
// segment; the ratio is against the faster of the two.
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
  GLuint program = 0, vao = 0, fbo = 0, target = 0;
  GLint viewport = -1;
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
  // The vertex layout is set once; each draw names its first vertex.
  gl.GenVertexArrays(1, &r.vao);
  gl.BindVertexArray(r.vao);
  gl.EnableVertexAttribArray(0);
  gl.EnableVertexAttribArray(1);
  gl.VertexAttribFormat(0, 4, GL_FLOAT, GL_FALSE, 0);
  gl.VertexAttribFormat(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 16);
  gl.VertexAttribBinding(0, 0);
  gl.VertexAttribBinding(1, 0);
  // The target is stored as the device's back buffer is, in (B, G, R, A)
  // bytes (an unsized format given in that order).
  glGenTextures(1, &r.target);
  glBindTexture(GL_TEXTURE_2D, r.target);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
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
  gl.BindVertexBuffer(0, buffer, 0, sizeof(QuadVertex));
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
}

constexpr uint32_t kRingBytes = 8u << 20;
constexpr uint32_t kQuadBytes = 4 * sizeof(QuadVertex);
// Whole quads, so that a quad's place is a vertex index.
constexpr uint32_t kRingQuads = kRingBytes / kQuadBytes;

const QuadVertex* QuadOf(const std::vector<QuadVertex>& quads, int i) {
  return &quads[static_cast<size_t>(i % 1024) * 4];
}

// Orphaned buffers: each quad is appended through an unsynchronized map
// (nothing queued reads that range), and a full buffer is orphaned, so the
// driver hands out fresh storage while queued draws keep the old one.
struct Orphaned {
  PFNGLUNMAPBUFFERPROC UnmapBuffer = nullptr;
  GLuint buffer = 0;
  uint32_t quad = 0;
};

void SetUpOrphaned(Orphaned& o) {
  gfx::gl::Api& gl = gfx::gl::GL();
  o.UnmapBuffer = reinterpret_cast<PFNGLUNMAPBUFFERPROC>(SDL_GL_GetProcAddress("glUnmapBuffer"));
  gl.GenBuffers(1, &o.buffer);
  gl.BindBuffer(GL_ARRAY_BUFFER, o.buffer);
  gl.BufferData(GL_ARRAY_BUFFER, kRingBytes, nullptr, GL_STREAM_DRAW);
}

double OrphanedRun(RawGl& r, Orphaned& o, const std::vector<QuadVertex>& quads, int draws) {
  gfx::gl::Api& gl = gfx::gl::GL();
  PrepareRaw(r, o.buffer);
  gl.BindBuffer(GL_ARRAY_BUFFER, o.buffer);
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < draws; ++i) {
    if (o.quad == kRingQuads) {
      gl.BufferData(GL_ARRAY_BUFFER, kRingBytes, nullptr, GL_STREAM_DRAW);
      o.quad = 0;
    }
    void* to = gl.MapBufferRange(GL_ARRAY_BUFFER, o.quad * kQuadBytes, kQuadBytes,
                                 GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
    std::memcpy(to, QuadOf(quads, i), kQuadBytes);
    o.UnmapBuffer(GL_ARRAY_BUFFER);
    glDrawArrays(GL_TRIANGLE_STRIP, static_cast<GLint>(o.quad * 4), 4);
    ++o.quad;
  }
  glFinish();
  return Seconds(start, std::chrono::steady_clock::now());
}

// A persistently mapped ring written in place, in four segments: each is
// fenced when the writer leaves it and waited on when the writer comes back
// a lap later.
struct Persistent {
  static constexpr uint32_t kSegments = 4;
  GLuint buffer = 0;
  uint8_t* mapped = nullptr;
  GLsync fences[kSegments] = {};
  uint32_t quad = 0;
};

bool SetUpPersistent(Persistent& p) {
  gfx::gl::Api& gl = gfx::gl::GL();
  gl.GenBuffers(1, &p.buffer);
  gl.BindBuffer(GL_ARRAY_BUFFER, p.buffer);
  const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
  gl.BufferStorage(GL_ARRAY_BUFFER, kRingBytes, nullptr, flags);
  p.mapped = static_cast<uint8_t*>(gl.MapBufferRange(GL_ARRAY_BUFFER, 0, kRingBytes, flags));
  return p.mapped != nullptr;
}

double PersistentRun(RawGl& r, Persistent& p, const std::vector<QuadVertex>& quads, int draws) {
  gfx::gl::Api& gl = gfx::gl::GL();
  PrepareRaw(r, p.buffer);
  constexpr uint32_t kSegmentQuads = kRingQuads / Persistent::kSegments;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < draws; ++i) {
    if (p.quad % kSegmentQuads == 0) {
      const uint32_t entering = (p.quad / kSegmentQuads) % Persistent::kSegments;
      const uint32_t leaving = (entering + Persistent::kSegments - 1) % Persistent::kSegments;
      if (p.quad != 0 || p.fences[leaving]) {
        if (p.fences[leaving]) gl.DeleteSync(p.fences[leaving]);
        p.fences[leaving] = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
      }
      if (GLsync& f = p.fences[entering]; f && entering != leaving) {
        gl.ClientWaitSync(f, GL_SYNC_FLUSH_COMMANDS_BIT, ~GLuint64{0});
        gl.DeleteSync(f);
        f = nullptr;
      }
      if (p.quad == kSegmentQuads * Persistent::kSegments) p.quad = 0;
    }
    std::memcpy(p.mapped + p.quad * kQuadBytes, QuadOf(quads, i), kQuadBytes);
    glDrawArrays(GL_TRIANGLE_STRIP, static_cast<GLint>(p.quad * 4), 4);
    ++p.quad;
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
  auto* sdlWindow = static_cast<SDL_Window*>(window.NativeHandle());
  const SDL_GLContext deviceContext = SDL_GL_GetCurrentContext();
  const SDL_GLContext rawContext = SDL_GL_CreateContext(sdlWindow);  // current from here
  if (!rawContext) {
    std::fprintf(stderr, "no second GL context\n");
    return 1;
  }
  RawGl raw = SetUpRaw();
  Orphaned orphaned;
  SetUpOrphaned(orphaned);
  OrphanedRun(raw, orphaned, quads, draws / 10);
  Persistent persistent;
  const bool hasPersistent = SetUpPersistent(persistent);
  if (hasPersistent) PersistentRun(raw, persistent, quads, draws / 10);
  // The sides alternate, round by round; the best round of each counts.
  double bestDevice = 1e30, bestOrphaned = 1e30, bestPersistent = 1e30;
  for (int round = 0; round < 5; ++round) {
    SDL_GL_MakeCurrent(sdlWindow, deviceContext);
    double t = DeviceRun(device, quads, draws);
    if (t < bestDevice) bestDevice = t;
    SDL_GL_MakeCurrent(sdlWindow, rawContext);
    t = OrphanedRun(raw, orphaned, quads, draws);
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
  SDL_GL_MakeCurrent(sdlWindow, deviceContext);
  SDL_GL_DeleteContext(rawContext);
  device->Release();
  driver->Release();
  return 0;
}
