#include "ui/ErogeMessage.h"

#include <string>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/RenderHelpers.h"
#include "core/SceneAssembleror.h"
#include "core/ScreenMetrics.h"
#include "foundation/StringToken.h"
#include "render/BitmapControler.h"
#include "render/Camera.h"
#include "render/RenderContext.h"
#include "render/RenderStateBlock.h"
#include "render/SimpleMesh.h"
#include "resources/Mesh.h"
#include "resources/ResourceController.h"
#include "resources/ResourceKinds.h"
#include "resources/Texture.h"

CErogeMessage* g_pErogeMessage = nullptr;

namespace {

constexpr int32_t kFontHeight = 32;
constexpr uint32_t kWhite = 0xFFFFFFu;
constexpr int32_t kBoxLines = 3;  // the box shows lines 0 to 2
constexpr float kCursorFov = 0.1f;  // the cursor's lens, in units of pi

template <typename T>
T* Find(int kind, const char* name) {
  return g_pResourceController ? dynamic_cast<T*>(g_pResourceController->GetResource(kind, name)) : nullptr;
}

// The width a line of the type wraps at; 0 for a type that draws nothing.
int32_t WrapWidth(int32_t type) { return type == 0 ? 460 : type == 1 ? 928 : 0; }

}  // namespace

CErogeMessage::CErogeMessage() {
  m_FullScreenX = (g_ScreenMetrics.renderWidth - 640) / 2;
  m_FullScreenY = (g_ScreenMetrics.renderHeight - 480) / 2;
  FindResources();
  m_pCursorModel = std::make_unique<CSimpleMesh>();
  m_pCursorModel->m_ShaderKind = 1;
  m_pCursorModel->SetAngularVelocity(d3dx::Vector3(0.005f, 0.0035f, 0.0f), 0);
  // Drawn through its own narrow lens, the cursor lies outside the view of a
  // scene camera whose lens is narrower still (the message game's).
  m_pCursorModel->m_FrustumCull = 0;
  m_pAssembleror = std::make_unique<CSceneAssembleror>();
  SetPosition(-1, -1, -1, -1);
  ClearLines();
  m_State = OBJECT_DEAD;
}

// The text texture leaves the run-time list as it is deleted.
CErogeMessage::~CErogeMessage() = default;

void CErogeMessage::ClearLines() {
  m_TypingLine = 0;
  m_WriteLine = 0;
  for (TextLineRecord& line : m_Lines) line = TextLineRecord{};
}

void CErogeMessage::FindResources() {
  if (!m_pFrameTexture) m_pFrameTexture = Find<CTexture>(RESOURCE_TEXTURE, "erogeframe");
  if (!m_pBackTexture) m_pBackTexture = Find<CTexture>(RESOURCE_TEXTURE, "erogeframeback");
  if (!m_pCursorMesh) m_pCursorMesh = Find<CMesh>(RESOURCE_MESH, "erogecursor");
}

// The window is made at start-up before the game's resources are known, so
// what was not found then is looked for again when it is shown.
void CErogeMessage::Revive() {
  m_LifeCount = 0;
  m_State = OBJECT_ALIVE;
  m_Age = -1;
  FindResources();
  // Registered pictures hold what their loading pass decoded: they are not
  // decoded again at each showing, only while they hold nothing.
  for (CTexture* texture : {m_pFrameTexture, m_pBackTexture}) {
    if (texture && !texture->GetTexture()) texture->Load();
  }
}

void CErogeMessage::Kill() {
  m_State = OBJECT_DEAD;
  ClearLines();
}

void CErogeMessage::Clear() { ClearLines(); }

void CErogeMessage::NewLine() {
  // The last record is the last line there is.
  if (m_WriteLine + 1 >= kLineCount || m_TypingLine + 1 >= kLineCount) return;
  ++m_WriteLine;
  ++m_TypingLine;
  m_Lines[m_WriteLine].m_RevealWidth = 0;
  m_Lines[m_TypingLine].m_TextWidth = 0;
  m_Waiting = 0;
}

void CErogeMessage::SetType(int32_t type) {
  m_Type = type;
  SetPosition(-1, -1, -1, -1);
}

