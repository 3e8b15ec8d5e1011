#pragma once
// The device's upload ring for data that lives one draw: vertices and
// indices drawn from user memory and the fixed-function constants. One
// persistently mapped buffer, written in place and cut into segments; each
// segment is fenced when the writer leaves it, and the writer waits on that
// fence only when it comes back to the segment a whole lap later. So a draw
// never waits on the draws just before it, and nothing that queued draws
// still read is written over. A ring starts small and, rather than wait on
// a segment that queued draws still read, grows (up to its limit): fresh
// storage costs the driver a page of zeroes per page, so the device does
// not pay for the largest ring a frame might ever need before its first
// frame. A fence makes llvmpipe hand the scene drawn so far to its threads
// there and then, splitting the frame's scene in two; so the first segment
// left in a frame is fenced at the frame's end (EndFrame, after the
// present's flush, where a fence costs nothing), and until then counts as
// read by queued draws. Include only inside the GL backend.
#include <cstdint>

#include "platform/gfx/gl/GlApi.h"

namespace gfx::gl {

class StreamRing {
 public:
  static constexpr uint32_t kSegments = 4;

  StreamRing() = default;
  StreamRing(const StreamRing&) = delete;
  StreamRing& operator=(const StreamRing&) = delete;
  ~StreamRing() { Destroy(); }

  // A ring of `size` bytes (rounded up to a whole number of aligned
  // segments) bound to `target` for its creation; offsets are multiples of
  // `alignment` (a power of two). It doubles, up to `limit` bytes, each
  // time a write would otherwise wait on a segment (0: never). False when
  // GL gave no mapped storage.
  bool Create(GLenum target, uint32_t size, uint32_t alignment, uint32_t limit = 0);
  void Destroy();

  // The frame's draws are flushed: the segment left in it without a fence
  // gets one now.
  void EndFrame();

  // Copies the bytes into the ring and returns their offset in buffer().
  // A block larger than half the ring grows it first, and so does a segment
  // still read by queued draws while the ring is below its limit (the old
  // storage stays with the draws that read it).
  uint32_t Write(const void* data, uint32_t bytes) { return Write(data, bytes, alignment_); }
  // The same at an offset that is a multiple of `unit` (any size, such as a
  // vertex's stride, so that a draw names the block by its first vertex in
  // a buffer bound once at offset 0).
  uint32_t Write(const void* data, uint32_t bytes, uint32_t unit);

  // Counts the ring's storages: it changes whenever buffer() was made anew
  // (whose name GL may give again after the old one was deleted).
  uint32_t generation() const { return generation_; }

  GLuint buffer() const { return buffer_; }
  uint32_t size() const { return size_; }
  // For tests: fences waited on that were not yet signalled, and fences
  // made.
  uint32_t stalls() const { return stalls_; }
  uint32_t fencesMade() const { return fencesMade_; }

 private:
  // Whether entering the segment would wait on draws that still read it.
  bool Busy(uint32_t segment) const;
  // A fresh ring of twice the size, up to the limit; false at the limit.
  bool Grow();
  void Enter(uint32_t segment);
  void Leave(uint32_t segment);
  void Fence(uint32_t segment);

  GLenum target_ = 0;
  GLuint buffer_ = 0;
  uint8_t* mapped_ = nullptr;
  uint32_t size_ = 0, segment_ = 0, alignment_ = 16, limit_ = 0;
  uint32_t offset_ = 0, current_ = 0;
  GLsync fences_[kSegments] = {};
  // The segment left in this frame whose fence waits for EndFrame, or
  // kSegments for none.
  uint32_t unfenced_ = kSegments;
  // Whether a segment was left in this frame (those after the first are
  // fenced as they are left).
  bool leftInFrame_ = false;
  uint32_t stalls_ = 0;
  uint32_t fencesMade_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace gfx::gl
