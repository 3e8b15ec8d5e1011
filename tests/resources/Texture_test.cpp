/*
 * Loads textures through CTexture against a test device and checks the result in four places: the
 * device texture's levels and texels, the getters, the parsed definition text and the log. Most
 * tests write picture and text files into the fixture's folder, name them with SetSource and then
 * call Load, since SetSource alone loads nothing. The procedural tests use names under
 * "procedure\\" or call a Create method directly, so they need no file. Render width, the random
 * seed, threaded loading and the queue pointer are globals that change what a load does, so the
 * tests set them before the load they concern.
 */
#include "resources/Texture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <string>
#include <thread>

#include "core/ScreenMetrics.h"
#include "foundation/Random.h"
#include "resources/ResourceController.h"
#include "resources/ThreadElementQueue.h"
#include "tests/platform/ImageTestFiles.h"
#include "tests/resources/TextureTestSupport.h"

namespace {

using kelvo_test::LevelDesc;
using kelvo_test::Texel32;
using kelvo_test::TexelBytes;
using kelvo_test::TextureFixture;

// Joins the test framework's base with the shared texture fixture, which supplies the folder, the
// device and the log that the tests reach through Write, device() and Logged.
class TextureTest : public ::testing::Test, public TextureFixture {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works on a fixture that
  // did not come up.
  void SetUp() override { ASSERT_TRUE(ok()); }
  // Sets the texture to a file below the resource folder and loads it.
  void LoadFile(CTexture& t, const char* path, int32_t format = 0) {
    // The path has no extension and is relative to the resource folder. Format 0 asks for the
    // default, while the font tests pass 28.
    t.SetSource(path, Root().c_str(), format);
    t.Load();
  }
};

// Acceptance is only SetSource's return value: a refused path is stored with its root and format
// like any other.
TEST(TextureSource, ResolutionVariantsAreRefusedButStored) {
  struct Case {
    const char* path;
    bool accepted;
  } cases[] = {
      {"texture\\title_1024", false}, {"texture\\title_800", false}, {"texture\\title_640", false},
      {"x640", false},                {"1024", false},               {"640", true},
      {"800", true},                  {"texture\\title_1024b", true}, {"texture\\title_10240x", true},
      {"texture\\title", true},       {"texture\\64", true},
  };
  // The underscore is not what matters: "x640" is refused, and so is a bare "1024", while the
  // three-character names "640" and "800" pass. The digits must also end the path, so
  // "title_1024b" passes.
  for (const Case& c : cases) {
    CTexture t;
    EXPECT_EQ(t.SetSource(c.path, "root", 28), c.accepted) << c.path;
    EXPECT_EQ(t.GetPath(), c.path);
    EXPECT_EQ(t.GetRoot(), "root");
    EXPECT_EQ(t.GetFormat(), 28);
  }
}

TEST(TextureSource, NullKeepsTheTextAndZeroTakesTheDefaultFormat) {
  CTexture t;
  t.SetSource("texture\\a", "root", 26);
  // The null arguments leave path and root from the first call in place, but the format has no
  // such "keep" value: 0 replaces 26 with the default 21.
  t.SetSource(nullptr, nullptr, 0);
  EXPECT_EQ(t.GetPath(), "texture\\a");
  EXPECT_EQ(t.GetRoot(), "root");
  EXPECT_EQ(t.GetFormat(), 21);
  EXPECT_EQ(t.m_Pool, CTexture::kPoolDefault);
}

TEST_F(TextureTest, FileImageIsDecodedWithItsColourKeyAndFullMipChain) {
  // Texels are listed row by row, so (x, y) is entry y * 4 + x. For example (2, 1) is entry 6, the
  // second opaque magenta.
  const d3dx::ArgbImage picture =
      image_test::Picture(4, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFF00FF,   // red green blue magenta
                                 0x80FFFFFF, 0xFF000000, 0xFFFF00FF, 0xFF123456});
  for (const auto& [ext, bytes] : {std::pair{".png", image_test::WritePng(picture)},
                                   std::pair{".tga", image_test::WriteTga(picture)}}) {
    // Both formats use the same base name, because the loader gets no extension and must find
    // whichever file is there.
    Write(std::string("texture/pic") + ext, bytes);
    CTexture t;
    LoadFile(t, "texture\\pic");
    ASSERT_NE(t.GetTexture(), nullptr) << ext;
    ASSERT_NE(t.GetSurface(), nullptr);
    EXPECT_EQ(LevelDesc(t.GetTexture()).format, gfx::Format::A8R8G8B8);
    EXPECT_EQ(t.GetTexture()->GetLevelCount(), 3u) << "4 x 2, 2 x 1, 1 x 1";
    // The first texel proves that keying leaves red alone. Keyed texels lose their colour as well
    // as their alpha, so they read as zero throughout.
    EXPECT_EQ(Texel32(t.GetTexture(), 0, 0), 0xFFFF0000u);
    EXPECT_EQ(Texel32(t.GetTexture(), 2, 0), 0xFF0000FFu);
    EXPECT_EQ(Texel32(t.GetTexture(), 3, 0), 0x00000000u) << "opaque magenta keyed out";
    EXPECT_EQ(Texel32(t.GetTexture(), 2, 1), 0x00000000u);
    EXPECT_EQ(Texel32(t.GetTexture(), 3, 1), 0xFF123456u);
    EXPECT_EQ(t.GetWidth(), 4);
    EXPECT_EQ(t.GetHeight(), 2);
    EXPECT_EQ(t.GetHalfWidth(), 2);
    EXPECT_EQ(t.GetHalfHeight(), 1);
    // The inverses belong to the picture size: 1 / 4 = 0.25 and 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(t.GetInvWidth(), 0.25f);
    EXPECT_FLOAT_EQ(t.GetInvHeight(), 0.5f);
    EXPECT_EQ(t.GetFontInfo(), nullptr);
    EXPECT_FALSE(t.IsResolutionVariant());
    // The next format stands alone.
    std::remove((folder().Path() + "resource/kelvo/texture/pic" + ext).c_str());
  }
  EXPECT_TRUE(Logged("Texture Loaded, VRAM Remain ")) << Log();
}

