/*
 * Implements a Direct3D 9 style device on top of OpenGL: it sets up the context, creates resources
 * and records the state that draws will use. Initialize must succeed before anything else is asked
 * of the device; it ends by building the back buffer that Reset can later keep or replace. The
 * setters check their arguments, store the value in state_ or bind an object, then note what went
 * stale in dirty bits, per-unit masks or serial counters, and few of them touch OpenGL directly.
 * Getters read the same stored state back and add a reference to objects they hand out.
 */
#include "platform/gfx/gl/GlDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/gfx/FormatInfo.h"
#include "platform/gfx/VertexFormat.h"
#include "platform/gfx/gl/GlContext.h"
#include "platform/gfx/gl/GlResources.h"
#include "platform/gfx/gl/GlVideoMemory.h"

namespace gfx::gl {

namespace v = gfx::value;

// Takes ownership of the context but makes no OpenGL call. Initialize does that work and can fail,
// which a constructor could not report through a return value.
GlDevice::GlDevice(std::unique_ptr<GlContext> context, const Caps& caps, const PresentParameters& params,
                   MessageSink sink)
    : context_(std::move(context)), caps_(caps), params_(params), sink_(std::move(sink)) {}

// The sink may be empty, in which case messages are dropped. The text passed to it belongs to a
// temporary string that dies when the call returns, so a sink that wants to keep it must copy it.
void GlDevice::Warn(const std::string& text) {
  if (sink_) sink_(("gfx: " + text).c_str());
}

// Returns false as soon as a step fails, after a warning that names the step. The context is made
// current first because every later call depends on it, and the calling thread is remembered as
// the one GetAvailableTextureMem may query the driver from.
bool GlDevice::Initialize() {
  context_->MakeCurrent();
  glThread_ = std::this_thread::get_id();
  Api& gl = GL();
  const char* missing = nullptr;
  // The entry points reached through gl are usable only after Load has succeeded, so nothing may
  // call them above this line.
  if (!gl.Load(&missing)) {
    Warn(std::string("the OpenGL context lacks ") + (missing ? missing : "an entry point"));
    return false;
  }
  // Direct3D's conventions: clip-space z from 0 to 1, the first row of every
  // image on top, the first vertex of a primitive giving flat colours.
  gl.ClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  gl.ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  // Rows are tightly packed in both directions. With OpenGL's default alignment of 4, a row of
  // three 2-byte texels would be taken as 8 bytes instead of 6, and each following row would be
  // read from the wrong place.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Front faces are the ones clockwise on the screen, which the culling
  // states name.
  glFrontFace(GL_CW);

  gl.GenVertexArrays(1, &vao_);
  gl.BindVertexArray(vao_);
  // Attribute i starts out reading from binding point i.
  for (GLuint i = 0; i < std::size(attributeFormats_); ++i) attributeFormats_[i].binding = i;
  gl.GenFramebuffers(1, &fbo_);
  gl.GenFramebuffers(1, &readFbo_);
  gl.GenFramebuffers(1, &copyFbo_);
  gl.GenSamplers(kMaxTextureStages, samplers_);
  // Sampler object i is attached to texture unit i. While a sampler object is bound, its settings
  // override those stored in the texture, so one texture can be sampled differently on two units.
  for (uint32_t i = 0; i < kMaxTextureStages; ++i) gl.BindSampler(i, samplers_[i]);
  GLint uniformAlignment = 0;
  glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &uniformAlignment);
  // Finds the smallest power of two, at least 16, that covers the driver's alignment. A reported
  // 256 gives 16, 32, 64, 128, 256, while a reported 4 stays at 16. Binding a uniform buffer range
  // at an offset that is not a multiple of the reported alignment is an OpenGL error.
  uint32_t fixedAlignment = 16;
  while (fixedAlignment < static_cast<uint32_t>(uniformAlignment)) fixedAlignment *= 2;
  // The rings start at a sixteenth of their limits and grow only when a
  // frame's draws would otherwise wait on the GPU.
  if (!ringVertices_.Create(GL_ARRAY_BUFFER, 512u << 10, 16, 8u << 20) ||
      !ringIndices_.Create(GL_ELEMENT_ARRAY_BUFFER, 128u << 10, 16, 2u << 20) ||
      !ringFixed_.Create(GL_UNIFORM_BUFFER, 1u << 20, fixedAlignment, 16u << 20)) {
    Warn("the upload rings could not be mapped");
    return false;
  }

  // Draw series need the draw's index in a multi-draw in the vertex
  // program, and a block of one row of registers a draw.
  GLint blockSize = 0;
  glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &blockSize);
  // A register is four floats, or 16 bytes, so a 16384-byte block holds 1024 registers and a
  // 65536-byte one holds 4096. Larger blocks are still counted as 4096.
  seriesBlockVectors_ = std::min<GLint>(4096, blockSize / 16);
  // Draw series need both the extension and room for 64 registers, which is 1024 bytes. Lacking
  // either only turns the feature off; it does not fail the setup.
  seriesSupported_ = SDL_GL_ExtensionSupported("GL_ARB_shader_draw_parameters") && seriesBlockVectors_ >= 64;

  GLint maxTexture = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
  // The driver's limit is capped at 8192, and a limit of 0 leaves the sizes given to the
  // constructor. MakeTexture and CreateCubeTexture check against the result.
  uint32_t limit = maxTexture > 8192 ? 8192u : static_cast<uint32_t>(maxTexture);
  if (limit) caps_.maxTextureWidth = caps_.maxTextureHeight = limit;
  // OpenGL holds an error flag until it is read, so this one check covers the setup calls above
  // whose errors nothing has read yet.
  if (glGetError() != GL_NO_ERROR) {
    Warn("setting up the OpenGL state failed");
    return false;
  }
  return CreateBackBuffer();
}

