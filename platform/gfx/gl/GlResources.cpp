/*
 * Implements the objects a device hands out: textures, surfaces, buffers, vertex declarations and
 * shaders. Pixels of both texture kinds and of colour targets live in a GlTextureStore, which
 * pairs a GL texture with CPU copies of its levels; locking hands out the CPU copy and unlocking
 * uploads it. Surfaces are views of one level of a store, or own a store, a depth texture or plain
 * memory. The store counts its GL writes in writes_, and a surface compares that count to know
 * whether the clear it remembers still describes the image. Some storage is made late, when its GL
 * name is first asked for.
 */
#include "platform/gfx/gl/GlResources.h"

#include <cstring>
#include <string>

#include "platform/gfx/FormatInfo.h"
#include "platform/gfx/VertexFormat.h"
#include "platform/gfx/gl/GlDevice.h"

// Whatever changes GL objects or their contents here first gives the
// device's held draws (a draw series) to the driver: they were drawn before.
namespace gfx::gl {

// Track here and Forget in the destructor pair up, so the device knows its resources for as long
// as they live.
GlResource::GlResource(GlDevice* device) : device_(device) {
  if (device_) device_->Track(this);
}

GlResource::~GlResource() {
  if (device_) device_->Forget(this);
}

// ---------------------------------------------------------------------------
// Texture store

Result GlTextureStore::Create(GlDevice& device, uint32_t faces, uint32_t width, uint32_t height, uint32_t levels,
                              uint32_t usage, Format format, Pool pool, bool cleared) {
  device_ = &device;
  // The format entry is kept for the life of the store; later steps read their upload path from
  // it, and Lock refuses a store where it is null.
  gl_ = FindGlFormat(format);
  if (!gl_ || width == 0 || height == 0) return kInvalidCall;
  if ((usage & kUsageRenderTarget) && !gl_->renderable) return kInvalidCall;
  if ((usage & kUsageDepthStencil) && !gl_->depth) return kInvalidCall;
  const uint32_t full = FullMipCount(width, height);
  // Automatic mipmaps need the whole chain, so the requested count is dropped. Otherwise 0, or
  // more levels than the size allows, also means the whole chain.
  if (usage & kUsageAutoGenMipMap) levels = 0;
  if (levels == 0 || levels > full) levels = full;
  faces_ = faces;
  width_ = width;
  height_ = height;
  levels_ = levels;
  usage_ = usage;
  format_ = format;
  pool_ = pool;
  target_ = faces == 6 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;

  // Levels are laid out face after face: in a cube with 4 levels, face 2 level 1 is entry 2 * 4 +
  // 1 = 9 of 24.
  memory_.assign(static_cast<size_t>(faces) * levels, LevelMemory());
  readBack_.assign(memory_.size(), false);
  // Zero bytes in our layout are zero bytes in GL's unless the format is
  // converted or compressed: then the zeroed copy itself is uploaded.
  const bool clearInGl = !gl_->compressed && !gl_->convertedBytes;
  if (IsRenderTarget() && !gl_->depth && clearInGl) {
    // Made black when first used (see name()).
    pending_ = true;
    // No GL memory has been asked for yet, so running out of it shows up later as the warning in
    // MakeStorage, not as a result here.
    return kOk;
  }
  GLenum err = GL_NO_ERROR;
  if (!MakeGlTexture(err)) return err == GL_OUT_OF_MEMORY ? kOutOfVideoMemory : kInvalidCall;
  if (!IsRenderTarget()) {
    // Managed and system textures keep their CPU copy from the start, zeroed
    // like the GL storage so that both agree; one its caller fills at once
    // is neither zeroed nor cleared (each level's unlock uploads it whole).
    for (uint32_t f = 0; f < faces; ++f)
      for (uint32_t l = 0; l < levels; ++l) {
        memory_[f * levels + l].Allocate(format, LevelExtent(width, l), LevelExtent(height, l), cleared);
        if (cleared && !clearInGl) Upload(f, l);
      }
    if (cleared && clearInGl) ClearLevels();
  } else if (!gl_->depth) {
    // Render targets start black, as cleared memory would be; one of a
    // converted format gets zero bytes uploaded now.
    for (uint32_t f = 0; f < faces; ++f)
      for (uint32_t l = 0; l < levels; ++l) {
        LevelMemory& m = memory_[f * levels + l];
        m.Allocate(format, LevelExtent(width, l), LevelExtent(height, l));
        Upload(f, l);
        // The CPU copy served just for the upload. Dropping it leaves GL as the one holder of the
        // image; a later lock finds the size 0 and reads the level back.
        m = LevelMemory();
      }
  }
  return kOk;
}

bool GlTextureStore::MakeGlTexture(GLenum& error) {
  if (device_) device_->FlushSeries();
  Api& gl = GL();
  // Errors left by earlier calls are drained first, so that the glGetError below reports on this
  // texture alone.
  while (glGetError() != GL_NO_ERROR) {
  }
  glGenTextures(1, &name_);
  glBindTexture(target_, name_);
  if (gl_->uploadLayoutStorage) {
    // An unsized internal format with the upload layout lets the driver
    // store the bytes in that order (a sized one picks its own order).
    for (uint32_t f = 0; f < faces_; ++f)
      for (uint32_t l = 0; l < levels_; ++l)
        glTexImage2D(FaceTarget(f), static_cast<GLint>(l), GL_RGBA, static_cast<GLsizei>(LevelExtent(width_, l)),
                     static_cast<GLsizei>(LevelExtent(height_, l)), 0, gl_->uploadFormat, gl_->uploadType, nullptr);
  } else {
    // One call allocates all levels and, for a cube map, all six faces; the sizes are then fixed.
    gl.TexStorage2D(target_, static_cast<GLsizei>(levels_), gl_->internalFormat, static_cast<GLsizei>(width_),
                    static_cast<GLsizei>(height_));
  }
  glTexParameteri(target_, GL_TEXTURE_BASE_LEVEL, 0);
  // GL would otherwise expect mipmaps down to 1 x 1 and treat a texture with a shorter chain as
  // incomplete when a mipmap filter samples it.
  glTexParameteri(target_, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels_ - 1));
  glTexParameteriv(target_, GL_TEXTURE_SWIZZLE_RGBA, gl_->swizzle);
  error = glGetError();
  glBindTexture(target_, 0);
  Touched();
  ++writes_;
  if (error == GL_NO_ERROR) return true;
  // Delete also sets the name back to 0, so a failed texture looks the same as one that was not
  // made.
  Delete();
  return false;
}

