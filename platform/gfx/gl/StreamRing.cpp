#include "platform/gfx/gl/StreamRing.h"

#include <cstring>

namespace gfx::gl {

namespace {

constexpr GLbitfield kStorage = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;

uint32_t AlignUp(uint32_t value, uint32_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

// The next multiple of `unit`, which need not be a power of two.
uint32_t RoundUp(uint32_t value, uint32_t unit) {
  if (unit <= 1) return value;
  const uint32_t over = value % unit;
  return over ? value + (unit - over) : value;
}

}  // namespace

bool StreamRing::Create(GLenum target, uint32_t size, uint32_t alignment, uint32_t limit) {
  Destroy();
  Api& gl = GL();
  target_ = target;
  alignment_ = alignment ? alignment : 16;
  segment_ = AlignUp((size + kSegments - 1) / kSegments, alignment_);
  size_ = segment_ * kSegments;
  limit_ = limit > size_ ? limit : size_;
  ++generation_;
  gl.GenBuffers(1, &buffer_);
  gl.BindBuffer(GL_COPY_WRITE_BUFFER, buffer_);
  gl.BufferStorage(GL_COPY_WRITE_BUFFER, size_, nullptr, kStorage);
  mapped_ = static_cast<uint8_t*>(gl.MapBufferRange(GL_COPY_WRITE_BUFFER, 0, size_, kStorage));
  gl.BindBuffer(GL_COPY_WRITE_BUFFER, 0);
  offset_ = current_ = 0;
  if (!mapped_) {
    Destroy();
    return false;
  }
  return true;
}

void StreamRing::Destroy() {
  Api& gl = GL();
  for (GLsync& f : fences_) {
    if (f && gl.DeleteSync) gl.DeleteSync(f);
    f = nullptr;
  }
  unfenced_ = kSegments;
  leftInFrame_ = false;
  // Deleting unmaps; draws still queued keep the storage until they are done.
  if (buffer_ && gl.DeleteBuffers) gl.DeleteBuffers(1, &buffer_);
  buffer_ = 0;
  mapped_ = nullptr;
  size_ = 0;
}

bool StreamRing::Busy(uint32_t segment) const {
  if (segment == unfenced_) return true;
  const GLsync f = fences_[segment];
  return f && GL().ClientWaitSync(f, 0, 0) == GL_TIMEOUT_EXPIRED;
}

void StreamRing::EndFrame() {
  leftInFrame_ = false;
  if (unfenced_ == kSegments) return;
  Fence(unfenced_);
  unfenced_ = kSegments;
}

bool StreamRing::Grow() {
  if (size_ >= limit_) return false;
  const uint32_t grown = size_ * 2 < limit_ ? size_ * 2 : limit_;
  return Create(target_, grown, alignment_, limit_);
}

void StreamRing::Enter(uint32_t segment) {
  // Back to the segment left earlier in this frame: it is fenced now.
  if (segment == unfenced_) {
    Fence(segment);
    unfenced_ = kSegments;
  }
  GLsync& f = fences_[segment];
  if (!f) return;
  Api& gl = GL();
  // Set a lap ago: almost always passed already.
  if (gl.ClientWaitSync(f, 0, 0) == GL_TIMEOUT_EXPIRED) {
    ++stalls_;
    gl.ClientWaitSync(f, GL_SYNC_FLUSH_COMMANDS_BIT, ~GLuint64{0});
  }
  gl.DeleteSync(f);
  f = nullptr;
}

void StreamRing::Leave(uint32_t segment) {
  // Until a frame leaves its first segment no segment waits for EndFrame.
  if (!leftInFrame_) {
    leftInFrame_ = true;
    unfenced_ = segment;
  } else {
    Fence(segment);
  }
}

void StreamRing::Fence(uint32_t segment) {
  Api& gl = GL();
  GLsync& f = fences_[segment];
  if (f) gl.DeleteSync(f);
  f = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  ++fencesMade_;
}

uint32_t StreamRing::Write(const void* data, uint32_t bytes, uint32_t unit) {
  if (bytes > size_ / 2) {
    uint32_t grown = size_ ? size_ : 1u << 16;
    while (grown / 2 < bytes) grown *= 2;
    if (!Create(target_, grown, alignment_, limit_ > grown ? limit_ : grown)) return 0;
  }
  if (!mapped_) return 0;
  // A fresh ring has no segment in use, and the block fits in its half.
  uint32_t at = RoundUp(offset_, unit);
  if (static_cast<uint64_t>(at) + bytes > size_) {
    if (Busy(0) && Grow()) return Write(data, bytes, unit);
    Leave(current_);
    current_ = 0;
    Enter(0);
    at = 0;
  }
  // Every segment the block reaches into is entered in turn.
  const uint32_t last = bytes ? (at + bytes - 1) / segment_ : at / segment_;
  while (current_ < last) {
    if (Busy(current_ + 1) && Grow()) return Write(data, bytes, unit);
    Leave(current_);
    Enter(++current_);
  }
  if (bytes) std::memcpy(mapped_ + at, data, bytes);
  offset_ = at + bytes;
  return at;
}

}  // namespace gfx::gl
