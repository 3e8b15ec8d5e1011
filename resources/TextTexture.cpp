#include "resources/TextTexture.h"

#include <algorithm>
#include <cstring>

#include "core/Engine.h"
#include "core/ScreenScaler.h"
#include "foundation/StdUtils.h"
#include "platform/gfx/device.h"
#include "resources/Texture.h"

CTextTexture* g_pTextTexture = nullptr;

namespace {

// Clears rows [top, top + count) of a locked 32-bit texture to transparent
// black.
void ClearRows(CTexture& texture, int32_t top, int32_t count) {
  if (!texture.GetLockedTexture() || texture.GetLockedPitch() <= 0 || !texture.GetSurface()) return;
  const int32_t rows = static_cast<int32_t>(texture.GetSurface()->GetDesc().height);
  const int32_t from = std::max(top, 0);
  const int32_t to = std::min(top + count, rows);
  auto* bytes = reinterpret_cast<uint8_t*>(texture.GetLockedTexture());
  const size_t pitch = static_cast<size_t>(texture.GetLockedPitch());
  for (int32_t y = from; y < to; ++y) std::memset(bytes + static_cast<size_t>(y) * pitch, 0, pitch);
}

}  // namespace

CTextTexture::CTextTexture(int32_t width, int32_t height) : m_pTexture(std::make_unique<CTexture>()) {
  m_pTexture->CreateTextTexture(width, height);
  SetFontHeight(16);
}

CTextTexture::~CTextTexture() = default;

void CTextTexture::SetFontHeight(int32_t height) {
  const ScreenScaler* scaler = g_pEngine ? g_pEngine->m_pScreenScaler : nullptr;
  // Before the scaler's first build every scaled value is 0; a font height
  // of 0 would draw nothing, so the height is kept until then.
  const bool built = scaler && (!scaler->m_Scaling || scaler->m_YTable);
  m_FontHeight = built ? scaler->ToRenderY(height) : height;
  Restart();
}

void CTextTexture::Restart() {
  m_WritePosition.Set(0, 0, 0, 0);
  m_WritePosition.m_Width = m_pTexture->GetWidth();
  m_WritePosition.m_Height = m_FontHeight;
  m_Texts.clear();
}

void CTextTexture::GetTextRect(const char* text, CTexture** outTexture, CPosition2D* outRect) {
  if (outTexture) *outTexture = m_pTexture.get();
  const std::string key = text ? text : "";
  auto it = m_Texts.find(key);
  if (it == m_Texts.end()) {
    CTexture& texture = *m_pTexture;
    if (m_WritePosition.m_Y + m_FontHeight >= texture.GetHeight()) Restart();
    const bool hasSurface = texture.GetSurface() != nullptr;
    if (hasSurface && texture.BeginTextUpdate(false) != 0) {
      // The lock failed (reported): nothing is drawn and the text is not
      // remembered, so that the next request tries again.
      texture.EndTextUpdate();
      int32_t measured = 0;
      texture.DrawString(0, m_WritePosition.m_Y, m_FontHeight, 0xFFFFFFFFu, key.c_str(), 0, -1, nullptr, &measured,
                         0);
      if (outRect) outRect->Set(0, m_WritePosition.m_Y, measured, m_FontHeight);
      return;
    }
    // Old text may lie on this line after a restart.
    if (hasSurface) ClearRows(texture, m_WritePosition.m_Y, m_FontHeight);
    texture.DrawString(0, m_WritePosition.m_Y, m_FontHeight, 0xFFFFFFFFu, key.c_str(), 0, 0, nullptr,
                       &m_WritePosition.m_Width, 0);
    if (hasSurface) texture.EndTextUpdate();
    auto rect = std::make_unique<CPosition2D>();
    rect->Set(0, m_WritePosition.m_Y, m_WritePosition.m_Width, m_FontHeight);
    it = m_Texts.emplace(key, std::move(rect)).first;
    m_WritePosition.m_Y += m_FontHeight;
  }
  if (outRect) *outRect = *it->second;
}
