// The renderer's text drawing on the recording device: glyph sprites into
// the double buffer, the final sprite on the screen, alignment, widths and
// the choice between the texts of a pair.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/EngineParameters.h"
#include "core/ScreenScaler.h"
#include "platform/gfx/record/RecordResources.h"
#include "platform/os/Cp932.h"
#include "render/BitmapControler.h"
#include "resources/TextPair.h"
#include "tests/support/RecordRenderer.h"
#include "tests/support/TextureResources.h"

namespace {

using kelvo_test::VerticesOf;

using gfx::record::LabelOf;
using kelvo_test::RecordRenderer;

// A texture font of three glyphs: "A", the space (half pitch 4) and the
// double-byte character 0x82A0. Every other code has no font texture.
gfx::BaseTexture* g_FontTexture = nullptr;
bool FakeGlyphs(int32_t font, uint32_t code, TextureFontGlyph& out) {
  if (font != 0) return false;
  out = TextureFontGlyph();
  out.texture = g_FontTexture;
  out.textureWidth = out.textureHeight = 256;
  out.halfPitch = 4;
  if (code == 'A') {
    out.u = 0.25f, out.v = 0.5f, out.advance = 10, out.width = 8, out.height = 12, out.xOffset = 1, out.yOffset = 2;
    return true;
  }
  if (code == 0x82A0) {
    out.advance = 16, out.width = 16, out.height = 16;
    return true;
  }
  return code == ' ';
}

class RendererText : public ::testing::Test {
 protected:
  void SetUp() override {
    g_EngineParameters.language = 0;
    resources.AddTexture("asciifont10", 256, 30, 0xFFFFFFFFu);
    ASSERT_TRUE(r.Create());
    scaler.Rebuild(640, 480, 1024, 768);
    bc().m_pScaler = &scaler;
    bc().m_pGlyphLookup = FakeGlyphs;
    g_FontTexture = resources.DeviceTexture("asciifont10");
    ASSERT_NE(bc().DoubleBufferTexture(), nullptr);
    doubleBuffer = resources.GetTexture(bc().DoubleBufferTexture());
    r.device().ClearCalls();
  }
  void TearDown() override { g_EngineParameters.language = 0; }
  CBitmapControler& bc() { return *r.renderer; }
  const std::vector<gfx::record::DrawRecord>& draws() { return r.device().Draws(); }
  // Draws whose texture on stage 0 was the double buffer: the final sprite
  // and its outline copies.
  size_t TargetSwitches() { return r.device().CountCalls("SetRenderTarget"); }