// Builds the new surfaces completely before letting go of the old ones, so a failure returns with
// backBuffer_ and autoDepth_ unchanged. params_ may already have been altered by then; Reset puts
// its old copy back.
bool GlDevice::CreateBackBuffer() {
  // If either dimension is zero, both are taken from the window: a request for 800 x 0 in a 1024 x
  // 768 window gives 1024 x 768. The 640 and 480 apply separately, each when the window reports
  // nothing usable for that dimension.
  if (params_.backBufferWidth == 0 || params_.backBufferHeight == 0) {
    int w = 0, h = 0;
    context_->DrawableSize(w, h);
    params_.backBufferWidth = w > 0 ? static_cast<uint32_t>(w) : 640;
    params_.backBufferHeight = h > 0 ? static_cast<uint32_t>(h) : 480;
  }
  Format f = params_.backBufferFormat;
  // The chosen format is written back to params_ as well, so that Reset can report it to its
  // caller and KeepsBackBuffer can compare it later.
  if (f == Format::Unknown) f = params_.backBufferFormat = Format::X8R8G8B8;
  GlSurface* bb = new GlSurface(this, GlSurface::Kind::RenderTarget);
  Result r = bb->Create(params_.backBufferWidth, params_.backBufferHeight, f, Pool::Default);
  if (Failed(r)) {
    Warn("creating the back buffer failed");
    bb->Release();
    return false;
  }
  GlSurface* depth = nullptr;
  if (params_.enableAutoDepthStencil) {
    depth = new GlSurface(this, GlSurface::Kind::DepthStencil);
    if (Failed(depth->Create(params_.backBufferWidth, params_.backBufferHeight, params_.autoDepthStencilFormat,
                             Pool::Default))) {
      Warn("creating the depth buffer failed");
      depth->Release();
      // The colour surface was made first and is not yet owned by a member, so it has to be
      // released here too.
      bb->Release();
      return false;
    }
  }
  // On success the members take over the references the new surfaces were created with. autoDepth_
  // becomes null when no depth buffer was asked for, and KeepsBackBuffer relies on that.
  if (backBuffer_) backBuffer_->Release();
  if (autoDepth_) autoDepth_->Release();
  backBuffer_ = bb;
  autoDepth_ = depth;
  SetUpBackBuffer();
  return true;
}

// Tells whether the existing surfaces also fit the new parameters. A zero size in the new ones
// always means a rebuild, because the window has to be asked again. Unknown counts as X8R8G8B8, so
// going from X8R8G8B8 to Unknown keeps the buffer, and the depth formats matter only if a depth
// buffer is wanted.
bool GlDevice::KeepsBackBuffer(const PresentParameters& from, const PresentParameters& to) const {
  auto format = [](Format f) { return f == Format::Unknown ? Format::X8R8G8B8 : f; };
  return backBuffer_ && (autoDepth_ != nullptr) == to.enableAutoDepthStencil && to.backBufferWidth != 0 &&
         to.backBufferHeight != 0 && from.backBufferWidth == to.backBufferWidth &&
         from.backBufferHeight == to.backBufferHeight && format(from.backBufferFormat) == format(to.backBufferFormat) &&
         from.multiSampleType == to.multiSampleType &&
         (!to.enableAutoDepthStencil || from.autoDepthStencilFormat == to.autoDepthStencilFormat);
}

// Puts the device into its starting state around the current back buffer. It is shared by the path
// that creates surfaces and the one in Reset that keeps them, so both end with the same defaults
// and bindings.
void GlDevice::SetUpBackBuffer() {
  state_.SetDefaults(autoDepth_ != nullptr, params_.backBufferWidth, params_.backBufferHeight);
  Bind(renderTarget_, backBuffer_);
  Bind(depth_, autoDepth_);
  // In a window, only an interval of exactly one turns vertical sync on; in full screen,
  // everything except the immediate interval does. Longer intervals therefore sync in full screen
  // but not in a window.
  const bool vsync = params_.windowed ? params_.presentationInterval == kPresentIntervalOne
                                      : params_.presentationInterval != kPresentIntervalImmediate;
  context_->SetSwapInterval(vsync);
  // The stored state was just replaced wholesale, so every dirty bit and every texture and sampler
  // unit is marked, and the serials move on so that values derived from the old constants no
  // longer match.
  dirty_ = kDirtyAll;
  textureDirty_ = samplerDirty_ = ~0u;
  ++vsConstSerial_, ++psConstSerial_, ++paramSerial_;
}

// Drops every reference the device holds through its binding slots. SettleAreaClears comes first,
// while the render target and depth surface are still bound.
void GlDevice::ReleaseBindings() {
  SettleAreaClears();
  for (auto& t : textures_) Bind(t, static_cast<BaseTexture*>(nullptr));
  // stores_ mirrors textures_ with bare pointers that hold no reference, so it must be emptied
  // along with it or it could point into a destroyed texture.
  for (auto& store : stores_) store = nullptr;
  for (auto& s : streams_) Bind(s, static_cast<GlVertexBuffer*>(nullptr));
  Bind(indices_, static_cast<GlIndexBuffer*>(nullptr));
  Bind(vertexShader_, static_cast<GlVertexShader*>(nullptr));
  Bind(pixelShader_, static_cast<GlPixelShader*>(nullptr));
  Bind(declaration_, static_cast<GlVertexDeclaration*>(nullptr));
  Bind(renderTarget_, static_cast<GlSurface*>(nullptr));
  Bind(depth_, static_cast<GlSurface*>(nullptr));
}

