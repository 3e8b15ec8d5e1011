#pragma once
// The CPU copy of one texture level or surface in the device's layout
// (rows top to bottom, the format's bytes), with the lock rules: one lock
// at a time, a rectangle inside the level.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/gfx/device.h"

namespace gfx {

class LevelMemory {
 public:
  LevelMemory() = default;
  LevelMemory(const LevelMemory& other);
  LevelMemory& operator=(const LevelMemory& other);
  LevelMemory(LevelMemory&&) noexcept = default;
  LevelMemory& operator=(LevelMemory&&) noexcept = default;
  // False when the format is unknown or the size is 0. Not `zeroed`, the
  // bytes are left as the allocator gives them, for a caller that writes
  // them all.
  bool Allocate(Format format, uint32_t width, uint32_t height, bool zeroed = true);

  Result Lock(LockedRect& out, const Rect* rect, uint32_t flags);
  // kInvalidCall when not locked.
  Result Unlock();

  bool IsLocked() const { return locked_; }
  // Flags and rectangle of the lock now held (or the last one).
  uint32_t LockFlags() const { return lockFlags_; }
  const Rect& LockedArea() const { return lockRect_; }

  Format format() const { return format_; }
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  uint32_t pitch() const { return pitch_; }
  uint8_t* data() { return bytes_.get(); }
  const uint8_t* data() const { return bytes_.get(); }
  size_t size() const { return size_; }
  // The bytes of every level copy alive now (for memory reports).
  static size_t LiveBytes();

 private:
  Format format_ = Format::Unknown;
  uint32_t width_ = 0, height_ = 0, pitch_ = 0;
  // Zeroed by the allocator: a large level comes as fresh pages, so making
  // a texture writes none of its bytes twice.
  struct Free {
    Free() noexcept : size(0) {}
    explicit Free(size_t bytes) noexcept : size(bytes) {}
    size_t size;
    void operator()(uint8_t* p) const;
  };
  void Take(uint8_t* bytes, size_t size);
  std::unique_ptr<uint8_t[], Free> bytes_;
  size_t size_ = 0;
  bool locked_ = false;
  uint32_t lockFlags_ = 0;
  Rect lockRect_;
};

// The size of level `level` of a chain that starts at `size`.
inline uint32_t LevelExtent(uint32_t size, uint32_t level) {
  uint32_t s = size >> level;
  return s ? s : 1;
}

}  // namespace gfx
