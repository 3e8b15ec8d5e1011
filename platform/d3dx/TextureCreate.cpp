/*
 * Creates textures and fills their levels from images or with a single colour, writing through
 * locked memory. The paths meet in CopyLevel, which demands an exact match of size and format and
 * so never scales or converts. Creating from an image takes one of two routes: a texture the
 * device need not clear, where the copy must write all the bytes, or an ordinary one, where bytes
 * the image lacks are left alone. On failure a newly created texture is released and the caller's
 * pointer stays null.
 */
#include "platform/d3dx/TextureCreate.h"

#include <algorithm>
#include <cstring>

#include "platform/d3dx/ImageFormat.h"
#include "platform/d3dx/ImageLoader.h"

namespace d3dx {

namespace {

// Copies one level into a locked level of the same size and format. Into
// a level not cleared before (`whole`), what the image lacks (a shorter
// row or missing rows) is written as zero bytes.
gfx::Result CopyLevel(gfx::Texture* texture, uint32_t index, const ImageLevel& level, ImageFormat format,
                      bool whole = false) {
  gfx::SurfaceDesc desc;
  gfx::Result r = texture->GetLevelDesc(index, desc);
  if (gfx::Failed(r)) return r;
  if (desc.width != level.width || desc.height != level.height || desc.format != format) return gfx::kInvalidCall;
  gfx::LockedRect locked;
  r = texture->LockRect(index, locked, nullptr, 0);
  if (gfx::Failed(r)) return r;
  // The lock itself succeeded here, so it must be undone before returning.
  if (!locked.bits || locked.pitch <= 0) {
    texture->UnlockRect(index);
    return gfx::kFail;
  }
  const uint32_t rows = LevelRows(format, level.height);
  // The two pitches may differ, so rows are copied one by one at the shorter length: an image
  // pitch of 12 and a locked pitch of 16 copy 12 bytes and, for `whole`, zero the other 4.
  const uint32_t bytes = std::min<uint32_t>(level.pitch, static_cast<uint32_t>(locked.pitch));
  auto* dest = static_cast<uint8_t*>(locked.bits);
  const size_t pitch = static_cast<uint32_t>(locked.pitch);
  uint32_t y = 0;
  for (; y < rows; ++y) {
    const size_t from = size_t(y) * level.pitch;
    // Stops at the first row the image cannot fully supply. With 16-byte rows and 40 bytes of
    // data, rows 0 and 1 are copied, and row 2 would need 48.
    if (from + bytes > level.bytes.size()) break;
    std::memcpy(dest + y * pitch, level.bytes.data() + from, bytes);
    if (whole && bytes < pitch) std::memset(dest + y * pitch + bytes, 0, pitch - bytes);
  }
  if (whole && y < rows) std::memset(dest + y * pitch, 0, (rows - y) * pitch);
  return texture->UnlockRect(index);
}

gfx::Result UploadLevels(gfx::Texture* texture, const Image& image, bool whole) {
  if (!texture) return gfx::kInvalidCall;
  // Extra levels on either side are ignored. A failure part way leaves the earlier levels written.
  const uint32_t levels = std::min<uint32_t>(texture->GetLevelCount(), static_cast<uint32_t>(image.levels.size()));
  for (uint32_t i = 0; i < levels; ++i) {
    gfx::Result r = CopyLevel(texture, i, image.levels[i], image.format, whole);
    if (gfx::Failed(r)) return r;
  }
  return gfx::kOk;
}

}  // namespace

gfx::Result CreateTexture(gfx::Device* device, uint32_t width, uint32_t height, uint32_t mipLevels, uint32_t usage,
                          gfx::Format format, gfx::Pool pool, gfx::Texture** out) {
  if (!out) return gfx::kInvalidCall;
  *out = nullptr;
  if (!device || width == 0 || height == 0) return gfx::kInvalidCall;
  if (mipLevels == kSizeDefault) mipLevels = 0;
  return device->CreateTexture(width, height, mipLevels, usage, format, pool, out);
}

gfx::Result CreateTextureFromImage(gfx::Device* device, const Image& image, uint32_t usage, gfx::Pool pool,
                                   gfx::Texture** out) {
  if (!out) return gfx::kInvalidCall;
  *out = nullptr;
  if (image.levels.empty()) return gfx::kInvalidCall;
  gfx::Texture* texture = nullptr;
  const auto levels = static_cast<uint32_t>(image.levels.size());
  // Without extra usage every level of the texture comes from the image,
  // so the device need not clear it first.
  const bool whole = usage == 0 && device && image.Width() != 0 && image.Height() != 0;
  // A null device or zero size also makes `whole` false, so CreateTexture's own checks reject it.
  gfx::Result r = whole ? device->CreateTextureToFill(image.Width(), image.Height(), levels, image.format, pool, &texture)
                        : CreateTexture(device, image.Width(), image.Height(), levels, usage, image.format, pool,
                                        &texture);
  if (gfx::Failed(r) || !texture) return gfx::Failed(r) ? r : gfx::kFail;
  // Levels beyond the image's would never be written and, in a texture that was not cleared, would
  // hold undefined contents.
  if (whole && texture->GetLevelCount() > levels) {
    texture->Release();
    return gfx::kFail;
  }
  r = whole ? UploadLevels(texture, image, true) : UploadImage(texture, image);
  if (gfx::Failed(r)) {
    texture->Release();
    return r;
  }
  *out = texture;
  return gfx::kOk;
}

gfx::Result UploadImage(gfx::Texture* texture, const Image& image) { return UploadLevels(texture, image, false); }

gfx::Result FillTexture(gfx::Texture* texture, uint32_t argb) {
  if (!texture) return gfx::kInvalidCall;
  for (uint32_t i = 0; i < texture->GetLevelCount(); ++i) {
    gfx::SurfaceDesc desc;
    gfx::Result r = texture->GetLevelDesc(i, desc);
    if (gfx::Failed(r)) return r;
    Image level;
    // Builds a one-level image in the level's own size and format, so CopyLevel's match test
    // holds. A format the image functions cannot create or fill ends in kInvalidCall.
    if (CreateBlankImage(desc.width, desc.height, 1, desc.format, level) != ImageResult::Ok ||
        FillImage(level, argb) != ImageResult::Ok) {
      return gfx::kInvalidCall;
    }
    r = CopyLevel(texture, i, level.levels[0], desc.format);
    if (gfx::Failed(r)) return r;
  }
  return gfx::kOk;
}

}  // namespace d3dx
