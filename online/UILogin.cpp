#include "online/UILogin.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/EngineParameters.h"
#include "core/LevelControler.h"
#include "core/ScreenMetrics.h"
#include "platform/input/KeyCodes.h"
#include "platform/os/Cp932.h"
#include "render/BitmapControler.h"
#include "render/SpriteRequest.h"
#include "resources/CommonResources.h"
#include "resources/ResourceController.h"
#include "resources/StringResource.h"
#include "ui/InputController.h"
#include "ui/MouseCursor.h"
#include "ui/PanelDrawing.h"
#include "ui/PanelSounds.h"
#include "ui/UISystemDialog.h"

CUILogin* g_pUILogin = nullptr;

namespace {

// The messages of the system dialog, English and Japanese (UTF-8 here).
struct Message {
  const char* english;
  const char* japanese;
};
constexpr Message kWaiting = {"Waiting for Server Response", "サーバの応答を待っています"};
// By the last exchange's result code.
constexpr Message kFailures[] = {
    {"Password Incorrect.", "パスワードが違います"},
    {"Service Unavailable.", "サービスが存在しません"},
    {"Server Unavailable.", "サーバに到達できません"},
    {"Unknown Problem.", "未定義のエラーです"},
};

void ShowMessage(const Message& m, uint8_t ok) {
  if (g_pUISystemDialog) g_pUISystemDialog->Show(m.english, platform::os::Utf8ToCp932(m.japanese).c_str(), ok);
}

// The request thread yields at every status call of the exchange.
void YieldOneMillisecond() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

// A text of the common string table; a missing table or key gives empty
// texts.
const TextPair& StringTableText(const char* key) {
  static const TextPair kEmpty;
  if (!g_pResourceController) return kEmpty;
  const CStringResource* table = g_pResourceController->GetCommonResources().UILogin();
  const TextPair* pair = table ? table->Find(key) : nullptr;
  return pair ? *pair : kEmpty;
}

}  // namespace

CUILogin::CUILogin() : m_HomeLevelName(g_EngineParameters.homeLevelName) {
  m_NameLabel.SetText(0, "Username");
  m_NameLabel.SetText(1, platform::os::Utf8ToCp932("ユーザ名"));
  m_PasswordLabel.SetText(0, "Password");
  m_PasswordLabel.SetText(1, platform::os::Utf8ToCp932("パスワード"));
  m_PasswordEdit.m_Password = 1;
  CUIControl* all[] = {&m_NameLabel, &m_NameEdit, &m_PasswordLabel, &m_PasswordEdit};
  for (CUIControl* c : all) {
    c->m_pOwner = this;
    m_ControlHolder.Add(c);
  }
  m_InputHolder.Add(&m_NameEdit);
  m_InputHolder.UpdateFocus();
  m_InputHolder.Add(&m_PasswordEdit);
  m_InputHolder.UpdateFocus();
  m_State = OBJECT_DEAD;
}

CUILogin::~CUILogin() {
  m_Session.m_Cancel.store(true);
  m_RequestThread.Join();
  m_Request.ClearPassword();
}

bool CUILogin::HasServer() { return !g_EngineParameters.serverHostName.empty(); }

void CUILogin::ShowServerUnavailable() { ShowMessage(kFailures[CHttpClient::kResultSendFailed], 1); }

