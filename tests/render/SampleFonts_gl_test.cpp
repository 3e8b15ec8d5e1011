// The sample's bitmap fonts and 16-pixel texture font on the OpenGL device,
// headless: the statistics overlay and a line of Japanese text, registered,
// bound and loaded in the start-up's order, read back from a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/DrawGuard.h"
#include "core/ScreenScaler.h"
#include "foundation/StdUtils.h"
#include "platform/d3dx/ImageDecoder.h"
#include "platform/os/Cp932.h"
#include "platform/window/Window.h"
#include "render/BitmapControler.h"
#include "render/Caption.h"
#include "render/RenderContext.h"
#include "render/RendererEngineHooks.h"
#include "render/SpriteRequest.h"
#include "render/TextureFontGlyph.h"
#include "render/TextureTextDebugger.h"
#include "resources/RendererResourceLookup.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/TextPair.h"
#include "resources/Texture.h"
#include "resources/TextureFont.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/support/GfxTestDevice.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::SampleFile;

class SampleFontsGl : public ::testing::Test {
 protected:
  void SetUp() override {
    g_pRenderContext = &context;
    const char* dir = std::getenv("KELVO_SAMPLE_DIR");
    const std::string kelvo = std::string(dir ? dir : "sample") + "/resource/kelvo/";
    for (const char* kind : {"vsh", "psh", "texture", "texturefont"}) {
      for (const auto& f : std::filesystem::directory_iterator(kelvo + kind)) {
        const std::string name = f.path().filename().string();
        // The 32-pixel font is not drawn here.
        if (name.rfind("font_jp32", 0) == 0) continue;
        const std::string relative = std::string("resource/kelvo/") + kind + "/" + name;
        folder.Write(relative, SampleFile(relative));
      }
    }
    // The window frame's skin, beside the engine's own pictures.
    folder.Write("resource/kelvo/texture/uiwindowedge.png", SampleFile("resource/sample/texture/uiwindowedge.png"));
    previousQuery = SetForegroundQuery([] { return true; });
    g_pRendererResources = &lookup;
    // Registered before the device, which binds the bitmap fonts by name;
    // loaded after it, textures before texture fonts.
    controller = std::make_unique<CResourceController>();
    controller->LoadDirectory(RESOURCE_PRIMARY, folder.EnginePath("resource\\kelvo").c_str(), nullptr);
    ASSERT_TRUE(window.Create("sample fonts test", 0, 0, 640, 480, false, true));
    bc = std::make_unique<CBitmapControler>();
    g_pBitmapControler = bc.get();
    ASSERT_TRUE(bc->Initialize(&window, 640, 480, false, false));
    InstallRendererEngineHooks();
    scaler.Rebuild(640, 480, 1024, 768);
    bc->m_pScaler = &scaler;
    for (int kind : {0, 4, 8, 15}) controller->Load_core(kind, RESOURCE_PRIMARY);
    controller->BindCommonResources();
  }
  void TearDown() override {
    RemoveRendererEngineHooks();
    controller.reset();
    bc.reset();
    g_pBitmapControler = nullptr;
    g_pRendererResources = nullptr;
    SetForegroundQuery(previousQuery);
    g_pRenderContext = nullptr;
  }
  // The statistics show these figures.
  void ShowFigures(int32_t& fps, int32_t& drawn, int32_t& culled) {
    bc->m_Settings.framesPerSecond = &fps;
    bc->m_Settings.drawnMeshes = &drawn;
    bc->m_Settings.culledMeshes = &culled;
  }
  // Pixels of a rectangle brighter than mid-grey in every channel.
  int Ink(int x0, int y0, int x1, int y1) { return kelvo_test::BrightPixels(bc->GetDevice(), x0, y0, x1, y1); }
  // Pixels of a rectangle darker than a quarter in every channel.
  int Background(int x0, int y0, int x1, int y1) {
    const std::vector<uint32_t> pixels = kelvo_test::SurfacePixels(bc->GetDevice(), x0, y0, x1, y1);
    if (pixels.empty()) return -1;
    int n = 0;
    for (const uint32_t pixel : pixels) {
      const uint32_t c = pixel & 0x00FFFFFF;
      if ((c >> 16 & 0xFF) < 0x40 && (c >> 8 & 0xFF) < 0x40 && (c & 0xFF) < 0x40) ++n;
    }
    return n;
  }
  template <class F>
  void Frame(F&& overlay) {
    bc->SetBackColor(0.0f, 0.0f, 0.0f, 0.0f);
    bc->BeginScene();
    bc->End3DScene(1);
    overlay();
    bc->EndScene();
    ASSERT_TRUE(bc->Present());
  }

