#include "platform/gfx/LevelMemory.h"

#include "platform/gfx/FormatInfo.h"

namespace gfx {

bool LevelMemory::Allocate(Format format, uint32_t width, uint32_t height) {
  const FormatInfo* f = FindFormat(format);
  if (!f || width == 0 || height == 0) return false;
  format_ = format;
  width_ = width;
  height_ = height;
  pitch_ = FormatPitch(format, width);
  bytes_.assign(static_cast<size_t>(pitch_) * FormatRows(format, height), 0);
  locked_ = false;
  return true;
}

Result LevelMemory::Lock(LockedRect& out, const Rect* rect, uint32_t flags) {
  out = LockedRect();
  if (locked_ || bytes_.empty()) return kInvalidCall;
  Rect r{0, 0, static_cast<int32_t>(width_), static_cast<int32_t>(height_)};
  if (rect) {
    if (rect->left < 0 || rect->top < 0 || rect->right > r.right || rect->bottom > r.bottom ||
        rect->left >= rect->right || rect->top >= rect->bottom)
      return kInvalidCall;
    r = *rect;
  }
  const FormatInfo* f = FindFormat(format_);
  size_t offset;
  if (f->blockBytes) {
    if ((r.left & 3) || (r.top & 3)) return kInvalidCall;
    offset = static_cast<size_t>(r.top / 4) * pitch_ + static_cast<size_t>(r.left / 4) * f->blockBytes;
  } else {
    offset = static_cast<size_t>(r.top) * pitch_ + static_cast<size_t>(r.left) * f->bytesPerPixel;
  }
  locked_ = true;
  lockFlags_ = flags;
  lockRect_ = r;
  out.pitch = static_cast<int32_t>(pitch_);
  out.bits = bytes_.data() + offset;
  return kOk;
}

Result LevelMemory::Unlock() {
  if (!locked_) return kInvalidCall;
  locked_ = false;
  return kOk;
}

}  // namespace gfx
