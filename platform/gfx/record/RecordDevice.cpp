/*
 * A device in the manner of Direct3D 9 that renders nothing: it logs its calls as text and keeps
 * the state they set, so that the getters can hand it back. A call is logged before injected
 * failures and most argument checks are looked at, so a refused call usually still shows in the
 * log. Draws that pass also leave a DrawRecord with the bindings of that moment. Bound objects are
 * held by reference count through Bind; Reset drops them all and starts again with new back
 * buffers.
 */
#include "platform/gfx/record/RecordDevice.h"

#include <cstdio>
#include <cstring>

#include "platform/gfx/FormatInfo.h"
#include "platform/gfx/VertexFormat.h"
#include "platform/gfx/record/RecordResources.h"

namespace gfx::record {

namespace {

std::string Num(uint32_t v) { return std::to_string(v); }

// %g keeps six significant digits and drops trailing zeros, so 1.0f reads "1" and 0.25f reads
// "0.25". Two floats that differ only beyond the sixth digit look the same in the log.
std::string Flt(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
  return buf;
}

// At most "0x" and eight digits, which the buffer holds with room to spare; 255 gives "0xFF".
std::string Hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", v);
  return buf;
}

const char* PrimitiveName(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::PointList: return "PointList";
    case PrimitiveType::LineList: return "LineList";
    case PrimitiveType::LineStrip: return "LineStrip";
    case PrimitiveType::TriangleList: return "TriangleList";
    case PrimitiveType::TriangleStrip: return "TriangleStrip";
    case PrimitiveType::TriangleFan: return "TriangleFan";
  }
  // Reached by a number cast to the enumeration that matches none of its names.
  return "?";
}

std::string TransformName(TransformState s) {
  switch (s) {
    case TransformState::World: return "World";
    case TransformState::View: return "View";
    case TransformState::Projection: return "Projection";
    // Texture transforms count from 16, so 17 reads "Texture1". Values that are no transform at
    // all land here too, and one below 16 wraps round to a huge number; SetTransform logs the name
    // before it refuses such a value.
    default: return "Texture" + Num(static_cast<uint32_t>(s) - 16);
  }
}

std::string Colour(const ColorValue& c) { return "(" + Flt(c.r) + ", " + Flt(c.g) + ", " + Flt(c.b) + ", " + Flt(c.a) + ")"; }

std::string Vec(const d3dx::Vector3& v) { return "(" + Flt(v.x) + ", " + Flt(v.y) + ", " + Flt(v.z) + ")"; }

}  // namespace

RecordDevice::RecordDevice(const Caps& caps, const PresentParameters& params, uint32_t behaviorFlags)
    : caps_(caps), params_(params), behaviorFlags_(behaviorFlags) {
  // Reads params_, so it has to come after the initialisers. A new device therefore has a render
  // target bound from the start.
  CreateBackBuffers();
}

// The back buffer and the depth surface can each be held twice, once by a binding and once by the
// device's own pointer, so both references have to go.
RecordDevice::~RecordDevice() {
  ReleaseBindings();
  if (backBuffer_) backBuffer_->Release();
  if (autoDepth_) autoDepth_->Release();
}

// Replaces the device's own surfaces with new ones made from params_ and binds them. Whoever still
// holds a reference to an old surface keeps that surface, but the device no longer knows it.
void RecordDevice::CreateBackBuffers() {
  if (backBuffer_) backBuffer_->Release();
  if (autoDepth_) autoDepth_->Release();
  backBuffer_ = new RecordSurface("backbuffer", SurfaceDesc{params_.backBufferFormat, ResourceType::Surface,
                                                            kUsageRenderTarget, Pool::Default,
                                                            params_.backBufferWidth, params_.backBufferHeight});
  // Cleared before the test: without an automatic depth surface the pointer just released would
  // otherwise stay behind, and the Bind below would use it. Null makes that Bind empty the depth
  // slot instead.
  autoDepth_ = nullptr;
  if (params_.enableAutoDepthStencil)
    autoDepth_ = new RecordSurface("autodepth", SurfaceDesc{params_.autoDepthStencilFormat, ResourceType::Surface,
                                                            kUsageDepthStencil, Pool::Default,
                                                            params_.backBufferWidth, params_.backBufferHeight});
  state_.SetDefaults(params_.enableAutoDepthStencil, params_.backBufferWidth, params_.backBufferHeight);
  // Bind adds a reference of its own beside the one kept in backBuffer_, so the back buffer
  // outlives the binding when the caller sets another render target.
  Bind(renderTarget_, backBuffer_);
  Bind(depth_, autoDepth_);
}

// Puts an object into a binding slot, with null to empty it. The new reference is taken before the
// old one is dropped: if the slot holds the last reference to the very object being bound again,
// the other order would destroy it before AddRef.
template <class T>
void RecordDevice::Bind(T*& slot, T* object) {
  if (object) object->AddRef();
  if (slot) slot->Release();
  slot = object;
}

