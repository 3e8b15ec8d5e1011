// Writes the engine's bitmap-font atlases and texture fonts from an
// installed TrueType/OpenType font (IPA Gothic by default), so that anyone
// can make them again: see tools/make_fonts.
//
//   FontGen <font file> <output folder>
//
// Output, below the folder:
//   texture/asciifont10.png, asciifont13.png, asciifont16.png,
//   number_large.png, numfont32.png: atlases of three rows of cells (row 0
//     the digits and the punctuation in the renderer's order, row 1 a to z,
//     row 2 A to Z), white with the coverage in alpha;
//   texture/font_jp16_<n>.png/.txt, font_jp32_<n>.png/.txt: glyph images of
//     one range of code page 932 codes each, with their glyph tables
//     ("DefineCodeStart", "DefineCodeEnd", "DefineFixedPitch", "DefineGlyph");
//   texturefont/font_jp16.txt, font_jp32.txt: the lists of those images.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

// zlib's deflate at its best level packs the glyph sheets tighter than the
// writer's own.
static unsigned char* DeflateForPng(unsigned char* data, int length, int* outLength, int) {
  uLongf size = compressBound(static_cast<uLong>(length));
  auto* out = static_cast<unsigned char*>(std::malloc(size));
  if (!out || compress2(out, &size, data, static_cast<uLong>(length), 9) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outLength = static_cast<int>(size);
  return out;
}
#define STBIW_ZLIB_COMPRESS DeflateForPng
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

namespace {

namespace fs = std::filesystem;

// A grey-and-alpha picture: every pixel white, the coverage in alpha.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> alpha;
  Picture(int w, int h) : width(w), height(h), alpha(static_cast<size_t>(w) * h, 0) {}
  void Blend(int x, int y, uint8_t a) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t& p = alpha[static_cast<size_t>(y) * width + x];
    p = std::max(p, a);
  }
  bool Write(const fs::path& file) const {
    // Sixteen levels of coverage are plenty for antialiased glyphs and keep
    // the files small.
    std::vector<uint8_t> ga(alpha.size() * 2);
    for (size_t i = 0; i < alpha.size(); ++i) {
      ga[2 * i] = 255;
      ga[2 * i + 1] = static_cast<uint8_t>((alpha[i] * 15 + 127) / 255 * 17);
    }
    return stbi_write_png(file.string().c_str(), width, height, 2, ga.data(), width * 2) != 0;
  }
};

