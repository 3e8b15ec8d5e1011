#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Position.h"
#include "platform/d3dx/Image.h"
#include "resources/Resource.h"
#include "resources/ThreadElement.h"

namespace gfx {
class Texture;
class Surface;
struct Rect;
}  // namespace gfx
struct RenderStateBlock;
struct SpriteOptions;
struct Vertex3D;
namespace StdUtils {
class CStringReader;
}

// One glyph of a font image, 16 bytes, filled from the image's definition
// text and read by the renderer's texture-font text drawing.
struct TextureGlyph {
  float u = 0.0f;          // left texture coordinate in the image (0..1)
  float v = 0.0f;          // top texture coordinate in the image (0..1)
  uint16_t advance = 0;    // pen movement after the glyph, in pixels
  uint16_t metric2 = 0;    // stored, not used by the text drawing
  uint8_t width = 0;       // in pixels
  uint8_t height = 0;      // in pixels
  uint8_t offsetX = 0;     // added to the pen position
  uint8_t offsetY = 0;     // added to the line top
};
static_assert(sizeof(TextureGlyph) == 16, "the glyph table's entries are 16 bytes");
static_assert(offsetof(TextureGlyph, advance) == 8 && offsetof(TextureGlyph, width) == 12 &&
                  offsetof(TextureGlyph, offsetY) == 15,
              "the glyph table's field offsets are fixed");

// The glyph table of one font image: 65536 entries indexed by the low 16
// bits of a character code (a double-byte code is lead x 256 + trail), and
// the range of codes the image covers.
class CFontTextureInfo {
 public:
  static constexpr uint32_t kGlyphCount = 65536;

  CFontTextureInfo() = default;
  virtual ~CFontTextureInfo();
  CFontTextureInfo(const CFontTextureInfo&) = delete;
  CFontTextureInfo& operator=(const CFontTextureInfo&) = delete;

  // Allocates the table with every entry zero.
  void AllocateTable();

  // The entry of a code (its low 16 bits); null before AllocateTable.
  TextureGlyph* GetGlyph(uint32_t code) { return m_pGlyphs ? &m_pGlyphs[code & 0xFFFFu] : nullptr; }
  const TextureGlyph* GetGlyph(uint32_t code) const { return m_pGlyphs ? &m_pGlyphs[code & 0xFFFFu] : nullptr; }
  const TextureGlyph* GetGlyphs() const { return m_pGlyphs.get(); }

  // Whether first code <= the code's low 16 bits <= last code.
  bool Covers(uint32_t code) const {
    const int32_t c = static_cast<int32_t>(code & 0xFFFFu);
    return m_CodeStart <= c && c <= m_CodeEnd;
  }

  std::unique_ptr<TextureGlyph[]> m_pGlyphs;
  int32_t m_CodeStart = 0;   // "DefineCodeStart"
  int32_t m_CodeEnd = 0;     // "DefineCodeEnd"
  int32_t m_FixedPitch = 0;  // "DefineFixedPitch"
  int32_t m_HalfPitch = 0;   // the fixed pitch shifted right by one, unsigned: a space's advance
};

// The loading job of one texture. The worker half (which may run on the
// loading thread) only finds and decodes the bytes into the job; the device
// texture is made from the decoded levels on the main thread, where the
// device lives.
class CTextureThreadElement : public CThreadElement {
 public:
  // Output: the device texture, null until made.
  gfx::Texture* m_pTexture = nullptr;
  // Output: whether the file carried the suffix of the current render width.
  uint8_t m_ResolutionVariant = 0;
  // Output: what the file says about its image (width and height are read
  // from it).
  d3dx::ImageInfo m_ImageInfo;
  // Inputs copied from the texture when the job is set.
  int32_t m_Format = 21;
  int32_t m_Pool = 0;

  // Worker outputs handed to the main thread: the decoded levels (when
  // m_Decoded) and whether a file was found.
  d3dx::Image m_Image;
  bool m_Found = false;
  bool m_Decoded = false;
  // The definition text beside the image, read on the worker too: the
  // glyph table of a "font_" image (made for every font image, found or
  // not) and the named rectangles, handed to the texture when it completes.
  std::unique_ptr<CFontTextureInfo> m_pFontInfo;
  std::unordered_map<std::string, std::unique_ptr<CPosition2D>> m_Rects;
  // The bump offsets of "procedure\embm" (two per texel, rows top to
  // bottom), worked out on the worker; empty for a file texture.
  std::vector<int8_t> m_Offsets;
};