// Tears down in dependency order with the context current: recorded draws are flushed, bindings
// and owned surfaces released, surviving resources stripped of their OpenGL objects, and the
// device's own objects deleted. A frame still waiting to be shown is discarded.
GlDevice::~GlDevice() {
  context_->MakeCurrent();
  FlushSeries();
  showPending_ = false;
  ReleaseBindings();
  if (backBuffer_) backBuffer_->Release();
  if (autoDepth_) autoDepth_->Release();
  for (auto& d : fvfDeclarations_) d.second->Release();
  fvfDeclarations_.clear();
  // Objects the caller still holds lose their GL side now.
  std::set<GlResource*> left = live_;
  // The loop walks a copy of live_, so a resource that removes itself from the set cannot
  // invalidate the iteration. Detach follows DropGlObjects because the resource may outlive the
  // device and must not reach back to it afterwards.
  for (GlResource* r : left) {
    r->DropGlObjects();
    r->Detach();
  }
  live_.clear();
  Api& gl = GL();
  // The destructor also runs after an Initialize that failed to load the entry points, and then
  // there may be nothing to call.
  if (gl.DeleteProgram) {
    for (auto& p : programs_) gl.DeleteProgram(p.second.name);
    for (auto& s : vertexShaders_) gl.DeleteShader(s.second);
    for (auto& s : pixelShaders_) gl.DeleteShader(s.second);
    for (auto& s : seriesShaders_)
      if (s.second) gl.DeleteShader(s.second);
    DropBoundingBuffers();
    gl.DeleteFramebuffers(1, &fbo_);
    gl.DeleteFramebuffers(1, &readFbo_);
    gl.DeleteFramebuffers(1, &copyFbo_);
    ringVertices_.Destroy();
    ringIndices_.Destroy();
    ringFixed_.Destroy();
    gl.DeleteSamplers(kMaxTextureStages, samplers_);
    gl.DeleteVertexArrays(1, &vao_);
  }
  // The context goes last, since all the deletions above need it.
  context_.reset();
}

// Returns the shader's name, or 0 after a warning; OpenGL never uses 0 for a real shader. On
// success the caller owns the shader and must see that it is deleted. Recorded draws are flushed
// before any compiling starts.
GLuint GlDevice::CompileShader(GLenum stage, const std::string& source, const char* what) {
  FlushSeries();
  Api& gl = GL();
  GLuint s = gl.CreateShader(stage);
  const char* text = source.c_str();
  gl.ShaderSource(s, 1, &text, nullptr);
  gl.CompileShader(s);
  GLint ok = 0;
  gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // The buffer is zeroed and one byte is held back, so the text ends properly even if the driver
    // writes no log at all. A longer log is cut short.
    char log[2048] = {};
    gl.GetShaderInfoLog(s, sizeof log - 1, nullptr, log);
    Warn(std::string("compiling a ") + what + " failed: " + log);
    gl.DeleteShader(s);
    return 0;
  }
  return s;
}

// ---------------------------------------------------------------------------
// Device and presentation

Result GlDevice::GetDeviceCaps(Caps& out) {
  // These are the caps given to the constructor, with the texture limits as Initialize adjusted
  // them.
  out = caps_;
  return kOk;
}

// Goes on reporting kDeviceNotReset until a successful Reset clears lost_.
Result GlDevice::TestCooperativeLevel() { return lost_ ? kDeviceNotReset : kOk; }

// Flushes recorded draws, settles the pending frame and unbinds everything before the parameters
// change, because the back buffer may be replaced. On success all state is back at its defaults,
// and params holds the size and format actually in use.
Result GlDevice::Reset(PresentParameters& params) {
  FlushSeries();
  context_->MakeCurrent();
  // A lost device's last frame is not shown; another's goes before its
  // back buffer does.
  if (lost_) showPending_ = false;
  ShowPendingFrame();
  ReleaseBindings();
  PresentParameters old = params_;
  params_ = params;
  // A switch between windowed and full screen leaves the back buffer as it
  // is: only the presentation and the device's states start over.
  if (KeepsBackBuffer(old, params_)) {
    // The new parameters may say Unknown where the old ones hold the resolved format, so the
    // resolved one is carried over.
    params_.backBufferFormat = old.backBufferFormat;
    SetUpBackBuffer();
  } else if (!CreateBackBuffer()) {
    // The bindings are already gone, so the old parameters are used to build the surfaces again,
    // which also rebinds them and resets the state. lost_ and inScene_ keep their values and the
    // caller's params is not written.
    params_ = old;
    CreateBackBuffer();
    return kInvalidCall;
  }
  params = params_;
  lost_ = false;
  inScene_ = false;
  return kOk;
}

// Scenes do not nest: a second call before EndScene is refused and leaves the first scene open. A
// frame still waiting to be shown goes out here, before the new scene can draw over it.
Result GlDevice::BeginScene() {
  FlushSeries();
  if (inScene_) return kInvalidCall;
  ShowPendingFrame();
  inScene_ = true;
  return kOk;
}

Result GlDevice::EndScene() {
  FlushSeries();
  if (!inScene_) return kInvalidCall;
  inScene_ = false;
  return kOk;
}

// What the driver reports, capped at the largest 32-bit figure; 0 when it
// reports nothing (the caller says so in its log).
uint32_t GlDevice::GetAvailableTextureMem() {
  // The driver can be asked only on the thread where the context is current. Other threads get the
  // figure last stored by that thread; relaxed ordering is enough because no other data is
  // published along with it.
  if (std::this_thread::get_id() != glThread_) return availableTextureMem_.load(std::memory_order_relaxed);
  uint64_t bytes = 0;
  const uint32_t figure =
      !QueryVideoMemory(bytes) ? 0 : bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
  availableTextureMem_.store(figure, std::memory_order_relaxed);
  return figure;
}

Result GlDevice::SetDialogBoxMode(bool) { return kOk; }

// ---------------------------------------------------------------------------
// Resources

Result GlDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                               Pool pool, Texture** out) {
  return MakeTexture(width, height, levels, usage, format, pool, true, out);
}

Result GlDevice::CreateTextureToFill(uint32_t width, uint32_t height, uint32_t levels, Format format, Pool pool,
                                     Texture** out) {
  // Differs from CreateTexture in passing no usage flags and in telling the store not to clear the
  // new texture.
  return MakeTexture(width, height, levels, 0, format, pool, false, out);
}