void CErogeMessage::SetPosition(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (x == -1) {
    if (m_Type == 0) {
      // The box is drawn on the virtual screen, so it is placed there: at
      // the bottom centre whatever the render size.
      MoveTo(static_cast<float>((g_ScreenMetrics.virtualWidth - 512) / 2),
             static_cast<float>(g_ScreenMetrics.virtualHeight - 128), 0.0f, 0);
    } else if (m_Type == 1) {
      MoveTo(16.0f, 16.0f, 0.0f, 0);
    }
  } else {
    MoveTo(static_cast<float>(x), static_cast<float>(y), 0.0f, 0);
  }
  if (width == -1) {
    m_Width = 992;
    m_Height = 736;
  } else {
    m_Width = width;
    m_Height = height;
  }
}

void CErogeMessage::WriteText(const char* text) {
  // A fresh texture for every text; the one before is freed (and leaves
  // the run-time list) as it is replaced.
  auto texture = std::make_unique<CTexture>();
  texture->SetSource("procedure\\text", nullptr, 0);
  texture->SetSize(kTextureSize, kTextureSize);
  if (g_pResourceController) g_pResourceController->AddRuntimeResource(1, texture.get());
  texture->Load();
  m_pTextTexture = std::move(texture);
  CTexture& t = *m_pTextTexture;
  t.BeginTextUpdate(true);

  StdUtils::CStringToken pieces;
  pieces.Tokenize(text ? text : "", "\\n");
  const int32_t wrap = WrapWidth(m_Type);
  int32_t l = m_WriteLine;
  const int32_t first = l;
  size_t count = 0;
  for (const std::string& token : pieces.m_Tokens) {
    if (count++ >= static_cast<size_t>(kLineCount) || l >= kLineCount) break;
    std::string piece = token;
    while (l < kLineCount) {
      const int32_t x = m_Lines[l].m_RevealWidth;
      const int32_t limit = wrap - x;
      // A line already filled to the wrap takes nothing more.
      if (wrap > 0 && limit <= 0) {
        ++l;
        continue;
      }
      std::string rest;
      int32_t width = 0;
      t.DrawString(x, kLinePitch * l, kFontHeight, kWhite, piece.c_str(), 0, limit, &rest, &width, 0);
      m_Lines[l].m_TextWidth += width;
      ++l;
      if (rest.empty()) break;
      piece = rest;
    }
  }
  m_WriteLine = l > first ? l - 1 : first;
  m_Waiting = 0;
  t.EndTextUpdate();
}

int32_t CErogeMessage::Update() {
  ++m_Age;
  if (IsDead()) return m_State;
  OnUpdate();
  if (IsDead() || m_TypingLine >= kLineCount) return m_State;
  TextLineRecord& line = m_Lines[m_TypingLine];
  const int32_t t = line.m_TextWidth;
  if (t != 0 && line.m_RevealWidth >= t) {
    m_Waiting = 1;
    return m_State;
  }
  line.m_RevealWidth = m_MessageSpeed < 1 ? t : line.m_RevealWidth + m_MessageSpeed;
  m_Waiting = 0;
  if (line.m_RevealWidth < t) return m_State;
  line.m_RevealWidth = t;
  // Typing waits on the last line written, so that the cursor can mark its
  // end and a further text on that line is revealed too.
  if (m_TypingLine < m_WriteLine) ++m_TypingLine;
  return m_State;
}

void CErogeMessage::Draw() {
  CBitmapControler* bc = g_pBitmapControler;
  if (!bc) return;
  const float x = m_Position.x, y = m_Position.y;
  CTexture* text = m_pTextTexture.get();
  auto region = [&](int32_t i, int32_t atX, int32_t atY) {
    if (!text || m_Lines[i].m_RevealWidth <= 0) return;
    const gfx::Rect source{0, kLinePitch * i, m_Lines[i].m_RevealWidth, kLinePitch * i + kLinePitch};
    text->Draw2DRegion(atX, atY, &source, 1.0f, 1.0f, 1.0f, 1.0f);
  };

  if (m_Type == 0) {
    if (m_pFrameTexture) m_pFrameTexture->Draw2DAt(static_cast<int32_t>(x), static_cast<int32_t>(y), 1, 1, 1, 1);
    RenderStateBlock states;
    states.blend = 0, states.z = 0, states.cull = 1, states.fill = 0;
    states.shade = 0, states.mipFilter = 1;
    bc->ApplyRenderState(states);
    if (m_pBackTexture)
      m_pBackTexture->Draw2DAt(static_cast<int32_t>(x), static_cast<int32_t>(y), 0.5f, 1, 1, 1);
    for (int32_t i = 0; i < kBoxLines; ++i)
      region(i, static_cast<int32_t>(x + 21.0f), static_cast<int32_t>(static_cast<float>(kLinePitch * i) + y + 13.0f));
    return;
  }
  if (m_Type != 1) return;
  bc->DrawFrameRect(m_FullScreenX, m_FullScreenY, m_Width, m_Height, 0.3f, 0.0f, 0.0f, 0.0f);
  for (int32_t i = 0; i <= m_WriteLine && i < kLineCount; ++i)
    region(i, m_FullScreenX + 37, kLinePitch * i + 33 + m_FullScreenY);
  if (m_Waiting) DrawCursor();
}