class Face {
 public:
  explicit Face(const char* file) {
    if (FT_Init_FreeType(&library_) != 0) return;
    if (FT_New_Face(library_, file, 0, &face_) != 0) face_ = nullptr;
  }
  ~Face() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  bool Ok() const { return face_ != nullptr; }
  void SetPixelSize(int size) { FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size)); }
  bool Has(uint32_t unicode) const { return FT_Get_Char_Index(face_, unicode) != 0; }
  // Renders the character at the current size; false when the font lacks it.
  bool Render(uint32_t unicode) {
    const FT_UInt index = FT_Get_Char_Index(face_, unicode);
    if (index == 0) return false;
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) != 0) return false;
    return FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) == 0;
  }
  const FT_GlyphSlot Glyph() const { return face_->glyph; }
  int Advance() const { return static_cast<int>((face_->glyph->advance.x + 32) >> 6); }
  // The baseline below the top of a line of the current size.
  int Ascent() const { return static_cast<int>((face_->size->metrics.ascender + 32) >> 6); }
  int Descent() const { return static_cast<int>((-face_->size->metrics.descender + 32) >> 6); }
  void Draw(Picture& p, int penX, int baseline) const {
    const FT_Bitmap& b = face_->glyph->bitmap;
    const int left = penX + face_->glyph->bitmap_left;
    const int top = baseline - face_->glyph->bitmap_top;
    for (unsigned y = 0; y < b.rows; ++y)
      for (unsigned x = 0; x < b.width; ++x)
        p.Blend(left + static_cast<int>(x), top + static_cast<int>(y), b.buffer[y * b.pitch + x]);
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// ---------------------------------------------------------------------------
// Bitmap-font atlases

const std::string kRow0 = "0123456789!\"#$%&'()-=^~\\|@`[{;+:*]},<.>/?_";
const std::string kRow1 = "abcdefghijklmnopqrstuvwxyz";
const std::string kRow2 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The largest pixel size at which every character of the rows fits the
// cell: its advance within the width, ascent and descent within the height.
int FittingSize(Face& face, int cw, int ch) {
  for (int size = ch * 2; size > 1; --size) {
    face.SetPixelSize(size);
    bool fits = true;
    int top = 0, bottom = 0;
    for (const std::string* row : {&kRow0, &kRow1, &kRow2}) {
      for (char c : *row) {
        if (!face.Render(static_cast<unsigned char>(c))) continue;
        const FT_GlyphSlot g = face.Glyph();
        const int w = static_cast<int>(g->bitmap.width);
        if (w > cw) fits = false;
        top = std::max(top, static_cast<int>(g->bitmap_top));
        bottom = std::max(bottom, static_cast<int>(g->bitmap.rows) - g->bitmap_top);
      }
    }
    if (fits && top + bottom <= ch) return size;
  }
  return 1;
}

bool WriteAtlas(Face& face, const fs::path& file, int cw, int ch) {
  const int size = FittingSize(face, cw, ch);
  face.SetPixelSize(size);
  // One baseline for every cell: the tallest ascent of the rows from the top,
  // the rest of the height below it, centred.
  int top = 0, bottom = 0;
  for (const std::string* row : {&kRow0, &kRow1, &kRow2}) {
    for (char c : *row) {
      if (!face.Render(static_cast<unsigned char>(c))) continue;
      top = std::max(top, static_cast<int>(face.Glyph()->bitmap_top));
      bottom = std::max(bottom, static_cast<int>(face.Glyph()->bitmap.rows) - face.Glyph()->bitmap_top);
    }
  }
  const int baseline = (ch - top - bottom) / 2 + top;
  Picture p(static_cast<int>(kRow0.size()) * cw, 3 * ch);
  int r = 0;
  for (const std::string* row : {&kRow0, &kRow1, &kRow2}) {
    for (size_t c = 0; c < row->size(); ++c) {
      if (!face.Render(static_cast<unsigned char>((*row)[c]))) continue;
      const FT_GlyphSlot g = face.Glyph();
      // Centred in its cell by its ink.
      const int ink = static_cast<int>(g->bitmap.width);
      const int penX = static_cast<int>(c) * cw + (cw - ink) / 2 - g->bitmap_left;
      face.Draw(p, penX, r * ch + baseline);
    }
    ++r;
  }
  std::printf("%s: %d x %d cells, %d px glyphs\n", file.filename().string().c_str(), cw, ch, size);
  return p.Write(file);
}

// ---------------------------------------------------------------------------
// Texture fonts

// The Unicode character of a code page 932 code (one byte below 0x100, else
// lead x 256 + trail); 0 when it has none.
uint32_t ToUnicode(iconv_t cd, uint32_t code) {
  char in[2];
  size_t inLength = 0;
  if (code < 0x100) {
    in[0] = static_cast<char>(code);
    inLength = 1;
  } else {
    in[0] = static_cast<char>(code >> 8);
    in[1] = static_cast<char>(code & 0xFF);
    inLength = 2;
  }
  uint32_t out[2] = {0, 0};
  char* inPointer = in;
  char* outPointer = reinterpret_cast<char*>(out);
  size_t outLength = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inPointer, &inLength, &outPointer, &outLength) == static_cast<size_t>(-1)) return 0;
  if (outLength != sizeof out - 4) return 0;
  return out[0];
}

// Every code of the font: the printable single bytes, then the double-byte
// codes of JIS X 0208 (rows 1 to 84) with the NEC special characters.
std::vector<uint32_t> Codes() {
  std::vector<uint32_t> codes;
  for (uint32_t c = 0x20; c <= 0x7E; ++c) codes.push_back(c);
  for (uint32_t c = 0xA1; c <= 0xDF; ++c) codes.push_back(c);
  for (uint32_t lead = 0x81; lead <= 0xEA; ++lead) {
    if (lead >= 0xA0 && lead <= 0xDF) continue;
    for (uint32_t trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      codes.push_back(lead * 256 + trail);
    }
  }
  return codes;
}

struct Glyph {
  uint32_t code;
  int advance;
  int x, y, width, height, xOffset, yOffset;
};

struct Sheet {
  std::vector<Glyph> glyphs;
  uint32_t first = 0, last = 0;
  int height = 0;
};