// The device texture and the reported size are separate things. A plain 2048 x 512 picture gets a
// texture 1024 wide with its height unchanged, yet GetWidth still answers 2048, so layout code
// keeps working in picture pixels.
TEST_F(TextureTest, WideImagesAreClampedButKeepTheirSizeAndFontImagesAreNot) {
  const d3dx::ArgbImage wide = image_test::Flat(2048, 512, 0xFF808080);
  Write("texture/wide.bmp", image_test::WriteBmp(wide));
  Write("texture/font_wide.bmp", image_test::WriteBmp(wide));

  CTexture plain;
  LoadFile(plain, "texture\\wide");
  ASSERT_NE(plain.GetTexture(), nullptr);
  EXPECT_EQ(LevelDesc(plain.GetTexture()).width, 1024u);
  EXPECT_EQ(LevelDesc(plain.GetTexture()).height, 512u);
  EXPECT_EQ(plain.GetWidth(), 2048);
  EXPECT_EQ(plain.GetHeight(), 512);
  EXPECT_GT(plain.GetTexture()->GetLevelCount(), 1u);

  CTexture font;
  // This load differs from the plain one in both its "font_" name and its format 28. It keeps the
  // full width, and gets an alpha-only format and a single level.
  LoadFile(font, "texture\\font_wide", 28);
  ASSERT_NE(font.GetTexture(), nullptr);
  EXPECT_EQ(LevelDesc(font.GetTexture()).width, 2048u);
  EXPECT_EQ(LevelDesc(font.GetTexture()).height, 512u);
  EXPECT_EQ(LevelDesc(font.GetTexture()).format, gfx::Format::A8);
  EXPECT_EQ(font.GetTexture()->GetLevelCount(), 1u);
  ASSERT_NE(font.GetFontInfo(), nullptr);
  // The glyph table exists although no definition text was written beside the picture.
  EXPECT_NE(font.GetFontInfo()->GetGlyphs(), nullptr);
}

// The width suffix is looked up at load time, not in SetSource, so one texture can change files
// between two loads.
TEST_F(TextureTest, TheCurrentWidthsVariantIsMarked) {
  g_ScreenMetrics.renderWidth = 800;
  Write("texture/title_800.png", image_test::WritePng(image_test::Flat(2, 2, 0xFF0000FF)));
  Write("texture/title.png", image_test::WritePng(image_test::Flat(2, 2, 0xFFFF0000)));
  CTexture t;
  LoadFile(t, "texture\\title");
  EXPECT_TRUE(t.IsResolutionVariant());
  EXPECT_EQ(Texel32(t.GetTexture(), 0, 0), 0xFF0000FFu);
  // No title_640 file exists, so the second load falls back to the plain red picture and must also
  // clear the flag that the first load set.
  g_ScreenMetrics.renderWidth = 640;
  t.Load();
  EXPECT_FALSE(t.IsResolutionVariant());
  EXPECT_EQ(Texel32(t.GetTexture(), 0, 0), 0xFFFF0000u);
}