void CUILogin::Open() {
  // A logged-in user has nothing to type here: the panel would take all
  // input and draw nothing.
  if (IsLoggedIn()) return;
  const int32_t x = (g_ScreenMetrics.virtualWidth - kWidth) / 2;
  const int32_t y = g_ScreenMetrics.virtualHeight - 192;
  MoveTo(static_cast<float>(x), static_cast<float>(y), 0.0f, 0);
  RotateTo(static_cast<float>(kWidth), static_cast<float>(kHeight), 0.0f, 0);
  m_Rect.m_X = x;
  m_Rect.m_Y = y + kContentY;
  m_Rect.m_Width = kWidth;
  m_Rect.m_Height = kHeight;
  struct Place {
    CUIControl* control;
    float x, y, width, height;
  };
  // The edits start at 108 and end 16 short of the panel's right edge,
  // unless a label in either language is wider than the room left of
  // them: its glyphs have a pixel size, and on a small render the
  // Japanese labels reach past 108.
  const float editX = static_cast<float>(std::max(108, 16 + LabelWidth() + 8));
  const float editWidth = static_cast<float>(kWidth - 16) - editX;
  const Place places[] = {{&m_NameLabel, 16, 18, 0, 0},
                          {&m_NameEdit, editX, 18, editWidth, 20},
                          {&m_PasswordLabel, 16, 50, 0, 0},
                          {&m_PasswordEdit, editX, 50, editWidth, 20}};
  for (const Place& p : places) {
    p.control->Reset();
    p.control->MoveTo(p.x, p.y, 0.0f, 0);
    p.control->RotateTo(p.width, p.height, 0.0f, 0);
  }
  CUIOwner::Open();
  m_Hold.Take(this);
  m_NameEdit.Clear();
  m_PasswordEdit.Clear();
  // Typing starts with the user name, wherever the last login left the
  // focus: a name typed into the password box would go out unseen, and a
  // password typed into the name box in the clear.
  m_InputHolder.SetFocus(0);
  if (g_pMouseCursor) g_pMouseCursor->Revive();
}

int32_t CUILogin::LabelWidth() const {
  CBitmapControler* renderer = g_pBitmapControler;
  if (!renderer) return 0;
  int32_t widest = 0;
  for (const CUIControlStatic* label : {&m_NameLabel, &m_PasswordLabel}) {
    // As DrawAsciiText draws a pair: the Japanese text in the 16-pixel
    // texture font, the English one in the ASCII bitmap font.
    TextRequest japanese;
    japanese.text = label->m_Text.first.c_str();
    japanese.measureOnly = 1;
    widest = std::max(widest, renderer->DrawText(&japanese));
    widest = std::max(widest, renderer->AsciiTextWidth(label->m_Text.second.c_str(), 0));
  }
  return renderer->VirtualLengthX(widest);
}

void CUILogin::Close() {
  const bool wasOpen = !IsDead();
  m_State = OBJECT_DEAD;
  m_Hold.Release();
  if (wasOpen && g_pMouseCursor) g_pMouseCursor->Kill();
}

void CUILogin::OnUpdate() {
  CUIOwner::OnUpdate();
  if (IsLoggedIn()) return;
  for (CUIControl* c : m_ControlHolder.m_Controls) c->Update();
}

void CUILogin::OnInput(CInputController* input) {
  if (!input || IsDead() || IsRequestRunning() || IsLoggedIn()) return;
  // The mouse's own buttons: the logical buttons carry keys too (Enter, X),
  // and a typed key must not move the focus.
  const bool mouseDown = input->IsMouseButtonPushed(0) || input->IsMouseButtonPushed(1);
  if (mouseDown && g_pMouseCursor) m_InputHolder.FocusAt(g_pMouseCursor->m_Position.m_X, g_pMouseCursor->m_Position.m_Y);
  m_InputHolder.OnInput(input);
  const bool enter = input->IsKeyPushed(platform::input::kKeyReturn) || input->IsKeyPushed(platform::input::kKeyPadEnter);
  if (!enter || m_NameEdit.Text().empty() || m_PasswordEdit.Text().empty()) return;

  PlayPanelSound("menu_enter");
  m_Session.m_StatusCallback = YieldOneMillisecond;
  m_Session.m_Host = g_EngineParameters.serverHostName;
  const int32_t port = g_EngineParameters.serverPort;
  m_Session.m_Port = port >= 0 && port <= 0xFFFF ? static_cast<uint16_t>(port) : 0;
  m_Session.m_Path = g_EngineParameters.serverPath;
  m_Request.m_Kind = CPacketThreadParameters::kLogin;
  m_Request.m_pSession = &m_Session;
  m_Request.m_UserName = m_NameEdit.Text();
  m_Request.m_Password = m_PasswordEdit.Text();
  m_Request.m_pFailureCallback = nullptr;
  m_Request.m_pFailureContext = nullptr;
  m_Request.m_Reply.Clear();
  ShowMessage(kWaiting, 0);
  StartThread();
  Close();
}

