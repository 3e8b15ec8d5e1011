#include "ui/Selector.h"

#include <algorithm>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/Engine.h"
#include "core/LevelControler.h"
#include "core/SceneAssembleror.h"
#include "core/ScreenScaler.h"
#include "core/Script.h"
#include "online/UILogin.h"
#include "render/BitmapControler.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Texture.h"
#include "sound/PlaySound.h"
#include "ui/InputController.h"
#include "ui/PanelDrawing.h"
#include "ui/PanelSounds.h"

CSelector* g_pSelector = nullptr;

namespace {

// The caption size in texture pixels: 18, or its mapped size while the
// screen scaler maps.
int32_t CaptionSize() {
  const ScreenScaler* scaler = g_pEngine ? g_pEngine->m_pScreenScaler : nullptr;
  if (!scaler || !scaler->m_Scaling || !scaler->m_YTable) return CSelector::kTextSize;
  return scaler->ToRenderY(CSelector::kTextSize);
}

// The login panel is open while it is alive on the modal stack (it pushes
// itself when it opens); a login panel that was never opened holds nothing.
bool LoginPanelOpen() {
  if (!g_pUILogin || g_pUILogin->IsDead() || !g_pInputController) return false;
  const auto& stack = g_pInputController->m_ModalStack;
  return std::find(stack.begin(), stack.end(), g_pUILogin) != stack.end();
}

std::string CurrentLevelName() { return g_pLevelControler ? g_pLevelControler->m_LevelName : std::string(); }

}  // namespace

CSelectorElement::CSelectorElement() = default;
CSelectorElement::~CSelectorElement() = default;

CSelector::CSelector() : m_pTexture(std::make_unique<CTexture>()) {
  m_pTexture->SetSource("procedure\\text", nullptr, 0);
  m_pTexture->SetSize(kTextureSize, kTextureSize);
  CSelector::Reset();
  Close();
}

CSelector::~CSelector() = default;

void CSelector::Reset() {
  // The object's reset revives: that is no opening (no sound, no share).
  m_Resetting = true;
  CObject::Reset();
  m_Resetting = false;
  Close();
  m_Rect.m_Width = 256;
  m_Rect.m_Height = 96;
  m_Cursor = 0;
  m_Rebuilt = true;
  m_DrawFrame = 1;
  m_DeferRender = 0;
  m_pMoveSound = FindSound(RESOURCE_SOUND_EFFECT, "menu_move");
  m_pEnterSound = FindSound(RESOURCE_SOUND_EFFECT, "menu_enter");
  m_pCancelSound = FindSound(RESOURCE_SOUND_EFFECT, "menu_cancel");
  m_pOpenSound = FindSound(RESOURCE_SOUND_EFFECT, "menu_open");
}

void CSelector::Revive() {
  if (m_Resetting) {
    CObjectBase::Revive();
  } else {
    Open();
  }
}

void CSelector::Open() {
  m_LifeCount = 0;
  m_LifeLength = 0;
  m_State = OBJECT_ALIVE;
  if (m_Rebuilt) {
    m_Rebuilt = false;
    const auto chosen = m_Chosen.find(CurrentLevelName());
    for (int32_t i = 0; chosen != m_Chosen.end() && i < ElementCount(); ++i) {
      if (m_Elements[static_cast<size_t>(i)]->m_Caption != chosen->second) continue;
      m_Cursor = i;
      break;
    }
  }
  PlayPanelSound(m_pOpenSound, "menu_open");
  m_Hold.Take(this);
  // A menu shown by a level's load has its window composed in that load,
  // not in the first frame that draws it.
  if (m_DrawFrame && g_pBitmapControler) g_pBitmapControler->PrepareWindowFrame(m_Rect.m_Width, m_Rect.m_Height);
}

void CSelector::Close() {
  m_State = OBJECT_DEAD;
  m_Hold.Release();
}

const CSelectorElement* CSelector::Element(int32_t index) const {
  if (index < 0 || index >= ElementCount()) return nullptr;
  return m_Elements[static_cast<size_t>(index)].get();
}

void CSelector::Append(std::unique_ptr<CSelectorElement> element) {
  m_Elements.push_back(std::move(element));
  if (!m_DeferRender) RenderText();
}

void CSelector::AddCommandItem(const char* caption, const char* commandText) {
  auto element = std::make_unique<CSelectorElement>();
  element->m_Caption = caption ? caption : "";
  element->m_CommandText = commandText ? commandText : "";
  Append(std::move(element));
}

void CSelector::AddScriptItem(const char* caption, const char* scriptName) {
  auto element = std::make_unique<CSelectorElement>();
  element->m_Caption = caption ? caption : "";
  element->m_ScriptName = scriptName ? scriptName : "";
  Append(std::move(element));
}

void CSelector::Clear() {
  m_Elements.clear();
  m_Rebuilt = true;
}

void CSelector::Select() {
  const CSelectorElement* element = Element(m_Cursor);
  if (element) m_Chosen[CurrentLevelName()] = element->m_Caption;
  if (element && !element->m_ScriptName.empty()) {
    PlayPanelSound(m_pEnterSound, "menu_enter");
    CResource* found =
        g_pResourceController ? g_pResourceController->GetResource(RESOURCE_SCRIPT, element->m_ScriptName.c_str())
                              : nullptr;
    if (CScript* script = dynamic_cast<CScript*>(found)) {
      script->Reset();
      if (g_pLevelControler) g_pLevelControler->SetLevelScript(script);
    }
  } else if (element && !element->m_CommandText.empty()) {
    // A copy: the statements may clear or refill this menu.
    const std::string text = element->m_CommandText;
    if (g_pSceneAssembleror) g_pSceneAssembleror->ExecuteText(text.c_str(), nullptr, nullptr);
  }
  Close();
}