// Follows the pattern shared by the Create functions here: the output is nulled first so that a
// failure never leaves a stale pointer, the object is built, and on failure it is released. On
// success the caller receives the reference it was created with.
Result GlDevice::MakeTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                             Pool pool, bool cleared, Texture** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  if (width > caps_.maxTextureWidth || height > caps_.maxTextureHeight) {
    Warn("CreateTexture: size " + std::to_string(width) + " x " + std::to_string(height) + " is too large");
    return kInvalidCall;
  }
  auto* t = new GlTexture(this);
  // The 1 is the number of faces; CreateCubeTexture passes 6.
  Result r = t->Store().Create(*this, 1, width, height, levels, usage, format, pool, cleared);
  if (Failed(r)) {
    Warn("CreateTexture: cannot create a " + std::to_string(width) + " x " + std::to_string(height) +
         " texture of format " + std::to_string(static_cast<uint32_t>(format)));
    t->Release();
    return r;
  }
  *out = t;
  return kOk;
}

Result GlDevice::CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, Format format, Pool pool,
                                   CubeTexture** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  // Faces are square, so a single limit is enough.
  if (edge > caps_.maxTextureWidth) {
    Warn("CreateCubeTexture: edge " + std::to_string(edge) + " is too large");
    return kInvalidCall;
  }
  auto* t = new GlCubeTexture(this);
  Result r = t->Store().Create(*this, 6, edge, edge, levels, usage, format, pool);
  if (Failed(r)) {
    Warn("CreateCubeTexture: cannot create a cube of edge " + std::to_string(edge) + " and format " +
         std::to_string(static_cast<uint32_t>(format)));
    t->Release();
    return r;
  }
  *out = t;
  return kOk;
}

Result GlDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool, VertexBuffer** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  if (length == 0) {
    Warn("CreateVertexBuffer: length 0");
    return kInvalidCall;
  }
  BufferDesc d;
  d.length = length;
  d.usage = usage;
  d.fvf = fvf;
  d.pool = pool;
  auto* b = new GlVertexBuffer(this, d);
  Result r = b->CreateGl();
  if (Failed(r)) {
    Warn("CreateVertexBuffer: cannot create " + std::to_string(length) + " bytes");
    b->Release();
    return r;
  }
  *out = b;
  return kOk;
}

Result GlDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, IndexFormat format, Pool pool,
                                   IndexBuffer** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  // The element size follows from the format, so anything other than 16-bit or 32-bit indices is
  // refused before an object is made.
  if (length == 0 || (format != IndexFormat::Index16 && format != IndexFormat::Index32)) {
    Warn("CreateIndexBuffer: empty or of an unknown index format");
    return kInvalidCall;
  }
  BufferDesc d;
  d.length = length;
  d.usage = usage;
  d.indexFormat = format;
  d.pool = pool;
  auto* b = new GlIndexBuffer(this, d);
  Result r = b->CreateGl();
  if (Failed(r)) {
    Warn("CreateIndexBuffer: cannot create " + std::to_string(length) + " bytes");
    b->Release();
    return r;
  }
  *out = b;
  return kOk;
}

// The unnamed multisample and lockable arguments are ignored, so callers get the same kind of
// surface whatever they pass there. CreateDepthStencilSurface does likewise.
Result GlDevice::CreateRenderTarget(uint32_t width, uint32_t height, Format format, uint32_t, uint32_t, bool,
                                    Surface** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  auto* s = new GlSurface(this, GlSurface::Kind::RenderTarget);
  Result r = s->Create(width, height, format, Pool::Default);
  if (Failed(r)) {
    Warn("CreateRenderTarget: cannot create a " + std::to_string(width) + " x " + std::to_string(height) +
         " target of format " + std::to_string(static_cast<uint32_t>(format)));
    s->Release();
    return r;
  }
  *out = s;
  return kOk;
}

Result GlDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, uint32_t, uint32_t, bool,
                                           Surface** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  auto* s = new GlSurface(this, GlSurface::Kind::DepthStencil);
  Result r = s->Create(width, height, format, Pool::Default);
  if (Failed(r)) {
    Warn("CreateDepthStencilSurface: cannot create a " + std::to_string(width) + " x " + std::to_string(height) +
         " surface of format " + std::to_string(static_cast<uint32_t>(format)));
    s->Release();
    return r;
  }
  *out = s;
  return kOk;
}

Result GlDevice::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, Format format, Pool pool,
                                             Surface** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  auto* s = new GlSurface(this, GlSurface::Kind::Plain);
  // Unlike the two target kinds, which always use the default pool, a plain surface goes into the
  // pool the caller names.
  Result r = s->Create(width, height, format, pool);
  if (Failed(r)) {
    Warn("CreateOffscreenPlainSurface: unknown format or empty size");
    s->Release();
    return r;
  }
  *out = s;
  return kOk;
}

Result GlDevice::CreateVertexDeclaration(const VertexElement* elements, VertexDeclaration** out) {
  if (!out || !elements) return kInvalidCall;
  *out = nullptr;
  auto* d = new GlVertexDeclaration();
  if (!d->Init(elements)) {
    Warn("CreateVertexDeclaration: an element has an unknown type or stream");
    d->Release();
    return kInvalidCall;
  }
  *out = d;
  return kOk;
}

Result GlDevice::CreateVertexShader(const d3dx::ShaderProgram& program, VertexShader** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  // Checked before an object is made: the program must be for the vertex stage and must carry GLSL
  // text to compile. CreatePixelShader mirrors this for its own stage.
  if (program.stage != d3dx::ShaderStage::Vertex || program.glsl.empty()) {
    Warn("CreateVertexShader: not a vertex shader program");
    return kInvalidCall;
  }
  auto* s = new GlVertexShader(this, program);
  if (!s->Compile()) {
    s->Release();
    return kInvalidCall;
  }
  *out = s;
  return kOk;
}

