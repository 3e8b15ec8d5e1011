#include "resources/TextTexture.h"

CTextTexture* g_pTextTexture = nullptr;

CTextTexture::CTextTexture(int32_t width, int32_t height) : m_Width(width), m_Height(height) {}

CTextTexture::~CTextTexture() = default;
