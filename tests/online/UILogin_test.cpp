#include "online/UILogin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/CommandStatement.h"
#include "core/CommandTable.h"
#include "core/EngineParameters.h"
#include "core/LevelControler.h"
#include "platform/input/KeyCodes.h"
#include "tests/support/GameServer.h"
#include "tests/ui/PanelTestSupport.h"
#include "ui/MouseCursor.h"
#include "ui/UISystemDialog.h"

void RegisterUILoginCommands(CCommandTable& table);

namespace {

using namespace platform::input;
using Bytes = std::vector<uint8_t>;

Bytes Encode(CPacketData& p) {
  uint32_t length = 0;
  const uint8_t* body = p.Encode(&length);
  return Bytes(body, body + length);
}

// A server that answers is given timeouts that no load on the machine
// reaches, so that what a test sees is the server's answer and never a
// timeout; a test of a server that stalls sets the short one, the time a
// stalled request takes.
constexpr long kAnswerTimeoutMs = 60000;
constexpr long kStallTimeoutMs = 1000;
// What a loaded machine may add to a request's wall time.
constexpr auto kSchedulingSlack = std::chrono::milliseconds(20000);

int g_Successes = 0;
int g_Failures = 0;
void* g_FailureContext = nullptr;
CPacketThreadParameters* g_SuccessRecord = nullptr;

class UILoginTest : public panel_test::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    ASSERT_TRUE(server.Start());
    server.AddUser("alice", "pw", 7);
    savedParameters_ = g_EngineParameters;
    g_EngineParameters.serverHostName = "127.0.0.1";
    g_EngineParameters.serverPort = server.Port();
    g_EngineParameters.serverPath = "/rpc";
    g_pUISystemDialog = &dialog;
    dialog.Close();
    g_pUILogin = &login;
    login.m_Session.m_ConnectTimeoutMs = kAnswerTimeoutMs;
    login.m_Session.m_TotalTimeoutMs = kAnswerTimeoutMs;
    login.m_Session.m_MaxReplyBytes = 1 << 20;
    login.m_pSuccessCallback = [](CPacketThreadParameters* record) {
      ++g_Successes;
      g_SuccessRecord = record;
    };
    g_Successes = g_Failures = 0;
    g_SuccessRecord = nullptr;
    g_FailureContext = nullptr;
  }
  void TearDown() override {
    login.WaitForRequest();
    g_pUILogin = nullptr;
    g_pUISystemDialog = nullptr;
    g_EngineParameters = savedParameters_;
    PanelTest::TearDown();
  }

  // Types a text of lower-case letters and digits into the focused edit,
  // one pushed key per frame.
  void Type(const std::string& text) {
    for (char c : text) {
      const int key = c >= 'a' && c <= 'z' ? kLetters[c - 'a'] : (c == '0' ? kKey0 : kKey1 + (c - '1'));
      Keys({key});
      Frame();
      Keys({});
      Frame();
    }
  }
  void Press(std::initializer_list<int> keys) {
    Keys(keys);
    Frame();
    Keys({});
    Frame();
  }
  // One frame of the panel: its update and the input dispatch.
  void Frame() {
    login.Update();
    Poll();
  }
  void EnterLogin(const std::string& name, const std::string& password) {
    Type(name);
    Press({kKeyTab});
    Type(password);
    Press({kKeyReturn});
  }
  // Waits for the request and runs the next frame's poll.
  void Finish() {
    login.WaitForRequest();
    login.PollRequest();
  }

  static constexpr int kLetters[26] = {kKeyA, kKeyB, kKeyC, kKeyD, kKeyE, kKeyF, kKeyG, kKeyH, kKeyI,
                                       kKeyJ, kKeyK, kKeyL, kKeyM, kKeyN, kKeyO, kKeyP, kKeyQ, kKeyR,
                                       kKeyS, kKeyT, kKeyU, kKeyV, kKeyW, kKeyX, kKeyY, kKeyZ};
  TestGameServer server;
  CUISystemDialog dialog;
  CUILogin login;
  EngineParameters savedParameters_;
};