  kelvo_test::ResourceGameFolder folder;
  CStdUtils log;
  CRenderContext context;
  CRendererResourceLookup lookup;
  ForegroundQuery previousQuery = nullptr;
  platform::window::Window window;
  std::unique_ptr<CBitmapControler> bc;
  ScreenScaler scaler;
  std::unique_ptr<CResourceController> controller;
};

TEST_F(SampleFontsGl, TheAtlasesHoldThreeRowsOfTheirCells) {
  const struct {
    const char* name;
    int cellWidth, cellHeight;
  } atlases[] = {{"asciifont10", 6, 10}, {"asciifont13", 8, 13}, {"asciifont16", 10, 16},
                 {"number_large", 18, 27}, {"numfont32", 32, 32}};
  for (const auto& a : atlases) {
    auto* t = dynamic_cast<CTexture*>(controller->GetResource(RESOURCE_TEXTURE, a.name));
    ASSERT_NE(t, nullptr) << a.name;
    EXPECT_EQ(t->GetWidth(), 42 * a.cellWidth) << a.name;
    EXPECT_EQ(t->GetHeight(), 3 * a.cellHeight) << a.name;
  }
}

TEST_F(SampleFontsGl, TheStatisticsOverlayShowsInTheTopRightCorner) {
  Frame([&] { bc->DrawStats(); });
  EXPECT_GT(Ink(480, 0, 640, 60), 40);
  EXPECT_EQ(Ink(0, 0, 320, 60), 0);
}

// The back buffer's pixels, top row first.
std::vector<uint32_t> BackBufferPixels(gfx::Device* device) {
  std::vector<uint32_t> pixels;
  gfx::Surface* back = nullptr;
  if (gfx::Failed(device->GetBackBuffer(0, 0, &back)) || !back) return pixels;
  const gfx::SurfaceDesc desc = back->GetDesc();
  gfx::LockedRect locked;
  if (gfx::Succeeded(back->LockRect(locked, nullptr, gfx::kLockReadOnly))) {
    pixels.resize(static_cast<size_t>(desc.width) * desc.height);
    for (uint32_t y = 0; y < desc.height; ++y)
      std::memcpy(pixels.data() + static_cast<size_t>(y) * desc.width,
                  static_cast<const uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch, desc.width * 4);
    back->UnlockRect();
  }
  back->Release();
  return pixels;
}

// "" when two 640-pixel-wide pictures have the same colours, else how many
// pixels differ and where the first is.
std::string Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return "sizes differ";
  size_t differing = 0, first = 0;
  for (size_t i = 0; i < a.size(); ++i)
    if ((a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF) && differing++ == 0) first = i;
  if (differing == 0) return "";
  return std::to_string(differing) + " pixels, the first at (" + std::to_string(first % 640) + ", " +
         std::to_string(first / 640) + ")";
}

TEST_F(SampleFontsGl, TheStatisticsPictureIsTheOneOfItsLinesDrawnOneByOne) {
  int32_t fps = 60, drawn = 1234, culled = 56;
  ShowFigures(fps, drawn, culled);
  auto* counter = new PerformanceCounter;
  counter->kind = PerformanceCounter::KIND_FLOAT;
  counter->label = "Speed ";
  counter->floatValue = 12.5f;
  bc->m_PerformanceCounters.Add(counter);
  auto* hidden = new PerformanceCounter;
  hidden->kind = 7;  // shows nothing, keeps its place
  bc->m_PerformanceCounters.Add(hidden);
  auto* text = new PerformanceCounter;
  text->kind = PerformanceCounter::KIND_TEXT;
  text->label = "Phase ";
  text->textValue = "run {x}";
  bc->m_PerformanceCounters.Add(text);
  // Each line on its own through the bitmap-font drawer.
  Frame([&] {
    for (const RendererTextLine& line : bc->BuildStatsLines()) {
      if (line.text.empty()) continue;
      TextRequest request;
      request.x = line.x, request.y = line.y;
      request.alpha = line.color[0], request.red = line.color[1], request.green = line.color[2];
      request.blue = line.color[3];
      request.flags = line.flags;
      request.text = line.text.c_str();
      request.font = line.font;
      request.alignment = line.alignment;
      bc->DrawAsciiText(&request);
    }
  });
  const std::vector<uint32_t> oneByOne = BackBufferPixels(bc->GetDevice());
  ASSERT_FALSE(oneByOne.empty());
  EXPECT_GT(Ink(400, 0, 640, 100), 100);
  // The overlay itself, composed, then drawn again from what it composed.
  for (int frame = 0; frame < 2; ++frame) {
    Frame([&] { bc->DrawStats(); });
    EXPECT_EQ(Differences(BackBufferPixels(bc->GetDevice()), oneByOne), "") << "frame " << frame;
  }
  EXPECT_EQ(bc->m_StatsCompositions, 1);
}