void CSelector::MoveCursor(int32_t step) {
  m_Cursor += step;
  if (m_Cursor < 0) m_Cursor = ElementCount() - 1;
  if (m_Cursor >= ElementCount()) m_Cursor = 0;
  PlayPanelSound(m_pMoveSound, "menu_move");
}

void CSelector::OnInput(CInputController* input) {
  if (!input || LoginPanelOpen() || m_State != OBJECT_ALIVE || m_Age == 0) return;
  const CInputState& now = input->GetState(0);
  const CInputState& before = input->GetPrevState(0);
  // Taken while held: the menu closes at once, so it acts once.
  if (now.m_Buttons[0]) Select();
  if (IsDead()) return;
  if (now.m_Y >= 1 && before.m_Y == 0) {
    MoveCursor(-1);
  } else if (now.m_Y <= -1 && before.m_Y == 0) {
    MoveCursor(1);
  }
}

void CSelector::RenderText() {
  CTexture& texture = *m_pTexture;
  if (!texture.GetTexture()) texture.Load();
  texture.BeginTextUpdate(true);
  const int32_t size = CaptionSize();
  int32_t widest = 0;
  for (int32_t i = 0; i < ElementCount(); ++i) {
    int32_t width = 0;
    texture.DrawString(0, i * (size + 1), size, 0x000000u, m_Elements[static_cast<size_t>(i)]->m_Caption.c_str(), 0,
                       0, nullptr, &width, 0);
    if (width > widest) widest = width;
  }
  for (int32_t i = 0; i < ElementCount(); ++i) {
    const std::string& badge = m_Elements[static_cast<size_t>(i)]->m_Badge;
    const uint32_t color = badge == "S" ? 0xFFFF00u : 0xFFFFFFu;
    texture.DrawString(widest + 16, 19 * i, kTextSize, color, badge.c_str(), 0, 0, nullptr, nullptr, 0);
  }
  texture.EndTextUpdate();
  m_TextCoverKnown = texture.TextBounds(m_TextCover);
}

void CSelector::Draw2D() {
  CBitmapControler* renderer = g_pBitmapControler;
  if (!renderer || m_State != OBJECT_ALIVE) return;
  const int32_t x = m_Rect.m_X, y = m_Rect.m_Y;
  if (m_DrawFrame) {
    WindowFrameRequest frame;
    frame.x = x, frame.y = y, frame.width = m_Rect.m_Width, frame.height = m_Rect.m_Height;
    frame.alpha = 0.9f;
    renderer->DrawWindowFrame(&frame);
  }
  SetPanelRenderState(4, 0);
  // The texture's texels are render pixels, as its text was sized: its
  // place is mapped, its size is not. Its transparent texels stay so.
  // Only the texels the text covers are drawn, with two transparent ones
  // around them for the filter: the rest of the texture is transparent and
  // leaves the pixels under it as they are.
  if (m_TextCoverKnown) {
    if (m_TextCover.right > m_TextCover.left) {
      const gfx::Rect area{std::max(m_TextCover.left - 2, 0), std::max(m_TextCover.top - 2, 0),
                           std::min(m_TextCover.right + 2, kTextureSize), std::min(m_TextCover.bottom + 2, kTextureSize)};
      m_pTexture->Draw2DWithOptions(0, renderer->MapX(x + 8) + area.left, renderer->MapY(y + 36) + area.top,
                                    area.right - area.left, area.bottom - area.top, &area, 1.0f, 1.0f, 1.0f, 1.0f,
                                    1.0f, 0, 1, 0, 1, 0);
    }
  } else {
    m_pTexture->Draw2DWithOptions(0, x + 8, y + 36, kTextureSize, kTextureSize, nullptr, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                  0, 1, 0, 0, 0);
  }
  SetPanelRenderState(0);
  const int32_t lineY = y + 52 + 19 * m_Cursor;
  renderer->DrawLineSegment2D(x + 8, lineY, x + 240, lineY, 0.25f, 0.25f, 0.25f, 0.0f);
}

// ---------------------------------------------------------------------------
// "Selector" commands: the engine's menu. Nothing while it does not exist.

namespace {

void SetPosition(const CommandStatement& s) {
  if (!g_pSelector) return;
  g_pSelector->m_Rect.m_X = s.Int(1);
  g_pSelector->m_Rect.m_Y = s.Int(2);
}

void SetSize(const CommandStatement& s) {
  if (!g_pSelector) return;
  g_pSelector->m_Rect.m_Width = s.Int(1);
  g_pSelector->m_Rect.m_Height = s.Int(2);
}

void Clear(const CommandStatement&) {
  if (g_pSelector) g_pSelector->Clear();
}

void Show(const CommandStatement&) {
  if (g_pSelector) g_pSelector->Revive();
}

void Hide(const CommandStatement&) {
  if (g_pSelector) g_pSelector->Kill();
}

// Caption and script name, both trimmed.
void Add(const CommandStatement& s) {
  if (g_pSelector) g_pSelector->AddScriptItem(s.Text(1), s.Text(2));
}

}  // namespace

void RegisterSelectorCommands(CCommandTable& table) {
  table.AddGroup(3, "Selector")
      .Add("SetPosition", SetPosition)
      .Add("SetSize", SetSize)
      .Add("Clear", Clear)
      .Add("Show", Show)
      .Add("Hide", Hide)
      .Add("Add", Add);
}