TEST_F(UILoginTest, EnterNeedsBothFields) {
  login.Open();
  Press({kKeyReturn});
  Type("alice");
  Press({kKeyReturn});
  EXPECT_FALSE(login.IsRequestRunning());
  EXPECT_FALSE(login.IsDead());
  EXPECT_TRUE(dialog.IsDead());
  EXPECT_TRUE(server.Requests().empty());
  for (const std::string& s : TakeSounds()) EXPECT_NE(s, "menu_enter");
  Press({kKeyTab});
  Press({kKeyReturn});
  EXPECT_FALSE(login.IsRequestRunning());
}

TEST_F(UILoginTest, ALoginStoresTheUserAndGoesHomeFromTheLogo) {
  CLevelControler levels;
  levels.m_LevelName = "logo";
  CLevelControler* previous = g_pLevelControler;
  g_pLevelControler = &levels;
  login.m_HomeLevelName = "title";
  login.Open();
  EXPECT_EQ(g_pInputController->m_ModalStack.back(), &login);
  EnterLogin("alice", "pw");
  // Waiting: the dialog without its OK button, the panel closed and deaf.
  EXPECT_TRUE(login.IsDead());
  EXPECT_FALSE(dialog.IsDead());
  EXPECT_EQ(dialog.m_OK, 0);
  EXPECT_EQ(dialog.m_EnglishText, "Waiting for Server Response");
  EXPECT_EQ(login.m_PasswordEdit.Text(), "pw");
  login.OnInput(g_pInputController);
  Finish();
  EXPECT_EQ(login.m_UserNumber, 7);
  EXPECT_EQ(login.m_UserName, "alice");
  EXPECT_TRUE(login.IsLoggedIn());
  EXPECT_TRUE(login.IsDead());
  EXPECT_TRUE(dialog.IsDead());
  EXPECT_TRUE(g_pInputController->IsModalStackEmpty());
  EXPECT_EQ(g_Successes, 1);
  EXPECT_EQ(g_SuccessRecord, &login.m_Request);
  EXPECT_TRUE(login.m_Request.m_Password.empty());
  EXPECT_EQ(levels.m_LevelName, "title");
  g_pLevelControler = previous;

  // The run game's upload goes through the panel with the login's name and
  // password and the panel's session.
  CPacketThreadParameters upload;
  upload.m_Kind = CPacketThreadParameters::kUpload;
  upload.m_Arg2 = 3;
  upload.m_Arg3 = 1234;
  upload.m_Arg4 = 7;
  ASSERT_TRUE(login.StartRequest(upload));
  EXPECT_FALSE(login.StartRequest(upload));  // one request at a time
  EXPECT_EQ(dialog.m_EnglishText, "Waiting for Server Response");
  Finish();
  EXPECT_EQ(g_Successes, 2);
  EXPECT_EQ(login.m_Request.m_Kind, CPacketThreadParameters::kUpload);
  EXPECT_EQ(server.GetRow(3).time, 1234);
  EXPECT_EQ(server.GetRow(3).runner, "alice");
  EXPECT_TRUE(login.IsLoggedIn());
}

TEST_F(UILoginTest, KeysAreIgnoredWhileWaiting) {
  server.SetMisbehaviour(TestGameServer::Misbehaviour::kSlowDrip);
  login.m_Session.m_ConnectTimeoutMs = kStallTimeoutMs;
  login.m_Session.m_TotalTimeoutMs = kStallTimeoutMs;
  login.Open();
  EnterLogin("alice", "pw");
  ASSERT_TRUE(login.IsRequestRunning());
  // Even an open panel ignores keys while a request runs.
  login.m_State = OBJECT_ALIVE;
  Keys({kKeyB});
  login.OnInput(g_pInputController);
  Keys({});
  EXPECT_EQ(login.m_NameEdit.Text(), "alice");
  login.Close();
  Finish();
  EXPECT_EQ(dialog.m_EnglishText, "Unknown Problem.");
}