bool WriteTextureFont(Face& face, iconv_t cd, const fs::path& folder, const std::string& name, int size,
                      int sheetSide) {
  face.SetPixelSize(size);
  const int ascent = face.Ascent();
  const int lineHeight = std::min(255, ascent + face.Descent());
  std::vector<Sheet> sheets(1);
  std::vector<std::vector<uint8_t>> bitmaps;
  int penX = 0, penY = 0, rowHeight = 0;
  std::vector<Picture> pictures;
  pictures.emplace_back(sheetSide, sheetSide);
  for (uint32_t code : Codes()) {
    const uint32_t unicode = ToUnicode(cd, code);
    if (unicode == 0 || unicode == 0xFFFD) continue;
    if (code == 0x20) {
      // A space draws nothing; its advance is the half pitch.
      Sheet& s = sheets.back();
      if (s.glyphs.empty() && s.first == 0) s.first = code;
      s.last = code;
      continue;
    }
    if (!face.Render(unicode)) continue;
    const FT_GlyphSlot g = face.Glyph();
    const int w = static_cast<int>(g->bitmap.width);
    const int h = static_cast<int>(g->bitmap.rows);
    if (penX + w + 1 > sheetSide) {
      penX = 0;
      penY += rowHeight + 1;
      rowHeight = 0;
    }
    if (penY + h + 1 > sheetSide) {
      sheets.back().height = sheetSide;
      sheets.emplace_back();
      pictures.emplace_back(sheetSide, sheetSide);
      penX = penY = rowHeight = 0;
    }
    Sheet& s = sheets.back();
    if (s.glyphs.empty() && s.first == 0) s.first = code;
    s.last = code;
    Glyph glyph{code, face.Advance(), penX, penY, w, h, std::max(0, static_cast<int>(g->bitmap_left)),
                std::clamp(ascent - static_cast<int>(g->bitmap_top), 0, 255)};
    face.Draw(pictures.back(), penX - g->bitmap_left, penY + static_cast<int>(g->bitmap_top));
    s.glyphs.push_back(glyph);
    penX += w + 1;
    rowHeight = std::max(rowHeight, h);
    s.height = std::max(s.height, penY + rowHeight + 1);
  }

  std::ofstream list(folder / "texturefont" / (name + ".txt"), std::ios::binary);
  list << "DefinePitch," << size << "\n";
  for (size_t i = 0; i < sheets.size(); ++i) {
    const Sheet& s = sheets[i];
    // The last sheet is cut to the rows it uses (a power of two high).
    int height = 1;
    while (height < s.height) height *= 2;
    Picture cut(sheetSide, height);
    std::copy_n(pictures[i].alpha.begin(), static_cast<size_t>(sheetSide) * height, cut.alpha.begin());
    const std::string sheetName = name + "_" + std::to_string(i);
    if (!cut.Write(folder / "texture" / (sheetName + ".png"))) return false;
    std::ofstream table(folder / "texture" / (sheetName + ".txt"), std::ios::binary);
    table << "DefineCodeStart," << s.first << "\n";
    table << "DefineCodeEnd," << s.last << "\n";
    table << "DefineFixedPitch," << size << "\n";
    for (const Glyph& g : s.glyphs) {
      char line[160];
      std::snprintf(line, sizeof line, "DefineGlyph,%u,%d,%d,%d,%d,%.8f,%.8f,%d,%d\n", g.code, g.advance, lineHeight,
                    g.width, g.height, static_cast<double>(g.x) / sheetSide, static_cast<double>(g.y) / height,
                    g.xOffset, g.yOffset);
      table << line;
    }
    list << "DefineTexture," << sheetName << "\n";
    std::printf("%s: codes %u to %u, %zu glyphs, %d x %d\n", sheetName.c_str(), s.first, s.last, s.glyphs.size(),
                sheetSide, height);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <font file> <output folder>\n", argv[0]);
    return 2;
  }
  Face face(argv[1]);
  if (!face.Ok()) {
    std::fprintf(stderr, "cannot open the font %s\n", argv[1]);
    return 1;
  }
  const fs::path folder = argv[2];
  fs::create_directories(folder / "texture");
  fs::create_directories(folder / "texturefont");
  const struct {
    const char* name;
    int cw, ch;
  } atlases[] = {{"asciifont10", 6, 10}, {"asciifont13", 8, 13}, {"asciifont16", 10, 16},
                 {"number_large", 18, 27}, {"numfont32", 32, 32}};
  for (const auto& a : atlases) {
    if (!WriteAtlas(face, folder / "texture" / (std::string(a.name) + ".png"), a.cw, a.ch)) return 1;
  }
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "no CP932 converter\n");
    return 1;
  }
  const bool ok = WriteTextureFont(face, cd, folder, "font_jp16", 16, 1024) &&
                  WriteTextureFont(face, cd, folder, "font_jp32", 32, 2048);
  iconv_close(cd);
  return ok ? 0 : 1;
}