// The cursor is drawn through a narrow lens (0.1 of pi) with the aspect,
// clip planes and view of the camera that drew the scene, and placed through
// that same projection, so that it lands at the end of the text whatever
// lens the camera has. (The narrow lens set on the light camera while the
// cursor was placed with the current camera's lens put it off the text, or
// off the screen.) Its place is mapped from virtual to render pixels like
// the lines it follows: unmapped, at a render size below the virtual one it
// sat right of and below the text's end, and off the screen for a long line
// or a low one. The camera's own projection is given back afterwards.
void CErogeMessage::DrawCursor() {
  CRenderContext* rc = g_pRenderContext;
  if (!rc || !g_pBitmapControler) return;
  rc->ResetWorldTransform();
  g_pBitmapControler->Clear(0, 1, 0xFFFFFFFFu);
  CCamera* camera = CurrentCamera ? CurrentCamera : g_pMainCamera;
  if (camera) {
    SetDeviceProjectionTransform(
        d3dx::MatrixPerspectiveFovLH(kCursorFov * d3dx::kPi, camera->m_Aspect, camera->m_Near, camera->m_Far));
    const int32_t line = m_WriteLine < kLineCount ? m_WriteLine : kLineCount - 1;
    // The end of the text in the space the lines are laid out in (virtual
    // pixels), then in the render pixels of the viewport it is unprojected
    // through, as the 2D drawing maps the lines themselves.
    const int32_t endX = m_FullScreenX + m_Lines[line].m_RevealWidth + 55;
    const int32_t endY = kLinePitch * line + 43 + m_FullScreenY;
    const d3dx::Vector3 screen(static_cast<float>(g_pBitmapControler->MapX(endX)),
                               static_cast<float>(g_pBitmapControler->MapY(endY)), 0.1f);
    d3dx::Vector3 at;
    // A lens of -1, -1 is the projection on the device: the one just set.
    rc->UnprojectFromScreen(&at, screen, -1.0f, -1.0f, camera->m_Near, camera->m_Far, rc->m_RenderViewport);
    m_pCursorModel->MoveTo(at, 0);
  }
  m_pCursorModel->m_pMesh = m_pCursorMesh;
  m_pCursorModel->m_ShaderKind = 7;
  m_pCursorModel->RenderAndUpdate();
  if (camera) camera->ApplyProjection();
}

// ---------------------------------------------------------------------------
// "Static.Eroge" rows, each a full path of the interpreter.

namespace {

CErogeMessage* Window() { return g_pErogeMessage; }

void Set(const CommandStatement& s) {
  if (CErogeMessage* w = Window()) w->WriteText(s.Text(1));
}
void Show(const CommandStatement&) {
  if (CErogeMessage* w = Window()) w->Revive();
}
void Hide(const CommandStatement&) {
  if (CErogeMessage* w = Window()) w->Kill();
}
void SetType(const CommandStatement& s) {
  if (CErogeMessage* w = Window()) w->SetType(s.Int(1));
}
void NewLine(const CommandStatement&) {
  if (CErogeMessage* w = Window()) w->NewLine();
}
void Clear(const CommandStatement&) {
  if (CErogeMessage* w = Window()) w->Clear();
}
// A value left out takes the type's default, as -1 does.
void SetPosition(const CommandStatement& s) {
  auto value = [&](size_t n) { return s.HasArgument(n) ? s.Int(n) : -1; };
  if (CErogeMessage* w = Window()) w->SetPosition(value(1), value(2), value(3), value(4));
}
void LoadAssembler(const CommandStatement& s) { (void)s.Text(1); }

}  // namespace

void RegisterErogeMessageCommands(CCommandTable& table) {
  table.Path("Static.Eroge.LoadAssembler", LoadAssembler);
  table.Path("Static.Eroge.Set", Set);
  table.Path("Static.Eroge.Show", Show);
  table.Path("Static.Eroge.Hide", Hide);
  table.Path("Static.Eroge.SetType", SetType);
  table.Path("Static.Eroge.CR", NewLine);
  table.Path("Static.Eroge.Clear", Clear);
  table.Path("Static.Eroge.SetPosition", SetPosition);
}