TEST_F(TextureTest, ANewRenderWidthLoadsAgainOnlyTheTexturesWhoseFileMayDiffer) {
  // Files for some widths beside plain ones, in the primary folder and a
  // level's; each texture shows its file's colour at each width, and a
  // texture with one file at every width stays the object it was.
  constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kGrey = 0xFF808080u;
  const struct File {
    const char* path;
    uint32_t colour;
  } files[] = {
      {"resource/kelvo/texture/title_800.png", kBlue}, {"resource/kelvo/texture/title.png", kRed},
      {"resource/kelvo/texture/logo_640.png", kGreen}, {"resource/kelvo/texture/logo.png", kRed},
      {"resource/kelvo/texture/plain.png", kGrey},     {"resource/scene/forest/texture/leaf_800.png", kBlue},
      {"resource/scene/forest/texture/leaf.png", kRed},
  };
  for (const File& f : files) {
    const image_test::Bytes png = image_test::WritePng(image_test::Flat(2, 2, f.colour));
    folder().Write(f.path, std::string(png.begin(), png.end()));
  }
  // The width has to be in place before the controller loads, because it decides which files the
  // first pass reads.
  g_ScreenMetrics.renderWidth = 640;
  CResourceController c;
  c.LoadLevelResources(folder().EnginePath("resource\\scene").c_str(), "forest");
  c.Load_core(RESOURCE_TEXTURE, RESOURCE_PRIMARY);
  c.LoadLevelKinds();
  // The lookup is repeated through the controller at each use, so the checks see the resource as
  // it is registered at that moment.
  auto texture = [&c](const char* name) { return static_cast<CTexture*>(c.GetResource(RESOURCE_TEXTURE, name)); };
  for (const char* name : {"title", "logo", "plain", "leaf"}) ASSERT_NE(texture(name), nullptr) << name;
  EXPECT_FALSE(c.HasResolutionVariant("texture\\plain"));
  EXPECT_TRUE(c.HasResolutionVariant("Forest\\Texture\\Leaf")) << "names are matched as the files are, without case";

  // The expected colours follow from the files: title and leaf have an 800 variant, so they turn
  // blue at 800, while logo has a 640 one, so it is green at 640 and red at 800. The first step
  // repeats the width already loaded, and the last one goes back to it.
  const struct Step {
    int32_t width;
    uint32_t title, logo, leaf;
  } steps[] = {{640, kRed, kGreen, kRed}, {800, kBlue, kRed, kBlue}, {640, kRed, kGreen, kRed}};
  for (const Step& step : steps) {
    // The device texture is fetched before the width changes, to be compared with the one found
    // after the reload.
    gfx::Texture* plain = texture("plain")->GetTexture();
    ASSERT_NE(plain, nullptr);
    plain->AddRef();  // so that a texture made again cannot take its address
    g_ScreenMetrics.renderWidth = step.width;
    c.ReloadTexturesForRenderWidth();
    EXPECT_EQ(Texel32(texture("title")->GetTexture(), 0, 0), step.title) << step.width;
    EXPECT_EQ(Texel32(texture("logo")->GetTexture(), 0, 0), step.logo) << step.width;
    EXPECT_EQ(Texel32(texture("leaf")->GetTexture(), 0, 0), step.leaf) << step.width;
    EXPECT_EQ(texture("plain")->GetTexture(), plain) << step.width << ": read from the same file, kept";
    EXPECT_EQ(Texel32(plain, 0, 0), kGrey);
    // Gives back the reference taken above, so the count is balanced before the next step.
    plain->Release();
  }
  c.UnloadLevelResources();
}