// A level's load composes the statistics ahead, while warming up (into a
// target far smaller than the picture): nothing shows until the frame, the
// frame composes nothing, and it shows what composing there would show.
TEST_F(SampleFontsGl, TheStatisticsComposedAheadAreTheOnesComposedInTheFrame) {
  int32_t fps = 60, drawn = 1234, culled = 56;
  ShowFigures(fps, drawn, culled);
  Frame([&] { bc->DrawStats(); });
  const std::vector<uint32_t> composedInTheFrame = BackBufferPixels(bc->GetDevice());
  EXPECT_GT(Ink(400, 0, 640, 100), 100);
  fps = 7;
  Frame([&] { bc->DrawStats(); });
  ASSERT_EQ(bc->m_StatsCompositions, 2);
  const std::vector<uint32_t> before = BackBufferPixels(bc->GetDevice());

  fps = 60;
  ASSERT_TRUE(bc->BeginWarmUp());
  gfx::Device* device = bc->GetDevice();
  gfx::Surface *warmDepth = nullptr, *depthAfter = nullptr;
  device->GetDepthStencilSurface(&warmDepth);
  bc->DrawStats();
  device->GetDepthStencilSurface(&depthAfter);
  EXPECT_EQ(depthAfter, warmDepth) << "the draws after a composition still reach the warm-up's depth";
  for (gfx::Surface* d : {warmDepth, depthAfter})
    if (d) d->Release();
  bc->EndWarmUp();
  EXPECT_EQ(bc->m_StatsCompositions, 3);
  EXPECT_EQ(Differences(BackBufferPixels(bc->GetDevice()), before), "") << "nothing shows before the frame";
  Frame([&] { bc->DrawStats(); });
  EXPECT_EQ(bc->m_StatsCompositions, 3) << "the frame took the picture composed ahead";
  EXPECT_EQ(Differences(BackBufferPixels(bc->GetDevice()), composedInTheFrame), "");
}

// Figures that changed between frames (frames per second, video memory)
// are composed at the frame's start, so the overlay draws the picture as it
// is; a figure the frame itself changes (its meshes) is composed in the
// overlay as before. Either way the pixels are those of composing there.
TEST_F(SampleFontsGl, StatisticsChangedBetweenFramesAreComposedAtTheFramesStart) {
  int32_t fps = 60, drawn = 3, culled = 0;
  ShowFigures(fps, drawn, culled);
  Frame([&] { bc->DrawStats(); });
  const std::vector<uint32_t> sixty = BackBufferPixels(bc->GetDevice());
  ASSERT_EQ(bc->m_StatsCompositions, 1);
  fps = 7;
  Frame([&] { bc->DrawStats(); });
  const std::vector<uint32_t> seven = BackBufferPixels(bc->GetDevice());
  ASSERT_EQ(bc->m_StatsCompositions, 2) << "composed at the frame's start";

  fps = 60;
  int32_t atOverlay = 0;
  Frame([&] {
    atOverlay = bc->m_StatsCompositions;
    bc->DrawStats();
  });
  EXPECT_EQ(atOverlay, 3) << "composed before the overlay";
  EXPECT_EQ(bc->m_StatsCompositions, 3) << "and not again in it";
  EXPECT_EQ(Differences(BackBufferPixels(bc->GetDevice()), sixty), "");

  // The frame's own meshes change a line after its start.
  fps = 7;
  Frame([&] {
    atOverlay = bc->m_StatsCompositions;
    drawn = 5;
    bc->DrawStats();
    drawn = 3;
  });
  EXPECT_EQ(atOverlay, 4);
  EXPECT_EQ(bc->m_StatsCompositions, 5) << "composed again for the meshes";
  Frame([&] { bc->DrawStats(); });
  EXPECT_EQ(bc->m_StatsCompositions, 6);
  EXPECT_EQ(Differences(BackBufferPixels(bc->GetDevice()), seven), "");

  // A line other than the first two changed between frames (a game's
  // counter): it may change again in the frame, so the overlay composes.
  drawn = 4;
  Frame([&] {
    atOverlay = bc->m_StatsCompositions;
    bc->DrawStats();
  });
  EXPECT_EQ(atOverlay, 6) << "nothing composed at the start";
  EXPECT_EQ(bc->m_StatsCompositions, 7);
}

