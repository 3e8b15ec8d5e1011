#pragma once
// The objects of the OpenGL device. Textures keep a CPU copy of every level
// in the device layout and upload a level when it is unlocked; render
// targets are read back when they are locked.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/LevelMemory.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gl/FixedFunction.h"
#include "platform/gfx/gl/GlApi.h"
#include "platform/gfx/gl/GlDepthSpare.h"
#include "platform/gfx/gl/GlFormats.h"

namespace gfx::gl {

class GlDevice;

// Every object knows its device until the device goes; then it holds no GL
// object any more and only its CPU memory.
class GlResource {
 public:
  explicit GlResource(GlDevice* device);
  virtual ~GlResource();
  GlResource(const GlResource&) = delete;
  GlResource& operator=(const GlResource&) = delete;
  // The device is going: delete the GL objects now.
  virtual void DropGlObjects() = 0;
  void Detach() { device_ = nullptr; }

 protected:
  GlDevice* device_;
};

// A GL texture (2D or cube) with the CPU copies of its levels.
class GlTextureStore {
 public:
  GlTextureStore() = default;
  ~GlTextureStore() { Delete(); }
  // `faces` 1 for 2D, 6 for a cube. A texture not `cleared` (not a render
  // target) starts with undefined levels, for a caller that fills them all.
  Result Create(GlDevice& device, uint32_t faces, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                Format format, Pool pool, bool cleared = true);
  void Delete();
  // The device is going; the store keeps its CPU copies only.
  void Detach() { device_ = nullptr; }

  Result Lock(uint32_t face, uint32_t level, LockedRect& out, const Rect* rect, uint32_t flags);
  Result Unlock(uint32_t face, uint32_t level);
  // Reads a level back from GL into its CPU copy.
  void ReadBack(uint32_t face, uint32_t level);
  void Upload(uint32_t face, uint32_t level);
  SurfaceDesc LevelDesc(uint32_t level) const;
  GLenum FaceTarget(uint32_t face) const {
    return faces_ == 6 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
  }
  LevelMemory* Memory(uint32_t face, uint32_t level);

  // A colour render target gets its GL storage (cleared to black) when its
  // name is first asked for: drawn into, sampled, read or copied. Targets
  // a run never uses cost nothing, and the driver's zeroing of fresh memory
  // for each is not all paid at start.
  GLuint name() const {
    if (pending_) const_cast<GlTextureStore*>(this)->MakeStorage();
    return name_;
  }
  // The GL storage exists (the name was asked for, or it is no render target).
  bool HasStorage() const { return !pending_; }
  GLenum target() const { return target_; }
  uint32_t levels() const { return levels_; }
  uint32_t faces() const { return faces_; }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  Format format() const { return format_; }
  const GlFormat* gl() const { return gl_; }
  bool IsRenderTarget() const { return (usage_ & (kUsageRenderTarget | kUsageDepthStencil)) != 0; }
  // Counts the writes into the GL storage other than draws and clears
  // (uploads, the storage made or deleted), for surfaces that remember what
  // a clear left in them.
  uint32_t writes() const { return writes_; }

 private:
  // Binds for uploads disturb the device's stage bindings: it is told.
  void Touched();
  // Every level of the GL storage to zero bytes (plain formats only).
  void ClearLevels();
  // The GL texture with its storage and parameters; false (and no name) on
  // a GL error, which is put in `error`.
  bool MakeGlTexture(GLenum& error);
  // A render target's deferred storage, black; a failure leaves it
  // without a name (nothing drawn into it or from it) and is logged.
  void MakeStorage();
  // The render target's GL storage is still to be made.
  bool pending_ = false;
  uint32_t writes_ = 0;
  GlDevice* device_ = nullptr;
  GLuint name_ = 0;
  GLenum target_ = GL_TEXTURE_2D;
  uint32_t faces_ = 1, width_ = 0, height_ = 0, levels_ = 0, usage_ = 0;
  Format format_ = Format::Unknown;
  Pool pool_ = Pool::Managed;
  const GlFormat* gl_ = nullptr;
  std::vector<LevelMemory> memory_;  // face-major
  std::vector<bool> readBack_;
};

class GlSurface;

class GlTexture : public Texture, public GlResource {
 public:
  explicit GlTexture(GlDevice* device);
  ~GlTexture() override;
  GlTextureStore& Store() { return store_; }
  uint32_t GetLevelCount() const override { return store_.levels(); }
  Result GetLevelDesc(uint32_t level, SurfaceDesc& out) const override;
  Result GetSurfaceLevel(uint32_t level, Surface** out) override;
  Result LockRect(uint32_t level, LockedRect& out, const Rect* rect, uint32_t flags) override;
  Result UnlockRect(uint32_t level) override;
  void DropGlObjects() override {
    store_.Delete();
    store_.Detach();
  }

