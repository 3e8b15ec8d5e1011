#pragma once
#include <cstdint>

// A texture atlas that text is drawn into, of a fixed size and font height.
// The engine keeps one shared instance of 512 x 512 texels with font height
// 16.
class CTextTexture {
 public:
  CTextTexture(int32_t width, int32_t height);
  virtual ~CTextTexture();
  CTextTexture(const CTextTexture&) = delete;
  CTextTexture& operator=(const CTextTexture&) = delete;

  void SetFontHeight(int32_t height) { m_FontHeight = height; }

  int32_t m_Width;
  int32_t m_Height;
  int32_t m_FontHeight = 0;
};

// The shared instance, created and deleted by the engine object.
extern CTextTexture* g_pTextTexture;