Result GlDevice::CreatePixelShader(const d3dx::ShaderProgram& program, PixelShader** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  if (program.stage != d3dx::ShaderStage::Pixel || program.glsl.empty()) {
    Warn("CreatePixelShader: not a pixel shader program");
    return kInvalidCall;
  }
  auto* s = new GlPixelShader(this, program);
  if (!s->Compile()) {
    s->Release();
    return kInvalidCall;
  }
  *out = s;
  return kOk;
}

// ---------------------------------------------------------------------------
// Targets

Result GlDevice::GetBackBuffer(uint32_t, uint32_t index, Surface** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  // There is a single back buffer, so only index 0 is valid. The caller gets its own reference and
  // has to release it.
  if (index != 0 || !backBuffer_) return kInvalidCall;
  backBuffer_->AddRef();
  *out = backBuffer_;
  return kOk;
}

// Null is refused, since the cast then yields null: a colour target must always be set, whereas
// the depth surface may be removed. A surface whose texture has a depth format is refused as well.
Result GlDevice::SetRenderTarget(uint32_t index, Surface* surface) {
  if (index != 0) {
    Warn("SetRenderTarget: only target 0 exists");
    return kInvalidCall;
  }
  auto* s = dynamic_cast<GlSurface*>(surface);
  if (!s || !s->store() || !s->store()->IsRenderTarget() || s->store()->gl()->depth) {
    Warn("SetRenderTarget: not a colour render target");
    return kInvalidCall;
  }
  if (renderTarget_ != s) ++seeThrough_;
  Bind(renderTarget_, s);
  // Direct3D resets the viewport to the whole new target.
  SurfaceDesc d = s->GetDesc();
  state_.viewport = Viewport{0, 0, d.width, d.height, 0.0f, 1.0f};
  // These are set even if the same target is bound again, because the viewport above is reset in
  // that case too.
  dirty_ |= kDirtyFramebuffer | kDirtyViewport | kDirtyFixed;
  ParamsChanged();
  return kOk;
}

Result GlDevice::GetRenderTarget(uint32_t index, Surface** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  if (index != 0 || !renderTarget_) return kInvalidCall;
  renderTarget_->AddRef();
  *out = renderTarget_;
  return kOk;
}

// Null is allowed and unbinds the depth surface; GetDepthStencilSurface then answers
// kNotAvailable.
Result GlDevice::SetDepthStencilSurface(Surface* surface) {
  GlSurface* s = nullptr;
  if (surface) {
    s = dynamic_cast<GlSurface*>(surface);
    if (!s || !IsDepthFormat(s->GetDesc().format)) {
      Warn("SetDepthStencilSurface: not a depth surface");
      return kInvalidCall;
    }
  }
  if (depth_ != s) ++seeThrough_;
  Bind(depth_, s);
  dirty_ |= kDirtyFramebuffer;
  return kOk;
}

Result GlDevice::GetDepthStencilSurface(Surface** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  if (!depth_) return kNotAvailable;
  depth_->AddRef();
  *out = depth_;
  return kOk;
}

Result GlDevice::SetViewport(const Viewport& vp) {
  // An empty viewport is refused and the previous one stays in force.
  if (vp.width == 0 || vp.height == 0) {
    Warn("SetViewport: empty viewport");
    return kInvalidCall;
  }
  state_.viewport = vp;
  dirty_ |= kDirtyViewport | kDirtyFixed;
  ParamsChanged();
  return kOk;
}

Result GlDevice::GetViewport(Viewport& out) {
  out = state_.viewport;
  return kOk;
}

Result GlDevice::SetScissorRect(const Rect& rect) {
  // The rectangle is kept whether or not the scissor test is on, and shares its dirty bit with
  // ScissorTestEnable.
  state_.scissor = rect;
  dirty_ |= kDirtyRaster;
  return kOk;
}

// ---------------------------------------------------------------------------
// Fixed-function state

Result GlDevice::SetTransform(TransformState s, const d3dx::Matrix& m) {
  d3dx::Matrix* slot = TransformSlot(state_, s);
  if (!slot) {
    Warn("SetTransform: unknown transform " + std::to_string(static_cast<uint32_t>(s)));
    return kInvalidCall;
  }
  *slot = m;
  dirty_ |= kDirtyFixed;
  // clipSerial_ also moves with the clip planes and the rasterizer states in MarkRenderState.
  // Other transforms, such as world matrices, change only the fixed-function data.
  if (s == TransformState::View || s == TransformState::Projection) ++clipSerial_;
  return kOk;
}

Result GlDevice::GetTransform(TransformState s, d3dx::Matrix& out) {
  d3dx::Matrix* slot = TransformSlot(state_, s);
  if (!slot) return kInvalidCall;
  out = *slot;
  return kOk;
}

Result GlDevice::SetLight(uint32_t index, const Light& light) {
  if (index >= kMaxLights) {
    Warn("SetLight: light " + std::to_string(index) + " is beyond the 8 lights");
    return kInvalidCall;
  }
  uint32_t type = static_cast<uint32_t>(light.type);
  // Direct3D numbers its light types from 1 to 3: point, spot and directional. A zeroed Light is
  // therefore refused.
  if (type < 1 || type > 3) {
    Warn("SetLight: unknown light type " + std::to_string(type));
    return kInvalidCall;
  }
  // A new light type calls for a different program, while a new colour or position only changes
  // the data fed to the current one.
  if (state_.lights[index].type != light.type) dirty_ |= kDirtyProgram;
  state_.lights[index] = light;
  dirty_ |= kDirtyFixed;
  return kOk;
}

Result GlDevice::GetLight(uint32_t index, Light& out) {
  if (index >= kMaxLights) return kInvalidCall;
  out = state_.lights[index];
  return kOk;
}