TEST_F(SampleFontsGl, ATextDrawnFromItsPictureIsTheTextComposedWhereItIsDrawn) {
  // Texts of both drawers, aligned, tinted, translucent, outlined or not,
  // one of them twice, beside a sprite they must not disturb.
  const std::string japanese = platform::os::Utf8ToCp932("サンプル漢字 text");
  struct Line {
    bool ascii;
    int x, y, font, alignment, flags;
    float alpha, red, green, blue;
    const char* text;
  };
  const Line lines[] = {
      {true, 20, 20, 0, 0, kSpriteOutline, 1.0f, 1.0f, 1.0f, 1.0f, "Score 001234 {x}"},
      {true, 1000, 60, 1, 1, kSpriteOutline, 0.7f, 1.0f, 0.5f, 0.25f, "right aligned"},
      {true, 20, 100, 2, 0, kSpriteOutline, 1.0f, 0.2f, 0.9f, 1.0f, "Large 42"},
      {true, 20, 140, 0, 0, kSpriteOutline, 1.0f, 1.0f, 1.0f, 1.0f, "Score 001234 {x}"},
      {false, 64, 220, 0, 0, 0, 1.0f, 1.0f, 1.0f, 1.0f, japanese.c_str()},
      {false, 512, 300, 0, 2, kSpriteOutline, 0.8f, 1.0f, 0.8f, 0.2f, japanese.c_str()},
      {false, 1000, 380, 0, 1, kSpriteOutline, 1.0f, 0.3f, 0.6f, 1.0f, "Kelvo 1.0"},
      {true, 20, 700, 0, 0, kSpriteOutline, 1.0f, 1.0f, 1.0f, 1.0f, ""},
  };
  const TextPair title{"", "Window"}, body{"", "its body"};
  WindowFrameRequest window;
  window.x = 600, window.y = 450, window.width = 300, window.height = 180;
  window.alpha = 0.8f, window.green = 0.7f;
  window.title = &title, window.body = &body;
  auto draw = [&] {
    bc->FillRect(300, 100, 200, 300, 0.5f, 0.2f, 0.4f, 0.8f);
    bc->DrawWindowFrame(&window);
    for (const Line& l : lines) {
      TextRequest request;
      request.x = l.x, request.y = l.y;
      request.alpha = l.alpha, request.red = l.red, request.green = l.green, request.blue = l.blue;
      request.flags = l.flags;
      request.text = l.text;
      request.font = l.font;
      request.alignment = l.alignment;
      l.ascii ? bc->DrawAsciiText(&request) : bc->DrawText(&request);
    }
  };
  bc->m_UseTextPictures = false;
  Frame(draw);
  const std::vector<uint32_t> composedEachTime = BackBufferPixels(bc->GetDevice());
  ASSERT_FALSE(composedEachTime.empty());
  EXPECT_GT(Ink(0, 0, 640, 480), 500);
  EXPECT_EQ(bc->m_TextCompositions, 0);
  bc->m_UseTextPictures = true;
  // Composed in the first frame, drawn from the pictures in the next ones,
  // and, once drawn often enough, from their copies in textures that are
  // no render targets (the repeated text's sooner, twice a frame).
  const int frames = static_cast<int>(CBitmapControler::kPictureDrawsBeforeCopy) + 2;
  for (int frame = 0; frame < frames; ++frame) {
    Frame(draw);
    EXPECT_EQ(Differences(BackBufferPixels(bc->GetDevice()), composedEachTime), "") << "frame " << frame;
    gfx::BaseTexture* last = nullptr;
    ASSERT_EQ(bc->GetDevice()->GetTexture(0, &last), gfx::kOk);
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(last->GetType(), gfx::ResourceType::Texture);
    gfx::SurfaceDesc desc;
    ASSERT_EQ(static_cast<gfx::Texture*>(last)->GetLevelDesc(0, desc), gfx::kOk);
    last->Release();
    EXPECT_EQ((desc.usage & gfx::kUsageRenderTarget) != 0,
              frame + 1 < static_cast<int>(CBitmapControler::kPictureDrawsBeforeCopy))
        << "frame " << frame;
  }
  // Eight pictures: the window and its two texts, and five texts (the
  // repeated bitmap text and the texture font's two lines of the same glyphs
  // share theirs, the empty text has none).
  EXPECT_EQ(bc->m_TextCompositions, 8);
  // A changed text is composed again; a changed place or colour of the
  // texture font's text is not.
  Frame([&] {
    TextRequest request;
    request.x = 30, request.y = 30;
    request.text = "Score 001235 {x}";
    request.alpha = request.red = request.green = request.blue = 1.0f;
    bc->DrawAsciiText(&request);
    request.text = "Kelvo 1.0";
    request.red = 0.1f;
    bc->DrawText(&request);
  });
  EXPECT_EQ(bc->m_TextCompositions, 9);
}