TEST_F(TextureTest, MissingAndBrokenFiles) {
  // The length is passed explicitly because the text holds zero bytes: without it the string would
  // end after the 8-byte signature. The 18 bytes are signature 8, chunk length 4, chunk name 4 and
  // two bytes of a width.
  Write("texture/broken.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0", 18));
  Write("texture/broken.txt", "DefineRect,kept,1,2,3,4\n");
  // A definition text with no picture beside it. Unlike the text of a broken picture it is not
  // read, so the rectangle "never" must not turn up.
  Write("texture/missing.txt", "DefineRect,never,1,2,3,4\n");
  Write("texture/huge.bmp", image_test::Le32({0}));  // a few bytes that are no image

  CTexture broken;
  LoadFile(broken, "texture\\broken");
  EXPECT_EQ(broken.GetTexture(), nullptr);
  EXPECT_EQ(broken.GetSurface(), nullptr);
  EXPECT_NE(broken.FindRect("kept"), nullptr) << "the definition text is read all the same";
  // The byte count in the line is the file's size, which tells a cut file from one of the wrong
  // kind.
  EXPECT_TRUE(Logged("texture\\broken\tLoad Failed - Not a Picture or a Truncated Header (18 bytes)<br>")) << Log();

  CTexture missing;
  LoadFile(missing, "texture\\missing");
  EXPECT_EQ(missing.GetTexture(), nullptr);
  EXPECT_EQ(missing.FindRect("never"), nullptr);
  EXPECT_TRUE(Logged("texture\\missing\tNot Found")) << Log();

  CTexture huge;
  LoadFile(huge, "texture\\huge");
  EXPECT_EQ(huge.GetTexture(), nullptr);
  EXPECT_TRUE(Logged("texture\\huge\tLoad Failed - Not a Picture or a Truncated Header (4 bytes)<br>")) << Log();

  // The reason names the picture: its size when too large (a side, or all
  // its pixels), its data when cut short.
  const struct {
    const char* name;
    image_test::Bytes file;
    const char* line;
  } large[] = {
      {"wide", image_test::WritePng(image_test::Flat(9000, 1, 0xFF00FF00)),
       "texture\\wide\tLoad Failed - Too Large (PNG of 9000 x 1, at most 4096 a side and 4194304 pixels)<br>"},
      {"square", image_test::ClaimPngSize(image_test::WritePng(image_test::Flat(4, 4, 0xFF00FF00)), 3000, 3000),
       "texture\\square\tLoad Failed - Too Large (PNG of 3000 x 3000, at most 4096 a side and 4194304 pixels)<br>"},
  };
  // The two pictures break different limits. 9000 x 1 has few pixels but a side over 4096; 3000 x
  // 3000 has sides within the limit but 9,000,000 pixels against 4,194,304. The second is a 4 x 4
  // picture with its stated size altered, so no huge file is needed.
  for (const auto& c : large) {
    Write(std::string("texture/") + c.name + ".png", c.file);
    CTexture t;
    LoadFile(t, (std::string("texture\\") + c.name).c_str());
    EXPECT_EQ(t.GetTexture(), nullptr) << c.name;
    EXPECT_TRUE(Logged(c.line)) << Log();
  }
  const image_test::Bytes png = image_test::WritePng(image_test::Flat(64, 64, 0xFF00FF00));
  // Sixty bytes cover the signature and the whole header chunk, 8 + 25 = 33, and then stop early
  // in what follows. The size is therefore known and the message can name 64 x 64.
  Write("texture/cut.png", std::string(png.begin(), png.begin() + 60));
  CTexture cut;
  LoadFile(cut, "texture\\cut");
  EXPECT_EQ(cut.GetTexture(), nullptr);
  EXPECT_TRUE(Logged("texture\\cut\tLoad Failed - Broken or Truncated PNG Data (64 x 64, 60 bytes)<br>")) << Log();

  CTexture caseDiffers;
  // Built-in names are matched with their case: "procedure\\noise" makes a texture, but the
  // capital N turns this one into an ordinary file name.
  caseDiffers.SetSource("procedure\\Noise", Root().c_str(), 0);
  caseDiffers.Load();
  EXPECT_EQ(caseDiffers.GetTexture(), nullptr);
  EXPECT_TRUE(Logged("procedure\\Noise\tNot Found")) << "searched as a file";
}

TEST_F(TextureTest, DeviceFailureIsALoadFailure) {
  Write("texture/pic.png", image_test::WritePng(image_test::Flat(2, 2, 0xFF00FF00)));
  // The picture itself is good here, so the failure can come only from the device. It lasts until
  // FailNoMore is called.
  device().FailCalls("CreateTexture", gfx::kOutOfVideoMemory);
  CTexture t;
  LoadFile(t, "texture\\pic");
  EXPECT_EQ(t.GetTexture(), nullptr);
  // The expected text stops at "0x", so the test does not depend on how the result code's digits
  // are printed.
  EXPECT_TRUE(Logged("texture\\pic\tLoad Failed - Device Texture Not Made (2 x 2, result 0x")) << Log();
  device().FailNoMore("CreateTexture");
  // The same object loads without a new SetSource: a failed load keeps the source and leaves
  // nothing that blocks another try.
  t.Load();
  EXPECT_NE(t.GetTexture(), nullptr);
}