// Empties the slots by binding null to each. The casts are needed because Bind deduces T from both
// arguments, and a bare nullptr is no T* to deduce from.
void RecordDevice::ReleaseBindings() {
  for (auto& t : textures_) Bind(t, static_cast<BaseTexture*>(nullptr));
  for (auto& s : streams_) Bind(s, static_cast<VertexBuffer*>(nullptr));
  Bind(indices_, static_cast<IndexBuffer*>(nullptr));
  Bind(vertexShader_, static_cast<VertexShader*>(nullptr));
  Bind(pixelShader_, static_cast<PixelShader*>(nullptr));
  Bind(declaration_, static_cast<VertexDeclaration*>(nullptr));
  Bind(renderTarget_, static_cast<Surface*>(nullptr));
  Bind(depth_, static_cast<Surface*>(nullptr));
}

// Counts logged calls whose text starts with the prefix; a call shorter than the prefix simply
// does not match. "SetTexture" also counts "SetTextureStageState(...)", so give the bracket as
// well, "SetTexture(", to count one kind of call. An empty prefix counts the whole log.
size_t RecordDevice::CountCalls(const std::string& prefix) const {
  size_t n = 0;
  for (const std::string& c : calls_)
    if (c.compare(0, prefix.size(), prefix) == 0) ++n;
  return n;
}

// Matches as CountCalls does and returns copies in the order of the log, so they stay valid when
// the log changes.
std::vector<std::string> RecordDevice::CallsStartingWith(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& c : calls_)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

// Looks up the result a test has set for a call. `result` is written only when there is one, which
// is why callers can leave theirs uninitialised: they read it only after true. The entry is not
// used up, so the call goes on failing for as long as it is in failures_.
bool RecordDevice::Fails(const char* name, Result& result) const {
  auto it = failures_.find(name);
  if (it == failures_.end()) return false;
  result = it->second;
  return true;
}

// Without a sink the text is dropped. The pointer is good only during the call, so a sink that
// keeps the text must copy it.
void RecordDevice::Warn(const std::string& text) {
  if (sink_) sink_(text.c_str());
}

// Each kind has its own counter, which starts at zero when the kind is first asked for: the first
// texture is "texture1" and the first vertex buffer "vb1", whatever was made in between. The
// create calls ask for a label only after their checks, so a refused creation uses up no number.
std::string RecordDevice::NextLabel(const char* kind) { return kind + Num(++serials_[kind]); }

// Not logged, like the other getters that only hand back stored state.
Result RecordDevice::GetDeviceCaps(Caps& out) {
  out = caps_;
  return kOk;
}

Result RecordDevice::TestCooperativeLevel() {
  Log("TestCooperativeLevel()");
  Result r;
  if (Fails("TestCooperativeLevel", r)) return r;
  // A lost device can be reset at once here: the answer is "not reset" from the Present that lost
  // it until a Reset succeeds, with no phase of plain "lost" before it.
  return lost_ ? kDeviceNotReset : kOk;
}

// A reset that fails returns before anything is released, so bindings, state, parameters and the
// lost flag stay as they were. Only the log and defaultPoolAtReset_ have changed by then.
Result RecordDevice::Reset(PresentParameters& params) {
  Log("Reset(" + Num(params.backBufferWidth) + ", " + Num(params.backBufferHeight) + ", " +
      Num(static_cast<uint32_t>(params.backBufferFormat)) + ", " + (params.windowed ? "windowed" : "fullscreen") + ")");
  // The device's own surfaces live in the default pool too and are not held against the caller:
  // with 5 objects alive and both surfaces present, 3 remain. The comparison keeps the unsigned
  // subtraction from wrapping.
  const size_t own = (backBuffer_ ? 1 : 0) + (autoDepth_ ? 1 : 0);
  const size_t live = LiveDefaultPoolObjects();
  defaultPoolAtReset_ = live > own ? live - own : 0;
  Result r;
  if (Fails("Reset", r)) return r;
  // A test may ask for Direct3D's rule: no reset while another object of
  // the default pool is alive.
  if (defaultPoolAtReset_ > 0 && Fails("ResetWithDefaultPoolHeld", r)) return r;
  // Has to come before CreateBackBuffers, which binds the new surfaces; the other way round they
  // would be unbound again at once.
  ReleaseBindings();
  // CreateBackBuffers takes its sizes and formats from params_, so the new values must be in place
  // first.
  params_ = params;
  CreateBackBuffers();
  lost_ = false;
  ++resets_;
  return kOk;
}

Result RecordDevice::Present(const Rect*, const Rect*) {
  Log("Present()");
  Result r;
  if (Fails("Present", r)) return r;
  // The loss that LoseDeviceAtNextPresent asks for happens once: this Present already returns
  // kDeviceLost, and so do later ones until Reset clears lost_. An injected failure returns above,
  // so the request then waits for the next Present that gets this far.
  if (loseAtPresent_) {
    loseAtPresent_ = false;
    lost_ = true;
  }
  return lost_ ? kDeviceLost : kOk;
}

// One scene can be open at a time: a second BeginScene is refused, as is an EndScene without a
// scene. The draws and Reset neither check nor change the flag.
Result RecordDevice::BeginScene() {
  Log("BeginScene()");
  if (inScene_) return kInvalidCall;
  inScene_ = true;
  return kOk;
}

Result RecordDevice::EndScene() {
  Log("EndScene()");
  if (!inScene_) return kInvalidCall;
  inScene_ = false;
  return kOk;
}