// A window composed ahead (as a level's load does for a menu it opens)
// leaves the bound target and viewport as they were, and the first frame
// that draws the window draws it from that picture, with the pixels of a
// window composed where it is drawn.
TEST_F(SampleFontsGl, AWindowComposedAheadIsTheWindowComposedWhereItIsDrawn) {
  WindowFrameRequest window;
  window.x = 200, window.y = 150, window.width = 288, window.height = 349;
  window.alpha = 0.9f;
  auto draw = [&] {
    bc->FillRect(100, 100, 300, 300, 0.5f, 0.2f, 0.4f, 0.8f);
    bc->DrawWindowFrame(&window);
  };
  bc->m_UseTextPictures = false;
  Frame(draw);
  const std::vector<uint32_t> composedEachTime = BackBufferPixels(bc->GetDevice());
  ASSERT_FALSE(composedEachTime.empty());
  const auto lit = [](uint32_t p) { return (p & 0xFFFFFF) > 0x404040; };
  EXPECT_GT(std::count_if(composedEachTime.begin(), composedEachTime.end(), lit), 500);
  bc->m_UseTextPictures = true;

  bc->SetBackColor(0.0f, 0.0f, 0.0f, 0.0f);
  bc->BeginScene();
  gfx::Device* device = bc->GetDevice();
  gfx::Surface* before = nullptr;
  device->GetRenderTarget(0, &before);
  gfx::Viewport narrow;
  narrow.x = 3, narrow.y = 5, narrow.width = 100, narrow.height = 50;
  device->SetViewport(narrow);
  bc->PrepareWindowFrame(window.width, window.height);
  EXPECT_EQ(bc->m_TextCompositions, 1);
  bc->PrepareWindowFrame(window.width, window.height);
  EXPECT_EQ(bc->m_TextCompositions, 1) << "composed once";
  gfx::Surface* after = nullptr;
  device->GetRenderTarget(0, &after);
  EXPECT_EQ(after, before);
  gfx::Viewport kept;
  ASSERT_TRUE(gfx::Succeeded(device->GetViewport(kept)));
  EXPECT_EQ(kept.x, 3u);
  EXPECT_EQ(kept.y, 5u);
  EXPECT_EQ(kept.width, 100u);
  EXPECT_EQ(kept.height, 50u);
  if (before) before->Release();
  if (after) after->Release();
  bc->End3DScene(1);
  draw();
  bc->EndScene();
  ASSERT_TRUE(bc->Present());
  EXPECT_EQ(Differences(BackBufferPixels(bc->GetDevice()), composedEachTime), "");
  EXPECT_EQ(bc->m_TextCompositions, 1) << "the first draw took the picture";

  // Another back colour is another picture.
  bc->SetBackColor(0.0f, 0.0f, 0.5f, 0.0f);
  bc->PrepareWindowFrame(window.width, window.height);
  EXPECT_EQ(bc->m_TextCompositions, 2);
}

TEST_F(SampleFontsGl, TheTextureFontCoversKanaKanjiAndAscii) {
  auto* font = dynamic_cast<CTextureFont*>(controller->GetResource(RESOURCE_TEXTURE_FONT, "font_jp16"));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->GetPitch(), 16);
  const struct {
    uint32_t code;
    int advance;
  } glyphs[] = {{'A', 8}, {0x82A0, 16} /* a hiragana */, {0x8EBA, 16} /* a kanji of the first level */,
                {0xE8A0, 16} /* a kanji of the second level */};
  for (const auto& g : glyphs) {
    CTexture* t = font->FindTexture(g.code);
    ASSERT_NE(t, nullptr) << std::hex << g.code;
    ASSERT_NE(t->GetFontInfo(), nullptr);
    const TextureGlyph* glyph = t->GetFontInfo()->GetGlyph(g.code);
    EXPECT_EQ(glyph->advance, g.advance) << std::hex << g.code;
    EXPECT_GT(glyph->width, 0) << std::hex << g.code;
  }
  EXPECT_EQ(font->FindTexture(' ')->GetFontInfo()->m_HalfPitch, 8);

  const std::string text = platform::os::Utf8ToCp932("サンプル漢字");
  TextRequest request;
  request.x = 64;
  request.y = 64;
  request.text = text.c_str();
  request.font = 0;
  int width = 0;
  Frame([&] { width = bc->DrawText(&request); });
  EXPECT_EQ(width, 6 * 16);
  // (64, 64) virtual is (40, 40) on screen; the line is 16 pixels high.
  EXPECT_GT(Ink(40, 40, 40 + 96, 40 + 20), 60);
  EXPECT_EQ(Ink(160, 40, 400, 60), 0);
}