 private:
  GlTextureStore store_;
  // One surface per level, made when first asked for and kept until the
  // texture goes; its references are the texture's.
  std::vector<std::unique_ptr<GlSurface>> surfaces_;
};

class GlCubeTexture : public CubeTexture, public GlResource {
 public:
  explicit GlCubeTexture(GlDevice* device);
  ~GlCubeTexture() override;
  GlTextureStore& Store() { return store_; }
  uint32_t GetLevelCount() const override { return store_.levels(); }
  Result GetLevelDesc(uint32_t level, SurfaceDesc& out) const override;
  Result GetCubeMapSurface(CubeFace face, uint32_t level, Surface** out) override;
  Result LockRect(CubeFace face, uint32_t level, LockedRect& out, const Rect* rect, uint32_t flags) override;
  Result UnlockRect(CubeFace face, uint32_t level) override;
  void DropGlObjects() override {
    store_.Delete();
    store_.Detach();
  }

 private:
  GlTextureStore store_;
  // One surface per face and level, as for GlTexture.
  std::vector<std::unique_ptr<GlSurface>> surfaces_;
};

// The GL store behind a texture object, or null for another object.
GlTextureStore* StoreOf(BaseTexture* texture);

class GlSurface : public Surface, public GlResource {
 public:
  enum class Kind { TextureLevel, RenderTarget, DepthStencil, Plain };

  // A level (and face) of a texture, owned by the texture: its AddRef and
  // Release count on the texture, so it lives as long as the texture.
  GlSurface(GlDevice* device, Object* owner, GlTextureStore* store, uint32_t face, uint32_t level);
  // A surface with its own storage of that kind.
  GlSurface(GlDevice* device, Kind kind);
  ~GlSurface() override;
  Result Create(uint32_t width, uint32_t height, Format format, Pool pool);

  uint32_t AddRef() override { return owner_ ? owner_->AddRef() : Object::AddRef(); }
  uint32_t Release() override { return owner_ ? owner_->Release() : Object::Release(); }
  SurfaceDesc GetDesc() const override { return desc_; }
  Result LockRect(LockedRect& out, const Rect* rect, uint32_t flags) override;
  Result UnlockRect() override;
  void DropGlObjects() override;

  Kind kind() const { return kind_; }
  // The texture image behind a colour or depth texture surface; null for
  // renderbuffers and plain surfaces.
  GlTextureStore* store() const { return store_; }
  uint32_t face() const { return face_; }
  uint32_t level() const { return level_; }
  // A depth surface's texture is made when first asked for (attached to a
  // framebuffer), like a colour target's storage. A texture, not a
  // renderbuffer, so that a clear can fill it (GlDevice::Clear).
  GLuint depthTexture() const {
    if (depthPending_) MakeDepthStorage();
    return depthTexture_;
  }
  GLenum depthFormat() const { return depthFormat_; }
  // The device's frame in which a draw last wrote into the surface (as the
  // colour target or the depth surface bound).
  void Drawn(uint32_t frame) { drawnFrame_ = frame; }
  bool DrawnIn(uint32_t frame) const { return drawnFrame_ == frame; }
  bool HasStencil() const;
  LevelMemory& PlainMemory() { return plain_; }
  // Attaches the surface to the bound draw framebuffer.
  void Attach(GLenum framebufferTarget, GLenum attachment) const;
  // The value every stencil byte of a depth surface holds, or -1 when they
  // may differ (drawn with the stencil test, cleared in part, copied into);
  // a new depth surface counts as 0.
  int32_t KnownStencil() const { return knownStencil_; }
  void SetKnownStencil(int32_t value) { knownStencil_ = value; }
  // What the last clears left in the surface and nothing has drawn over
  // since: a colour (or a depth value's bits) over one rectangle. A clear
  // that would write the same value within it changes no pixel.
  bool Holds(uint32_t value, const Rect& rect) const;
  // Known only for the 32-bit colour formats, whose clear word is what a
  // texture read gives back.
  bool HeldColour(const Rect& rect, uint32_t& colour) const override;
  bool ReadRect(const Rect& rect, void* out, uint32_t pitch) override;
  bool HeldDepth(const Rect& rect, float& depth) const override;
  void Cleared(uint32_t value, const Rect& rect);
  void ForgetFill() { fill_.valid = false; }
  // A clear of a depth surface alone that waits for the surface's next use
  // (see GlDevice::Clear): GL's clear bits (0 when none waits), the values
  // and the rectangle.
  struct PendingClear {
    GLbitfield bits = 0;
    float z = 1.0f;
    uint32_t stencil = 0;
    Rect rect{};
  };
  const PendingClear& Pending() const { return pending_; }
  void SetPending(const PendingClear& clear) { pending_ = clear; }
  PendingClear TakePending() { return std::exchange(pending_, PendingClear{}); }
  // The second texture of a depth surface cleared again after draws in a
  // frame, and the trade that puts it in place of the surface's texture.
  GlDepthSpare& DepthSpare() { return spare_; }
  // The rectangle from the origin that a colour target's framebuffer is
  // bounded to (by a small attachment of that size), empty for none: the
  // area of the frame's first clear, until a draw or a clear reaches
  // beyond it (GlAreaClear.cpp).
  const Rect& FramebufferBound() const { return framebufferBound_; }
  void SetFramebufferBound(const Rect& r) { framebufferBound_ = r; }
  void TakeDepthSpare(uint32_t frame) { depthTexture_ = spare_.Trade(depthTexture(), frame); }