// The texture resource (kind 0): an image file found by the resource stream
// (with its definition text of named rectangles and, for "font_" images,
// glyphs), one of the procedural textures made from their names
// ("procedure\noise", "procedure\embm", "procedure\white", "procedure\black",
// "procedure\text", "procedure\doublebuffer"), or a blank texture that text
// is drawn into.
class CTexture : public CResource {
 public:
  // Direct3D pool numbers as the device walks read them.
  static constexpr int32_t kPoolDefault = 0;
  static constexpr int32_t kPoolManaged = 1;

  CTexture();
  // Cancels the texture's queued loading jobs first.
  ~CTexture() override;

  int Load() override;
  // The main-thread start of a file texture's load (what Load does before
  // the file work): null for a procedural texture, which Load makes whole.
  CThreadElement* BeginLoad() override;
  // The main-thread end of a load whose job ran elsewhere: makes the device
  // texture from the decoded levels and takes the job's results.
  void FinishLoad(CThreadElement* job) override;
  // Drops the glyph table and the named rectangles and releases the surface
  // and the texture. Sizes, format, pool and flags stay.
  void Unload() override;

  // Stores the path and the root (a null keeps the stored text) and the
  // pixel format (0: the engine's default texture format). False, with the
  // fields stored all the same, for a path of four or more characters ending
  // in "640", "800" or "1024": a resolution variant of another texture.
  bool SetSource(const char* path, const char* root, int32_t format);
  // The main-thread completion of the texture's loading job.
  void FinishLoad(CTextureThreadElement* job);
  // Takes the level-0 surface of the texture held and sets the sizes; nothing
  // without a texture.
  void AttachSurface(int32_t width, int32_t height);
  // Shows what another texture holds without reading its file again: takes
  // a reference of its own to the other's device texture, with its sizes,
  // resolution mark and named rectangles. False (and nothing held) when the
  // other holds no device texture.
  bool ShareImageOf(const CTexture& other);
  // The job function: finds and decodes the image and its definition text.
  static unsigned LoadJob(CThreadElement* job);
  // The job of "procedure\embm": its offsets only (no device).
  static unsigned EMBMJob(CThreadElement* job);

  // The named rectangle ("SetRect"/"DefineRect" of the definition text), or
  // null.
  CPosition2D* FindRect(const char* name) const;
  // Reads a definition text into this texture.
  void ReadDefinition(const char* text, size_t length);

  // The procedural makers.
  void CreateFilledTexture(int32_t width, int32_t height, float red, float green, float blue, float alpha);
  void CreateEMBMTexture(int32_t width, int32_t height);
  // The same with the offsets worked out already (null: worked out here).
  void CreateEMBMTexture(int32_t width, int32_t height, const std::vector<int8_t>* offsets);
  void CreateNoiseTexture(int32_t width, int32_t height);
  void CreateDoubleBufferTexture(int32_t width, int32_t height);
  void CreateTextTexture(int32_t width, int32_t height);

  // Text drawn into the texture (TextureText.cpp). BeginTextUpdate locks
  // the level-0 surface (clearing it to transparent black when asked): 0,
  // or 1 when there is no surface or the lock failed. EndTextUpdate writes
  // the glyph cache's hit ratio and unlocks; 0 without a surface.
  int BeginTextUpdate(bool clear);
  int EndTextUpdate();
  // The texels the text has written since the last clearing
  // BeginTextUpdate (right and bottom exclusive; empty when none): every
  // other texel is transparent black. False before the first clearing
  // update and after one that failed to lock, until the next clearing one.
  bool TextBounds(gfx::Rect& out) const;
  // Draws (or measures) one line of code page 932 text at (x, y) in texture
  // pixels, `height` pixels high, in the colour 0xRRGGBB (the top byte is
  // ignored) with face 0, 1 or 2. Width limit -1 measures only (no lock
  // needed); 0 no limit; above 0 the line ends after the character whose
  // advance reaches it, and `rest` receives the unread text. `widthOut`
  // (may be null) receives the line's advance + 2. Mode 0 left-aligned at
  // x, 1 right-aligned with x the right edge, any other value measures.
  void DrawTextAA(int32_t x, int32_t y, int32_t height, uint32_t color, StdUtils::CStringReader* reader,
                  int32_t face, int32_t widthLimit, std::string* rest, int32_t* widthOut, int32_t mode);
  void DrawString(int32_t x, int32_t y, int32_t height, uint32_t color, const char* text, int32_t face,
                  int32_t widthLimit, std::string* rest, int32_t* widthOut, int32_t mode);

