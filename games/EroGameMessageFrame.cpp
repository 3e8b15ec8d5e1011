#include "games/EroGameMessageFrame.h"

#include <cmath>

#include "games/EroGameController.h"
#include "platform/os/Cp932.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"
#include "render/SpriteRequest.h"
#include "render/TransparentInside.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Texture.h"

namespace {

constexpr int32_t kFont = 1;          // the 32-pixel texture font
constexpr int32_t kLinePitch = 40;
constexpr int32_t kWrapWidth = 960;   // virtual units
// The two marks that may overhang the right edge rather than begin a line:
// the ideographic comma and full stop.
constexpr char kComma[] = "\x81\x41";
constexpr char kFullStop[] = "\x81\x42";
// The end mark shown once a message is typed.
constexpr char kEndMark[] = "\x81\xA5";

CTexture* FindTexture(const char* name) {
  if (!g_pResourceController) return nullptr;
  return dynamic_cast<CTexture*>(g_pResourceController->GetResource(RESOURCE_TEXTURE, name));
}

// A byte of an English word: printable ASCII other than the space.
bool IsWordByte(unsigned char c) { return c > 0x20 && c < 0x7F; }

// The word that starts at `at`: its bytes up to a space, the end or a
// character that is not ASCII.
std::string WordAt(const std::string& text, size_t at) {
  size_t end = at;
  while (end < text.size() && IsWordByte(static_cast<unsigned char>(text[end]))) ++end;
  return text.substr(at, end - at);
}

// The width a line takes in the frame's font, in render pixels.
int32_t LineWidth(const std::string& text) {
  TextRequest request;
  request.flags = 1;
  request.text = text.c_str();
  request.font = kFont;
  request.alignment = 0;
  request.measureOnly = 1;
  return g_pBitmapControler->DrawText(&request);
}

void DrawLine(int32_t x, int32_t y, const std::string& text, float alpha) {
  if (text.empty()) return;
  TextRequest request;
  request.x = x, request.y = y;
  request.alpha = alpha;
  request.flags = kSpriteOutline | kSpriteDropShadow;
  request.text = text.c_str();
  request.font = kFont;
  request.alignment = 0;
  g_pBitmapControler->DrawText(&request);
}

void DrawTextureSprite(CTexture* texture, int32_t x, int32_t y, float alpha, const TransparentArea& transparent) {
  SpriteRequest sprite;
  sprite.transparent = transparent;
  sprite.texture = texture->GetTexture();
  sprite.x = x, sprite.y = y;
  sprite.width = sprite.textureWidth = texture->GetWidth();
  sprite.height = sprite.textureHeight = texture->GetHeight();
  sprite.source = gfx::Rect{0, 0, texture->GetWidth(), texture->GetHeight()};
  sprite.alpha = alpha;
  sprite.states.z = 0;
  g_pBitmapControler->DrawSprite(&sprite);
}

}  // namespace

CEroGameMessageFrame::CEroGameMessageFrame(CEroGameController* controller) : m_pController(controller) {
  m_TextOffset.Set(0, 0, 0, 0);
  Clear();
}

CEroGameMessageFrame::~CEroGameMessageFrame() = default;

void CEroGameMessageFrame::NextLine() {
  if (m_LineIndex + 1 < kLineCount) {
    ++m_LineIndex;
    return;
  }
  // The page is full: every line moves up by one and the last starts empty.
  for (int i = 1; i < kLineCount; ++i) m_Lines[i - 1].swap(m_Lines[i]);
  m_Lines[kLineCount - 1].clear();
  m_LineIndex = kLineCount - 1;
}

void CEroGameMessageFrame::Clear() {
  m_TypedCount = 0;
  m_LineIndex = 0;
  for (std::string& line : m_Lines) line.clear();
  m_Name.clear();
  m_Text.clear();
}

