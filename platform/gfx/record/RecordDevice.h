/*
 * Splits one object into two faces: drawing code sees the overridden Device calls, while a test
 * reads the plain accessors near the top and steers failures by call name. Behind both sit three
 * separate groups of data: the logs (calls_ and draws_), the device state with its bound objects,
 * and the table of forced results. Clearing the logs leaves the other two groups alone, so a test
 * can set a scene up, call ClearCalls, and then look only at what the code under test adds. The
 * accessors for logs and state return references to live members, not snapshots.
 */
#pragma once
// A device that draws nothing and records every call with its values, for
// unit tests of drawing code. It keeps the whole device state, so Get*
// calls answer as a real device would, and it can be told to fail calls.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/gfx/DeviceState.h"
#include "platform/gfx/device.h"

namespace gfx::record {

class RecordSurface;

// One draw call with a copy of what it read from caller memory.
struct DrawRecord {
  std::string call;  // "DrawPrimitiveUP" ...
  PrimitiveType type = PrimitiveType::TriangleList;
  // Counts primitives, not vertices. A triangle strip of 2 primitives takes 4 vertices, so with a
  // stride of 56 it spans 224 bytes of vertex data.
  uint32_t primitiveCount = 0;
  uint32_t stride = 0;
  uint32_t fvf = 0;
  // Objects are kept as label text, not as pointers, so a record stays readable after the
  // declaration or shader it names has been released.
  std::string declaration;  // label of the bound declaration, or "null"
  std::string vertexShader, pixelShader;
  // An owned copy, because the caller may reuse or free its vertex memory as soon as the draw call
  // returns.
  std::vector<uint8_t> vertices;  // user-memory draws only
};

class RecordDevice : public Device {
 public:
  // The driver passes a local Caps that dies when CreateDevice returns, so the device has to keep
  // values and not references; caps_ and params_ are value members for that reason.
  RecordDevice(const Caps& caps, const PresentParameters& params, uint32_t behaviorFlags);

  // The call log: one text per call, such as "SetRenderState(ZEnable, 1)",
  // "SetTexture(0, texture3)", "DrawPrimitiveUP(TriangleStrip, 2, 56)".
  const std::vector<std::string>& Calls() const { return calls_; }
  // Empties both logs together so that they describe the same span of calls. Bound objects, device
  // state, forced failures and label serials stay as they are. References from Calls() and Draws()
  // remain usable but now show empty lists.
  void ClearCalls() { calls_.clear(); draws_.clear(); }
  // Calls whose text starts with `prefix`.
  size_t CountCalls(const std::string& prefix) const;
  // Returns copies, so the result outlives ClearCalls and later logging, unlike the reference from
  // Calls().
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
  const std::vector<DrawRecord>& Draws() const { return draws_; }
  // Refers to the live state. To compare before and after a call, copy the DeviceState first; two
  // references would show the same later values.
  const DeviceState& State() const { return state_; }
  const PresentParameters& Params() const { return params_; }
  uint32_t BehaviorFlags() const { return behaviorFlags_; }
  // Makes every later call of that name ("CreateTexture", "Present" ...)
  // return `result` until FailNoMore.
  void FailCalls(const std::string& name, Result result) { failures_[name] = result; }
  // Erasing a name that was never set does nothing, so a test may call this without checking.
  void FailNoMore(const std::string& name) { failures_.erase(name); }
  // Textures bound now, by stage.
  BaseTexture* BoundTexture(uint32_t stage) const { return stage < kMaxSamplers ? textures_[stage] : nullptr; }
  uint32_t ResetCount() const { return resets_; }
  // Default-pool objects other than the device's own back buffer and depth
  // buffer that were alive when Reset was last called (a device of
  // Direct3D's kind refuses to reset while any exist).
  size_t DefaultPoolObjectsAtLastReset() const { return defaultPoolAtReset_; }

