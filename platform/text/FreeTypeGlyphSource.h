#pragma once
#include <memory>

#include "platform/text/FontMatch.h"
#include "platform/text/GlyphSource.h"

namespace platform::text {

// A glyph source over one FreeType face, scaled so that the face's Windows
// ascent and descent (from its OS/2 table; the horizontal header when it has
// none) together make the cell height. Glyphs come from the outlines, hinted
// and anti-aliased; embedded bitmaps are not used. Faces are opened once per
// process and shared; every source has its own size on the face.
class FreeTypeGlyphSource : public GlyphSource {
 public:
  // Null when the file cannot be opened, holds no scalable face, or the
  // height is not positive.
  static std::unique_ptr<FreeTypeGlyphSource> Open(const FontFile& file, int cellHeight);
  ~FreeTypeGlyphSource() override;

  int Ascent() const override { return ascent_; }
  int Descent() const override { return descent_; }
  bool HasGlyph(char32_t code) override;
  bool Render(char32_t code, RawGlyph& out) override;

  struct Library;

 private:
  FreeTypeGlyphSource() = default;

  std::shared_ptr<Library> library_;
  void* face_ = nullptr;  // owned by the library
  void* size_ = nullptr;  // owned here
  int ascent_ = 0;
  int descent_ = 0;
};

}  // namespace platform::text