void GlTextureStore::MakeStorage() {
  // Cleared before the attempt, so a failure is warned about once and not tried again at the next
  // use.
  pending_ = false;
  if (!device_ || !gl_) return;
  GLenum err = GL_NO_ERROR;
  if (!MakeGlTexture(err)) {
    device_->Warn("render target: cannot make the storage of a " + std::to_string(width_) + " x " +
                  std::to_string(height_) + " target of format " + std::to_string(static_cast<uint32_t>(format_)));
    return;
  }
  // New GL storage has undefined contents; this gives the black that Create promised.
  ClearLevels();
}

// A null data pointer makes glClearTexImage fill with zeros. The image changes, so the write count
// goes up and remembered fills lapse.
void GlTextureStore::ClearLevels() {
  if (device_) device_->FlushSeries();
  ++writes_;
  // Every face of a level at once.
  for (uint32_t l = 0; l < levels_; ++l)
    GL().ClearTexImage(name_, static_cast<GLint>(l), gl_->uploadFormat, gl_->uploadType, nullptr);
}

// Called after contents change, but also after ReadBack, which changes none: binding a texture to
// work on it displaces the one bound before.
void GlTextureStore::Touched() {
  if (device_) device_->TextureChanged();
}

// A texture still pending is dropped without being made. With the name at 0, Upload and ReadBack
// return before touching GL.
void GlTextureStore::Delete() {
  if (device_) device_->FlushSeries();
  pending_ = false;
  ++writes_;
  if (name_) glDeleteTextures(1, &name_);
  name_ = 0;
}

// The one place where face and level are checked; callers take null as an invalid argument.
LevelMemory* GlTextureStore::Memory(uint32_t face, uint32_t level) {
  if (face >= faces_ || level >= levels_) return nullptr;
  return &memory_[face * levels_ + level];
}

