/*
 * Opens faces through FreeType and turns code points into 256-level coverage images at one fixed
 * cell height. Open takes the face from a library shared by the process, gives the source a size
 * object of its own and settles the ascent and descent; HasGlyph and Render then work from what it
 * stored. Sources on the same face share its active size and its glyph slot, so calls that touch
 * the face hold the library's lock, and Render activates its own size before loading.
 */
#include "platform/text/FreeTypeGlyphSource.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SIZES_H

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace platform::text {

// The FreeType library and the faces opened so far. FreeType objects are
// not safe to share across threads, so every use of a face holds the lock.
struct FreeTypeGlyphSource::Library {
  std::mutex lock;
  FT_Library ft = nullptr;
  std::map<std::pair<std::string, int>, FT_Face> faces;

  Library() {
    // A failed start leaves ft null; Face then returns null for files, and Open fails with it.
    if (FT_Init_FreeType(&ft) != 0) ft = nullptr;
  }
  ~Library() {
    // Faces are closed while the library they belong to still exists.
    for (auto& f : faces) FT_Done_Face(f.second);
    if (ft) FT_Done_FreeType(ft);
  }

  static std::shared_ptr<Library> Get() {
    static std::shared_ptr<Library> one = std::make_shared<Library>();
    return one;
  }

  // Caller holds the lock. Null when the file has no scalable face.
  FT_Face Face(const FontFile& file) {
    // The index is part of the key because one collection file yields several faces. Failures are
    // not stored, so a bad file is tried again at the next call.
    auto key = std::make_pair(file.path, file.index);
    auto it = faces.find(key);
    if (it != faces.end()) return it->second;
    FT_Face face = nullptr;
    if (!ft || FT_New_Face(ft, file.path.c_str(), file.index, &face) != 0) return nullptr;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
      FT_Done_Face(face);
      return nullptr;
    }
    faces[key] = face;
    return face;
  }
};

namespace {

FT_Face AsFace(void* p) { return static_cast<FT_Face>(p); }
FT_Size AsSize(void* p) { return static_cast<FT_Size>(p); }

// The face's ascent and descent in font units, as Windows sizes a font by
// its cell: the OS/2 Windows metrics, else the horizontal header.
void CellUnits(FT_Face face, long& ascent, long& descent) {
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType marks an absent OS/2 table with version 0xFFFF.
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    ascent = os2->usWinAscent;
    descent = os2->usWinDescent;
    return;
  }
  ascent = face->ascender;
  // FreeType gives the descender as a negative number below the baseline; here descent counts
  // downwards as positive.
  descent = -face->descender;
  // Open divides by ascent + descent, so the sum must leave here positive.
  if (ascent + descent <= 0) {
    ascent = face->units_per_EM;
    descent = 0;
  }
}

}  // namespace

std::unique_ptr<FreeTypeGlyphSource> FreeTypeGlyphSource::Open(const FontFile& file, int cellHeight) {
  if (file.empty() || cellHeight <= 0) return nullptr;
  std::shared_ptr<Library> lib = Library::Get();
  std::lock_guard<std::mutex> guard(lib->lock);
  FT_Face face = lib->Face(file);
  if (!face) return nullptr;
  FT_Size size = nullptr;
  if (FT_New_Size(face, &size) != 0) return nullptr;
  // FT_Set_Char_Size acts on the face's active size, so the new one is activated first.
  FT_Activate_Size(size);
  long ascent = 0, descent = 0;
  CellUnits(face, ascent, descent);
  // The em in 26.6 pixels that makes ascent + descent the cell height.
  FT_F26Dot6 em = static_cast<FT_F26Dot6>((static_cast<long long>(cellHeight) * 64 * face->units_per_EM +
                                           (ascent + descent) / 2) /
                                          (ascent + descent));
  if (em < 1) em = 1;
  // At 72 dpi a point is a pixel. With 1000 units per em, ascent 950, descent 250 and cell height
  // 24, em is 1280, which is 20 pixels.
  if (FT_Set_Char_Size(face, 0, em, 72, 72) != 0) {
    FT_Done_Size(size);
    return nullptr;
  }
  std::unique_ptr<FreeTypeGlyphSource> src(new FreeTypeGlyphSource());
  // This share keeps the library, and with it the face, alive until the destructor has released
  // the size.
  src->library_ = lib;
  src->face_ = face;
  src->size_ = size;
  // y_scale turns font units into 26.6 pixels, and adding 32 rounds to the nearest pixel. Descent
  // takes the remainder, so both add up to the cell height exactly.
  int a = static_cast<int>((FT_MulFix(ascent, size->metrics.y_scale) + 32) >> 6);
  if (a > cellHeight) a = cellHeight;
  if (a < 0) a = 0;
  src->ascent_ = a;
  src->descent_ = cellHeight - a;
  return src;
}

FreeTypeGlyphSource::~FreeTypeGlyphSource() {
  if (!size_) return;
  std::lock_guard<std::mutex> guard(library_->lock);
  FT_Done_Size(AsSize(size_));
}

bool FreeTypeGlyphSource::HasGlyph(char32_t code) {
  std::lock_guard<std::mutex> guard(library_->lock);
  // Index 0 means the face does not map the code; Render draws that index as the missing-glyph
  // shape.
  return FT_Get_Char_Index(AsFace(face_), code) != 0;
}

bool FreeTypeGlyphSource::Render(char32_t code, RawGlyph& out) {
  out = RawGlyph();
  std::lock_guard<std::mutex> guard(library_->lock);
  FT_Face face = AsFace(face_);
  FT_Activate_Size(AsSize(size_));
  FT_UInt index = FT_Get_Char_Index(face, code);
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  // Set before the test for ink, so a space still moves the pen.
  out.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.width == 0 || bm.rows == 0 || !bm.buffer) return true;  // no ink
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
  out.width = static_cast<int>(bm.width);
  out.rows = static_cast<int>(bm.rows);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  // Rows are packed to width bytes here, while FreeType's rows may be padded.
  out.coverage.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.rows));
  const int step = bm.pitch < 0 ? -bm.pitch : bm.pitch;
  for (int y = 0; y < out.rows; ++y) {
    // A negative pitch stores the rows bottom first.
    const int stored = bm.pitch < 0 ? out.rows - 1 - y : y;
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(stored) * step;
    for (int x = 0; x < out.width; ++x) {
      out.coverage[static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)] = row[x];
    }
  }
  return true;
}

}  // namespace platform::text