// The definition text beside a "font_" image and beside a plain one.
TEST_F(TextureTest, DefinitionTextFillsGlyphsRangesAndRectangles) {
  // A DefineGlyph line gives code, advance, second metric, width, height, u, v, x offset and y
  // offset, in that order. The text mixes line endings, stray spaces and bad lines on purpose, to
  // show that one odd line does not stop those after it.
  const std::string text =
      "DefineCodeStart, 32\r\n"
      "DefineCodeEnd,33439\n"
      "  DefineFixedPitch,-2  \n"
      "DefineGlyph,65,20,0,18,24,0.5,0.25,1,2\n"
      "DefineGlyph,65602,7,9,300,4,0.125,0.75,-1,3\n"  // 66 + 65536 fills entry 66; 300 keeps its low 8 bits
      "DefineGlyph,0x82A0,5,0,1,1,0,0,0,0\n"             // hexadecimal reads as 0
      "DefineGlyph,33440\n"                              // missing fields read as 0
      "// DefineGlyph,68,1,1,1,1,1,1,1,1\n"
      "defineglyph,67,1,1,1,1,1,1,1,1\n"
      "\n"
      "SetRect,button,1,2,30,40\n"
      "DefineRect,button,5,6,70,80\n"
      "DefineRect, " + kelvo_test::Sjis("顔") + " ,9,8,7,6";  // no LF at the end
  const std::vector<uint8_t> image = image_test::WritePng(image_test::Flat(4, 4, 0xFFFFFFFF));
  Write("texture/font_a.png", image);
  Write("texture/font_a.txt", text);
  Write("texture/plain.png", image);
  Write("texture/plain.txt", text);

  CTexture font;
  LoadFile(font, "texture\\font_a", 28);
  const CFontTextureInfo* info = font.GetFontInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->m_CodeStart, 32);
  EXPECT_EQ(info->m_CodeEnd, 33439);
  EXPECT_EQ(info->m_FixedPitch, -2);
  // No line of the text sets this pitch, so INT32_MAX is the value that means it was not given.
  EXPECT_EQ(info->m_HalfPitch, INT32_MAX);
  const TextureGlyph& a = *info->GetGlyph(65);
  EXPECT_FLOAT_EQ(a.u, 0.5f);
  EXPECT_FLOAT_EQ(a.v, 0.25f);
  EXPECT_EQ(a.advance, 20);
  EXPECT_EQ(a.metric2, 0);
  EXPECT_EQ(a.width, 18);
  EXPECT_EQ(a.height, 24);
  EXPECT_EQ(a.offsetX, 1);
  EXPECT_EQ(a.offsetY, 2);
  // Code 65602 lands here because 65602 - 65536 = 66. The line is still stored, though its code is
  // above 65535.
  const TextureGlyph& b = *info->GetGlyph(66);
  EXPECT_FLOAT_EQ(b.u, 0.125f);
  EXPECT_FLOAT_EQ(b.v, 0.75f);
  EXPECT_EQ(b.advance, 7);
  EXPECT_EQ(b.metric2, 9);
  // The width is kept in one byte, so 300 becomes 300 - 256 = 44.
  EXPECT_EQ(b.width, 300 & 0xFF);
  EXPECT_EQ(b.height, 4);
  // An offset of -1 reads back as 255, so code using the offsets gets an unsigned byte and no
  // sign.
  EXPECT_EQ(b.offsetX, 0xFF);
  EXPECT_EQ(b.offsetY, 3);
  // The code "0x82A0" is read as decimal and stops at the x, which gives 0, so that line's advance
  // of 5 ends up in entry 0.
  EXPECT_EQ(info->GetGlyph(0)->advance, 5);
  // The line for code 68 is commented out in the text, so its entry stays blank.
  EXPECT_EQ(info->GetGlyph(68)->advance, 0);
  EXPECT_EQ(info->GetGlyph(65536 + 65)->advance, 20) << "looked up by the low 16 bits";
  // Keywords are case-sensitive: the lower-case "defineglyph" line leaves entry 67 untouched.
  EXPECT_EQ(info->GetGlyph(67)->advance, 0);
  const TextureGlyph& blank = *info->GetGlyph(33440);
  EXPECT_EQ(blank.advance, 0);
  EXPECT_FLOAT_EQ(blank.u, 0.0f);

  // The null entry stands for the plain picture, which is loaded inside the loop so that both
  // textures go through the same rectangle checks.
  for (CTexture* t : {&font, static_cast<CTexture*>(nullptr)}) {
    CTexture plain;
    if (!t) {
      LoadFile(plain, "texture\\plain");
      EXPECT_EQ(plain.GetFontInfo(), nullptr) << "a plain image keeps only its rectangles";
      // The pointer is good only for this pass, since plain is a local of the loop body.
      t = &plain;
    }
    const CPosition2D* button = t->FindRect("button");
    ASSERT_NE(button, nullptr);
    // SetRect gave "button" 1,2,30,40 first. The later DefineRect of the same name wins, so both
    // keywords fill the same entry and the last line counts.
    EXPECT_EQ((std::vector<int>{button->m_X, button->m_Y, button->m_Width, button->m_Height}),
              (std::vector<int>{5, 6, 70, 80}));
    // The name is found without the spaces that surround it in the text, and its line is read
    // although no line feed ends the file.
    const CPosition2D* face = t->FindRect(kelvo_test::Sjis("顔").c_str());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->m_Height, 6);
    // Rectangle names are matched with their case, and a null name finds nothing.
    EXPECT_EQ(t->FindRect("Button"), nullptr);
    EXPECT_EQ(t->FindRect(nullptr), nullptr);
  }
  // What makes no sense is kept as read, and said in one line per file.
  EXPECT_TRUE(Logged("Report: CTexture::Load - Definition Lines Out of Range\ttexture\\font_a: 1 unknown line(s), "
                     "1 bad glyph(s)<br>"))
      << Log();
  // The same text gives no bad glyph count here, because a plain picture keeps no glyphs.
  EXPECT_TRUE(Logged("Report: CTexture::Load - Definition Lines Out of Range\ttexture\\plain: 1 unknown line(s)<br>"));
}