TEST_F(SampleFontsGl, AGlyphIsInkOnBackgroundInsideItsCell) {
  // Each glyph alone: its cell on the screen holds both the strokes and the
  // background between them (a glyph whose texture alpha reads 1 everywhere
  // comes out as a filled box).
  const struct {
    const char* utf8;
    const char* what;
  } glyphs[] = {{"A", "a letter"}, {"サ", "a katakana"}, {"漢", "a kanji"}};
  for (const auto& c : glyphs) {
    const std::string text = platform::os::Utf8ToCp932(c.utf8);
    uint32_t code = static_cast<unsigned char>(text[0]);
    if (text.size() == 2) code = code * 256 + static_cast<unsigned char>(text[1]);
    TextureFontGlyph g;
    ASSERT_TRUE(LookupTextureFontGlyph(0, code, g)) << c.what;
    ASSERT_GT(g.width * g.height, 0) << c.what;
    TextRequest request;
    request.x = 64;
    request.y = 64;
    request.text = text.c_str();
    request.font = 0;
    Frame([&] { bc->DrawText(&request); });
    // (64, 64) virtual is (40, 40) on screen; glyphs are drawn pixel for pixel.
    const int x0 = 40 + g.xOffset, y0 = 40 + g.yOffset, x1 = x0 + g.width, y1 = y0 + g.height;
    const int area = g.width * g.height;
    const int ink = Ink(x0, y0, x1, y1), background = Background(x0, y0, x1, y1);
    EXPECT_GT(ink * 10, area) << c.what << ": " << ink << " ink pixels of " << area;
    EXPECT_GT(background * 5, area) << c.what << ": " << background << " background pixels of " << area;
    EXPECT_EQ(Ink(x1 + 2, y0, x1 + 40, y1), 0) << c.what << ": ink beside the cell";
  }
}

// Pixels of the back buffer in [x0, x1) x [y0, y1) that pass the test of
// their red, green and blue bytes.
template <class Test>
int PixelsWhere(gfx::Device* device, int x0, int y0, int x1, int y1, Test test) {
  int n = 0;
  for (const uint32_t p : kelvo_test::SurfacePixels(device, x0, y0, x1, y1))
    n += test(static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)) ? 1 : 0;
  return n;
}

TEST_F(SampleFontsGl, EveryTextDrawerShowsItsTextInItsColour) {
  // The ink of each line in its own colour: bright in the channels the
  // colour has, dark in the one it lacks, and never white (an outlined text
  // once lost its colour that way).
  const std::string japanese = platform::os::Utf8ToCp932("サンプル漢字");
  enum Drawer { kAscii, kTextureFont, kTextureFontPlain, kOutlinedPicture };
  struct Line {
    Drawer drawer;
    int font;
    float red, green, blue;
    const char* text;
    const char* what;
  };
  const Line lines[] = {
      {kAscii, 0, 1.0f, 1.0f, 0.0f, "Block", "a yellow bitmap text (a unit's damage and block)"},
      {kAscii, 2, 1.0f, 1.0f, 0.0f, "12", "yellow 32-pixel digits (the combo count)"},
      {kAscii, 1, 0.0f, 1.0f, 1.0f, "345", "cyan large digits"},
      {kTextureFont, 0, 1.0f, 0.0f, 1.0f, japanese.c_str(), "an outlined magenta texture-font text"},
      {kTextureFontPlain, 0, 0.0f, 1.0f, 0.0f, japanese.c_str(), "a green texture-font text, not outlined"},
      {kOutlinedPicture, 0, 1.0f, 0.0f, 0.0f, nullptr, "an outlined white-ink picture drawn red (a text panel)"},
  };
  // A 32 x 16 picture of white ink on transparent black, as text panels are.
  gfx::Texture* ink = nullptr;
  ASSERT_TRUE(gfx::Succeeded(bc->GetDevice()->CreateTexture(32, 16, 1, 0, gfx::Format::A8R8G8B8, gfx::Pool::Managed, &ink)));
  gfx::LockedRect locked;
  ASSERT_TRUE(gfx::Succeeded(ink->LockRect(0, locked, nullptr, 0)));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x)
      static_cast<uint32_t*>(locked.bits)[y * locked.pitch / 4 + x] = x >= 4 && x < 28 && y >= 4 && y < 12 ? 0xFFFFFFFFu : 0u;
  ink->UnlockRect(0);

  for (const bool pictures : {true, false}) {
    bc->m_UseTextPictures = pictures;
    // Twice with pictures: composed in the first frame, drawn from them in the second.
    for (int frame = 0; frame < (pictures ? 2 : 1); ++frame) {
      Frame([&] {
        for (size_t i = 0; i < std::size(lines); ++i) {
          const Line& l = lines[i];
          TextRequest request;
          request.x = 32, request.y = 16 + 96 * static_cast<int>(i);  // 60 pixels apart on screen
          request.red = l.red, request.green = l.green, request.blue = l.blue;
          request.flags = l.drawer == kTextureFontPlain ? 0 : kSpriteOutline;
          request.text = l.text;
          request.font = l.font;
          if (l.drawer == kAscii) bc->DrawAsciiText(&request);
          if (l.drawer == kTextureFont || l.drawer == kTextureFontPlain) bc->DrawText(&request);
          if (l.drawer == kOutlinedPicture)
            bc->DrawTexture(ink, request.x, request.y, nullptr, 1.0f, l.red, l.green, l.blue, 32, 16, 32, 16, 1, 1, 0, 0);
        }
      });
      for (size_t i = 0; i < std::size(lines); ++i) {
        const Line& l = lines[i];
        SCOPED_TRACE(std::string(l.what) + (pictures ? ", from its picture" : ", composed where drawn"));
        const int y0 = 10 + 60 * static_cast<int>(i) - 2;
        auto lit = [](float c, int v) { return c > 0.5f ? v >= 0xB0 : v <= 0x30; };
        const int coloured = PixelsWhere(bc->GetDevice(), 0, y0, 640, y0 + 44, [&](int r, int g, int b) {
          return lit(l.red, r) && lit(l.green, g) && lit(l.blue, b);
        });
        const int white = PixelsWhere(bc->GetDevice(), 0, y0, 640, y0 + 44,
                                      [](int r, int g, int b) { return r >= 0xB0 && g >= 0xB0 && b >= 0xB0; });
        EXPECT_GT(coloured, 20);
        EXPECT_EQ(white, 0);
      }
    }
  }
  ink->Release();
}