  kelvo_test::TextureResources resources;
  RecordRenderer r;
  ScreenScaler scaler;
  gfx::BaseTexture* doubleBuffer = nullptr;
};

TEST_F(RendererText, BitmapTextRightAlignedComposesGlyphsThenOneSprite) {
  // Composed where it is drawn, as every text is without pictures.
  bc().m_UseTextPictures = false;
  TextRequest t;
  t.x = 512, t.y = 0;
  t.text = "A1";
  t.alignment = 1;
  t.red = 0.5f;
  EXPECT_EQ(bc().DrawAsciiText(&t), 12);
  // Two glyphs into the double buffer, then the sprite outlined (four
  // copies) and drawn.
  ASSERT_EQ(draws().size(), 7u);
  auto a = VerticesOf<QuadVertex>(draws()[0]);
  auto one = VerticesOf<QuadVertex>(draws()[1]);
  EXPECT_EQ(a[0].x, 0.0f);
  EXPECT_EQ(one[0].x, 6.0f);
  EXPECT_EQ(a[3].x - a[0].x, 6.0f);
  EXPECT_EQ(a[3].y - a[0].y, 10.0f);
  // "A" is row 2, column 0; "1" is row 0, column 1 of 6 x 10 cells.
  EXPECT_FLOAT_EQ(a[0].v0, 20.5f / 30.0f);
  EXPECT_FLOAT_EQ(one[0].u0, 6.5f / 256.0f);
  EXPECT_EQ(a[0].diffuse, 0xFF7FFFFFu);  // the request's colour, truncated
  EXPECT_EQ(r.device().Draws()[0].pixelShader, LabelOf(bc().Shaders().PixelShader(PS_NOOP_COPYV0T0A)));
  // The final sprite: 512 virtual is 320 pixels, 12 pixels to the left.
  auto s = VerticesOf<QuadVertex>(draws()[6]);
  EXPECT_EQ(s[0].x, 308.0f);
  EXPECT_EQ(s[3].x, 320.0f);
  EXPECT_EQ(s[3].y, 10.0f);
  EXPECT_EQ(s[0].diffuse, 0xFF7FFFFFu);  // the request's colour, its alpha in the picture already
  EXPECT_FLOAT_EQ(s[3].u0, 12.0f / 1024.0f + 0.5f / 1024.0f);
  EXPECT_FLOAT_EQ(s[3].v0, 10.0f / 512.0f + 0.5f / 512.0f);
  EXPECT_EQ(r.device().BoundTexture(0), doubleBuffer);
  // Into the double buffer and back.
  EXPECT_EQ(TargetSwitches(), 2u);
}

TEST_F(RendererText, ATextIsComposedIntoItsPictureOnceAndDrawnFromIt) {
  TextRequest t;
  t.x = 512, t.y = 0;
  t.text = "A1";
  t.alignment = 1;
  t.red = 0.5f;
  gfx::BaseTexture* picture = nullptr;
  for (int time = 0; time < 3; ++time) {
    r.device().ClearCalls();
    EXPECT_EQ(bc().DrawAsciiText(&t), 12);
    // The glyphs and the target switches the first time only; the outlined
    // sprite every time, from the picture (13 x 11 with its spare texel:
    // 16 x 16).
    ASSERT_EQ(draws().size(), time == 0 ? 7u : 5u) << time;
    EXPECT_EQ(TargetSwitches(), time == 0 ? 2u : 0u) << time;
    auto s = VerticesOf<QuadVertex>(draws().back());
    EXPECT_EQ(s[0].x, 308.0f);
    EXPECT_EQ(s[3].x, 320.0f);
    EXPECT_FLOAT_EQ(s[3].u0, 12.0f / 16.0f + 0.5f / 16.0f);
    EXPECT_FLOAT_EQ(s[3].v0, 10.0f / 16.0f + 0.5f / 16.0f);
    EXPECT_NE(r.device().BoundTexture(0), doubleBuffer);
    if (time == 0) picture = r.device().BoundTexture(0);
    EXPECT_EQ(r.device().BoundTexture(0), picture);
  }
  EXPECT_EQ(bc().m_TextCompositions, 1);
  // What the picture's pixels depend on: the text and, for the bitmap
  // fonts, the colour; not the place.
  t.x = 100;
  bc().DrawAsciiText(&t);
  EXPECT_EQ(bc().m_TextCompositions, 1);
  t.red = 1.0f;
  bc().DrawAsciiText(&t);
  EXPECT_EQ(bc().m_TextCompositions, 2);
  t.text = "A2";
  bc().DrawAsciiText(&t);
  EXPECT_EQ(bc().m_TextCompositions, 3);
  // Past the pictures held, the least recently drawn one is reused.
  for (size_t i = 0; i < CBitmapControler::kTextPictures + 4; ++i) {
    const std::string text = "n" + std::to_string(i);
    t.text = text.c_str();
    bc().DrawAsciiText(&t);
  }
  EXPECT_EQ(bc().m_TextCompositions, 3 + static_cast<int32_t>(CBitmapControler::kTextPictures) + 4);
  t.text = "n0";  // reused meanwhile
  bc().DrawAsciiText(&t);
  EXPECT_EQ(bc().m_TextCompositions, 3 + static_cast<int32_t>(CBitmapControler::kTextPictures) + 5);
  t.text = "n50";  // still held
  bc().DrawAsciiText(&t);
  EXPECT_EQ(bc().m_TextCompositions, 3 + static_cast<int32_t>(CBitmapControler::kTextPictures) + 5);
}

// A texture freed at a level change and the next one made may share an
// address: a picture composed from the old glyph atlas or window skin must
// not be found again for the new one.
TEST_F(RendererText, APictureIsNotFoundForANewTextureAtAFreedOnesAddress) {
  resources.AddTexture("glyphs", 256, 256, 0xFFFFFFFFu);
  resources.AddTexture("uiwindowedge", 64, 64, 0xFFFFFFFFu);
  TextRequest ascii;
  ascii.text = "A1";
  TextRequest font;
  font.text = "A";
  WindowFrameRequest window;
  window.width = 200, window.height = 100;
  const struct {
    const char* texture;
    uint32_t width, height;
    std::function<void()> draw;
  } cases[] = {
      {"asciifont10", 256, 30, [&] { bc().DrawAsciiText(&ascii); }},
      {"glyphs", 256, 256,
       [&] {
         g_FontTexture = resources.DeviceTexture("glyphs");
         bc().DrawText(&font);
       }},
      {"uiwindowedge", 64, 64, [&] { bc().DrawWindowFrame(&window); }},
  };
  for (const auto& c : cases) {
    c.draw();
    const int32_t composed = bc().m_TextCompositions;
    c.draw();
    ASSERT_EQ(bc().m_TextCompositions, composed) << c.texture;  // drawn from its picture
    // Only the test's table holds the texture now: giving it back frees it.
    gfx::Texture* old = resources.DeviceTexture(c.texture);
    ASSERT_EQ(old->RefCount(), 1u) << c.texture;
    // New textures until one takes the freed address; those at other
    // addresses are kept until then, so that the allocator's other free
    // blocks of that size are used up (earlier tests of the executable leave
    // some).
    bool sameAddress = false;
    std::vector<gfx::Texture*> held;
    for (int attempt = 0; attempt < 64 && !sameAddress; ++attempt) {
      if (attempt > 0) {
        held.push_back(resources.DeviceTexture(c.texture));
        held.back()->AddRef();
      }
      resources.AddTexture(c.texture, c.width, c.height, 0xFFFFFFFFu);
      sameAddress = resources.DeviceTexture(c.texture) == old;
    }
    for (gfx::Texture* t : held) t->Release();
    if (!sameAddress) GTEST_SKIP() << "the allocator gave no freed address back (a sanitizer's quarantine)";
    c.draw();
    EXPECT_EQ(bc().m_TextCompositions, composed + 1) << c.texture;
  }
}

TEST_F(RendererText, BitmapWidthsWithoutGlyphs) {
  const struct {
    const char* text;
    int32_t font, width;
    size_t draws;
  } cases[] = {
      {"", 0, 0, 0},        // nothing composed, no sprite
      {"a b", 0, 18, 2 + 5},  // a space keeps its cell but draws nothing
      {"abc", 3, 30, 5},    // a font without a texture counts its cells
      {"ab", 9, 0, 0},      // no such font
  };
  for (const auto& c : cases) {
    r.device().ClearCalls();
    TextRequest t;
    t.text = c.text;
    t.font = c.font;
    EXPECT_EQ(bc().DrawAsciiText(&t), c.width) << c.text << c.font;
    EXPECT_EQ(draws().size(), c.draws) << c.text << c.font;
  }
  EXPECT_EQ(bc().DrawAsciiText(nullptr), 0);
  EXPECT_EQ(bc().DrawText(nullptr), 0);
}

TEST_F(RendererText, TextureFontWalksDoubleByteCodesAndSkipsMissingOnes) {
  const std::string text = "A Z" + platform::os::Utf8ToCp932("\xE3\x81\x82");  // あ is 0x82A0
  TextRequest t;
  t.text = text.c_str();
  t.flags = 0;
  EXPECT_EQ(bc().DrawText(&t), 10 + 4 + 16);
  ASSERT_EQ(draws().size(), 3u);  // two glyphs and the sprite
  auto a = VerticesOf<QuadVertex>(draws()[0]);
  EXPECT_EQ(a[0].x, 1.0f);
  EXPECT_EQ(a[0].y, 2.0f);
  EXPECT_EQ(a[3].x - a[0].x, 8.0f);
  EXPECT_FLOAT_EQ(a[0].u0, 0.25f + 0.5f / 256.0f);
  EXPECT_FLOAT_EQ(a[3].u0, 0.25f + 8.5f / 256.0f);
  EXPECT_EQ(VerticesOf<QuadVertex>(draws()[1])[0].x, 14.0f);
  auto s = VerticesOf<QuadVertex>(draws()[2]);
  EXPECT_EQ(s[3].x - s[0].x, 30.0f);
  EXPECT_EQ(s[3].y - s[0].y, 16.0f);  // the tallest glyph, offset included

  // Font 1 covers nothing, not even the space: no advance at all; another
  // index has no font.
  for (int32_t font : {1, 7}) {
    t.font = font;
    t.text = " A ";
    EXPECT_EQ(bc().DrawText(&t), 0) << font;
  }
}

TEST_F(RendererText, AlignmentMeasuresFirstWithoutDrawing) {
  TextRequest t;
  t.x = 512;
  t.text = "AA";
  const struct {
    int32_t alignment;
    float left;
  } cases[] = {{0, 320.0f}, {1, 300.0f}, {2, 310.0f}};
  for (const auto& c : cases) {
    r.device().ClearCalls();
    t.alignment = c.alignment;
    EXPECT_EQ(bc().DrawText(&t), 20);
    EXPECT_EQ(t.measureOnly, 0);
    // Composed the first time (two glyphs), then drawn from its picture.
    ASSERT_EQ(draws().size(), c.alignment == 0 ? 3u : 1u) << c.alignment;
    EXPECT_EQ(VerticesOf<QuadVertex>(draws().back())[0].x, c.left) << c.alignment;
  }
  r.device().ClearCalls();
  t.measureOnly = 1;
  EXPECT_EQ(bc().DrawText(&t), 20);
  EXPECT_TRUE(draws().empty());
  EXPECT_EQ(TargetSwitches(), 0u);
}

TEST_F(RendererText, PairsFollowTheLanguageAndTheRightCtrlKey) {
  const struct {
    int32_t language;
    uint8_t ctrl;
    bool japanese;
  } cases[] = {{1, 0, true}, {1, 1, false}, {0, 0, false}, {0, 1, false}, {2, 0, false}};
  for (const auto& c : cases) EXPECT_EQ(CBitmapControler::ShowsJapanese(c.language, c.ctrl), c.japanese);

  const TextPair pair{platform::os::Utf8ToCp932("\xE3\x81\x82"), "ab"};
  TextRequest t;
  t.pair = &pair;
  t.text = "ignored";
  // English: the bitmap font, two cells of 6.
  EXPECT_EQ(bc().DrawAsciiText(&t), 12);
  EXPECT_EQ(bc().DrawText(&t), 0);  // "ab" has no texture-font glyphs
  // Japanese: the bitmap drawer hands the pair to the texture font.
  g_EngineParameters.language = 1;
  EXPECT_EQ(bc().DrawAsciiText(&t), 16);
  EXPECT_EQ(bc().DrawText(&t), 16);
}

TEST_F(RendererText, StatisticsLinesAreComposedOncePerChangeAndDrawnAsOneSprite) {
  // Put back however the test ends: a renderer left behind would be used
  // by the next test's.
  struct Restore {
    CBitmapControler* previous = g_pBitmapControler;
    ~Restore() {
      g_RendererHooks.DrawStatsText = nullptr;
      g_pBitmapControler = previous;
    }
  } restore;
  g_pBitmapControler = &bc();
  g_RendererHooks.DrawStatsText = CBitmapControler::DrawStatsTextOf;
  int32_t fps = 60;
  bc().m_Settings.framesPerSecond = &fps;
  EXPECT_EQ(bc().DrawStats(), 0);
  // The glyphs of "60fps", "VideoRAM 0kb", "Object 0" and "Culled 0" (spaces
  // draw nothing), then one outlined sprite: four outline passes and the text.
  constexpr size_t kGlyphs = 5 + 11 + 7 + 7;
  ASSERT_EQ(draws().size(), kGlyphs + 5);
  // Its pieces are the lines' rectangles, two triangles each, ending at 1012
  // virtual (632 pixels) where each right-aligned line ends.
  ASSERT_EQ(draws().back().vertices.size(), 4 * 6 * sizeof(QuadVertex));
  const auto s = VerticesOf<QuadVertex>(draws().back());
  EXPECT_EQ(s[0].x, 632.0f - 30.0f);  // "60fps", 5 cells of 6
  EXPECT_EQ(s[1].x, 632.0f);
  EXPECT_EQ(s[0].y, 6.0f);  // 11 virtual
  EXPECT_EQ(s[6].x, 632.0f - 72.0f);  // "VideoRAM 0kb"
  EXPECT_EQ(s[6].y, 18.0f);  // 30 virtual
  EXPECT_EQ(bc().m_StatsCompositions, 1);
  // The same figures: the composed picture is drawn again, nothing composed.
  EXPECT_EQ(bc().DrawStats(), 0);
  EXPECT_EQ(draws().size(), kGlyphs + 10);
  EXPECT_EQ(bc().m_StatsCompositions, 1);
  fps = 59;
  EXPECT_EQ(bc().DrawStats(), 0);
  EXPECT_EQ(bc().m_StatsCompositions, 2);
  EXPECT_EQ(draws().size(), 2 * kGlyphs + 15);
}

TEST_F(RendererText, WindowFrameComposesNinePiecesAndItsTexts) {
  resources.AddTexture("uiwindowedge", 64, 64, 0xFFFFFFFFu);
  const TextPair title{"", "T"}, body{"", "B"};
  WindowFrameRequest w;
  w.x = 100, w.y = 50, w.width = 200, w.height = 100;
  w.title = &title, w.body = &body;
  bc().DrawWindowFrame(&w);
  // Nine pieces, the window sprite, two texts of one glyph and five sprites.
  ASSERT_EQ(draws().size(), 9u + 1u + 2u * (1u + 5u));
  std::vector<TLVertex> corner(4);
  std::memcpy(corner.data(), draws()[1].vertices.data(), 4 * sizeof(TLVertex));
  EXPECT_EQ(corner[0].x, 168.0f);  // the top-right corner at W - 32
  EXPECT_FLOAT_EQ(corner[0].u0, 32.5f / 64.0f);
  auto window = VerticesOf<QuadVertex>(draws()[9]);
  EXPECT_EQ(window[0].x, 62.0f);  // 100 virtual
  EXPECT_EQ(window[3].x - window[0].x, 125.0f);
  // The title's sprite at (x + 28, y + 8) virtual.
  auto titleSprite = VerticesOf<QuadVertex>(draws()[15]);
  EXPECT_EQ(titleSprite[0].x, 80.0f);
  EXPECT_EQ(titleSprite[0].y, 36.0f);

  // Again: the window and its texts are drawn from their pictures.
  r.device().ClearCalls();
  bc().DrawWindowFrame(&w);
  EXPECT_EQ(draws().size(), 1u + 2u * 5u);
  EXPECT_EQ(TargetSwitches(), 0u);
  EXPECT_EQ(bc().m_TextCompositions, 3);

  r.device().ClearCalls();
  bc().DrawWindowFrame(nullptr);
  EXPECT_TRUE(draws().empty());
}

}  // namespace