TEST_F(UILoginTest, AnOKAloneLogsNobodyIn) {
  CPacketData ok;
  ok.AddString("OK");
  server.SetFixedReply(Encode(ok));
  login.Open();
  EnterLogin("alice", "pw");
  Finish();
  EXPECT_FALSE(login.IsLoggedIn());
  EXPECT_EQ(g_Successes, 1);
  EXPECT_TRUE(dialog.IsDead());
}

// Each failing reply's message, the panel reopened and emptied. Only the
// server that stalls (the slow drip) is ended by the client's timeout: it
// gets the short one, and the request must have waited for it and ended
// within it, once per HTTP request it made, give or take what a loaded
// machine delays a thread by. The others must end by their own failure,
// well before a timeout could have ended them.
TEST_F(UILoginTest, FailuresShowTheirMessageAndReopenThePanel) {
  CPacketData mistyped;
  mistyped.AddString("OK");
  mistyped.AddString("7");
  mistyped.AddString("alice");
  struct Case {
    const char* name;
    TestGameServer::Misbehaviour misbehaviour;
    const char* password;
    const char* message;
    bool stalls;
  };
  using M = TestGameServer::Misbehaviour;
  const Case cases[] = {
      {"wrong password", M::kNone, "nope", "Password Incorrect.", false},
      {"slow drip", M::kSlowDrip, "pw", "Unknown Problem.", true},
      {"endless body", M::kEndlessBody, "pw", "Unknown Problem.", false},  // ended by the reply size cap
      {"redirect loop", M::kRedirectLoop, "pw", "Service Unavailable.", false},  // a 302, not followed
      {"closed connection", M::kCloseConnection, "pw", "Unknown Problem.", false},
      {"short reply", M::kShortReply, "pw", "Password Incorrect.", false},
      {"wrong element types", M::kWrongTypes, "pw", "Password Incorrect.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const long timeoutMs = c.stalls ? kStallTimeoutMs : kAnswerTimeoutMs;
    login.m_Session.m_ConnectTimeoutMs = timeoutMs;
    login.m_Session.m_TotalTimeoutMs = timeoutMs;
    server.SetMisbehaviour(c.misbehaviour);
    login.Open();
    login.m_UserNumber = 3;  // logged out (no name), but the old number must go
    const size_t requestsBefore = server.Requests().size();
    const auto start = std::chrono::steady_clock::now();
    EnterLogin("alice", c.password);
    Finish();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const auto requests = static_cast<long>(server.Requests().size() - requestsBefore);
    EXPECT_GE(requests, 1);
    if (c.stalls) {
      EXPECT_GE(elapsed, std::chrono::milliseconds(kStallTimeoutMs)) << "the timeout ended it";
      EXPECT_LT(elapsed, std::chrono::milliseconds(requests * kStallTimeoutMs) + kSchedulingSlack);
    } else {
      EXPECT_LT(elapsed, std::chrono::milliseconds(kAnswerTimeoutMs)) << "no timeout was waited for";
    }
    EXPECT_EQ(dialog.m_EnglishText, c.message);
    EXPECT_EQ(dialog.m_OK, 1);
    EXPECT_FALSE(login.IsDead());
    EXPECT_EQ(login.m_UserNumber, 0);
    EXPECT_TRUE(login.m_NameEdit.Text().empty());
    EXPECT_TRUE(login.m_PasswordEdit.Text().empty());
    EXPECT_EQ(g_Successes, 0);
    // The dialog is on top of the panel; Enter closes it.
    EXPECT_EQ(g_pInputController->m_ModalStack.back(), &dialog);
    Press({kKeyReturn});
    EXPECT_TRUE(dialog.IsDead());
    EXPECT_EQ(g_pInputController->m_ModalStack.back(), &login);
  }

  // A reply of "OK" whose number is a text logs nobody in.
  server.SetMisbehaviour(M::kNone);
  server.SetFixedReply(Encode(mistyped));
  EnterLogin("alice", "pw");
  Finish();
  EXPECT_FALSE(login.IsLoggedIn());
  EXPECT_EQ(g_Successes, 1);
}

// A server answering its right reply with an error status logs nobody in.
TEST_F(UILoginTest, OnlyAStatus200ReplyIsAnAnswer) {
  server.SetStatus(404);
  login.Open();
  EnterLogin("alice", "pw");
  Finish();
  EXPECT_EQ(dialog.m_EnglishText, "Service Unavailable.");
  EXPECT_FALSE(login.IsLoggedIn());
  EXPECT_EQ(g_Successes, 0);
  EXPECT_EQ(login.m_Request.m_Reply.Count(), 0u);
}

// A reply is freed once the panel has handled it, the callback having seen
// it whole.
TEST_F(UILoginTest, RepliesGoOnceRead) {
  static size_t s_seen = 0;
  s_seen = 0;
  login.m_pSuccessCallback = [](CPacketThreadParameters* record) {
    ++g_Successes;
    s_seen = record->m_Reply.Count();
  };
  login.Open();
  EnterLogin("alice", "pw");
  Finish();
  EXPECT_TRUE(login.IsLoggedIn());
  EXPECT_EQ(s_seen, 5u);
  EXPECT_EQ(login.m_Request.m_Reply.Count(), 0u);
  EXPECT_EQ(login.m_Request.m_Reply.m_Elements.capacity(), 0u);
}

TEST_F(UILoginTest, AnUnreachableServerAndAFailedUploadCallTheirCallbacks) {
  server.Stop();
  login.Open();
  EnterLogin("alice", "pw");
  Finish();
  EXPECT_EQ(dialog.m_EnglishText, "Unknown Problem.");
  EXPECT_FALSE(login.IsDead());

  login.m_UserName = "alice";
  login.m_UserNumber = 7;
  CPacketThreadParameters download;
  download.m_Kind = CPacketThreadParameters::kDownload;
  static int context = 0;
  download.m_pFailureCallback = [](void* c) {
    ++g_Failures;
    g_FailureContext = c;
  };
  download.m_pFailureContext = &context;
  ASSERT_TRUE(login.StartRequest(download));
  Finish();
  EXPECT_EQ(g_Failures, 1);
  EXPECT_EQ(g_FailureContext, &context);
  EXPECT_FALSE(login.IsLoggedIn());
  EXPECT_TRUE(login.m_UserName.empty());
}

// Only the mouse's own buttons move the focus to the box under the pointer.
// The logical buttons also carry keys (Z, X, and Enter where a level binds
// it): typed into the password, they must stay there, not move the rest of
// the password into the name box in the clear.
TEST_F(UILoginTest, OnlyTheMouseButtonsMoveTheFocus) {
  CMouseCursor cursor;
  CMouseCursor* previous = g_pMouseCursor;
  g_pMouseCursor = &cursor;
  login.Open();
  auto pointAt = [&](const CUIControl& edit) {
    cursor.m_Position.m_X = edit.ScreenX() + 4;
    cursor.m_Position.m_Y = edit.ScreenY() + 4;
  };
  auto click = [&](int button) {
    Feed().mouse.buttons[button] = 0x80;
    Frame();
    Feed().mouse.buttons[button] = 0;
    Frame();
  };
  pointAt(login.m_NameEdit);
  Type("bob");
  Press({kKeyTab});
  Type("paxzss");
  EXPECT_EQ(login.m_NameEdit.Text(), "bob");
  EXPECT_EQ(login.m_PasswordEdit.Text(), "paxzss");

  // Left and right clicks focus the box under the pointer.
  click(0);
  Type("y");
  pointAt(login.m_PasswordEdit);
  click(1);
  Type("q");
  EXPECT_EQ(login.m_NameEdit.Text(), "boby");
  EXPECT_EQ(login.m_PasswordEdit.Text(), "paxzssq");
  g_pMouseCursor = previous;
}

// A failed login leaves the focus on the password; the panel opened again
// types into the user name.
TEST_F(UILoginTest, OpeningAgainTypesIntoTheUserName) {
  login.Open();
  EnterLogin("alice", "nope");
  Finish();
  ASSERT_EQ(dialog.m_EnglishText, "Password Incorrect.");
  Press({kKeyReturn});  // the dialog's OK
  ASSERT_TRUE(dialog.IsDead());
  Type("bob");
  EXPECT_EQ(login.m_NameEdit.Text(), "bob");
  EXPECT_TRUE(login.m_PasswordEdit.Text().empty());
}

// "UILogin.Show": nothing while a user is logged in (an open panel would
// hold all input and draw nothing); without a server, "Server Unavailable."
// at once instead of a panel that cannot succeed. The run game's requests
// without a server say the same and start nothing.
TEST_F(UILoginTest, ShowAndRequestsWithoutAServerOrWhileLoggedIn) {
  CCommandTable table;
  RegisterUILoginCommands(table);
  auto show = [&] {
    const char text[] = "UILogin.Show";
    CommandStatement statement(text, sizeof text - 1, nullptr, nullptr, nullptr);
    EXPECT_TRUE(table.Dispatch(statement));
  };
  login.m_UserName = "alice";
  login.m_UserNumber = 7;
  show();
  login.Open();
  EXPECT_TRUE(login.IsDead());
  EXPECT_TRUE(dialog.IsDead());
  EXPECT_TRUE(g_pInputController->IsModalStackEmpty());

  login.m_UserName.clear();
  login.m_UserNumber = 0;
  g_EngineParameters.serverHostName.clear();
  show();
  EXPECT_TRUE(login.IsDead());
  EXPECT_FALSE(dialog.IsDead());
  EXPECT_EQ(dialog.m_EnglishText, "Server Unavailable.");
  EXPECT_EQ(dialog.m_OK, 1);
  Press({kKeyReturn});
  EXPECT_TRUE(dialog.IsDead());
  EXPECT_TRUE(g_pInputController->IsModalStackEmpty());

  CPacketThreadParameters upload;
  upload.m_Kind = CPacketThreadParameters::kUpload;
  EXPECT_FALSE(login.StartRequest(upload));
  EXPECT_FALSE(login.IsRequestRunning());
  EXPECT_TRUE(login.IsDead());
  EXPECT_EQ(dialog.m_EnglishText, "Server Unavailable.");
  EXPECT_TRUE(server.Requests().empty());

  g_EngineParameters.serverHostName = "127.0.0.1";
  show();
  EXPECT_FALSE(login.IsDead());
  EXPECT_EQ(g_pInputController->m_ModalStack.back(), &login);
}

TEST_F(UILoginTest, DeletingThePanelStopsARunningRequest) {
  server.SetMisbehaviour(TestGameServer::Misbehaviour::kSlowDrip);
  auto panel = std::make_unique<CUILogin>();
  panel->m_Session.m_TotalTimeoutMs = kAnswerTimeoutMs;
  g_pUILogin = panel.get();
  panel->Open();
  // Typed straight into the edits: the input goes to the panel on top.
  panel->m_NameEdit.SetText("alice");
  panel->m_PasswordEdit.SetText("pw");
  Press({kKeyReturn});
  ASSERT_TRUE(panel->IsRequestRunning());
  const auto start = std::chrono::steady_clock::now();
  panel.reset();
  g_pUILogin = &login;
  // At once, not after the timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - start, kSchedulingSlack);
}

}  // namespace