TEST_F(SampleFontsGl, ChangingTextsAtOnePlaceShowTheirOwnPictureEveryFrame) {
  // A hit counter as the arena draws it: a number in 32-pixel digits and a
  // line beside it, with texts that change every frame around them (damage
  // numbers fading in their colour, a changing speed line), more texts
  // than the renderer keeps pictures of. Every frame drawn from pictures is
  // the frame composed where drawn.
  auto draw = [&](int frame) {
    const int count = 1 + frame % 23;
    const std::string number = std::to_string(count);
    const int width = bc->DrawAsciiTextAt(40, 100, number.c_str(), 1.0f, 1.0f, 1.0f, 0.0f, 2);
    bc->DrawAsciiTextAt(40 + width - 2, 114, count == 1 ? "Hit" : "Hits Chained", 1.0f, 1.0f, 1.0f, 1.0f, 0);
    for (int k = 0; k < 4; ++k) {
      const std::string damage = std::to_string((frame * 37 + k * 101) % 1000);
      const float fade = static_cast<float>((frame + 7 * k) % 30) / 30.0f;
      bc->DrawAsciiTextAt(400 + 100 * k, 300, damage.c_str(), fade, 1.0f, 1.0f - 0.25f * k, 0.0f, 0);
    }
    const std::string link = std::to_string(700 + frame * 13 % 200) + "." + std::to_string(frame * 7 % 90) + "GB/sec";
    bc->DrawAsciiTextAt(24, 700, link.c_str(), 1.0f, 1.0f, 1.0f, 1.0f, 0);
    TextRequest request;
    request.x = 600, request.y = 500;
    request.text = number.c_str();
    request.flags = kSpriteOutline;
    request.red = frame % 2 ? 1.0f : 0.2f, request.blue = frame % 3 ? 0.2f : 1.0f;
    bc->DrawText(&request);
  };
  for (int frame = 0; frame < 90; ++frame) {
    bc->m_UseTextPictures = false;
    Frame([&] { draw(frame); });
    const std::vector<uint32_t> composedWhereDrawn = BackBufferPixels(bc->GetDevice());
    bc->m_UseTextPictures = true;
    Frame([&] { draw(frame); });
    ASSERT_EQ(Differences(BackBufferPixels(bc->GetDevice()), composedWhereDrawn), "") << "frame " << frame;
  }
  EXPECT_GT(bc->m_TextCompositions, static_cast<int32_t>(CBitmapControler::kTextPictures));
}