// A fixed 256 MiB, 268435456 bytes, however much has been created.
uint32_t RecordDevice::GetAvailableTextureMem() { return 256u << 20; }

Result RecordDevice::SetDialogBoxMode(bool on) {
  Log(std::string("SetDialogBoxMode(") + (on ? "1" : "0") + ")");
  Result r;
  if (Fails("SetDialogBoxMode", r)) return r;
  return kOk;
}

void RecordDevice::LoseDeviceAtNextPresent() { loseAtPresent_ = true; }

// The create calls share this order: refuse a null `out`, clear it, log, ask for an injected
// failure, check the arguments, then make the object. So after a failure past the first check the
// caller's pointer is null, and on success the new object's reference is the caller's to release.
Result RecordDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                                   Pool pool, Texture** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  Log("CreateTexture(" + Num(width) + ", " + Num(height) + ", " + Num(levels) + ", " + Hex(usage) + ", " +
      Num(static_cast<uint32_t>(format)) + ", " + Num(static_cast<uint32_t>(pool)) + ")");
  Result r;
  if (Fails("CreateTexture", r)) return r;
  // Only the format and the size are checked; levels, usage and pool go to the texture as given.
  if (!FindFormat(format) || width == 0 || height == 0) {
    Warn("CreateTexture: unknown format or empty size");
    return kInvalidCall;
  }
  *out = new RecordTexture(NextLabel("texture"), width, height, levels, usage, format, pool);
  return kOk;
}

Result RecordDevice::CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, Format format, Pool pool,
                                       CubeTexture** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  Log("CreateCubeTexture(" + Num(edge) + ", " + Num(levels) + ", " + Hex(usage) + ", " +
      Num(static_cast<uint32_t>(format)) + ", " + Num(static_cast<uint32_t>(pool)) + ")");
  Result r;
  if (Fails("CreateCubeTexture", r)) return r;
  // The same conditions as for a flat texture, but refused without a warning.
  if (!FindFormat(format) || edge == 0) return kInvalidCall;
  *out = new RecordCubeTexture(NextLabel("cube"), edge, levels, usage, format, pool);
  return kOk;
}

Result RecordDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                        VertexBuffer** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  Log("CreateVertexBuffer(" + Num(length) + ", " + Hex(usage) + ", " + Hex(fvf) + ", " +
      Num(static_cast<uint32_t>(pool)) + ")");
  Result r;
  if (Fails("CreateVertexBuffer", r)) return r;
  if (length == 0) return kInvalidCall;
  // Both kinds of buffer share this description. The index format keeps its initial value here, as
  // fvf does in CreateIndexBuffer.
  BufferDesc d;
  d.length = length;
  d.usage = usage;
  d.fvf = fvf;
  d.pool = pool;
  *out = new RecordVertexBuffer(NextLabel("vb"), d);
  return kOk;
}

Result RecordDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, IndexFormat format, Pool pool,
                                       IndexBuffer** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  // The pool is not in this text, so two calls that differ only in it read the same.
  Log("CreateIndexBuffer(" + Num(length) + ", " + Hex(usage) + ", " + Num(static_cast<uint32_t>(format)) + ")");
  Result r;
  if (Fails("CreateIndexBuffer", r)) return r;
  if (length == 0) return kInvalidCall;
  BufferDesc d;
  d.length = length;
  d.usage = usage;
  d.indexFormat = format;
  d.pool = pool;
  *out = new RecordIndexBuffer(NextLabel("ib"), d);
  return kOk;
}

Result RecordDevice::CreateRenderTarget(uint32_t width, uint32_t height, Format format, uint32_t, uint32_t, bool,
                                        Surface** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  // The unnamed arguments are neither logged nor checked. The surface goes into the default pool,
  // so while it is alive it can count against a Reset.
  Log("CreateRenderTarget(" + Num(width) + ", " + Num(height) + ", " + Num(static_cast<uint32_t>(format)) + ")");
  Result r;
  if (Fails("CreateRenderTarget", r)) return r;
  if (!FindFormat(format) || width == 0 || height == 0) return kInvalidCall;
  *out = new RecordSurface(NextLabel("rt"), SurfaceDesc{format, ResourceType::Surface, kUsageRenderTarget,
                                                        Pool::Default, width, height});
  return kOk;
}

Result RecordDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, uint32_t, uint32_t,
                                               bool, Surface** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  Log("CreateDepthStencilSurface(" + Num(width) + ", " + Num(height) + ", " + Num(static_cast<uint32_t>(format)) +
      ")");
  Result r;
  if (Fails("CreateDepthStencilSurface", r)) return r;
  // Asks for a depth format, not just a known one, so a colour format is refused here.
  if (!IsDepthFormat(format) || width == 0 || height == 0) return kInvalidCall;
  *out = new RecordSurface(NextLabel("depth"), SurfaceDesc{format, ResourceType::Surface, kUsageDepthStencil,
                                                           Pool::Default, width, height});
  return kOk;
}