SurfaceDesc GlTextureStore::LevelDesc(uint32_t level) const {
  return SurfaceDesc{format_, ResourceType::Surface, usage_, pool_, LevelExtent(width_, level),
                     LevelExtent(height_, level)};
}

// Sends the whole level, even if a lock covered just a part of it. Held draws and clears are dealt
// with before the new texels, so that they keep their order. Asking for name() makes storage that
// is still pending, after which name_ can be used directly.
void GlTextureStore::Upload(uint32_t face, uint32_t level) {
  if (device_) device_->FlushSeries();
  if (device_) device_->SettleAreaClearOf(this);
  LevelMemory* m = Memory(face, level);
  if (!m || m->size() == 0 || !name()) return;
  Api& gl = GL();
  const GLenum target = FaceTarget(face);
  glBindTexture(target_, name_);
  const GLsizei w = static_cast<GLsizei>(m->width()), h = static_cast<GLsizei>(m->height());
  if (gl_->compressed) {
    gl.CompressedTexSubImage2D(target, static_cast<GLint>(level), 0, 0, w, h, gl_->internalFormat,
                               static_cast<GLsizei>(m->size()), m->data());
  } else if (gl_->convertedBytes) {
    // The converted rows are packed tightly, while the CPU copy steps by its pitch. At 8 bytes per
    // pixel, a level 16 wide puts row 2 at byte 256.
    std::vector<uint8_t> rows(static_cast<size_t>(w) * h * gl_->convertedBytes);
    for (GLsizei y = 0; y < h; ++y)
      ConvertRowForUpload(*gl_, m->data() + static_cast<size_t>(y) * m->pitch(),
                          rows.data() + static_cast<size_t>(y) * w * gl_->convertedBytes, static_cast<uint32_t>(w));
    glTexSubImage2D(target, static_cast<GLint>(level), 0, 0, w, h, gl_->uploadFormat, gl_->uploadType, rows.data());
  } else {
    glTexSubImage2D(target, static_cast<GLint>(level), 0, 0, w, h, gl_->uploadFormat, gl_->uploadType, m->data());
  }
  // Lower levels are derived from level 0, so uploading one of them does not start a rebuild,
  // while uploading level 0 replaces what they held.
  if ((usage_ & kUsageAutoGenMipMap) && level == 0 && levels_ > 1) gl.GenerateMipmap(target_);
  glBindTexture(target_, 0);
  Touched();
  ++writes_;
}

// Fetches a level from GL into the CPU copy, allocating that copy if it is empty. Depth and
// compressed formats are left alone. The write count stays as it is: the GL image has not changed,
// so a remembered fill still holds.
void GlTextureStore::ReadBack(uint32_t face, uint32_t level) {
  if (device_) device_->FlushSeries();
  if (device_) device_->SettleAreaClearOf(this);
  LevelMemory* m = Memory(face, level);
  if (!m || gl_->depth || gl_->compressed || !name()) return;
  if (m->size() == 0) m->Allocate(format_, LevelExtent(width_, level), LevelExtent(height_, level));
  glBindTexture(target_, name_);
  if (gl_->convertedBytes) {
    std::vector<uint8_t> rows(static_cast<size_t>(m->width()) * m->height() * gl_->convertedBytes);
    // glGetTexImage delivers the whole level in the upload layout, so converted formats go through
    // a temporary and are turned back row by row.
    glGetTexImage(FaceTarget(face), static_cast<GLint>(level), gl_->uploadFormat, gl_->uploadType, rows.data());
    for (uint32_t y = 0; y < m->height(); ++y)
      ConvertRowFromUpload(*gl_, rows.data() + static_cast<size_t>(y) * m->width() * gl_->convertedBytes,
                           m->data() + static_cast<size_t>(y) * m->pitch(), m->width());
  } else {
    glGetTexImage(FaceTarget(face), static_cast<GLint>(level), gl_->uploadFormat, gl_->uploadType, m->data());
  }
  glBindTexture(target_, 0);
  Touched();
}

