#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/Position.h"

class CTexture;

// The text atlas: one texture in which each distinct text is drawn once, in
// white, on a line of its own, and the rectangle where it lies handed out.
// Lines run from the top down; once the next would not fit, drawing starts
// again at the top and the texts known so far are forgotten. The engine
// keeps one shared instance of 512 x 512 texels with font height 16.
class CTextTexture {
 public:
  // Makes the texture (CTexture::CreateTextTexture) and sets font height 16.
  CTextTexture(int32_t width, int32_t height);
  virtual ~CTextTexture();
  CTextTexture(const CTextTexture&) = delete;
  CTextTexture& operator=(const CTextTexture&) = delete;

  // The height is mapped as a virtual-screen y is (ScreenScaler::ToRenderY);
  // starts again at the top and forgets every text.
  void SetFontHeight(int32_t height);
  // The atlas texture and the rectangle of a code page 932 text, drawing it
  // first when it is new. Either output may be null.
  void GetTextRect(const char* text, CTexture** outTexture, CPosition2D* outRect);

  CTexture* GetTexture() const { return m_pTexture.get(); }
  int32_t GetFontHeight() const { return m_FontHeight; }
  const CPosition2D& GetWritePosition() const { return m_WritePosition; }

 private:
  void Restart();

  std::unique_ptr<CTexture> m_pTexture;
  std::unordered_map<std::string, std::unique_ptr<CPosition2D>> m_Texts{100};
  CPosition2D m_WritePosition;
  int32_t m_FontHeight = 0;
};

// The shared instance, created and deleted by the engine object.
extern CTextTexture* g_pTextTexture;