Result RecordDevice::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, Format format, Pool pool,
                                                 Surface** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  // The pool is left out of the text, though the surface is made in the pool given and not always
  // in the default one.
  Log("CreateOffscreenPlainSurface(" + Num(width) + ", " + Num(height) + ", " +
      Num(static_cast<uint32_t>(format)) + ")");
  Result r;
  if (Fails("CreateOffscreenPlainSurface", r)) return r;
  if (!FindFormat(format) || width == 0 || height == 0) return kInvalidCall;
  *out = new RecordSurface(NextLabel("plain"), SurfaceDesc{format, ResourceType::Surface, 0, pool, width, height});
  return kOk;
}

Result RecordDevice::CreateVertexDeclaration(const VertexElement* elements, VertexDeclaration** out) {
  // Null elements are refused before *out is cleared, so in that case the caller's pointer keeps
  // its old value.
  if (!out || !elements) return kInvalidCall;
  *out = nullptr;
  // Leaves out the end marker, which is why the copy below adds kDeclEnd itself. The list is
  // copied, so the caller's array need only last for the call.
  uint32_t n = DeclarationLength(elements);
  Log("CreateVertexDeclaration(" + Num(n) + " elements)");
  Result r;
  if (Fails("CreateVertexDeclaration", r)) return r;
  std::vector<VertexElement> list(elements, elements + n);
  list.push_back(kDeclEnd);
  *out = new RecordVertexDeclaration(NextLabel("decl"), std::move(list));
  return kOk;
}

Result RecordDevice::CreateVertexShader(const d3dx::ShaderProgram& program, VertexShader** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  Log("CreateVertexShader()");
  Result r;
  if (Fails("CreateVertexShader", r)) return r;
  // The program is not compiled; only its stage counts, so a pixel program is refused here and a
  // vertex program in CreatePixelShader.
  if (program.stage != d3dx::ShaderStage::Vertex) return kInvalidCall;
  *out = new RecordVertexShader(NextLabel("vs"), program);
  return kOk;
}

Result RecordDevice::CreatePixelShader(const d3dx::ShaderProgram& program, PixelShader** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  Log("CreatePixelShader()");
  Result r;
  if (Fails("CreatePixelShader", r)) return r;
  if (program.stage != d3dx::ShaderStage::Pixel) return kInvalidCall;
  *out = new RecordPixelShader(NextLabel("ps"), program);
  return kOk;
}

Result RecordDevice::GetBackBuffer(uint32_t, uint32_t index, Surface** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  if (index != 0 || !backBuffer_) return kInvalidCall;
  // The caller owns this extra reference and must release it, as with the other getters that
  // return an object.
  backBuffer_->AddRef();
  *out = backBuffer_;
  return kOk;
}

Result RecordDevice::SetRenderTarget(uint32_t index, Surface* surface) {
  Log("SetRenderTarget(" + Num(index) + ", " + LabelOf(surface) + ")");
  Result r;
  if (Fails("SetRenderTarget", r)) return r;
  // Only target 0 exists, and unlike the depth surface it cannot be unbound by passing null.
  if (index != 0 || !surface) return kInvalidCall;
  Bind(renderTarget_, surface);
  SurfaceDesc d = surface->GetDesc();
  // As in Direct3D 9, a new target sets the viewport to its whole surface with depth 0 to 1. A
  // caller that wants a smaller viewport must set it after the target; one set before is lost.
  state_.viewport = Viewport{0, 0, d.width, d.height, 0.0f, 1.0f};
  return kOk;
}

Result RecordDevice::GetRenderTarget(uint32_t index, Surface** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  if (index != 0 || !renderTarget_) return kInvalidCall;
  renderTarget_->AddRef();
  *out = renderTarget_;
  return kOk;
}

Result RecordDevice::SetDepthStencilSurface(Surface* surface) {
  Log("SetDepthStencilSurface(" + LabelOf(surface) + ")");
  // Null is accepted and leaves no depth surface; GetDepthStencilSurface then answers
  // kNotAvailable, not kInvalidCall.
  Bind(depth_, surface);
  return kOk;
}

Result RecordDevice::GetDepthStencilSurface(Surface** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  if (!depth_) return kNotAvailable;
  depth_->AddRef();
  *out = depth_;
  return kOk;
}

Result RecordDevice::StretchRect(Surface* source, const Rect* sourceRect, Surface* dest, const Rect* destRect,
                                 uint32_t filter) {
  // Counted before any check, so a call that fails counts as well. The other calls that draw,
  // clear or fill do the same.
  ++writes_;
  // A null rectangle is logged as "null", which keeps it apart from one that spells out the full
  // size.
  auto rect = [](const Rect* r) {
    return r ? "(" + std::to_string(r->left) + ", " + std::to_string(r->top) + ", " + std::to_string(r->right) +
                   ", " + std::to_string(r->bottom) + ")"
             : std::string("null");
  };
  Log("StretchRect(" + LabelOf(source) + ", " + rect(sourceRect) + ", " + LabelOf(dest) + ", " + rect(destRect) +
      ", " + Num(filter) + ")");
  Result r;
  if (Fails("StretchRect", r)) return r;
  // No pixels move: the call only checks that both surfaces are there, and neither sizes nor
  // formats are compared.
  return source && dest ? kOk : kInvalidCall;
}

