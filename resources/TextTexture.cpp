#include "resources/TextTexture.h"

#include "resources/Texture.h"

CTextTexture* g_pTextTexture = nullptr;

CTextTexture::CTextTexture(int32_t width, int32_t height) : m_pTexture(std::make_unique<CTexture>()) {
  m_pTexture->CreateTextTexture(width, height);
  SetFontHeight(16);
}

CTextTexture::~CTextTexture() = default;

void CTextTexture::SetFontHeight(int32_t height) { m_FontHeight = height; }
void CTextTexture::GetTextRect(const char*, CTexture** outTexture, CPosition2D*) {
  if (outTexture) *outTexture = m_pTexture.get();
}
void CTextTexture::Restart() {}