  // Takes effect from this call on. The driver calls it after the constructor has finished, so
  // this sink can't receive anything reported during construction.
  void SetMessageSink(MessageSink sink) override { sink_ = std::move(sink); }
  Result GetDeviceCaps(Caps& out) override;
  Result TestCooperativeLevel() override;
  Result Reset(PresentParameters& params) override;
  Result Present(const Rect* source, const Rect* dest) override;
  Result BeginScene() override;
  Result EndScene() override;
  uint32_t GetAvailableTextureMem() override;
  Result SetDialogBoxMode(bool on) override;
  void LoseDeviceAtNextPresent() override;

  Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format, Pool pool,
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
  // The 4 in the array parameter is not enforced by the language: the function gets a plain
  // pointer, and the caller must supply four readable floats.
  Result SetClipPlane(uint32_t index, const float plane[4]) override;
  // Here too the array is just a pointer, so the caller must provide room for four floats.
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
  // baseVertexIndex is signed because, as in Direct3D, it is added to each index: a base of -100
  // with index 100 selects vertex 0.
  Result DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertexIndex, uint32_t minIndex, uint32_t numVertices,
                              uint32_t startIndex, uint32_t primitiveCount) override;
  Result DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                         uint32_t stride) override;
  Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                uint32_t primitiveCount, const void* indices, IndexFormat indexFormat,
                                const void* vertices, uint32_t stride) override;
  uint64_t WriteCount() const override { return writes_; }

 protected:
  // Protected, so outside code can neither delete a device nor hold one as a local variable; it
  // has to be made with new, as RecordDriver does.
  ~RecordDevice() override;

 private:
  // The log grows with each entry until ClearCalls. An append may move the strings, so don't keep
  // a pointer or iterator into Calls() across a device call.
  void Log(const std::string& text) { calls_.push_back(text); }
  // Being const, it can't insert into failures_, so asking about a name leaves the table
  // unchanged. The name has to match the text given to FailCalls exactly.
  bool Fails(const char* name, Result& result) const;
  void Warn(const std::string& text);
  // Builds labels such as "texture3" from a kind and a number; serials_ holds one counter for each
  // kind, keyed by its name.
  std::string NextLabel(const char* kind);
  void CreateBackBuffers();
  void ReleaseBindings();
  // The slot is a reference to the pointer, so one body can replace any of the bound-object
  // members. Both arguments must deduce the same T: a BaseTexture* slot does not accept a Texture*
  // argument without a conversion to BaseTexture* first.
  template <class T>
  void Bind(T*& slot, T* object);
  DrawRecord MakeDraw(const char* call, PrimitiveType type, uint32_t count, uint32_t stride);

  Caps caps_;
  PresentParameters params_;
  uint32_t behaviorFlags_;
  MessageSink sink_;
  std::vector<std::string> calls_;
  std::vector<DrawRecord> draws_;
  uint64_t writes_ = 0;  // see WriteCount
  // Holds one result for each call name; a second FailCalls with the same name replaces the first.
  std::map<std::string, Result> failures_;
  std::map<std::string, uint32_t> serials_;
  DeviceState state_;
  // Null means that nothing is bound at that stage. BoundTexture also returns null for a stage of
  // kMaxSamplers or above, so its null alone doesn't tell the two cases apart.
  BaseTexture* textures_[kMaxSamplers] = {};
  // backBuffer_ and autoDepth_ are the device's own surfaces, while renderTarget_ and depth_ are
  // what is bound at the moment. Keep the pairs distinct, since a caller can bind other surfaces.
  Surface* backBuffer_ = nullptr;
  Surface* autoDepth_ = nullptr;
  Surface* renderTarget_ = nullptr;
  Surface* depth_ = nullptr;
  VertexShader* vertexShader_ = nullptr;
  PixelShader* pixelShader_ = nullptr;
  VertexDeclaration* declaration_ = nullptr;
  // The three stream arrays run in parallel: entry i of each describes stream i, so buffer, offset
  // and stride must be updated together.
  VertexBuffer* streams_[kMaxStreams] = {};
  uint32_t streamOffset_[kMaxStreams] = {};
  uint32_t streamStride_[kMaxStreams] = {};
  IndexBuffer* indices_ = nullptr;
  bool inScene_ = false;
  bool loseAtPresent_ = false;
  bool lost_ = false;
  uint32_t resets_ = 0;
  size_t defaultPoolAtReset_ = 0;
};

}  // namespace gfx::record