Result RecordDevice::GetRenderTargetData(Surface* renderTarget, Surface* dest) {
  Log("GetRenderTargetData(" + LabelOf(renderTarget) + ", " + LabelOf(dest) + ")");
  Result r;
  if (Fails("GetRenderTargetData", r)) return r;
  // The contents of `dest` stay as they were, so a caller that reads them back does not see what
  // was drawn. The call is not counted in writes_ either.
  return renderTarget && dest ? kOk : kInvalidCall;
}

Result RecordDevice::ColorFill(Surface* surface, const Rect*, uint32_t color) {
  ++writes_;
  // The rectangle is not logged, so a partial fill reads like a full one.
  Log("ColorFill(" + LabelOf(surface) + ", " + Hex(color) + ")");
  return surface ? kOk : kInvalidCall;
}

Result RecordDevice::Clear(uint32_t count, const Rect*, uint32_t flags, uint32_t color, float z, uint32_t stencil) {
  ++writes_;
  // Logs how many rectangles there were but not where they lie.
  Log("Clear(" + Num(count) + ", " + Hex(flags) + ", " + Hex(color) + ", " + Flt(z) + ", " + Num(stencil) + ")");
  Result r;
  if (Fails("Clear", r)) return r;
  return kOk;
}

Result RecordDevice::SetViewport(const Viewport& v) {
  Log("SetViewport(" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.width) + ", " + Num(v.height) + ", " +
      Flt(v.minZ) + ", " + Flt(v.maxZ) + ")");
  // Stored as given, without a check against the size of the render target.
  state_.viewport = v;
  return kOk;
}

Result RecordDevice::GetViewport(Viewport& out) {
  out = state_.viewport;
  return kOk;
}

Result RecordDevice::SetScissorRect(const Rect& r) {
  Log("SetScissorRect(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
      ", " + std::to_string(r.bottom) + ")");
  state_.scissor = r;
  return kOk;
}

Result RecordDevice::SetTransform(TransformState s, const d3dx::Matrix& m) {
  // Looked up first but tested only after the logging, so an unknown transform still appears in
  // the log.
  d3dx::Matrix* slot = TransformSlot(state_, s);
  std::string text = "SetTransform(" + TransformName(s);
  // All 16 elements go in row by row, so the fifth number after the name is m[1][0].
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) text += ", " + Flt(m.m[r][c]);
  Log(text + ")");
  if (!slot) {
    Warn("SetTransform: unknown transform " + Num(static_cast<uint32_t>(s)));
    return kInvalidCall;
  }
  *slot = m;
  return kOk;
}

Result RecordDevice::GetTransform(TransformState s, d3dx::Matrix& out) {
  d3dx::Matrix* slot = TransformSlot(state_, s);
  if (!slot) return kInvalidCall;
  out = *slot;
  return kOk;
}

Result RecordDevice::SetLight(uint32_t index, const Light& l) {
  Log("SetLight(" + Num(index) + ", " + Num(static_cast<uint32_t>(l.type)) + ", " + Colour(l.diffuse) + ", " +
      Colour(l.specular) + ", " + Colour(l.ambient) + ", " + Vec(l.position) + ", " + Vec(l.direction) + ", " +
      Flt(l.range) + ", " + Flt(l.falloff) + ", " + Flt(l.attenuation0) + ", " + Flt(l.attenuation1) + ", " +
      Flt(l.attenuation2) + ")");
  // Guards the fixed array of lights. Whether a light is on is kept apart in lightEnabled, so
  // setting a light does not enable it, and LightEnable does not ask whether one was set.
  if (index >= kMaxLights) return kInvalidCall;
  state_.lights[index] = l;
  return kOk;
}

Result RecordDevice::GetLight(uint32_t index, Light& out) {
  if (index >= kMaxLights) return kInvalidCall;
  out = state_.lights[index];
  return kOk;
}

Result RecordDevice::LightEnable(uint32_t index, bool enable) {
  Log("LightEnable(" + Num(index) + ", " + (enable ? "1" : "0") + ")");
  if (index >= kMaxLights) return kInvalidCall;
  state_.lightEnabled[index] = enable;
  return kOk;
}

Result RecordDevice::GetLightEnable(uint32_t index, bool& out) {
  if (index >= kMaxLights) return kInvalidCall;
  out = state_.lightEnabled[index];
  return kOk;
}

Result RecordDevice::SetMaterial(const Material& m) {
  Log("SetMaterial(" + Colour(m.diffuse) + ", " + Colour(m.ambient) + ", " + Colour(m.specular) + ", " +
      Colour(m.emissive) + ", " + Flt(m.power) + ")");
  state_.material = m;
  return kOk;
}

Result RecordDevice::GetMaterial(Material& out) {
  out = state_.material;
  return kOk;
}

Result RecordDevice::SetClipPlane(uint32_t index, const float p[4]) {
  // All four floats are read for the text before the index is checked, so `p` must be valid even
  // for an index that is then refused.
  Log("SetClipPlane(" + Num(index) + ", " + Flt(p[0]) + ", " + Flt(p[1]) + ", " + Flt(p[2]) + ", " + Flt(p[3]) + ")");
  if (index >= kMaxClipPlanes) return kInvalidCall;
  std::memcpy(state_.clipPlanes[index], p, sizeof(float) * 4);
  return kOk;
}