TEST_F(TextureTest, GarbageDefinitionsAndHugeCodeRangesAreSaid) {
  const std::vector<uint8_t> image = image_test::WritePng(image_test::Flat(2, 2, 0xFFFFFFFF));
  Write("texture/font_huge.png", image);
  // Two separate complaints: a code range far too wide, and a rectangle with the width -5.
  Write("texture/font_huge.txt", "DefineCodeStart,0\nDefineCodeEnd,99999999\nSetRect,r,0,0,-5,2\n");
  Write("texture/font_garbage.png", image);
  // The first two lines are no known keyword, and the last two make a range that ends at 10 before
  // it starts at 20.
  Write("texture/font_garbage.txt", std::string("\x89\x01garbage\xff\n\x02\x03,4,5\nDefineCodeEnd,10\nDefineCodeStart,20\n"));
  Write("texture/font_fine.png", image);
  Write("texture/font_fine.txt", "DefineCodeStart,32\nDefineCodeEnd,126\nDefineGlyph,65,8,0,8,16,0.5,0.5,0,0\n");
  CTexture huge, garbage, fine;
  LoadFile(huge, "texture\\font_huge", 28);
  LoadFile(garbage, "texture\\font_garbage", 28);
  LoadFile(fine, "texture\\font_fine", 28);
  EXPECT_TRUE(Logged("Definition Lines Out of Range\ttexture\\font_huge: 1 bad rectangle(s), code range 0-99999999<br>"))
      << Log();
  EXPECT_TRUE(Logged("Definition Lines Out of Range\ttexture\\font_garbage: 2 unknown line(s), code range 20-10<br>"));
  // The path followed by a colon is the form used by the report line, so this checks that sound
  // definitions bring no report.
  EXPECT_FALSE(Logged("texture\\font_fine:"));
  ASSERT_NE(huge.GetFontInfo(), nullptr);
  EXPECT_EQ(huge.GetFontInfo()->m_CodeEnd, 99999999) << "kept as read";
}

// A second Load starts from blank definitions and does not add to those of the first.
TEST_F(TextureTest, EmptyDefinitionAndReloadReplaceWhatWasRead) {
  const std::vector<uint8_t> image = image_test::WritePng(image_test::Flat(2, 2, 0xFFFFFFFF));
  Write("texture/font_b.png", image);
  Write("texture/font_b.txt", "DefineRect,first,1,1,1,1\nDefineGlyph,70,9,0,1,1,0,0,0,0\n");
  CTexture t;
  LoadFile(t, "texture\\font_b", 28);
  ASSERT_NE(t.FindRect("first"), nullptr);
  ASSERT_EQ(t.GetFontInfo()->GetGlyph(70)->advance, 9);

  // The text file still exists but is empty, so what disappears below was dropped by the reload
  // and not kept for want of a new value.
  Write("texture/font_b.txt", "");
  t.Load();
  EXPECT_EQ(t.FindRect("first"), nullptr);
  // A font picture has its glyph table even when no line fills it; only the entries are zero.
  ASSERT_NE(t.GetFontInfo(), nullptr);
  EXPECT_EQ(t.GetFontInfo()->GetGlyph(70)->advance, 0);
  EXPECT_NE(t.GetTexture(), nullptr);

  // Unload frees what came from the device and the font table, but the size and format stay
  // readable afterwards.
  t.Unload();
  EXPECT_EQ(t.GetTexture(), nullptr);
  EXPECT_EQ(t.GetSurface(), nullptr);
  EXPECT_EQ(t.GetFontInfo(), nullptr);
  EXPECT_EQ(t.GetWidth(), 2) << "sizes stay";
  EXPECT_EQ(t.GetFormat(), 28);
}