TEST_F(SampleFontsGl, WhatShowsBeforeADeviceResetShowsAfterIt) {
  // The run-time pictures (a caption's text, the text debugger's lines),
  // the text pictures the renderer keeps, and the frame skin of a window,
  // over the same frame before and after the device is reset, as a
  // screen-mode switch resets it: every pixel is the same.
  CCaption caption;
  caption.Setup("A caption across a reset\\nand its second line", 600);
  CTextureTextDebugger debugger;
  debugger.Benchmark();  // its sample lines
  const TextPair title{"", "Window"};
  WindowFrameRequest window;
  window.x = 600, window.y = 300, window.width = 300, window.height = 120;
  window.alpha = 1.0f;
  window.title = &title;
  auto draw = [&] {
    debugger.Draw2D();
    caption.Draw2D();
    bc->DrawWindowFrame(&window);
    bc->DrawAsciiTextAt(600, 600, "Score 0042", 1.0f, 1.0f, 0.5f, 0.0f, 0);
  };
  Frame(draw);
  Frame(draw);
  const std::vector<uint32_t> before = BackBufferPixels(bc->GetDevice());
  ASSERT_GT(Ink(0, 400, 640, 470), 100) << "the caption shows";
  ASSERT_GT(Ink(0, 0, 640, 200), 100) << "the debugger's lines show";
  // Our device keeps every object across a mode switch's reset; after a
  // lost device the renderer makes its own buffers (text pictures, double
  // buffer) again; a device that keeps nothing has the resource manager's
  // objects released and loaded again around the reset.
  enum class Way { KeptAll, BuffersMadeAgain, ResourcesMadeAgain };
  for (const Way way : {Way::KeptAll, Way::BuffersMadeAgain, Way::ResourcesMadeAgain}) {
    if (way == Way::BuffersMadeAgain) {
      bc->GetDevice()->LoseDeviceAtNextPresent();
      Frame(draw);  // its Present finds the device lost and resets it
    } else {
      if (way == Way::ResourcesMadeAgain) controller->OnLostDevice();
      bc->Reset();
      if (way == Way::ResourcesMadeAgain) controller->OnResetDevice();
    }
    Frame(draw);
    EXPECT_EQ(Differences(BackBufferPixels(bc->GetDevice()), before), "") << static_cast<int>(way);
  }
}

TEST_F(SampleFontsGl, EachDigitShowsItsOwnCellOfAnAtlasWiderThanTheTextureLimit) {
  // The 32-pixel digits' atlas is wider than the texture width limit, so
  // its texture is made smaller than the picture: each digit drawn still
  // shows its own cell of the picture file (the hit counter once showed
  // "12" for 1 and "!" for 8). Compared as ink masks, cell by cell.
  const std::string file = SampleFile("resource/kelvo/texture/numfont32.png");
  std::vector<d3dx::ArgbImage> levels;
  d3dx::ImageInfo info;
  ASSERT_EQ(d3dx::DecodeImageFromMemory(file.data(), file.size(), 1, levels, info), d3dx::ImageResult::Ok);
  ASSERT_EQ(levels[0].width, 42u * 32u);
  gfx::Texture* texture = static_cast<gfx::Texture*>(g_pRendererResources->GetTexture(bc->GetBitmapFont(2, 0).texture));
  ASSERT_NE(texture, nullptr);
  gfx::SurfaceDesc desc;
  ASSERT_TRUE(gfx::Succeeded(texture->GetLevelDesc(0, desc)));
  ASSERT_LT(desc.width, levels[0].width) << "the atlas is expected to be made smaller than its picture";
  Frame([&] { bc->DrawAsciiTextAt(32, 160, "0123456789", 1.0f, 1.0f, 1.0f, 1.0f, 2); });
  const std::vector<uint32_t> screen = kelvo_test::SurfacePixels(bc->GetDevice(), 20, 100, 20 + 320, 132);
  ASSERT_EQ(screen.size(), 320u * 32u);
  for (int digit = 0; digit < 10; ++digit) {
    int both = 0, either = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const uint32_t texel = levels[0].At(static_cast<uint32_t>(digit * 32 + x), static_cast<uint32_t>(y));
        const bool drawn = (screen[static_cast<size_t>(y) * 320 + digit * 32 + x] >> 8 & 0xFF) >= 0x80;
        const bool ink = (texel >> 24 & 0xFF) >= 0x80;  // the atlas holds its ink in alpha
        both += drawn && ink;
        either += drawn || ink;
      }
    ASSERT_GT(either, 0) << digit;
    EXPECT_GT(both * 10, either * 6) << "digit " << digit << ": " << both << " of " << either;
  }
}

}  // namespace