Result GlDevice::LightEnable(uint32_t index, bool enable) {
  if (index >= kMaxLights) {
    Warn("LightEnable: light " + std::to_string(index) + " is beyond the 8 lights");
    return kInvalidCall;
  }
  if (state_.lightEnabled[index] != enable) dirty_ |= kDirtyProgram | kDirtyFixed;
  state_.lightEnabled[index] = enable;
  return kOk;
}

Result GlDevice::GetLightEnable(uint32_t index, bool& out) {
  if (index >= kMaxLights) return kInvalidCall;
  out = state_.lightEnabled[index];
  return kOk;
}

Result GlDevice::SetMaterial(const Material& m) {
  state_.material = m;
  dirty_ |= kDirtyFixed;
  return kOk;
}

Result GlDevice::GetMaterial(Material& out) {
  out = state_.material;
  return kOk;
}

Result GlDevice::SetClipPlane(uint32_t index, const float plane[4]) {
  if (index >= kMaxClipPlanes || !plane) return kInvalidCall;
  std::memcpy(state_.clipPlanes[index], plane, sizeof(float) * 4);
  dirty_ |= kDirtyFixed;
  ++clipSerial_;
  return kOk;
}

Result GlDevice::GetClipPlane(uint32_t index, float plane[4]) {
  if (index >= kMaxClipPlanes || !plane) return kInvalidCall;
  std::memcpy(plane, state_.clipPlanes[index], sizeof(float) * 4);
  return kOk;
}

// Translates a changed render state into the parts of the OpenGL state that must be set again. It
// only marks; SetRenderState has already stored the value. States that fall to the default are
// remembered for GetRenderState but mark nothing.
void GlDevice::MarkRenderState(uint32_t s) {
  switch (static_cast<RenderState>(s)) {
    case RenderState::AlphaBlendEnable:
    case RenderState::SrcBlend:
    case RenderState::DestBlend:
    case RenderState::BlendOp:
    case RenderState::SeparateAlphaBlendEnable:
    case RenderState::SrcBlendAlpha:
    case RenderState::DestBlendAlpha:
    case RenderState::BlendOpAlpha:
    case RenderState::BlendFactor:
    case RenderState::ColorWriteEnable:
    case RenderState::AlphaTestEnable:
    case RenderState::AlphaFunc:
    case RenderState::AlphaRef: dirty_ |= kDirtyBlend; break;
    case RenderState::ZEnable:
    case RenderState::ZWriteEnable:
    case RenderState::ZFunc:
    case RenderState::DepthBias:
    case RenderState::SlopeScaleDepthBias: dirty_ |= kDirtyDepth; break;
    case RenderState::StencilEnable:
    case RenderState::StencilFail:
    case RenderState::StencilZFail:
    case RenderState::StencilPass:
    case RenderState::StencilFunc:
    case RenderState::StencilRef:
    case RenderState::StencilMask:
    case RenderState::StencilWriteMask:
    case RenderState::TwoSidedStencilMode:
    case RenderState::CcwStencilFail:
    case RenderState::CcwStencilZFail:
    case RenderState::CcwStencilPass:
    case RenderState::CcwStencilFunc: dirty_ |= kDirtyStencil; break;
    case RenderState::CullMode:
    case RenderState::FillMode:
    case RenderState::ShadeMode:
    case RenderState::ScissorTestEnable:
    case RenderState::ClipPlaneEnable:
      // All five states above take this path, so a change of any one marks both the rasterizer and
      // the program and moves clipSerial_.
      ++clipSerial_;
      dirty_ |= kDirtyRaster | kDirtyProgram;
      break;
    case RenderState::PointSize: dirty_ |= kDirtyRaster; break;
    case RenderState::Lighting:
    case RenderState::SpecularEnable:
    case RenderState::LocalViewer:
    case RenderState::NormalizeNormals:
    case RenderState::ColorVertex:
    case RenderState::DiffuseMaterialSource:
    case RenderState::SpecularMaterialSource:
    case RenderState::AmbientMaterialSource:
    case RenderState::EmissiveMaterialSource:
    case RenderState::FogTableMode:
    case RenderState::FogVertexMode:
    case RenderState::RangeFogEnable: dirty_ |= kDirtyProgram; break;
    case RenderState::FogEnable:
      dirty_ |= kDirtyProgram;
      ParamsChanged();
      break;
    case RenderState::FogColor:
      dirty_ |= kDirtyFixed;
      ParamsChanged();
      break;
    case RenderState::Ambient:
    case RenderState::FogStart:
    case RenderState::FogEnd:
    case RenderState::FogDensity:
    case RenderState::TextureFactor: dirty_ |= kDirtyFixed; break;
    default: break;
  }
}

Result GlDevice::SetRenderState(RenderState state, uint32_t value) {
  uint32_t s = static_cast<uint32_t>(state);
  // An unknown number has no name, and this check is also what keeps s from indexing outside the
  // array below.
  if (!RenderStateName(s)) {
    Warn("SetRenderState: unknown render state " + std::to_string(s));
    return kInvalidCall;
  }
  // Setting a value that is already there marks nothing, so repeated calls cost no work later.
  if (state_.renderStates[s] == value) return kOk;
  state_.renderStates[s] = value;
  MarkRenderState(s);
  return kOk;
}

Result GlDevice::GetRenderState(RenderState state, uint32_t& out) {
  uint32_t s = static_cast<uint32_t>(state);
  if (!RenderStateName(s)) return kInvalidCall;
  out = state_.renderStates[s];
  return kOk;
}

Result GlDevice::SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) {
  uint32_t s = static_cast<uint32_t>(state);
  if (sampler >= kMaxSamplers || !SamplerStateName(s)) {
    Warn("SetSamplerState: unknown sampler " + std::to_string(sampler) + " or state " + std::to_string(s));
    return kInvalidCall;
  }
  if (state_.samplerStates[sampler][s] == value) return kOk;
  state_.samplerStates[sampler][s] = value;
  // One bit per sampler: a change to sampler 3 sets bit 3, the value 8, and leaves the other units
  // alone.
  samplerDirty_ |= 1u << sampler;
  return kOk;
}

