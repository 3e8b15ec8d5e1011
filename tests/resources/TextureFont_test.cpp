/*
 * Checks how a texture font picks the texture for a character code. A small resource folder is
 * written and loaded through CResourceController, so that the names in the font's definition
 * resolve to loaded textures. Each texture may carry a code range in a text file of its own, and
 * FindTexture goes through the font's list in order. The later tests load, unload or rewrite the
 * definition to show which state survives.
 */
#include "resources/TextureFont.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Texture.h"
#include "tests/platform/ImageTestFiles.h"
#include "tests/resources/TextureTestSupport.h"

namespace {

using kelvo_test::TextureFixture;

// The primary resource folder with four textures and one texture font,
// scanned and loaded as the start-up does (textures before fonts).
class TextureFontTest : public ::testing::Test, public TextureFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ok());
    const std::vector<uint8_t> image = image_test::WritePng(image_test::Flat(2, 2, 0xFFFFFFFF));
    for (const char* name : {"font_lo", "font_hi", "font_zero", "plain"}) Write(std::string("texture/") + name + ".png", image);
    // The two ranges overlap from 100 to 126. No such file is written for font_zero, which answers
    // for code 0 alone.
    Write("texture/font_lo.txt", "DefineCodeStart,32\nDefineCodeEnd,126\n");
    Write("texture/font_hi.txt", "DefineCodeStart,100\nDefineCodeEnd,40000\n");
    // Despite this range, plain answers none of the codes tried below: 1, 31 and 40001 find
    // nothing, and 0 goes to font_zero, which is listed after it.
    Write("texture/plain.txt", "DefineCodeStart,0\nDefineCodeEnd,65535\n");
    // Blanks and a carriage return around key and name are accepted. The unknown name, the
    // lower-case key and the line without a value add nothing, so seven texture lines give four
    // textures.
    Write("texturefont/jp.txt",
          "DefineTexture,font_lo\n"
          "DefineTexture , font_hi \r\n"
          "DefineTexture,plain\n"
          "DefineTexture,nothing\n"
          "definetexture,font_zero\n"
          "DefineTexture\n"
          "DefinePitch,12\n"
          "DefineTexture,font_zero\n");
    controller_ = std::make_unique<CResourceController>();
    controller_->Load_core(RESOURCE_TEXTURE, RESOURCE_PRIMARY);
    controller_->Load_core(RESOURCE_TEXTURE_FONT, RESOURCE_PRIMARY);
    font_ = dynamic_cast<CTextureFont*>(controller_->FindResource(RESOURCE_TEXTURE_FONT, RESOURCE_PRIMARY, "jp"));
    ASSERT_NE(font_, nullptr);
  }
  // The textures go while the recording renderer is still installed; the base fixture takes it
  // away only in its destructor.
  void TearDown() override { controller_.reset(); }
  CTexture* Texture(const char* name) const {
    return static_cast<CTexture*>(controller_->FindResource(RESOURCE_TEXTURE, RESOURCE_PRIMARY, name));
  }

  std::unique_ptr<CResourceController> controller_;
  CTextureFont* font_ = nullptr;
};

TEST_F(TextureFontTest, TheFirstListedTextureCoveringACodeAnswers) {
  ASSERT_EQ(font_->GetTextures(),
            (std::vector<CTexture*>{Texture("font_lo"), Texture("font_hi"), Texture("plain"), Texture("font_zero")}));
  EXPECT_EQ(font_->GetPitch(), 12);
  // Codes count by their low 16 bits, so 32 + 65536 finds the same texture as 32. In the overlap,
  // 100 and 126 go to font_lo because it is listed first.
  struct Case {
    uint32_t code;
    const char* texture;  // null: none
  } cases[] = {
      {32, "font_lo"},          {65, "font_lo"},          {126, "font_lo"},   {100, "font_lo"},  // overlap
      {127, "font_hi"},         {0x82A0, "font_hi"},      {40000, "font_hi"}, {40001, nullptr},
      {0, "font_zero"},         {1, nullptr},             {31, nullptr},      {32 + 65536, "font_lo"},
      {0x82A0 + 65536, "font_hi"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(font_->FindTexture(c.code), c.texture ? Texture(c.texture) : nullptr) << c.code;
  }
}

TEST_F(TextureFontTest, UnloadEmptiesTheListAndALoadAppendsAgain) {
  font_->Unload();
  EXPECT_EQ(font_->FindTexture(65), nullptr);
  EXPECT_EQ(font_->FindTexture(0), nullptr);
  // The pitch outlives Unload; only the list is emptied.
  EXPECT_EQ(font_->GetPitch(), 12);
  // Load does not clear the list first, so whoever wants a fresh list must call Unload before it:
  // 4 entries now, 8 after the second call.
  EXPECT_EQ(font_->Load(), 1);
  EXPECT_EQ(font_->GetTextures().size(), 4u);
  EXPECT_EQ(font_->Load(), 1);
  EXPECT_EQ(font_->GetTextures().size(), 8u) << "loading again appends";
  EXPECT_EQ(font_->FindTexture(65), Texture("font_lo"));
  EXPECT_TRUE(Logged("CTexrureFont::Load(texturefont\\jp)")) << Log();
  EXPECT_TRUE(Logged("GetValue - Invalid ID\tDefineTexture")) << Log();

  // A texture unloaded (the device walks) answers again once it is loaded.
  Texture("font_lo")->Unload();
  // The font still lists the texture but passes over it while it is unloaded, and 65 lies below
  // font_hi's range, so nothing else answers.
  EXPECT_EQ(font_->FindTexture(65), nullptr);
  Texture("font_lo")->Load();
  EXPECT_EQ(font_->FindTexture(65), Texture("font_lo"));
}

TEST_F(TextureFontTest, APitchWithoutValueIsReportedAndReadsZero) {
  Write("texturefont/jp.txt", "DefinePitch\n");
  // The result tells whether the list holds anything, not whether this call added to it.
  EXPECT_EQ(font_->Load(), 1) << "the textures of the first load are still listed";
  // The 12 from the first definition is overwritten, not kept.
  EXPECT_EQ(font_->GetPitch(), 0);
  EXPECT_TRUE(Logged("GetValueInt - Invalid ID\tDefinePitch")) << Log();

  CTextureFont empty;
  empty.SetPath("texturefont\\none", Root().c_str());
  EXPECT_EQ(empty.Load(), 0);
  EXPECT_EQ(empty.FindTexture(0), nullptr);
}

TEST_F(TextureFontTest, DefinitionsNamingNoTextureAreSaid) {
  EXPECT_TRUE(Logged("Report: CTextureFont::Load - No Such Texture\ttexturefont\\jp: nothing<br>")) << Log();
  Write("texturefont/garbage.txt", std::string("\x89PNG\x01\x02 garbage\n,,,\n"));
  CTextureFont garbage;
  garbage.SetPath("texturefont\\garbage", Root().c_str());
  // Lines that define nothing leave the list empty, which gives 0 and the report checked next.
  EXPECT_EQ(garbage.Load(), 0);
  EXPECT_TRUE(Logged("Report: CTextureFont::Load - No Texture Defined\ttexturefont\\garbage<br>")) << Log();
}

}  // namespace