void CEroGameMessageFrame::SetText(const std::string& name, const std::string& text) {
  const bool fullScreen = m_pController && m_pController->m_FullScreen != 0;
  if (!fullScreen && (!name.empty() || !text.empty())) Clear();
  m_Name = name;
  m_Text = text;
  m_TypedCount = 0;
}

void CEroGameMessageFrame::OnUpdate() {
  CObject::OnUpdate();
  if (!m_pFrontTexture) m_pFrontTexture = FindTexture("erogeframe_front");
  if (!m_pBackTexture) m_pBackTexture = FindTexture("erogeframe_back");
  m_TextOffset.Set(16, 24, 0, 0);

  const int32_t length = static_cast<int32_t>(m_Text.size());
  if (m_TypedCount >= length) return;
  const unsigned char first = static_cast<unsigned char>(m_Text[m_TypedCount]);
  const int32_t step = platform::os::IsCp932LeadByte(first) && m_TypedCount + 1 < length ? 2 : 1;
  const std::string character = m_Text.substr(m_TypedCount, step);

  bool append = true;
  if (g_pBitmapControler) {
    const int32_t limit = g_pBitmapControler->MapX(kWrapWidth);
    const std::string& line = m_Lines[m_LineIndex];
    // English words are not cut: at the first letter of a word the whole
    // word is measured, and a word that would pass the limit begins the
    // next line (one longer than a line is still cut where it reaches it).
    const bool wordStart = step == 1 && IsWordByte(first) && !line.empty() && line.back() == ' ';
    if (wordStart && LineWidth(line + WordAt(m_Text, m_TypedCount)) > limit) {
      std::string& ended = m_Lines[m_LineIndex];
      while (!ended.empty() && ended.back() == ' ') ended.pop_back();
      NextLine();
    } else if (LineWidth(line + character) > limit && character != kComma && character != kFullStop) {
      NextLine();
      // A space that would begin the next line is left out.
      append = character != " ";
    }
  }
  if (append) m_Lines[m_LineIndex] += character;
  m_TypedCount += step;
  if (m_TypedCount >= length) NextLine();
}

void CEroGameMessageFrame::Draw2D() {
  if (!g_pBitmapControler) return;
  const int32_t x = static_cast<int32_t>(m_Position.x);
  const int32_t y = static_cast<int32_t>(m_Position.y);
  const bool fullScreen = m_pController && m_pController->m_FullScreen != 0;

  if (fullScreen) {
    const int32_t width = g_pRenderContext ? g_pRenderContext->m_VirtualWidth : 1024;
    const int32_t height = g_pRenderContext ? g_pRenderContext->m_VirtualHeight : 768;
    g_pBitmapControler->DrawFrameRect(x, y, width - 32, height - 32, 0.3f, 0.0f, 0.0f, 0.0f);
  } else {
    if (m_pBackTexture && m_pFrontTexture) {
      // The front picture is a border round an empty middle: its sprite
      // leaves the middle out (worked out once per device texture).
      gfx::Texture* front = m_pFrontTexture->GetTexture();
      const uint64_t serial = front ? front->Serial() : 0;
      if (serial != m_FrontSerial) {
        m_FrontSerial = serial;
        m_FrontTransparent = TransparentInside(front);
      }
      DrawTextureSprite(m_pBackTexture, x, y, 0.75f, TransparentArea());
      DrawTextureSprite(m_pFrontTexture, x, y, 1.0f, m_FrontTransparent);
    }
    DrawLine(x + 32, y - 36, m_Name, 1.0f);
  }
  for (int i = 0; i < kLineCount; ++i) {
    if (!m_Lines[i].empty()) DrawLine(x + 16, y + 24 + kLinePitch * i, m_Lines[i], 1.0f);
  }
  if (fullScreen && IsTyped()) {
    const float alpha = m_Age % 30 < 15 ? 0.25f : 1.0f;
    DrawLine(x + 16, y + 24 + kLinePitch * m_LineIndex, kEndMark, alpha);
  }
}