Result GlDevice::GetSamplerState(uint32_t sampler, SamplerState state, uint32_t& out) {
  uint32_t s = static_cast<uint32_t>(state);
  if (sampler >= kMaxSamplers || !SamplerStateName(s)) return kInvalidCall;
  out = state_.samplerStates[sampler][s];
  return kOk;
}

Result GlDevice::SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) {
  uint32_t s = static_cast<uint32_t>(state);
  if (stage >= kMaxTextureStages || !TextureStageStateName(s)) {
    Warn("SetTextureStageState: unknown stage " + std::to_string(stage) + " or state " + std::to_string(s));
    return kInvalidCall;
  }
  if (state_.stageStates[stage][s] == value) return kOk;
  state_.stageStates[stage][s] = value;
  // The bump matrix, luminance and constant values are data for the program, so they only refresh
  // the fixed-function values. Every other stage state is taken to alter the program itself.
  switch (state) {
    case TextureStageState::BumpEnvMat00:
    case TextureStageState::BumpEnvMat01:
    case TextureStageState::BumpEnvMat10:
    case TextureStageState::BumpEnvMat11:
    case TextureStageState::BumpEnvLScale:
    case TextureStageState::BumpEnvLOffset:
    case TextureStageState::Constant:
      dirty_ |= kDirtyFixed;
      ParamsChanged();
      break;
    default: dirty_ |= kDirtyProgram; break;
  }
  return kOk;
}

Result GlDevice::GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t& out) {
  uint32_t s = static_cast<uint32_t>(state);
  if (stage >= kMaxTextureStages || !TextureStageStateName(s)) return kInvalidCall;
  out = state_.stageStates[stage][s];
  return kOk;
}

namespace {

// Sorts a slot into empty (0), flat texture (1) or cube (2), the distinction SetTexture uses to
// decide whether the program still fits.
uint8_t KindOf(BaseTexture* t) {
  if (!t) return 0;
  return t->GetType() == ResourceType::CubeTexture ? 2 : 1;
}

}  // namespace

Result GlDevice::SetTexture(uint32_t stage, BaseTexture* texture) {
  if (stage >= kMaxSamplers) {
    Warn("SetTexture: unknown stage " + std::to_string(stage));
    return kInvalidCall;
  }
  GlTextureStore* store = StoreOf(texture);
  // A null texture legitimately has no store and clears the slot; a non-null one without a store
  // was not made by this implementation.
  if (texture && !store) {
    Warn("SetTexture: not a texture of this device");
    return kInvalidCall;
  }
  if (textures_[stage] == texture) return kOk;
  // Replacing one flat texture with another keeps the program. Going from a flat texture to a
  // cube, or to or from an empty slot, does not.
  if (KindOf(textures_[stage]) != KindOf(texture)) dirty_ |= kDirtyProgram;
  Bind(textures_[stage], texture);
  stores_[stage] = store;
  textureDirty_ |= 1u << stage;
  samplerDirty_ |= 1u << stage;
  return kOk;
}

Result GlDevice::GetTexture(uint32_t stage, BaseTexture** out) {
  if (!out || stage >= kMaxSamplers) return kInvalidCall;
  *out = textures_[stage];
  if (*out) (*out)->AddRef();
  return kOk;
}

// ---------------------------------------------------------------------------
// Shaders and constants

Result GlDevice::SetVertexShader(VertexShader* shader) {
  GlVertexShader* s = nullptr;
  // The cast refuses shaders of another implementation. Null is valid and unbinds the shader, as
  // in SetPixelShader.
  if (shader && !(s = dynamic_cast<GlVertexShader*>(shader))) return kInvalidCall;
  if (s == vertexShader_) return kOk;
  Bind(vertexShader_, s);
  dirty_ |= kDirtyProgram | kDirtyRaster;
  return kOk;
}

Result GlDevice::GetVertexShader(VertexShader** out) {
  if (!out) return kInvalidCall;
  *out = vertexShader_;
  if (*out) (*out)->AddRef();
  return kOk;
}

Result GlDevice::SetPixelShader(PixelShader* shader) {
  GlPixelShader* s = nullptr;
  if (shader && !(s = dynamic_cast<GlPixelShader*>(shader))) return kInvalidCall;
  if (s == pixelShader_) return kOk;
  Bind(pixelShader_, s);
  dirty_ |= kDirtyProgram;
  return kOk;
}

Result GlDevice::GetPixelShader(PixelShader** out) {
  if (!out) return kInvalidCall;
  *out = pixelShader_;
  if (*out) (*out)->AddRef();
  return kOk;
}

Result GlDevice::SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) {
  // The sum is made in 64 bits because in 32 bits a start of 0xFFFFFFFF with a count of 2 would
  // wrap to 1 and pass. The other constant functions use the same test.
  if (!data || start + static_cast<uint64_t>(count) > kVertexShaderConstants) {
    Warn("SetVertexShaderConstantF: registers " + std::to_string(start) + " + " + std::to_string(count) +
         " are beyond the 256");
    return kInvalidCall;
  }
  // A register is four floats: start 10 with count 3 copies 48 bytes into registers 10 to 12.
  std::memcpy(state_.vsConst[start], data, sizeof(float) * 4 * count);
  // The serial moves even if the values are the same, since comparing them is not attempted here.
  // Float, integer and boolean vertex constants share it.
  ++vsConstSerial_;
  return kOk;
}

Result GlDevice::SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count) {
  if (!data || start + static_cast<uint64_t>(count) > kVertexShaderIntConstants) {
    Warn("SetVertexShaderConstantI: registers beyond the 16");
    return kInvalidCall;
  }
  std::memcpy(state_.vsConstInt[start], data, sizeof(int32_t) * 4 * count);
  ++vsConstSerial_;
  return kOk;
}