Result RecordDevice::GetClipPlane(uint32_t index, float p[4]) {
  if (index >= kMaxClipPlanes) return kInvalidCall;
  std::memcpy(p, state_.clipPlanes[index], sizeof(float) * 4);
  return kOk;
}

Result RecordDevice::SetRenderState(RenderState s, uint32_t v) {
  uint32_t n = static_cast<uint32_t>(s);
  const char* name = RenderStateName(n);
  // Float states arrive as the bits of a float inside the integer. The log shows the number, so
  // 0x3F800000 reads "1", while the stored state keeps the raw bits.
  Log("SetRenderState(" + (name ? std::string(name) : Num(n)) + ", " + (IsFloatRenderState(n) ? Flt(BitsFloat(v)) : Num(v)) +
      ")");
  // The name lookup doubles as the range check: only a number with a name gets to index
  // renderStates, here and in GetRenderState.
  if (!name) {
    Warn("SetRenderState: unknown render state " + Num(n));
    return kInvalidCall;
  }
  state_.renderStates[n] = v;
  return kOk;
}

Result RecordDevice::GetRenderState(RenderState s, uint32_t& out) {
  uint32_t n = static_cast<uint32_t>(s);
  if (!RenderStateName(n)) return kInvalidCall;
  out = state_.renderStates[n];
  return kOk;
}

Result RecordDevice::SetSamplerState(uint32_t sampler, SamplerState s, uint32_t v) {
  uint32_t n = static_cast<uint32_t>(s);
  const char* name = SamplerStateName(n);
  Log("SetSamplerState(" + Num(sampler) + ", " + (name ? std::string(name) : Num(n)) + ", " + Num(v) + ")");
  // Two guards for two indices: the name for the state, the limit for the sampler. The warning
  // does not say which failed, but the log line above has both numbers.
  if (!name || sampler >= kMaxSamplers) {
    Warn("SetSamplerState: unknown sampler or state");
    return kInvalidCall;
  }
  state_.samplerStates[sampler][n] = v;
  return kOk;
}

Result RecordDevice::GetSamplerState(uint32_t sampler, SamplerState s, uint32_t& out) {
  uint32_t n = static_cast<uint32_t>(s);
  if (!SamplerStateName(n) || sampler >= kMaxSamplers) return kInvalidCall;
  out = state_.samplerStates[sampler][n];
  return kOk;
}

Result RecordDevice::SetTextureStageState(uint32_t stage, TextureStageState s, uint32_t v) {
  uint32_t n = static_cast<uint32_t>(s);
  const char* name = TextureStageStateName(n);
  // As for render states, a float value is logged as its number and stored as its bits.
  Log("SetTextureStageState(" + Num(stage) + ", " + (name ? std::string(name) : Num(n)) + ", " +
      (IsFloatTextureStageState(n) ? Flt(BitsFloat(v)) : Num(v)) + ")");
  if (!name || stage >= kMaxTextureStages) {
    Warn("SetTextureStageState: unknown stage or state");
    return kInvalidCall;
  }
  state_.stageStates[stage][n] = v;
  return kOk;
}

Result RecordDevice::GetTextureStageState(uint32_t stage, TextureStageState s, uint32_t& out) {
  uint32_t n = static_cast<uint32_t>(s);
  if (!TextureStageStateName(n) || stage >= kMaxTextureStages) return kInvalidCall;
  out = state_.stageStates[stage][n];
  return kOk;
}

Result RecordDevice::SetTexture(uint32_t stage, BaseTexture* texture) {
  Log("SetTexture(" + Num(stage) + ", " + LabelOf(texture) + ")");
  // The limit is that of the samplers, not kMaxTextureStages: textures belong to samplers, and
  // only the stage states go by the smaller notion of a stage.
  if (stage >= kMaxSamplers) return kInvalidCall;
  Bind(textures_[stage], texture);
  return kOk;
}

Result RecordDevice::GetTexture(uint32_t stage, BaseTexture** out) {
  if (!out || stage >= kMaxSamplers) return kInvalidCall;
  *out = textures_[stage];
  // An empty stage is no error: the caller gets null and kOk, and there is no reference to
  // release.
  if (*out) (*out)->AddRef();
  return kOk;
}

Result RecordDevice::SetVertexShader(VertexShader* shader) {
  Log("SetVertexShader(" + LabelOf(shader) + ")");
  // Null unbinds the shader; draws made after that record the label LabelOf gives for null.
  Bind(vertexShader_, shader);
  return kOk;
}

Result RecordDevice::GetVertexShader(VertexShader** out) {
  if (!out) return kInvalidCall;
  *out = vertexShader_;
  if (*out) (*out)->AddRef();
  return kOk;
}

Result RecordDevice::SetPixelShader(PixelShader* shader) {
  Log("SetPixelShader(" + LabelOf(shader) + ")");
  Bind(pixelShader_, shader);
  return kOk;
}

Result RecordDevice::GetPixelShader(PixelShader** out) {
  if (!out) return kInvalidCall;
  *out = pixelShader_;
  if (*out) (*out)->AddRef();
  return kOk;
}