bool CUILogin::StartRequest(const CPacketThreadParameters& record) {
  if (IsRequestRunning()) return false;
  if (!HasServer()) {
    ShowServerUnavailable();
    return false;
  }
  record.CopyTo(&m_Request);
  m_Request.m_UserName = m_NameEdit.Text();
  m_Request.m_Password = m_PasswordEdit.Text();
  m_Request.m_pSession = &m_Session;
  m_Request.m_Reply.Clear();
  ShowMessage(kWaiting, 0);
  StartThread();
  return true;
}

void CUILogin::StartThread() {
  if (!m_RequestThread.Start(&m_Request)) m_Request.ClearPassword();
}

void CUILogin::PollRequest() {
  if (!m_RequestThread.Collect()) return;
  m_Request.ClearPassword();
  HandleResult();
  // The reply has been read: its memory goes now, not at the next request.
  m_Request.m_Reply.Release();
}

void CUILogin::HandleResult() {
  if (g_pUISystemDialog) g_pUISystemDialog->Close();
  const CPacketData& reply = m_Request.m_Reply;
  if (reply.IsString(0, "OK")) {
    int32_t number = 0;
    std::string name;
    if (m_Request.m_Kind == CPacketThreadParameters::kLogin && reply.GetInt(1, number) && reply.GetString(2, name)) {
      m_UserNumber = number;
      m_UserName = name;
      Close();
      if (g_pLevelControler && g_pLevelControler->m_LevelName == "logo") {
        g_pLevelControler->ChangeLevel(m_HomeLevelName.c_str(), 0.0f);
      }
    }
    if (m_pSuccessCallback) m_pSuccessCallback(&m_Request);
    return;
  }
  const int result = m_Session.m_LastResult;
  const Message none = {"", ""};
  const Message& message = result >= 0 && result <= 3 ? kFailures[result] : none;
  m_UserName.clear();
  m_UserNumber = 0;
  Open();
  ShowMessage(message, 1);
  if (m_Request.m_pFailureCallback) m_Request.m_pFailureCallback(m_Request.m_pFailureContext);
}

void CUILogin::Draw2D() {
  if (IsLoggedIn() || IsRequestRunning()) return;
  CBitmapControler* renderer = g_pBitmapControler;
  if (!renderer) return;
  SetPanelRenderState(0);
  WindowFrameRequest frame;
  frame.x = static_cast<int32_t>(m_Position.x);
  frame.y = static_cast<int32_t>(m_Position.y);
  frame.width = kWidth;
  frame.height = kHeight;
  frame.alpha = 0.9f;
  frame.title = &StringTableText("Title");
  renderer->DrawWindowFrame(&frame);

  TextRequest enter;
  enter.x = frame.x + kWidth - 16;
  enter.y = frame.y + 86 - 4 + kContentY;
  enter.alignment = 1;
  enter.pair = &StringTableText("Label.EnterToLogin");
  renderer->DrawAsciiText(&enter);

  // The language hint goes with the panel, just under it: the top left
  // of the screen is where the games name the player.
  TextRequest hint;
  hint.x = frame.x;
  hint.y = frame.y + kHeight + 2;
  hint.pair = &StringTableText("Label.PressRightCtrl");
  renderer->DrawAsciiText(&hint);

  for (CUIControl* c : m_ControlHolder.m_Controls) c->Render2D();
}

void RegisterUILoginCommands(CCommandTable& table) {
  table.AddGroup(3, "UILogin").Add("Show", [](const CommandStatement&) {
    if (!g_pUILogin || g_pUILogin->IsLoggedIn()) return;
    // Without a server nobody can log in: say so instead of a panel that
    // cannot succeed.
    if (!CUILogin::HasServer()) {
      g_pUILogin->ShowServerUnavailable();
      return;
    }
    g_pUILogin->Open();
  });
}