  // Accessors.
  gfx::Texture* GetTexture() const { return m_pTexture; }
  gfx::Surface* GetSurface() const { return m_pSurface; }
  int32_t GetWidth() const { return m_Width; }
  int32_t GetHeight() const { return m_Height; }
  int32_t GetHalfWidth() const { return m_HalfWidth; }
  int32_t GetHalfHeight() const { return m_HalfHeight; }
  float GetInvWidth() const { return m_InvWidth; }
  float GetInvHeight() const { return m_InvHeight; }
  bool IsResolutionVariant() const { return m_ResolutionVariant != 0; }
  bool IsRenderTarget() const { return m_RenderTarget != 0; }
  CFontTextureInfo* GetFontInfo() const { return m_pFontInfo.get(); }
  int32_t GetFormat() const { return m_Format; }
  bool IsLocked() const { return m_Locked != 0; }
  // The first locked texel and the bytes between locked rows; null and 0
  // when not locked.
  uint32_t* GetLockedTexture() const { return m_pLockedBits; }
  int32_t GetLockedPitch() const { return m_LockedPitch; }
  // The size "procedure\text" and "procedure\doublebuffer" are made at;
  // set before Load.
  void SetSize(int32_t width, int32_t height) {
    m_Width = width;
    m_Height = height;
  }

  // Fields (public: the engine's drawing code reads them directly).
  int32_t m_LockedPitch = 0;
  uint32_t* m_pLockedBits = nullptr;
  uint8_t m_Locked = 0;
  // Left, top, right, bottom of TextBounds.
  int32_t m_TextBounds[4] = {};
  bool m_TextBoundsKnown = false;
  CTextureThreadElement m_Job;
  gfx::Texture* m_pTexture = nullptr;
  gfx::Surface* m_pSurface = nullptr;
  int32_t m_RenderTarget = 0;
  std::unique_ptr<CFontTextureInfo> m_pFontInfo;
  // Owned rectangles: one replaced or dropped is freed.
  std::unordered_map<std::string, std::unique_ptr<CPosition2D>> m_Rects{100};
  // 0 (the default pool) from construction on: every texture is unloaded
  // and loaded again by the device walks.
  int32_t m_Pool = kPoolDefault;
  uint8_t m_ResolutionVariant = 0;
  float m_InvWidth = 0.0f;
  float m_InvHeight = 0.0f;
  int32_t m_HalfWidth = 0;
  int32_t m_HalfHeight = 0;
  int32_t m_Width = 0;
  int32_t m_Height = 0;

  // Drawing (TextureDrawing.cpp). Colours are alpha, red, green, blue; a
  // source rectangle is in texels, null for the whole texture. Nothing is
  // drawn while the frame is late.
  // A 2D sprite on the virtual screen: the size (0: the rectangle's or the
  // texture's) times the scale, the top-left corner moved by half the
  // scaled size when centred.
  void Draw2D(int32_t blend, int32_t x, int32_t y, int32_t width, int32_t height, const gfx::Rect* source,
              float alpha, float red, float green, float blue, const SpriteOptions* options, float scale,
              uint8_t centre);
  void Draw2DWithOptions(int32_t blend, int32_t x, int32_t y, int32_t width, int32_t height, const gfx::Rect* source,
                         float alpha, float red, float green, float blue, float scale, uint8_t centre,
                         uint8_t keepSize, uint8_t outline, uint8_t keepPosition, uint8_t shader);
  void Draw2DRegion(int32_t x, int32_t y, const gfx::Rect* source, float alpha, float red, float green, float blue);
  void Draw2DAt(int32_t x, int32_t y, float alpha, float red, float green, float blue);
  // A world quad of that size, centred on the origin or (anchored) with a
  // corner on it, in the current world transform. Its render states are
  // set even when nothing is drawn.
  void DrawQuad3D(int32_t blend, int32_t z, int32_t cull, int32_t fill, float fogStart, float fogEnd, float width,
                  float height, float alpha, float red, float green, float blue, float u0, float v0, float u1,
                  float v1, uint8_t anchored, uint8_t shader);
  void DrawQuadVertices(const RenderStateBlock* states, const Vertex3D* vertices);
  // A quad in screen pixels, not scaled.
  void DrawScreenRect(int32_t x, int32_t y, int32_t width, int32_t height, float alpha, float red, float green,
                      float blue, float u0, float v0, float u1, float v1, int32_t filter, int32_t address);

 private:
  // Releases the surface and the texture.
  void ReleaseDevice();
  // Makes the device texture from the job's decoded levels.
  void CreateFromJob(CTextureThreadElement* job);
  void TakeJob(CTextureThreadElement* job);

  int32_t m_Format = 0;
};
