/*
 * Holds the bytes of one level and hands out pointers into them under a single-lock rule. Allocate
 * sizes a block from the format's pitch and rows and passes it to Take, which owns it and adds it
 * to a process-wide byte count; the Free deleter later subtracts the same amount. Lock needs a
 * non-empty level, and the pointer it gives dies with the block.
 */
#include "platform/gfx/LevelMemory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/gfx/FormatInfo.h"

namespace gfx {

namespace {
std::atomic<size_t> g_liveBytes{0};
}  // namespace

void LevelMemory::Free::operator()(uint8_t* p) const {
  g_liveBytes.fetch_sub(size, std::memory_order_relaxed);
  std::free(p);
}

size_t LevelMemory::LiveBytes() { return g_liveBytes.load(std::memory_order_relaxed); }

void LevelMemory::Take(uint8_t* bytes, size_t size) {
  bytes_.reset();
  // Tested before counting, so a failed allocation adds nothing; the old block is already released
  // by then.
  if (!bytes) throw std::bad_alloc();
  g_liveBytes.fetch_add(size, std::memory_order_relaxed);
  bytes_ = std::unique_ptr<uint8_t[], Free>(bytes, Free{size});
}

LevelMemory::LevelMemory(const LevelMemory& other) { *this = other; }

LevelMemory& LevelMemory::operator=(const LevelMemory& other) {
  if (this == &other) return *this;
  format_ = other.format_;
  width_ = other.width_;
  height_ = other.height_;
  pitch_ = other.pitch_;
  // A copy of a locked level is itself locked and needs its own Unlock.
  locked_ = other.locked_;
  lockFlags_ = other.lockFlags_;
  lockRect_ = other.lockRect_;
  // Emptied before the new allocation, so the two blocks never coexist, and a throw from Take
  // leaves size_ at 0, which Lock refuses.
  bytes_.reset();
  size_ = 0;
  if (other.size_) {
    Take(static_cast<uint8_t*>(std::malloc(other.size_)), other.size_);
    std::memcpy(bytes_.get(), other.bytes_.get(), other.size_);
    size_ = other.size_;
  }
  return *this;
}

bool LevelMemory::Allocate(Format format, uint32_t width, uint32_t height, bool zeroed) {
  const FormatInfo* f = FindFormat(format);
  if (!f || width == 0 || height == 0) return false;
  format_ = format;
  width_ = width;
  height_ = height;
  pitch_ = FormatPitch(format, width);
  const size_t size = static_cast<size_t>(pitch_) * FormatRows(format, height);
  Take(static_cast<uint8_t*>(zeroed ? std::calloc(size, 1) : std::malloc(size)), size);
  size_ = size;
  locked_ = false;
  return true;
}

Result LevelMemory::Lock(LockedRect& out, const Rect* rect, uint32_t flags) {
  out = LockedRect();
  if (locked_ || size_ == 0) return kInvalidCall;
  Rect r{0, 0, static_cast<int32_t>(width_), static_cast<int32_t>(height_)};
  if (rect) {
    if (rect->left < 0 || rect->top < 0 || rect->right > r.right || rect->bottom > r.bottom ||
        rect->left >= rect->right || rect->top >= rect->bottom)
      return kInvalidCall;
    r = *rect;
  }
  // Not null here: a non-zero size_ means Allocate found this format.
  const FormatInfo* f = FindFormat(format_);
  size_t offset;
  if (f->blockBytes) {
    if ((r.left & 3) || (r.top & 3)) return kInvalidCall;
    // With pitch 128 and 8-byte blocks, left 8 and top 4 give 1 * 128 + 2 * 8 = 144.
    offset = static_cast<size_t>(r.top / 4) * pitch_ + static_cast<size_t>(r.left / 4) * f->blockBytes;
  } else {
    offset = static_cast<size_t>(r.top) * pitch_ + static_cast<size_t>(r.left) * f->bytesPerPixel;
  }
  locked_ = true;
  lockFlags_ = flags;
  lockRect_ = r;
  out.pitch = static_cast<int32_t>(pitch_);
  out.bits = bytes_.get() + offset;
  return kOk;
}

Result LevelMemory::Unlock() {
  if (!locked_) return kInvalidCall;
  locked_ = false;
  return kOk;
}

}  // namespace gfx
