/*
 * Gives resource tests their common set-up and read-back. A fixture derives from TextureFixture
 * and checks ok() in SetUp; until it is destroyed, the recording renderer stays in
 * g_pBitmapControler. TexelBytes and Texel32 take a lock of their own for each texel, so the
 * texture must not be locked while they are used.
 */
#pragma once
// The recording renderer as the device of resource tests, a resource folder
// "resource/kelvo" that they write files into, and texel read-back of the
// textures made.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "render/BitmapControler.h"
#include "resources/Texture.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/support/RecordRenderer.h"

namespace kelvo_test {

// Swaps the global renderer for as long as the object lives. Copying is ruled out, since a copy
// would restore the old pointer a second time.
class TextureFixture {
 public:
  TextureFixture() : renderer_(std::make_unique<RecordRenderer>()) {
    // Kept for SetUp to check, because gtest's fatal assertions cannot be used in a constructor.
    ok_ = renderer_->Create();
    folder_ = std::make_unique<ResourceGameFolder>();
    previous_ = g_pBitmapControler;
    g_pBitmapControler = renderer_->renderer.get();
  }
  ~TextureFixture() {
    // Restored first, so that the global does not point at the renderer once the members are
    // destroyed.
    g_pBitmapControler = previous_;
    folder_.reset();
  }
  TextureFixture(const TextureFixture&) = delete;
  TextureFixture& operator=(const TextureFixture&) = delete;

  bool ok() const { return ok_; }
  gfx::record::RecordDevice& device() const { return renderer_->device(); }
  std::string Log() const { return renderer_->Log(); }
  bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }

  // Writes a file below "resource/kelvo".
  void Write(const std::string& relative, const std::string& bytes) const {
    folder_->Write("resource/kelvo/" + relative, bytes);
  }
  void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    Write(relative, std::string(bytes.begin(), bytes.end()));
  }
  std::string Root() const { return folder_->EnginePath("resource\\kelvo"); }
  ResourceGameFolder& folder() { return *folder_; }

 private:
  std::unique_ptr<RecordRenderer> renderer_;
  std::unique_ptr<ResourceGameFolder> folder_;
  CBitmapControler* previous_ = nullptr;
  bool ok_ = false;
};

// The bytes of one texel of a texture level, read under a read-only lock.
inline std::vector<uint8_t> TexelBytes(gfx::Texture* texture, uint32_t x, uint32_t y, uint32_t level = 0) {
  std::vector<uint8_t> out;
  gfx::SurfaceDesc desc;
  // A null texture or a missing level gives an empty result, which Texel32 turns into its marker
  // value.
  if (!texture || gfx::Failed(texture->GetLevelDesc(level, desc))) return out;
  // Formats not named here are taken as 4 bytes wide.
  const uint32_t size = desc.format == gfx::Format::A8 ? 1
                        : (desc.format == gfx::Format::A4R4G4B4 || desc.format == gfx::Format::V8U8) ? 2
                                                                                                      : 4;
  gfx::LockedRect locked;
  if (gfx::Failed(texture->LockRect(level, locked, nullptr, gfx::kLockReadOnly))) return out;
  // Rows lie pitch bytes apart, which may be more than width times texel size.
  const uint8_t* p = static_cast<const uint8_t*>(locked.bits) + size_t(y) * locked.pitch + size_t(x) * size;
  out.assign(p, p + size);
  texture->UnlockRect(level);
  return out;
}

// A 32-bit texel as 0xAARRGGBB.
inline uint32_t Texel32(gfx::Texture* texture, uint32_t x, uint32_t y, uint32_t level = 0) {
  const std::vector<uint8_t> b = TexelBytes(texture, x, y, level);
  // The marker is not zero, so a failed read counts as ink and does not pass for an empty texel.
  if (b.size() != 4) return 0xDEADBEEFu;
  uint32_t v;
  std::memcpy(&v, b.data(), 4);
  return v;
}

inline gfx::SurfaceDesc LevelDesc(gfx::Texture* texture, uint32_t level = 0) {
  gfx::SurfaceDesc desc;
  // With a null texture the description stays as constructed.
  if (texture) texture->GetLevelDesc(level, desc);
  return desc;
}

}  // namespace kelvo_test