// `count` is in registers of four floats: start 10 and count 2 write eight floats, to registers 10
// and 11.
Result RecordDevice::SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count) {
  std::string text = "SetVertexShaderConstantF(" + Num(start);
  // The test of `data` lets a null pointer reach the check below with only the start register
  // logged.
  for (uint32_t i = 0; data && i < count * 4; ++i) text += ", " + Flt(data[i]);
  Log(text + ")");
  // The sum is made in 64 bits so that it cannot wrap: start 4294967295 with count 2 gives
  // 4294967297 and is refused, where 32 bits would give 1 and pass. A range that ends exactly at
  // the limit is allowed.
  if (!data || start + static_cast<uint64_t>(count) > kVertexShaderConstants) return kInvalidCall;
  std::memcpy(state_.vsConst[start], data, sizeof(float) * 4 * count);
  return kOk;
}

Result RecordDevice::GetVertexShaderConstantF(uint32_t start, float* data, uint32_t count) {
  // `data` needs room for four floats per register; a refused call leaves it unwritten.
  if (!data || start + static_cast<uint64_t>(count) > kVertexShaderConstants) return kInvalidCall;
  std::memcpy(data, state_.vsConst[start], sizeof(float) * 4 * count);
  return kOk;
}

Result RecordDevice::SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count) {
  std::string text = "SetVertexShaderConstantI(" + Num(start);
  for (uint32_t i = 0; data && i < count * 4; ++i) text += ", " + std::to_string(data[i]);
  Log(text + ")");
  // Integer registers also hold four values each, but have their own array and their own limit.
  if (!data || start + static_cast<uint64_t>(count) > kVertexShaderIntConstants) return kInvalidCall;
  std::memcpy(state_.vsConstInt[start], data, sizeof(int32_t) * 4 * count);
  return kOk;
}

Result RecordDevice::GetVertexShaderConstantI(uint32_t start, int32_t* data, uint32_t count) {
  if (!data || start + static_cast<uint64_t>(count) > kVertexShaderIntConstants) return kInvalidCall;
  std::memcpy(data, state_.vsConstInt[start], sizeof(int32_t) * 4 * count);
  return kOk;
}

// A boolean register is a single int32_t, so `count` is the number of values here, with no factor
// of four in the loop or the copy.
Result RecordDevice::SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) {
  std::string text = "SetVertexShaderConstantB(" + Num(start);
  for (uint32_t i = 0; data && i < count; ++i) text += ", " + std::to_string(data[i]);
  Log(text + ")");
  if (!data || start + static_cast<uint64_t>(count) > kVertexShaderBoolConstants) return kInvalidCall;
  std::memcpy(&state_.vsConstBool[start], data, sizeof(int32_t) * count);
  return kOk;
}

Result RecordDevice::GetVertexShaderConstantB(uint32_t start, int32_t* data, uint32_t count) {
  if (!data || start + static_cast<uint64_t>(count) > kVertexShaderBoolConstants) return kInvalidCall;
  std::memcpy(data, &state_.vsConstBool[start], sizeof(int32_t) * count);
  return kOk;
}

Result RecordDevice::SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count) {
  std::string text = "SetPixelShaderConstantF(" + Num(start);
  for (uint32_t i = 0; data && i < count * 4; ++i) text += ", " + Flt(data[i]);
  Log(text + ")");
  // Pixel constants are apart from the vertex ones, with their own limit, so the same register
  // number in both means two different values.
  if (!data || start + static_cast<uint64_t>(count) > kPixelShaderConstants) return kInvalidCall;
  std::memcpy(state_.psConst[start], data, sizeof(float) * 4 * count);
  return kOk;
}

Result RecordDevice::GetPixelShaderConstantF(uint32_t start, float* data, uint32_t count) {
  if (!data || start + static_cast<uint64_t>(count) > kPixelShaderConstants) return kInvalidCall;
  std::memcpy(data, state_.psConst[start], sizeof(float) * 4 * count);
  return kOk;
}

Result RecordDevice::SetFVF(uint32_t fvf) {
  Log("SetFVF(" + Hex(fvf) + ")");
  state_.fvf = fvf;
  // An FVF and a declaration exclude each other: setting either clears the other, so a DrawRecord
  // shows which of them described its vertices.
  Bind(declaration_, static_cast<VertexDeclaration*>(nullptr));
  return kOk;
}

Result RecordDevice::GetFVF(uint32_t& out) {
  out = state_.fvf;
  return kOk;
}

Result RecordDevice::SetVertexDeclaration(VertexDeclaration* declaration) {
  Log("SetVertexDeclaration(" + LabelOf(declaration) + ")");
  Bind(declaration_, declaration);
  // Cleared for a null declaration as well, which leaves no vertex format set at all.
  state_.fvf = 0;
  return kOk;
}

Result RecordDevice::GetVertexDeclaration(VertexDeclaration** out) {
  if (!out) return kInvalidCall;
  *out = declaration_;
  if (*out) (*out)->AddRef();
  return kOk;
}

Result RecordDevice::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) {
  Log("SetStreamSource(" + Num(stream) + ", " + LabelOf(buffer) + ", " + Num(offset) + ", " + Num(stride) + ")");
  if (stream >= kMaxStreams) return kInvalidCall;
  Bind(streams_[stream], buffer);
  // Kept beside the buffer rather than in it, since one buffer can be bound with different
  // strides. The draws from buffers put stream 0's stride into their record.
  streamOffset_[stream] = offset;
  streamStride_[stream] = stride;
  return kOk;
}

