#pragma once
// The device on OpenGL. The back buffer is a framebuffer object of ours,
// blitted to the window after Present; fixed-function processing is generated
// GLSL keyed by the states that shape it; states reach GL only when they
// changed, at the next draw or clear.
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/gfx/DeviceState.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gl/FixedFunction.h"
#include "platform/gfx/gl/GlApi.h"
#include "platform/gfx/gl/GlContext.h"
#include "platform/gfx/gl/StreamRing.h"

namespace gfx::gl {

class GlResource;
class GlSurface;
class GlTextureStore;
class GlVertexBuffer;
class GlIndexBuffer;
class GlVertexDeclaration;
class GlVertexShader;
class GlPixelShader;

class GlDevice : public Device {
 public:
  GlDevice(std::unique_ptr<GlContext> context, const Caps& caps, const PresentParameters& params, MessageSink sink);
  // Sets up the GL state and the back buffer; false (logged) when GL lacks
  // what the device needs.
  bool Initialize();

  // For the objects of this device.
  void Track(GlResource* r) { live_.insert(r); }
  void Forget(GlResource* r) { live_.erase(r); }
  void Warn(const std::string& text);
  GLuint CompileShader(GLenum stage, const std::string& source, const char* what);
  // A shader's GL object is about to go: the programs linked with it go
  // too (GL may give its name to the next shader, which must not find them).
  void ForgetProgramsOf(GLuint shader);
  size_t ProgramCount() const { return programs_.size(); }
  // Reads a surface's pixels (colour surfaces backed by a GL texture).
  // The surface's pixels, or those of `rect`, into `out` as a lock lays
  // them out.
  bool ReadSurface(GlSurface& surface, uint8_t* out, uint32_t pitch, const Rect* rect = nullptr);
  // A texture just changed in GL behind the stage bindings.
  void TextureChanged() { textureDirty_ = ~0u; }
  // Before GL reads or writes the texture of `store` outside a draw into it
  // (a lock, a read back, an upload): an area clear waiting for its first
  // draw is filled in first (GlAreaClear.cpp).
  void SettleAreaClearOf(const GlTextureStore* store);

