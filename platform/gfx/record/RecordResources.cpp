/*
 * Implements surfaces, textures, cube textures and buffers whose contents live in ordinary memory,
 * so locks hand out real pointers. Textures own one LevelMemory per mip level, and the surfaces
 * they give out are views onto that memory which hold a reference to the texture. A surface made
 * on its own has its own memory instead. Standalone surfaces and both texture kinds also keep a
 * shared count of live default-pool objects, adding in the constructor and subtracting in the
 * destructor.
 */
#include "platform/gfx/record/RecordResources.h"

#include <atomic>
#include <cstring>

#include "platform/gfx/FormatInfo.h"

namespace gfx::record {

namespace {

// Shared by the whole process, so objects of all devices are counted together. Atomic, so that
// objects may be made and destroyed on different threads.
std::atomic<size_t> g_liveDefaultPool{0};

void CountIn(Pool pool) {
  if (pool == Pool::Default) ++g_liveDefaultPool;
}

// Must see the same pool as the matching CountIn; an unmatched decrement at zero would wrap to a
// huge number.
void CountOut(Pool pool) {
  if (pool == Pool::Default) --g_liveDefaultPool;
}

}  // namespace

size_t LiveDefaultPoolObjects() { return g_liveDefaultPool; }

std::string LabelOf(const Object* object) {
  if (!object) return "null";
  // Casts sideways from Object to Labelled, which works only if the object's real class derives
  // from both; anything else is "foreign".
  if (auto* l = dynamic_cast<const Labelled*>(object)) return l->Label();
  return "foreign";
}

// Standalone surface: level_ points at the object's own own_ member, so a memberwise copy would
// point into the source object.
RecordSurface::RecordSurface(std::string label, const SurfaceDesc& desc)
    : Labelled(std::move(label)), desc_(desc), level_(&own_) {
  own_.Allocate(desc.format, desc.width, desc.height);
  CountIn(desc_.pool);
}

// View of a texture level. It isn't counted, since the texture already is, and the reference on
// the owner keeps the level memory alive.
RecordSurface::RecordSurface(std::string label, const SurfaceDesc& desc, Object* owner, LevelMemory* level)
    : Labelled(std::move(label)), desc_(desc), level_(level), owner_(owner) {
  if (owner_) owner_->AddRef();
}

RecordSurface::~RecordSurface() {
  // May destroy the texture together with the memory behind level_, so level_ must not be
  // dereferenced after this.
  if (owner_) owner_->Release();
  // Only the standalone constructor points level_ at own_, so this subtracts exactly where that
  // constructor added.
  if (level_ == &own_) CountOut(desc_.pool);
}

Result RecordSurface::LockRect(LockedRect& out, const Rect* rect, uint32_t flags) {
  // The lock belongs to the level memory, so locking through the surface and through its texture
  // acts on the same lock.
  return level_->Lock(out, rect, flags);
}

Result RecordSurface::UnlockRect() { return level_->Unlock(); }

RecordTexture::RecordTexture(std::string label, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                             Format format, Pool pool)
    : Labelled(std::move(label)), usage_(usage), pool_(pool) {
  if (levels == 0) levels = FullMipCount(width, height);
  // Sized before any surface exists. Resizing later would move the levels and leave views with
  // dangling pointers.
  levels_.resize(levels);
  for (uint32_t i = 0; i < levels; ++i) levels_[i].Allocate(format, LevelExtent(width, i), LevelExtent(height, i));
  CountIn(pool_);
}

RecordTexture::~RecordTexture() { CountOut(pool_); }

Result RecordTexture::GetLevelDesc(uint32_t level, SurfaceDesc& out) const {
  if (level >= levels_.size()) return kInvalidCall;
  const LevelMemory& l = levels_[level];
  out = SurfaceDesc{l.format(), ResourceType::Surface, usage_, pool_, l.width(), l.height()};
  return kOk;
}

// Each successful call makes a new surface, so two calls for one level give two objects with the
// same label and memory. On failure the output is null.
Result RecordTexture::GetSurfaceLevel(uint32_t level, Surface** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  SurfaceDesc d;
  if (Failed(GetLevelDesc(level, d))) return kInvalidCall;
  *out = new RecordSurface(Label() + ".level" + std::to_string(level), d, this, &levels_[level]);
  return kOk;
}

Result RecordTexture::LockRect(uint32_t level, LockedRect& out, const Rect* rect, uint32_t flags) {
  if (level >= levels_.size()) return kInvalidCall;
  return levels_[level].Lock(out, rect, flags);
}

Result RecordTexture::UnlockRect(uint32_t level) {
  if (level >= levels_.size()) return kInvalidCall;
  return levels_[level].Unlock();
}

RecordCubeTexture::RecordCubeTexture(std::string label, uint32_t edge, uint32_t levels, uint32_t usage,
                                     Format format, Pool pool)
    : Labelled(std::move(label)), usage_(usage), pool_(pool) {
  if (levels == 0) levels = FullMipCount(edge, edge);
  levelCount_ = levels;
  // Levels are stored face by face. With 4 levels there are 24 entries, and face 2, level 1 is at
  // 2 * 4 + 1 = 9.
  levels_.resize(6 * levels);
  for (uint32_t f = 0; f < 6; ++f)
    for (uint32_t i = 0; i < levels; ++i)
      levels_[f * levels + i].Allocate(format, LevelExtent(edge, i), LevelExtent(edge, i));
  CountIn(pool_);
}

RecordCubeTexture::~RecordCubeTexture() { CountOut(pool_); }

LevelMemory* RecordCubeTexture::Find(CubeFace face, uint32_t level) {
  uint32_t f = static_cast<uint32_t>(face);
  // Both limits need their own check: with 4 levels, face 1, level 4 would give index 8, which is
  // really face 2, level 0.
  if (f >= 6 || level >= levelCount_) return nullptr;
  return &levels_[f * levelCount_ + level];
}

Result RecordCubeTexture::GetLevelDesc(uint32_t level, SurfaceDesc& out) const {
  if (level >= levelCount_) return kInvalidCall;
  // Reads face 0, which stands for all six because the constructor gives them equal sizes.
  const LevelMemory& l = levels_[level];
  out = SurfaceDesc{l.format(), ResourceType::Surface, usage_, pool_, l.width(), l.height()};
  return kOk;
}

Result RecordCubeTexture::GetCubeMapSurface(CubeFace face, uint32_t level, Surface** out) {
  if (!out) return kInvalidCall;
  *out = nullptr;
  LevelMemory* l = Find(face, level);
  if (!l) return kInvalidCall;
  SurfaceDesc d{l->format(), ResourceType::Surface, usage_, pool_, l->width(), l->height()};
  *out = new RecordSurface(Label() + ".face" + std::to_string(static_cast<uint32_t>(face)) + ".level" +
                               std::to_string(level),
                           d, this, l);
  return kOk;
}

Result RecordCubeTexture::LockRect(CubeFace face, uint32_t level, LockedRect& out, const Rect* rect,
                                   uint32_t flags) {
  LevelMemory* l = Find(face, level);
  return l ? l->Lock(out, rect, flags) : kInvalidCall;
}

Result RecordCubeTexture::UnlockRect(CubeFace face, uint32_t level) {
  LevelMemory* l = Find(face, level);
  return l ? l->Unlock() : kInvalidCall;
}

Result RecordBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t) {
  if (!data) return kInvalidCall;
  *data = nullptr;
  // One lock at a time; a refused second lock leaves the first in force. An offset equal to the
  // buffer size is accepted.
  if (locked_ || offset > bytes_.size()) return kInvalidCall;
  // Size 0 means the rest of the buffer: offset 40 of 100 bytes gives 60. The offset check above
  // keeps the subtraction from wrapping.
  if (size == 0) size = static_cast<uint32_t>(bytes_.size()) - offset;
  // Added in 64 bits, because offset 16 plus size 0xFFFFFFF8 would wrap to 8 in 32 bits and pass.
  if (offset + static_cast<uint64_t>(size) > bytes_.size()) return kInvalidCall;
  locked_ = true;
  *data = bytes_.data() + offset;
  return kOk;
}

Result RecordBuffer::Unlock() {
  if (!locked_) return kInvalidCall;
  locked_ = false;
  return kOk;
}

}  // namespace gfx::record