Result RecordDevice::SetIndices(IndexBuffer* buffer) {
  Log("SetIndices(" + LabelOf(buffer) + ")");
  Bind(indices_, buffer);
  return kOk;
}

// Takes down the state of the moment. Objects go in as labels and not as references, so a record
// stays readable after they are released and does not keep them alive. The vertices are left
// empty; the draws from user memory fill them in afterwards.
DrawRecord RecordDevice::MakeDraw(const char* call, PrimitiveType type, uint32_t count, uint32_t stride) {
  DrawRecord d;
  d.call = call;
  d.type = type;
  d.primitiveCount = count;
  d.stride = stride;
  d.fvf = state_.fvf;
  d.declaration = LabelOf(declaration_);
  d.vertexShader = LabelOf(vertexShader_);
  d.pixelShader = LabelOf(pixelShader_);
  return d;
}

Result RecordDevice::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t count) {
  ++writes_;
  Log(std::string("DrawPrimitive(") + PrimitiveName(type) + ", " + Num(startVertex) + ", " + Num(count) + ")");
  Result r;
  if (Fails("DrawPrimitive", r)) return r;
  // Only stream 0 is asked for, and its length is not compared with the range drawn. A draw
  // refused here is in the log but has no DrawRecord, so the two can differ in number.
  if (!streams_[0]) return kInvalidCall;
  draws_.push_back(MakeDraw("DrawPrimitive", type, count, streamStride_[0]));
  return kOk;
}

Result RecordDevice::DrawIndexedPrimitive(PrimitiveType type, int32_t base, uint32_t minIndex, uint32_t numVertices,
                                          uint32_t startIndex, uint32_t count) {
  ++writes_;
  Log(std::string("DrawIndexedPrimitive(") + PrimitiveName(type) + ", " + std::to_string(base) + ", " +
      Num(minIndex) + ", " + Num(numVertices) + ", " + Num(startIndex) + ", " + Num(count) + ")");
  Result r;
  if (Fails("DrawIndexedPrimitive", r)) return r;
  // The index buffer must be bound too. The base, the start index and the vertex range are found
  // only in the log text, not in the record.
  if (!streams_[0] || !indices_) return kInvalidCall;
  draws_.push_back(MakeDraw("DrawIndexedPrimitive", type, count, streamStride_[0]));
  return kOk;
}

Result RecordDevice::DrawPrimitiveUP(PrimitiveType type, uint32_t count, const void* vertices, uint32_t stride) {
  ++writes_;
  Log(std::string("DrawPrimitiveUP(") + PrimitiveName(type) + ", " + Num(count) + ", " + Num(stride) + ")");
  // As in Direct3D 9, a draw from user memory leaves stream 0 unbound. It happens before the
  // checks, so a failed call does it too; a DrawPrimitive after this needs SetStreamSource again.
  Bind(streams_[0], static_cast<VertexBuffer*>(nullptr));
  Result r;
  if (Fails("DrawPrimitiveUP", r)) return r;
  if (!vertices || stride == 0) return kInvalidCall;
  DrawRecord d = MakeDraw("DrawPrimitiveUP", type, count, stride);
  const uint8_t* p = static_cast<const uint8_t*>(vertices);
  // Copied because the caller's memory need only last for the call. Two triangles of a list are 6
  // vertices, which at a stride of 20 makes 120 bytes; the count is widened first so that the
  // product is not cut to 32 bits.
  d.vertices.assign(p, p + static_cast<size_t>(VertexCountOf(type, count)) * stride);
  draws_.push_back(std::move(d));
  return kOk;
}

Result RecordDevice::DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                            uint32_t count, const void* indices, IndexFormat, const void* vertices,
                                            uint32_t stride) {
  ++writes_;
  Log(std::string("DrawIndexedPrimitiveUP(") + PrimitiveName(type) + ", " + Num(minIndex) + ", " +
      Num(numVertices) + ", " + Num(count) + ", " + Num(stride) + ")");
  // This draw gives up the index buffer along with stream 0, so both must be set again before
  // DrawIndexedPrimitive.
  Bind(streams_[0], static_cast<VertexBuffer*>(nullptr));
  Bind(indices_, static_cast<IndexBuffer*>(nullptr));
  Result r;
  if (Fails("DrawIndexedPrimitiveUP", r)) return r;
  if (!vertices || !indices || stride == 0) return kInvalidCall;
  DrawRecord d = MakeDraw("DrawIndexedPrimitiveUP", type, count, stride);
  const uint8_t* p = static_cast<const uint8_t*>(vertices);
  // Starts at vertex 0 and not at minIndex, so an index value still finds its vertex in the copy:
  // minIndex 4, 8 vertices and a stride of 16 give 12 * 16 = 192 bytes. The indices themselves are
  // not kept.
  d.vertices.assign(p, p + static_cast<size_t>(minIndex + numVertices) * stride);
  draws_.push_back(std::move(d));
  return kOk;
}

}  // namespace gfx::record