Result GlTextureStore::Lock(uint32_t face, uint32_t level, LockedRect& out, const Rect* rect, uint32_t flags) {
  LevelMemory* m = Memory(face, level);
  if (!m || !gl_ || gl_->depth) return kInvalidCall;
  if (IsRenderTarget()) {
    // The image lives in GL: fetch it for the lock (unless it will all be
    // overwritten).
    if (!(flags & kLockDiscard) || m->size() == 0) ReadBack(face, level);
  }
  return m->Lock(out, rect, flags);
}

Result GlTextureStore::Unlock(uint32_t face, uint32_t level) {
  LevelMemory* m = Memory(face, level);
  if (!m) return kInvalidCall;
  // The flags belong to the lock that Unlock ends, so they are taken first. A read-only lock
  // changed nothing and skips the upload.
  const uint32_t flags = m->LockFlags();
  Result r = m->Unlock();
  if (Failed(r)) return r;
  if (!(flags & kLockReadOnly)) Upload(face, level);
  return kOk;
}

// The reported type picks the cast and the cast confirms the class, so a texture of some other
// implementation gives null instead of a wrong store.
GlTextureStore* StoreOf(BaseTexture* texture) {
  if (!texture) return nullptr;
  if (texture->GetType() == ResourceType::Texture) {
    if (auto* t = dynamic_cast<GlTexture*>(texture)) return &t->Store();
  } else if (texture->GetType() == ResourceType::CubeTexture) {
    if (auto* t = dynamic_cast<GlCubeTexture*>(texture)) return &t->Store();
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Textures

Result GlTexture::GetLevelDesc(uint32_t level, SurfaceDesc& out) const {
  if (level >= store_.levels()) return kInvalidCall;
  out = store_.LevelDesc(level);
  return kOk;
}

GlTexture::GlTexture(GlDevice* device) : GlResource(device) {}
GlTexture::~GlTexture() = default;

// The surface of a level is made on first request and kept, so repeated calls return the same
// object, with one more reference each time.
Result GlTexture::GetSurfaceLevel(uint32_t level, Surface** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  if (level >= store_.levels()) return kInvalidCall;
  if (surfaces_.size() < store_.levels()) surfaces_.resize(store_.levels());
  std::unique_ptr<GlSurface>& surface = surfaces_[level];
  if (!surface) surface = std::make_unique<GlSurface>(device_, this, &store_, 0, level);
  surface->AddRef();
  *out = surface.get();
  return kOk;
}

Result GlTexture::LockRect(uint32_t level, LockedRect& out, const Rect* rect, uint32_t flags) {
  return store_.Lock(0, level, out, rect, flags);
}

Result GlTexture::UnlockRect(uint32_t level) { return store_.Unlock(0, level); }

GlCubeTexture::GlCubeTexture(GlDevice* device) : GlResource(device) {}
GlCubeTexture::~GlCubeTexture() = default;

Result GlCubeTexture::GetLevelDesc(uint32_t level, SurfaceDesc& out) const {
  if (level >= store_.levels()) return kInvalidCall;
  out = store_.LevelDesc(level);
  return kOk;
}

Result GlCubeTexture::GetCubeMapSurface(CubeFace face, uint32_t level, Surface** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  uint32_t f = static_cast<uint32_t>(face);
  if (f >= 6 || level >= store_.levels()) return kInvalidCall;
  // Same layout as the store's level memory, face * levels + level. The vector holds pointers, so
  // growing it does not move a surface.
  if (surfaces_.size() < 6 * store_.levels()) surfaces_.resize(6 * store_.levels());
  std::unique_ptr<GlSurface>& surface = surfaces_[f * store_.levels() + level];
  if (!surface) surface = std::make_unique<GlSurface>(device_, this, &store_, f, level);
  surface->AddRef();
  *out = surface.get();
  return kOk;
}

Result GlCubeTexture::LockRect(CubeFace face, uint32_t level, LockedRect& out, const Rect* rect, uint32_t flags) {
  return store_.Lock(static_cast<uint32_t>(face), level, out, rect, flags);
}

Result GlCubeTexture::UnlockRect(CubeFace face, uint32_t level) {
  return store_.Unlock(static_cast<uint32_t>(face), level);
}

// ---------------------------------------------------------------------------
// Surfaces

GlSurface::GlSurface(GlDevice* device, Object* owner, GlTextureStore* store, uint32_t face, uint32_t level)
    : GlResource(device), kind_(Kind::TextureLevel), owner_(owner), store_(store), face_(face), level_(level) {
  // The description is copied once; the store belongs to the texture, and this surface just points
  // at it.
  desc_ = store->LevelDesc(level);
}

GlSurface::GlSurface(GlDevice* device, Kind kind) : GlResource(device), kind_(kind) {}

GlSurface::~GlSurface() { DropGlObjects(); }

// Sets up the storage for the surface's kind. A texture level already has its texture's store and
// cannot be created this way, so it ends in kInvalidCall.
Result GlSurface::Create(uint32_t width, uint32_t height, Format format, Pool pool) {
  desc_ = SurfaceDesc{format, ResourceType::Surface, 0, pool, width, height};
  if (width == 0 || height == 0) return kInvalidCall;
  switch (kind_) {
    case Kind::RenderTarget: {
      desc_.usage = kUsageRenderTarget;
      desc_.pool = Pool::Default;
      own_ = std::make_unique<GlTextureStore>();
      // A store with one face and one level. For an ordinary colour format its GL texture is
      // itself postponed until first use.
      Result r = own_->Create(*device_, 1, width, height, 1, kUsageRenderTarget, format, Pool::Default);
      if (Failed(r)) {
        own_.reset();
        return r;
      }
      store_ = own_.get();
      return kOk;
    }
    case Kind::DepthStencil: {
      desc_.usage = kUsageDepthStencil;
      desc_.pool = Pool::Default;
      const GlFormat* f = FindGlFormat(format);
      if (!f || !f->depth) return kInvalidCall;
      // Made when first attached (see depthTexture()).
      depthFormat_ = f->internalFormat;
      depthPending_ = true;
      // What a new surface holds is undefined: its stencil counts as 0
      // (the value the driver gives it), which the first depth clear then
      // writes along.
      knownStencil_ = 0;
      return kOk;
    }
    case Kind::Plain:
      return plain_.Allocate(format, width, height) ? kOk : kInvalidCall;
    case Kind::TextureLevel: break;
  }
  return kInvalidCall;
}

// Const because it runs from the const depthTexture() when the surface is first attached. If GL
// refuses, the name returns to 0 and the device gets a warning; depthPending_ is already down, so
// it is not tried again.
void GlSurface::MakeDepthStorage() const {
  if (device_) device_->FlushSeries();
  depthPending_ = false;
  // The new storage has undefined contents, so a fill remembered from before cannot describe it.
  const_cast<GlSurface*>(this)->ForgetFill();
  if (!device_) return;
  Api& gl = GL();
  while (glGetError() != GL_NO_ERROR) {
  }
  glGenTextures(1, &depthTexture_);
  glBindTexture(GL_TEXTURE_2D, depthTexture_);
  gl.TexStorage2D(GL_TEXTURE_2D, 1, depthFormat_, static_cast<GLsizei>(desc_.width),
                  static_cast<GLsizei>(desc_.height));
  glBindTexture(GL_TEXTURE_2D, 0);
  if (device_) device_->TextureChanged();
  if (glGetError() == GL_NO_ERROR) return;
  glDeleteTextures(1, &depthTexture_);
  depthTexture_ = 0;
  device_->Warn("depth surface: cannot make a " + std::to_string(desc_.width) + " x " +
                std::to_string(desc_.height) + " depth buffer");
}

void GlSurface::DropGlObjects() {
  if (device_) device_->FlushSeries();
  depthPending_ = false;
  ForgetFill();
  pending_ = PendingClear{};
  if (own_) {
    // Delete comes before Detach because it still needs the store's device to flush held draws. A
    // texture's store is not touched here, as own_ is null for a texture level.
    own_->Delete();
    own_->Detach();
  }
  if (depthTexture_) glDeleteTextures(1, &depthTexture_);
  depthTexture_ = 0;
  spare_.Drop();
}

// True when the last remembered clear used this value, covers all of r, and the store has not been
// written since. A fill of (0,0)-(64,64) answers for (8,8)-(16,16), but not for (32,32)-(80,80),
// which reaches outside it.
bool GlSurface::Holds(uint32_t value, const Rect& r) const {
  const Rect& f = fill_.rect;
  return fill_.valid && fill_.value == value && (!store_ || store_->writes() == fill_.writes) && f.left <= r.left &&
         f.top <= r.top && f.right >= r.right && f.bottom >= r.bottom;
}

bool GlSurface::HeldColour(const Rect& r, uint32_t& colour) const {
  // Passing the fill's own value makes the value test pass, so this asks just whether the fill is
  // current and covers r.
  if (kind_ == Kind::DepthStencil || kind_ == Kind::Plain || !Holds(fill_.value, r)) return false;
  if (desc_.format == Format::A8R8G8B8) {
    colour = fill_.value;
    return true;
  }
  if (desc_.format == Format::X8R8G8B8) {
    // X8 pixels read alpha as 1 through their swizzle, so the top byte is forced: 0x00102030 is
    // reported as 0xFF102030.
    colour = fill_.value | 0xFF000000u;
    return true;
  }
  return false;
}

// A rectangle that is empty or leaves the surface is refused, not clipped. The negative tests must
// precede the casts, which would turn -1 into a huge unsigned number.
bool GlSurface::ReadRect(const Rect& r, void* out, uint32_t pitch) {
  if (kind_ == Kind::DepthStencil || kind_ == Kind::Plain || !store_ || !device_ || !out || r.left < 0 || r.top < 0 || r.right <= r.left ||
      r.bottom <= r.top || static_cast<uint32_t>(r.right) > desc_.width || static_cast<uint32_t>(r.bottom) > desc_.height)
    return false;
  return device_->ReadSurface(*this, static_cast<uint8_t*>(out), pitch, &r);
}

bool GlSurface::HeldDepth(const Rect& r, float& depth) const {
  if (kind_ != Kind::DepthStencil || !Holds(fill_.value, r)) return false;
  // For depth the fill value holds the bits of a float, not a number to convert: 0x3F800000 is
  // 1.0.
  std::memcpy(&depth, &fill_.value, sizeof depth);
  return true;
}

// Remembers one rectangle. A write to the store since the last clear voids the old one first; a
// clear to another value replaces it even if smaller, as part of the old area may be overwritten.
void GlSurface::Cleared(uint32_t value, const Rect& r) {
  if (store_ && store_->writes() != fill_.writes) fill_.valid = false;
  if (fill_.valid && fill_.value == value) {
    // Both rectangles hold the value: keep the larger.
    auto area = [](const Rect& a) {
      return static_cast<int64_t>(a.right - a.left) * static_cast<int64_t>(a.bottom - a.top);
    };
    // The two areas are not merged, since their union need not be a rectangle: 64 x 64 (4096
    // pixels) is kept over a new 32 x 32 (1024).
    if (area(r) > area(fill_.rect)) fill_.rect = r;
    return;
  }
  fill_ = Fill{true, value, r, store_ ? store_->writes() : 0u};
}

bool GlSurface::HasStencil() const {
  const GlFormat* f = FindGlFormat(desc_.format);
  return f && f->stencil;
}

// Asking for the depth texture or the store's name makes storage that is still pending. When
// neither exists, the framebuffer's attachment stays as it was.
void GlSurface::Attach(GLenum framebufferTarget, GLenum attachment) const {
  if (device_) device_->FlushSeries();
  Api& gl = GL();
  if (const GLuint depth = depthTexture()) {
    gl.FramebufferTexture2D(framebufferTarget, attachment, GL_TEXTURE_2D, depth, 0);
  } else if (store_ && store_->name()) {
    gl.FramebufferTexture2D(framebufferTarget, attachment, store_->FaceTarget(face_), store_->name(),
                            static_cast<GLint>(level_));
  }
}

Result GlSurface::LockRect(LockedRect& out, const Rect* rect, uint32_t flags) {
  if (kind_ == Kind::Plain) return plain_.Lock(out, rect, flags);
  if (kind_ == Kind::DepthStencil || !store_) return kInvalidCall;
  // The device hears of the lock before the store reads the image back or hands out memory, and
  // this happens for read-only locks as well.
  if (device_) device_->BeforeSurfaceWrite(this);
  return store_->Lock(face_, level_, out, rect, flags);
}

Result GlSurface::UnlockRect() {
  if (kind_ == Kind::Plain) return plain_.Unlock();
  if (kind_ == Kind::DepthStencil || !store_) return kInvalidCall;
  return store_->Unlock(face_, level_);
}

// ---------------------------------------------------------------------------
// Buffers

GlBuffer::GlBuffer(GlDevice* device, const BufferDesc& desc) : GlResource(device), desc_(desc), cpu_(desc.length) {}

GlBuffer::~GlBuffer() { DropGlObjects(); }

// Fills the new buffer from the CPU copy, which stays as the memory that locks hand out. The
// copy-write target is used because binding an index buffer to its usual target would alter the
// current vertex array. The dynamic flag is a hint to GL.
Result GlBuffer::CreateGl() {
  if (device_) device_->FlushSeries();
  Api& gl = GL();
  while (glGetError() != GL_NO_ERROR) {
  }
  gl.GenBuffers(1, &name_);
  gl.BindBuffer(GL_COPY_WRITE_BUFFER, name_);
  gl.BufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(cpu_.size()), cpu_.data(),
                (desc_.usage & kUsageDynamic) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  gl.BindBuffer(GL_COPY_WRITE_BUFFER, 0);
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    DropGlObjects();
    return err == GL_OUT_OF_MEMORY ? kOutOfVideoMemory : kInvalidCall;
  }
  return kOk;
}

void GlBuffer::DropGlObjects() {
  if (device_) device_->FlushSeries();
  if (name_) GL().DeleteBuffers(1, &name_);
  name_ = 0;
}

// One lock at a time, straight into the CPU copy. Size 0 means up to the end; at an offset equal
// to the length, that is a valid lock of no bytes.
Result GlBuffer::LockRange(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
  if (!data) return kInvalidCall;
  *data = nullptr;
  if (locked_ || offset > cpu_.size()) return kInvalidCall;
  if (size == 0) size = static_cast<uint32_t>(cpu_.size()) - offset;
  // Added in 64 bits: offset 16 with size 0xFFFFFFF8 would wrap to 8 in 32 bits and pass the test.
  if (offset + static_cast<uint64_t>(size) > cpu_.size()) return kInvalidCall;
  locked_ = true;
  lockOffset_ = offset;
  lockSize_ = size;
  lockFlags_ = flags;
  *data = cpu_.data() + offset;
  return kOk;
}

Result GlBuffer::UnlockRange() {
  if (device_) device_->FlushSeries();
  if (!locked_) return kInvalidCall;
  locked_ = false;
  // Without a GL buffer the data simply stays in the CPU copy. Otherwise just the locked range is
  // sent, not the whole buffer.
  if ((lockFlags_ & kLockReadOnly) || !name_ || lockSize_ == 0) return kOk;
  Api& gl = GL();
  gl.BindBuffer(GL_COPY_WRITE_BUFFER, name_);
  gl.BufferSubData(GL_COPY_WRITE_BUFFER, lockOffset_, lockSize_, cpu_.data() + lockOffset_);
  gl.BindBuffer(GL_COPY_WRITE_BUFFER, 0);
  return kOk;
}

// ---------------------------------------------------------------------------
// Declarations

namespace {

// Describes a declaration type as glVertexAttribPointer wants it. Normalized types are scaled, so
// 32767 in Short2N reads as 1.0, while in Short2 it reads as 32767.0.
bool GlTypeOf(DeclType t, GLint& size, GLenum& type, GLboolean& normalized) {
  normalized = GL_FALSE;
  switch (t) {
    case DeclType::Float1: size = 1, type = GL_FLOAT; return true;
    case DeclType::Float2: size = 2, type = GL_FLOAT; return true;
    case DeclType::Float3: size = 3, type = GL_FLOAT; return true;
    case DeclType::Float4: size = 4, type = GL_FLOAT; return true;
    // GL_BGRA in place of a count makes GL swap the B, G, R, A bytes into red, green, blue, alpha
    // order; it requires normalized input.
    case DeclType::Color: size = GL_BGRA, type = GL_UNSIGNED_BYTE, normalized = GL_TRUE; return true;
    case DeclType::UByte4: size = 4, type = GL_UNSIGNED_BYTE; return true;
    case DeclType::Short2: size = 2, type = GL_SHORT; return true;
    case DeclType::Short4: size = 4, type = GL_SHORT; return true;
    case DeclType::UByte4N: size = 4, type = GL_UNSIGNED_BYTE, normalized = GL_TRUE; return true;
    case DeclType::Short2N: size = 2, type = GL_SHORT, normalized = GL_TRUE; return true;
    case DeclType::Short4N: size = 4, type = GL_SHORT, normalized = GL_TRUE; return true;
    case DeclType::UShort2N: size = 2, type = GL_UNSIGNED_SHORT, normalized = GL_TRUE; return true;
    case DeclType::UShort4N: size = 4, type = GL_UNSIGNED_SHORT, normalized = GL_TRUE; return true;
    // The packed 10-10-10-2 types must be declared with four components, even where three are
    // meant.
    case DeclType::UDec3: size = 4, type = GL_UNSIGNED_INT_2_10_10_10_REV; return true;
    case DeclType::Dec3N: size = 4, type = GL_INT_2_10_10_10_REV, normalized = GL_TRUE; return true;
    case DeclType::Float16x2: size = 2, type = GL_HALF_FLOAT; return true;
    case DeclType::Float16x4: size = 4, type = GL_HALF_FLOAT; return true;
    case DeclType::Unused: return false;
  }
  return false;
}

uint32_t NextDeclarationSerial() {
  static uint32_t serial = 0;
  return ++serial;
}

}  // namespace

// Keeps the elements, with the end marker put back, and their GL form side by side. A stream out
// of range or an unusable type gives false with the attributes partly filled, so a failed
// declaration must not be used.
bool GlVertexDeclaration::Init(const VertexElement* elements) {
  uint32_t n = DeclarationLength(elements);
  elements_.assign(elements, elements + n);
  elements_.push_back(kDeclEnd);
  attributes_.clear();
  for (uint32_t i = 0; i < n; ++i) {
    const VertexElement& e = elements[i];
    if (e.stream >= kMaxStreams) return false;
    GlAttribute a{static_cast<uint8_t>(e.stream), static_cast<uint8_t>(e.usage), e.usageIndex, 0, 0, GL_FALSE,
                  e.offset};
    if (!GlTypeOf(e.type, a.size, a.type, a.normalized)) return false;
    attributes_.push_back(a);
  }
  // Taken after all elements passed, so a new serial marks a complete set of attributes. The first
  // one given is 1.
  serial_ = NextDeclarationSerial();
  return true;
}

// The first match wins if a usage and index occur twice; null means the declaration does not
// supply that input.
const GlAttribute* GlVertexDeclaration::Find(uint8_t usage, uint8_t index) const {
  for (const GlAttribute& a : attributes_)
    if (a.usage == usage && a.usageIndex == index) return &a;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Shaders

GlShaderCode::GlShaderCode(GlDevice* device, GLenum stage, d3dx::ShaderProgram program)
    : GlResource(device), stage_(stage), program_(std::move(program)) {}

GlShaderCode::~GlShaderCode() { DropGlObjects(); }

void GlShaderCode::DropGlObjects() {
  if (device_) device_->FlushSeries();
  // The device must drop programs built from this shader while its name is still valid: GL may
  // give a deleted name to a new shader, which would then match the old programs.
  if (shader_ && device_) device_->ForgetProgramsOf(shader_);
  if (shader_) GL().DeleteShader(shader_);
  shader_ = 0;
}

// The GL shader is made here and not in the constructor, which just stores the program. A name of
// 0 means that compiling failed.
bool GlShaderCode::Compile() {
  if (!device_) return false;
  shader_ = device_->CompileShader(stage_, program_.glsl, stage_ == GL_VERTEX_SHADER ? "vertex shader" : "pixel shader");
  return shader_ != 0;
}

}  // namespace gfx::gl