TEST_F(TextureTest, ThreadedLoadingCompletesOnThePollingThread) {
  Write("texture/late.png", image_test::WritePng(image_test::Flat(2, 2, 0xFF0000FF)));
  Write("texture/late.txt", "DefineRect,r,1,2,3,4\n");
  CThreadElementQueue queue;
  // The global queue pointer is saved and put back at the end, so that later tests do not reach a
  // queue that has gone out of scope.
  CThreadElementQueue* previous = g_pThreadElementQueue;
  g_pThreadElementQueue = &queue;
  SetThreadedLoading(1);
  {
    // The texture lives in an inner block and is destroyed while the local queue is still alive
    // and installed.
    CTexture t;
    LoadFile(t, "texture\\late");
    // With threaded loading on, Load only queues the job and returns, so there is nothing to draw
    // with yet.
    EXPECT_EQ(t.GetTexture(), nullptr);
    queue.Poll();  // the worker may be running when the texture loads again
    t.Load();
    EXPECT_EQ(queue.GetCount(), 1u) << "the job waits once";
    // The deadline turns a worker that does not end into a failed check instead of a test that
    // hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (queue.GetCount() > 0 && std::chrono::steady_clock::now() < deadline) {
      // Polling is what completes the load: the texture is made on this thread, in a later Poll,
      // once the worker is done.
      queue.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(t.GetTexture(), nullptr);
    EXPECT_EQ(Texel32(t.GetTexture(), 1, 1), 0xFF0000FFu);
    EXPECT_NE(t.FindRect("r"), nullptr);
    EXPECT_EQ(t.GetWidth(), 2);

    // A texture deleted while its job waits leaves the queue.
    auto* gone = new CTexture();
    // No poll follows this load, so the job is still waiting when the texture is deleted.
    LoadFile(*gone, "texture\\late");
    EXPECT_EQ(queue.GetCount(), 1u);
    delete gone;
    EXPECT_EQ(queue.GetCount(), 0u);
  }
  // Threaded loading goes off before the old queue pointer returns, so later loads run at once
  // again.
  SetThreadedLoading(0);
  g_pThreadElementQueue = previous;
}

// Names under "procedure\\" choose a generator in place of a file, and the generator fixes format,
// size and level count.
TEST_F(TextureTest, ProceduralTexturesByName) {
  struct Case {
    const char* path;
    gfx::Format format;
    uint32_t width, height, levels;
  } cases[] = {
      {"procedure\\noise", gfx::Format::A4R4G4B4, 512, 512, 10},
      {"procedure\\embm", gfx::Format::V8U8, 256, 256, 1},
      {"procedure\\white", gfx::Format::A8R8G8B8, 1, 1, 1},
      {"procedure\\black", gfx::Format::A8R8G8B8, 1, 1, 1},
      {"procedure\\text", gfx::Format::A8R8G8B8, 64, 32, 1},
      {"procedure\\doublebuffer", gfx::Format::A8R8G8B8, 64, 32, 1},
  };
  for (const Case& c : cases) {
    CTexture t;
    t.SetSource(c.path, nullptr, 0);
    // Only the text and double buffer textures take this size. The noise, bump and one-texel
    // textures replace it with their own.
    t.SetSize(64, 32);
    t.Load();
    ASSERT_NE(t.GetTexture(), nullptr) << c.path;
    ASSERT_NE(t.GetSurface(), nullptr) << c.path;
    const gfx::SurfaceDesc d = LevelDesc(t.GetTexture());
    EXPECT_EQ(d.format, c.format) << c.path;
    EXPECT_EQ(d.width, c.width) << c.path;
    EXPECT_EQ(d.height, c.height) << c.path;
    // Noise is the one with a full chain: 512 halves nine times down to 1, which makes 10 levels.
    EXPECT_EQ(t.GetTexture()->GetLevelCount(), c.levels) << c.path;
    EXPECT_EQ(t.GetWidth(), static_cast<int32_t>(c.width)) << c.path;
    // The halves are whole numbers, so a one-texel texture has a half height of 0.
    EXPECT_EQ(t.GetHalfHeight(), static_cast<int32_t>(c.height / 2)) << c.path;
    EXPECT_EQ(t.IsRenderTarget(), std::string(c.path) == "procedure\\doublebuffer") << c.path;
    EXPECT_EQ(d.usage, t.IsRenderTarget() ? gfx::kUsageRenderTarget : 0u) << c.path;
  }
  CTexture white, black;
  white.SetSource("procedure\\white", nullptr, 0);
  white.Load();
  black.SetSource("procedure\\black", nullptr, 0);
  black.Load();
  EXPECT_EQ(Texel32(white.GetTexture(), 0, 0), 0xFFFFFFFFu);
  // This black is also fully transparent: alpha is zero along with the colour.
  EXPECT_EQ(Texel32(black.GetTexture(), 0, 0), 0x00000000u);
  EXPECT_TRUE(Logged("procedure\\white\tCreateFilledTexture")) << Log();
  EXPECT_TRUE(Logged("CreateTextTexture(int,int) Done, VRAM Remain ")) << Log();
  EXPECT_TRUE(Logged("CreateDoubleBufferTexture(int,int) Done, VRAM Remain ")) << Log();
}