 private:
  Kind kind_;
  SurfaceDesc desc_;
  Object* owner_ = nullptr;
  std::unique_ptr<GlTextureStore> own_;
  GlTextureStore* store_ = nullptr;
  uint32_t face_ = 0, level_ = 0;
  // The deferred depth texture; a failure leaves none and is logged.
  void MakeDepthStorage() const;
  mutable GLuint depthTexture_ = 0;
  uint32_t drawnFrame_ = ~0u;
  mutable bool depthPending_ = false;
  GLenum depthFormat_ = 0;
  int32_t knownStencil_ = -1;
  struct Fill {
    bool valid = false;
    uint32_t value = 0;
    Rect rect{};
    uint32_t writes = 0;  // the store's count when it was cleared
  } fill_;
  PendingClear pending_;
  GlDepthSpare spare_;
  Rect framebufferBound_{};
  LevelMemory plain_;
};

class GlBuffer : public GlResource {
 public:
  GlBuffer(GlDevice* device, const BufferDesc& desc);
  Result CreateGl();
  Result LockRange(uint32_t offset, uint32_t size, void** data, uint32_t flags);
  Result UnlockRange();
  void DropGlObjects() override;
  GLuint name() const { return name_; }
  const BufferDesc& desc() const { return desc_; }
  ~GlBuffer() override;

 private:
  BufferDesc desc_;
  std::vector<uint8_t> cpu_;
  GLuint name_ = 0;
  bool locked_ = false;
  uint32_t lockOffset_ = 0, lockSize_ = 0, lockFlags_ = 0;
};

class GlVertexBuffer : public VertexBuffer, public GlBuffer {
 public:
  GlVertexBuffer(GlDevice* device, const BufferDesc& desc) : GlBuffer(device, desc) {}
  BufferDesc GetDesc() const override { return desc(); }
  Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override {
    return LockRange(offset, size, data, flags);
  }
  Result Unlock() override { return UnlockRange(); }
};

class GlIndexBuffer : public IndexBuffer, public GlBuffer {
 public:
  GlIndexBuffer(GlDevice* device, const BufferDesc& desc) : GlBuffer(device, desc) {}
  BufferDesc GetDesc() const override { return desc(); }
  Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override {
    return LockRange(offset, size, data, flags);
  }
  Result Unlock() override { return UnlockRange(); }
};

// An element as GL reads it.
struct GlAttribute {
  uint8_t stream;
  uint8_t usage;
  uint8_t usageIndex;
  GLint size;
  GLenum type;
  GLboolean normalized;
  GLuint offset;
};

class GlVertexDeclaration : public VertexDeclaration {
 public:
  // False for an element type GL cannot read.
  bool Init(const VertexElement* elements);
  const VertexElement* Elements() const override { return elements_.data(); }
  const std::vector<GlAttribute>& Attributes() const { return attributes_; }
  const GlAttribute* Find(uint8_t usage, uint8_t index) const;
  uint32_t serial() const { return serial_; }

 private:
  std::vector<VertexElement> elements_;
  std::vector<GlAttribute> attributes_;
  uint32_t serial_ = 0;
};

// A translated shader: its program and the GL shader compiled from it.
class GlShaderCode : public GlResource {
 public:
  GlShaderCode(GlDevice* device, GLenum stage, d3dx::ShaderProgram program);
  ~GlShaderCode() override;
  // Compiles the GLSL; false (logged by the device) on a compile failure.
  bool Compile();
  GLuint shader() const { return shader_; }
  const d3dx::ShaderProgram& Code() const { return program_; }
  void DropGlObjects() override;

 private:
  GLenum stage_;
  d3dx::ShaderProgram program_;
  GLuint shader_ = 0;
};

class GlVertexShader : public VertexShader, public GlShaderCode {
 public:
  GlVertexShader(GlDevice* device, d3dx::ShaderProgram program)
      : GlShaderCode(device, GL_VERTEX_SHADER, std::move(program)) {}
  const d3dx::ShaderProgram& Program() const override { return Code(); }
};

class GlPixelShader : public PixelShader, public GlShaderCode {
 public:
  GlPixelShader(GlDevice* device, d3dx::ShaderProgram program)
      : GlShaderCode(device, GL_FRAGMENT_SHADER, std::move(program)) {}
  const d3dx::ShaderProgram& Program() const override { return Code(); }
};

}  // namespace gfx::gl
