#pragma once
#include <cstdint>
#include <memory>

#include "core/Object.h"

class CCommandTable;
class CTexture;

// One or more centred lines of text in a band near the bottom of the
// screen for a number of frames. The lines are drawn once into a text
// texture of the caption's own (which the resource manager reaches through
// its run-time list when the device is lost and reset), and that texture is
// drawn every frame, fully opaque, until the caption's frames are over.
class CCaption : public CObject {
 public:
  static constexpr int32_t kTextureWidth = 1024;
  static constexpr int32_t kTextureHeight = 64;
  static constexpr int32_t kLineHeight = 24;
  static constexpr int32_t kDefaultFrames = 240;

  CCaption();
  ~CCaption() override;

  void Kill() override;
  // While showing: the world transform, then the text texture (Draw2D)
  // centred near the bottom of the virtual screen, fully opaque.
  void Render2D() override;
  void Draw2D() override;

  // Shows the text (lines split at the two characters "\n") for that many
  // frames (0: 240), in place of a caption still showing.
  void Setup(const char* text, int32_t frames);

  CTexture* GetTexture() const { return m_pTexture.get(); }

 private:
  std::unique_ptr<CTexture> m_pTexture;
};

// The one instance, created and deleted by the engine object.
extern CCaption* g_pCaption;

// The "Caption" rows.
void RegisterCaptionCommands(CCommandTable& table);