  void SetMessageSink(MessageSink sink) override { sink_ = std::move(sink); }
  Result GetDeviceCaps(Caps& out) override;
  Result TestCooperativeLevel() override;
  Result Reset(PresentParameters& params) override;
  Result Present(const Rect* source, const Rect* dest) override;
  Result FinishPresent() override;
  Result BeginScene() override;
  Result EndScene() override;
  uint32_t GetAvailableTextureMem() override;
  Result SetDialogBoxMode(bool on) override;
  void LoseDeviceAtNextPresent() override { loseAtPresent_ = true; }
  // Before the surface's pixels change outside a draw (a lock, a copy or a
  // fill into it): the frame waiting for the window, if the surface is the
  // back buffer, goes first.
  void BeforeSurfaceWrite(const GlSurface* surface) {
    FlushSeries();
    if (showPending_ && surface == backBuffer_) ShowPendingFrame();
    SettleAreaClearOf(surface);
  }
  void SettleAreaClearOf(const GlSurface* surface);

  Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, Pool pool,
                       Texture** out) override;
  Result CreateTextureToFill(uint32_t width, uint32_t height, uint32_t levels, Format format, Pool pool,
                             Texture** out) override;
  Result CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, Format format, Pool pool,
                           CubeTexture** out) override;
  Result CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool, VertexBuffer** out) override;
  Result CreateIndexBuffer(uint32_t length, uint32_t usage, IndexFormat format, Pool pool,
                           IndexBuffer** out) override;
  Result CreateRenderTarget(uint32_t width, uint32_t height, Format format, uint32_t multiSample, uint32_t quality,
                            bool lockable, Surface** out) override;
  Result CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, uint32_t multiSample,
                                   uint32_t quality, bool discard, Surface** out) override;
  Result CreateOffscreenPlainSurface(uint32_t width, uint32_t height, Format format, Pool pool,
                                     Surface** out) override;
  Result CreateVertexDeclaration(const VertexElement* elements, VertexDeclaration** out) override;
  Result CreateVertexShader(const d3dx::ShaderProgram& program, VertexShader** out) override;
  Result CreatePixelShader(const d3dx::ShaderProgram& program, PixelShader** out) override;

  Result GetBackBuffer(uint32_t swapChain, uint32_t index, Surface** out) override;
  Result SetRenderTarget(uint32_t index, Surface* surface) override;
  Result GetRenderTarget(uint32_t index, Surface** out) override;
  Result SetDepthStencilSurface(Surface* surface) override;
  Result GetDepthStencilSurface(Surface** out) override;
  Result StretchRect(Surface* source, const Rect* sourceRect, Surface* dest, const Rect* destRect,
                     uint32_t filter) override;
  Result GetRenderTargetData(Surface* renderTarget, Surface* dest) override;
  Result ColorFill(Surface* surface, const Rect* rect, uint32_t color) override;
  Result Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color, float z,
               uint32_t stencil) override;
  Result SetViewport(const Viewport& viewport) override;
  Result GetViewport(Viewport& out) override;
  Result SetScissorRect(const Rect& rect) override;

  Result SetTransform(TransformState state, const d3dx::Matrix& matrix) override;
  Result GetTransform(TransformState state, d3dx::Matrix& out) override;
  Result SetLight(uint32_t index, const Light& light) override;
  Result GetLight(uint32_t index, Light& out) override;
  Result LightEnable(uint32_t index, bool enable) override;
  Result GetLightEnable(uint32_t index, bool& out) override;
  Result SetMaterial(const Material& material) override;
  Result GetMaterial(Material& out) override;
  Result SetClipPlane(uint32_t index, const float plane[4]) override;
  Result GetClipPlane(uint32_t index, float plane[4]) override;
  Result SetRenderState(RenderState state, uint32_t value) override;
  Result GetRenderState(RenderState state, uint32_t& out) override;
  Result SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) override;
  Result GetSamplerState(uint32_t sampler, SamplerState state, uint32_t& out) override;
  Result SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) override;
  Result GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t& out) override;
  Result SetTexture(uint32_t stage, BaseTexture* texture) override;
  Result GetTexture(uint32_t stage, BaseTexture** out) override;

  Result SetVertexShader(VertexShader* shader) override;
  Result GetVertexShader(VertexShader** out) override;
  Result SetPixelShader(PixelShader* shader) override;
  Result GetPixelShader(PixelShader** out) override;
  Result SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count4) override;
  Result GetVertexShaderConstantF(uint32_t start, float* data, uint32_t count4) override;
  Result SetVertexShaderConstantI(uint32_t start, const int32_t* data, uint32_t count4) override;
  Result GetVertexShaderConstantI(uint32_t start, int32_t* data, uint32_t count4) override;
  Result SetVertexShaderConstantB(uint32_t start, const int32_t* data, uint32_t count) override;
  Result GetVertexShaderConstantB(uint32_t start, int32_t* data, uint32_t count) override;
  Result SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count4) override;
  Result GetPixelShaderConstantF(uint32_t start, float* data, uint32_t count4) override;

  Result SetFVF(uint32_t fvf) override;
  Result GetFVF(uint32_t& out) override;
  Result SetVertexDeclaration(VertexDeclaration* declaration) override;
  Result GetVertexDeclaration(VertexDeclaration** out) override;
  Result SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) override;
  Result SetIndices(IndexBuffer* buffer) override;
  Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override;
  Result DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertexIndex, uint32_t minIndex, uint32_t numVertices,
                              uint32_t startIndex, uint32_t primitiveCount) override;
  Result DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                         uint32_t stride) override;
  Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                uint32_t primitiveCount, const void* indices, IndexFormat indexFormat,
                                const void* vertices, uint32_t stride) override;
  void BeginDrawSeries() override;
  void EndDrawSeries() override;
  // The draws a series holds go to the driver now: before anything else
  // reaches GL (a state the held draws did not have, a resource's
  // contents, another draw).
  void FlushSeries() {
    if (!series_.counts.empty() && !series_.running) RunSeries();
  }
  uint64_t WriteCount() const override { return writes_; }
  uint64_t SeeThroughCount() const override { return seeThrough_; }
  uint64_t DrawStateCount() const override { return drawStates_.size(); }

 protected:
  ~GlDevice() override;

 private:
  // The back buffer to the window (flipped to its row order) and the swap.
  void ShowBackBuffer();
  // The presented frame to the window if it still waits for it.
  void ShowPendingFrame() {
    if (!showPending_) return;
    showPending_ = false;
    ShowBackBuffer();
  }
  // `cleared` false: the caller fills every level before it is read.
  Result MakeTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, Pool pool,
                     bool cleared, Texture** out);
  struct Program {
    GLuint name = 0;
    // Uniforms of translated shaders (-1: the program has none).
    GLint kvc = -1, kvi = -1, kvb = -1, kpc = -1, kscreen = -1, kpixeloffset = -1, kbumpenv = -1, kbumplum = -1,
          kfogenable = -1, kfogcolor = -1, kclipplane = -1;
    bool ps1x = false;  // pixel constants are clamped to -1..1
    bool pointSize = false;
    // A fixed-function half reads the fixed-function block; two
    // translated halves read none of it.
    bool readsFixed = false;
    // What the program's uniforms hold (serials of the device's values).
    uint32_t vsSerial = 0, psSerial = 0, paramSerial = 0, clipSerial = 0;
  };

  // Dirty groups of GL state.
  enum : uint32_t {
    kDirtyFramebuffer = 1 << 0,
    kDirtyBlend = 1 << 1,
    kDirtyDepth = 1 << 2,
    kDirtyStencil = 1 << 3,
    kDirtyRaster = 1 << 4,
    kDirtyViewport = 1 << 5,
    kDirtyProgram = 1 << 6,
    kDirtyFixed = 1 << 7,
    kDirtyInput = 1 << 8,
    kDirtyLights = 1 << 9,
    kDirtyAll = 0xFFFFFFFFu,
  };

  bool CreateBackBuffer();
  // Whether a reset from `from` to `to` can keep the back buffer and its
  // depth surface: same size, formats and sampling.
  bool KeepsBackBuffer(const PresentParameters& from, const PresentParameters& to) const;
  // The device's states, bindings and swap interval for the back buffer
  // it holds, as after a reset.
  void SetUpBackBuffer();
  // The texture whose colour a clear of `target` fills by the driver's
  // texture clear, or null when glClear is to draw it (other formats,
  // cube faces, surfaces without a texture).
  GlTextureStore* FilledByTextureClear(const GlSurface& target) const;
  // Whether a clear of `bits` to depth `z` fills the depth surface by the
  // texture clear (both depth and stencil, a depth of 0 or 1, D24S8), and
  // that fill over `r`.
  bool FillsDepthByTextureClear(const GlSurface& depth, GLbitfield bits, float z) const;
  // The spare texture too, while the surface keeps one (GlDepthSpare).
  void ClearDepthTexture(GlSurface& depth, const Rect& r, float z, uint32_t stencil);
  // A clear of the depth and stencil of `depth` over `r`, which the frame's
  // draws have used: true when the surface's spare texture took its place
  // instead (it holds what the clear would leave); else the spare is asked
  // for, for the frames after.
  bool TakesDepthSpare(GlSurface& depth, const Rect& r, GLbitfield bits, float z, uint32_t stencil);
  // The pixels a draw of `mode` may write: the framebuffer, within the
  // scissor and the viewport (for lines and points with a margin).
  Rect DrawReach(GLenum mode) const;
  // Whether the current target is at least as large as the depth surface.
  bool FramebufferCovers(const GlSurface& depth) const;
  // Runs the clear a depth surface waits for: in the framebuffer just
  // bound with it, or (`bound` false) on its own in the copy framebuffer.
  // True when the spare texture took the surface's place (to be attached).
  bool RunPendingClear(GlSurface& depth, bool bound);
  void ReleaseBindings();
  // Holds a reference on what a slot binds.
  template <class T>
  static void Bind(T*& slot, T* object) {
    if (object) object->AddRef();
    if (slot) slot->Release();
    slot = object;
  }
  void MarkRenderState(uint32_t state);

  // The draw pipeline.
  bool PrepareDraw(GLenum mode);
  bool ApplyFramebuffer();
  void ApplyBlend();
  void ApplyDepth();
  void ApplyStencil();
  void ApplyRaster();
  void ApplyViewport();
  void ApplyTextures();
  bool ApplyProgram();
  void ApplyFixedBlock();
  void ApplyShaderUniforms();
  void ApplyInput();
  void BindStreams(uint32_t ringOffset, uint32_t ringStride);
  // Binds the vertex ring at offset 0 with `stride` as stream 0, unless it
  // is bound so already: draws from memory then name their first vertex.
  void BindRingVertices(uint32_t stride);
  // Writes `bytes` of vertices into the vertex ring and gives their offset;
  // `whole` says whether that offset is a whole number of strides (the
  // stride a multiple of 4 bytes), so that the draw can name its first
  // vertex in the ring bound by BindRingVertices.
  uint32_t WriteRingVertices(const void* vertices, uint32_t bytes, uint32_t stride, bool& whole);
  GlVertexDeclaration* ActiveDeclaration();
  void BuildKeys(VertexKey& vk, PixelKey& pk) const;
  // Values that translated shaders read changed.
  void ParamsChanged() { ++paramSerial_; }
  Program* FindProgram(GLuint vs, GLuint fs);
  // Counts the draw state of the draw of `mode` being prepared, when new
  // (see DrawStateCount).
  void NoteDrawState(GLenum mode);
  Result CheckDraw(PrimitiveType type, uint32_t count, GLenum& mode, uint32_t& vertices);

  std::unique_ptr<GlContext> context_;
  // The thread whose GL context this is, and the figure it last read for
  // GetAvailableTextureMem: other threads (a loading worker's log line)
  // get that figure, as they may not call GL.
  std::thread::id glThread_ = std::this_thread::get_id();
  std::atomic<uint32_t> availableTextureMem_{0};
  Caps caps_;
  PresentParameters params_;
  MessageSink sink_;
  DeviceState state_;
  std::set<GlResource*> live_;

  BaseTexture* textures_[kMaxSamplers] = {};
  // The store of each bound texture (null for none), kept beside it.
  GlTextureStore* stores_[kMaxSamplers] = {};
  GlSurface* backBuffer_ = nullptr;
  GlSurface* autoDepth_ = nullptr;
  GlSurface* renderTarget_ = nullptr;
  GlSurface* depth_ = nullptr;
  GlVertexShader* vertexShader_ = nullptr;
  GlPixelShader* pixelShader_ = nullptr;
  GlVertexDeclaration* declaration_ = nullptr;
  std::map<uint32_t, GlVertexDeclaration*> fvfDeclarations_;
  GlVertexBuffer* streams_[kMaxStreams] = {};
  uint32_t streamOffset_[kMaxStreams] = {};
  uint32_t streamStride_[kMaxStreams] = {};
  GlIndexBuffer* indices_ = nullptr;

  GLuint vao_ = 0, fbo_ = 0, readFbo_ = 0, copyFbo_ = 0;
  // The area clear waiting for the first draw into its target and depth
  // surface (GlAreaClear.cpp), which it holds a reference to; and the R8
  // renderbuffers that bound a framebuffer to an area, by size, with the
  // one attached to fbo_.
  struct AreaClear {
    GlSurface* target = nullptr;
    GlSurface* depth = nullptr;
    uint32_t color = 0;
    float z = 1.0f;
    uint32_t stencil = 0;
    Rect rect{};
  };
  static constexpr size_t kMaxAreaClears = 4;
  std::vector<AreaClear> areaClears_;
  std::map<uint64_t, GLuint> boundingBuffers_;
  GLuint boundingAttached_ = 0;
  // A clear of `c` (colour, depth and stencil) in the bound framebuffer,
  // from the origin, that the texture fills could do now: true when it
  // waits instead (and the surfaces count as cleared).
  bool DefersAreaClear(const Rect& c, uint32_t color, float z, uint32_t stencil);
  // A waiting clear (or all) by the texture fills, now.
  void SettleAreaClear(size_t i);
  void SettleAreaClears();
  // A draw's textures: a waiting clear's target sampled gets it filled.
  void SettleAreaClearForDraw();
  // A draw or clear reaching beyond the bound target's area takes the
  // bound away.
  void KeepWithinBound(const Rect& reach);
  // Before fbo_ is bound for the target and depth surface: whether a
  // clear of that pair waits (one of either surface with another is
  // filled now).
  bool BeforeFramebufferBind();
  // With fbo_ bound: its bounding attachment for the target's area; the
  // pair's waiting clear as glClear into it (filled if the framebuffer is
  // not complete).
  void AttachFramebufferBound();
  void RunAreaClear();
  void DropBoundingBuffers();
  GLuint samplers_[kMaxTextureStages] = {};
  // What each sampler object was last given; a sampler not yet sent to
  // gets every value.
  struct SamplerValues {
    GLint minFilter = 0, magFilter = 0;
    GLint wrap[3] = {};
    float border[4] = {};
    float lodBias = 0.0f, minLod = 0.0f;
    bool sent = false;
  };
  SamplerValues samplerValues_[kMaxTextureStages];
  // The lights' view-space values in the fixed-function block, and the
  // lights and view they were worked out from.
  struct LightsInView {
    bool valid = false;
    d3dx::Matrix view;
    Light lights[kMaxLights];
    float position[kMaxLights][4], direction[kMaxLights][4], spot[kMaxLights][4];
  };
  LightsInView lightsInView_;
  // Vertices and indices drawn from memory, and the fixed-function block.
  StreamRing ringVertices_, ringIndices_, ringFixed_;
  // What stream 0 reads when it is the vertex ring at offset 0: the ring's
  // generation and the stride; a stride of 0 when it reads anything else.
  uint32_t ringBoundGeneration_ = 0, ringBoundStride_ = 0;

  uint32_t dirty_ = kDirtyAll;
  uint32_t textureDirty_ = ~0u;
  uint32_t samplerDirty_ = ~0u;
  // Serials of the constant registers and of the device values translated
  // shaders read; a program uploads when its copy is older.
  uint32_t vsConstSerial_ = 1, psConstSerial_ = 1, paramSerial_ = 1;
  // Serial of the clip planes as shaders see them (planes, view, projection).
  uint32_t clipSerial_ = 1;
  bool framebufferComplete_ = false;

  // The draws of a series held for one driver call (GlDrawSeries.cpp): the
  // first was prepared as any draw (its states are in GL), each one after
  // it matched it in everything but the vertex program's constants and the
  // world transform.
  struct Series {
    bool open = false;
    bool running = false;  // RunSeries is giving them to the driver
    GLenum mode = 0;
    bool wide = false;
    bool seeThrough = false;  // each draw counts in SeeThroughCount
    Program* program = nullptr;
    GLuint vertexShader = 0, pixelShader = 0;
    const std::string* source = nullptr;  // the vertex program's
    // The registers the vertex program reads, and their values at each
    // draw, in that order.
    std::vector<uint16_t> reads;
    std::vector<float> constants;
    std::vector<GLsizei> counts;
    std::vector<const void*> offsets;
    std::vector<GLint> bases;
    // The device's states and bindings at the first draw.
    std::unique_ptr<DeviceState> state;
    std::array<const void*, kMaxSamplers + 2 * kMaxStreams + 6> bindings{};
  };
  Series series_;
  bool seriesSupported_ = false;
  GLint seriesBlockVectors_ = 0;
  // Series programs of a vertex shader, by the shader and the registers'
  // places in a row.
  std::map<std::pair<GLuint, std::string>, GLuint> seriesShaders_;
  void SeriesBindings(decltype(Series::bindings)& out) const;
  // Whether the indexed draw of `mode` about to be prepared joins the held
  // draws; whether a draw just prepared can start a series.
  bool JoinsSeries(GLenum mode, bool wide) const;
  bool CanStartSeries() const;
  void HoldInSeries(GLenum mode, bool wide, uint32_t count, uint32_t startIndex, int32_t baseVertex);
  void RunSeries();
  // The held draws one by one, each with its own constants (a series
  // program could not be made).
  void RunSeriesOneByOne();
  GLuint SeriesShader(const std::array<int16_t, 256>& slots, int rowVectors);

  std::map<std::string, GLuint> vertexShaders_, pixelShaders_;
  std::map<std::pair<GLuint, GLuint>, Program> programs_;
  Program* program_ = nullptr;
  uint32_t inputDeclaration_ = 0;
  uint32_t enabledAttributes_ = 0;
  // What the vertex array object holds at each attribute location (a new
  // one holds GL's defaults, each location bound to the binding of its own
  // number), so that a declaration drawn after another sets only the
  // locations where the two differ.
  struct AttributeFormat {
    GLint size = 4;
    GLenum type = GL_FLOAT;
    GLboolean normalized = GL_FALSE;
    GLuint offset = 0, binding = 0;
  };
  AttributeFormat attributeFormats_[16];
  uint8_t boundTextureKind_[kMaxTextureStages] = {};  // 0 none, 1 2D, 2 cube
  // The texture stages the program in use reads (bit N: stage N).
  uint32_t programStages_ = 0;
  // The draw states met (see DrawStateCount), each as the bytes of its key;
  // whether a state that goes into the key changed since the last draw,
  // and that draw's primitive kind and vertex declaration.
  std::unordered_set<std::string> drawStates_;
  // The last key noted: most draws repeat the draw state before them.
  static constexpr size_t kDrawStateKeyWords = 256;
  uint32_t drawStateKey_[kDrawStateKeyWords] = {};
  size_t drawStateKeyWords_ = 0;
  bool drawStateDirty_ = true;
  uint32_t drawStatePrimitive_ = ~0u, drawStateDeclaration_ = ~0u;

  // Counts the presents: a surface drawn in the current frame is cleared
  // by glClear (see Clear).
  uint32_t frame_ = 0;
  uint64_t writes_ = 0;      // see WriteCount
  uint64_t seeThrough_ = 0;  // see SeeThroughCount
  bool inScene_ = false;
  bool lost_ = false;
  bool loseAtPresent_ = false;
  // Present queued the back buffer: the window has not received it yet.
  bool showPending_ = false;
};

}  // namespace gfx::gl