Result GlDevice::GetVertexShaderConstantI(uint32_t start, int32_t* data, uint32_t count) {
  if (!data || start + static_cast<uint64_t>(count) > kVertexShaderIntConstants) return kInvalidCall;
  std::memcpy(data, state_.vsConstInt[start], sizeof(int32_t) * 4 * count);
  return kOk;
}

Result GlDevice::SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) {
  if (!data || start + static_cast<uint64_t>(count) > kVertexShaderBoolConstants) {
    Warn("SetVertexShaderConstantB: registers beyond the 16");
    return kInvalidCall;
  }
  // A boolean register is a single integer, not four as in the float and integer sets, so the size
  // has no factor of 4.
  std::memcpy(&state_.vsConstBool[start], data, sizeof(int32_t) * count);
  ++vsConstSerial_;
  return kOk;
}

Result GlDevice::GetVertexShaderConstantB(uint32_t start, int32_t* data, uint32_t count) {
  if (!data || start + static_cast<uint64_t>(count) > kVertexShaderBoolConstants) return kInvalidCall;
  std::memcpy(data, &state_.vsConstBool[start], sizeof(int32_t) * count);
  return kOk;
}

Result GlDevice::GetVertexShaderConstantF(uint32_t start, float* data, uint32_t count) {
  if (!data || start + static_cast<uint64_t>(count) > kVertexShaderConstants) return kInvalidCall;
  std::memcpy(data, state_.vsConst[start], sizeof(float) * 4 * count);
  return kOk;
}

Result GlDevice::SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) {
  if (!data || start + static_cast<uint64_t>(count) > kPixelShaderConstants) {
    Warn("SetPixelShaderConstantF: registers " + std::to_string(start) + " + " + std::to_string(count) +
         " are beyond the 32");
    return kInvalidCall;
  }
  std::memcpy(state_.psConst[start], data, sizeof(float) * 4 * count);
  // Pixel constants have their own serial, so changing them does not make the vertex constants
  // look stale.
  ++psConstSerial_;
  return kOk;
}

Result GlDevice::GetPixelShaderConstantF(uint32_t start, float* data, uint32_t count) {
  if (!data || start + static_cast<uint64_t>(count) > kPixelShaderConstants) return kInvalidCall;
  std::memcpy(data, state_.psConst[start], sizeof(float) * 4 * count);
  return kOk;
}

// ---------------------------------------------------------------------------
// Vertex input

Result GlDevice::SetFVF(uint32_t fvf) {
  // A declaration is built the first time a code is seen and then kept until the device is
  // destroyed, so switching between codes costs only a lookup. On failure the current vertex
  // format stays as it was.
  if (fvf != 0 && !fvfDeclarations_.count(fvf)) {
    std::vector<VertexElement> elements;
    auto* d = new GlVertexDeclaration();
    // Init runs only if the conversion worked, so it never reads a list that was not properly
    // filled.
    if (!FvfToDeclaration(fvf, elements) || !d->Init(elements.data())) {
      d->Release();
      Warn("SetFVF: unknown vertex format code " + std::to_string(fvf));
      return kInvalidCall;
    }
    fvfDeclarations_[fvf] = d;
  }
  state_.fvf = fvf;
  // An explicit declaration takes precedence in ActiveDeclaration, so it has to go for the code to
  // take effect.
  Bind(declaration_, static_cast<GlVertexDeclaration*>(nullptr));
  dirty_ |= kDirtyInput | kDirtyProgram;
  return kOk;
}

Result GlDevice::GetFVF(uint32_t& out) {
  out = state_.fvf;
  return kOk;
}

Result GlDevice::SetVertexDeclaration(VertexDeclaration* declaration) {
  GlVertexDeclaration* d = nullptr;
  if (declaration && !(d = dynamic_cast<GlVertexDeclaration*>(declaration))) return kInvalidCall;
  Bind(declaration_, d);
  // A declaration cancels the vertex format code. Passing null leaves the code as it is, so after
  // SetFVF, then a declaration, then null, the code is 0 and no vertex format is active.
  if (d) state_.fvf = 0;
  dirty_ |= kDirtyInput | kDirtyProgram;
  return kOk;
}

Result GlDevice::GetVertexDeclaration(VertexDeclaration** out) {
  if (!out) return kInvalidCall;
  *out = declaration_;
  // With no explicit declaration set, the one built for the current code is returned, with a
  // reference added for the caller like any other.
  if (!*out && state_.fvf) {
    auto it = fvfDeclarations_.find(state_.fvf);
    if (it != fvfDeclarations_.end()) *out = it->second;
  }
  if (*out) (*out)->AddRef();
  return kOk;
}

// Returns the declaration to draw with, without adding a reference. Code 0 is never entered in the
// map, so the result is null when neither a declaration nor a code is set.
GlVertexDeclaration* GlDevice::ActiveDeclaration() {
  if (declaration_) return declaration_;
  auto it = fvfDeclarations_.find(state_.fvf);
  return it == fvfDeclarations_.end() ? nullptr : it->second;
}

// Null empties the stream, though offset and stride are still recorded. No dirty bit is set here
// or in SetIndices, so code that draws has to look at these members itself.
Result GlDevice::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) {
  if (stream >= kMaxStreams) return kInvalidCall;
  GlVertexBuffer* b = nullptr;
  if (buffer && !(b = dynamic_cast<GlVertexBuffer*>(buffer))) return kInvalidCall;
  Bind(streams_[stream], b);
  streamOffset_[stream] = offset;
  streamStride_[stream] = stride;
  return kOk;
}

Result GlDevice::SetIndices(IndexBuffer* buffer) {
  GlIndexBuffer* b = nullptr;
  if (buffer && !(b = dynamic_cast<GlIndexBuffer*>(buffer))) return kInvalidCall;
  Bind(indices_, b);
  return kOk;
}

}  // namespace gfx::gl