TEST_F(TextureTest, NoiseIsWhiteWithRandomAlphaFromTheEngineGenerator) {
  // The generator is seeded alike before the texture is made and before the check, so the check
  // can draw the same numbers again.
  EngineRandom.Seed(1234);
  CTexture t;
  t.CreateNoiseTexture(16, 8);
  ASSERT_NE(t.GetTexture(), nullptr);
  EngineRandom.Seed(1234);
  int alphas[16] = {};
  for (uint32_t y = 0; y < 8; ++y) {
    for (uint32_t x = 0; x < 16; ++x) {
      const std::vector<uint8_t> b = TexelBytes(t.GetTexture(), x, y);
      // A texel is two bytes with the low one first, and its top four bits are the alpha.
      const uint16_t v = static_cast<uint16_t>(b[0] | b[1] << 8);
      // One number is drawn for each texel, row by row. The loops must run in that order or the
      // replay gets out of step.
      const int32_t n = EngineRandom.GetInt(16);
      // Adding 4095 fills the three colour fields. For n = 3 the value is 12288 + 4095 = 0x3FFF:
      // alpha 3 and full white.
      EXPECT_EQ(v, static_cast<uint16_t>(n * 4096 + 4095)) << x << "," << y;
      ++alphas[v >> 12];
    }
  }
  int distinct = 0;
  // Each comparison adds 1 or 0, which counts the alpha values that occur. This guards against a
  // generator that keeps returning one number, which the replay alone would not notice.
  for (int a : alphas) distinct += a > 0;
  EXPECT_GT(distinct, 4) << "the alpha varies";
}

TEST_F(TextureTest, EmbmOffsets) {
  CTexture small;
  // A 10 x 10 size puts the wave's origin exactly on a texel, where the expected value can be
  // worked out by hand.
  small.CreateEMBMTexture(10, 10);
  ASSERT_NE(small.GetTexture(), nullptr);
  // Row 2, column 5 lies at x = 0, y = 0: every cosine is 1, every sine 0.
  EXPECT_EQ(TexelBytes(small.GetTexture(), 5, 2), (std::vector<uint8_t>{112, 0}));

  CTexture t;
  t.SetSource("procedure\\embm", nullptr, 0);
  t.Load();
  struct Case {
    uint32_t row, column;
    int du, dv;
  } cases[] = {{0, 0, 7, 26}, {100, 200, 13, 49}, {255, 255, 10, -39}, {51, 128, 108, 12}, {37, 3, 41, 3}};
  // The table names the row first, but TexelBytes takes the column first.
  for (const Case& c : cases) {
    const std::vector<uint8_t> b = TexelBytes(t.GetTexture(), c.column, c.row);
    ASSERT_EQ(b.size(), 2u);
    // The offsets are signed bytes. The -39 of the last corner is stored as 217, so the cast is
    // needed before comparing.
    EXPECT_EQ(static_cast<int8_t>(b[0]), c.du) << c.row << "," << c.column;
    EXPECT_EQ(static_cast<int8_t>(b[1]), c.dv) << c.row << "," << c.column;
  }
  EXPECT_TRUE(Logged("procedure\\embm\tCreateEMBMTexture")) << Log();

  device().FailCalls("CreateTexture", gfx::kOutOfVideoMemory);
  CTexture failed;
  // A new object is used for the failure, so the null result cannot be confused with a texture
  // made earlier.
  failed.SetSource("procedure\\embm", nullptr, 0);
  failed.Load();
  EXPECT_EQ(failed.GetTexture(), nullptr);
  EXPECT_TRUE(Logged("procedure\\embm\tCreateTexture Failed")) << Log();
}

TEST_F(TextureTest, TextTextureWithoutDeviceKeepsItsSize) {
  device().FailCalls("CreateTexture", gfx::kOutOfVideoMemory);
  CTexture t;
  // The size is recorded even though the device refuses the texture, so callers can still read the
  // dimensions they asked for.
  t.CreateTextTexture(128, 64);
  EXPECT_EQ(t.GetTexture(), nullptr);
  EXPECT_EQ(t.GetWidth(), 128);
  EXPECT_EQ(t.GetHeight(), 64);
  EXPECT_TRUE(Logged("CreateTextTexture Failed")) << Log();
  device().FailNoMore("CreateTexture");
  // Made again without an unload: the old texture is given back first.
  t.CreateTextTexture(32, 16);
  t.CreateTextTexture(16, 8);
  // The width of 16 shows that the second call replaced the 32-wide texture and did not keep it.
  EXPECT_EQ(LevelDesc(t.GetTexture()).width, 16u);
}

}  // namespace
