#pragma once
#include <cstdint>
#include <string>

#include "online/PacketThreadParameters.h"
#include "online/RequestThread.h"
#include "online/ServerSession.h"
#include "ui/PanelInputHold.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlHolder.h"
#include "ui/UIControlStatic.h"
#include "ui/UIOwner.h"

// The login panel: a user-name edit and a password edit with their labels,
// at the bottom of the screen. Enter sends the login on the request thread
// while the system dialog says the client waits; the reply, handled on the
// main thread once the thread has ended, either stores the user's name and
// number or shows the error and opens the panel again. It owns the client's
// one server session and one request record; the run game's uploads and
// downloads go through StartRequest and share both.
//
// Updated, polled and drawn in the overlay of every frame; while open it is
// on the input's modal stack and takes all input.
class CUILogin : public CUIOwner {
 public:
  static constexpr int32_t kWidth = 384;
  static constexpr int32_t kHeight = 140;
  static constexpr int32_t kContentY = 26;  // added to the controls' positions
  using SuccessCallback = void (*)(CPacketThreadParameters* record);

  CUILogin();
  // Stops a running request and waits for its thread first: the thread
  // works on members.
  ~CUILogin() override;

  // Placed, both edits emptied and the focus on the user name, on the modal
  // stack, the mouse cursor shown. Nothing while a user is logged in.
  void Open() override;
  // Dead and off the modal stack; the mouse cursor is hidden when the
  // panel was open.
  virtual void Close();
  void Kill() override { Close(); }
  void OnUpdate() override;
  void Draw2D() override;
  // Focus (mouse and Tab), editing, and Enter to log in.
  void OnInput(CInputController* input) override;

  // Runs another part's request (upload, download) with the name and
  // password of the last login and the panel's session. False, and nothing
  // done, while a request runs; false, with "Server Unavailable." shown at
  // once, when no game server is configured.
  bool StartRequest(const CPacketThreadParameters& record);
  // A game server is configured (its host name is set).
  static bool HasServer();
  // The system dialog's "Server Unavailable." with its OK button.
  void ShowServerUnavailable();
  // Once per frame: when the request thread has ended, handles its reply.
  virtual void PollRequest();
  void HandleResult();

  bool IsLoggedIn() const { return !m_UserName.empty() && m_UserNumber != 0; }
  bool IsRequestRunning() const { return m_RequestThread.Exists(); }
  // Blocks until a running request has ended (its reply is left for the
  // next PollRequest).
  void WaitForRequest() { m_RequestThread.Join(); }

  std::string m_UserName;
  int32_t m_UserNumber = 0;
  std::string m_HomeLevelName = "title";
  CPacketThreadParameters m_Request;
  SuccessCallback m_pSuccessCallback = nullptr;
  CServerSession m_Session;
  CUIControlHolder m_InputHolder;
  CUIControlHolder m_ControlHolder;
  CUIControlEdit m_NameEdit;
  CUIControlEdit m_PasswordEdit;
  CUIControlStatic m_NameLabel;
  CUIControlStatic m_PasswordLabel;

 private:
  void StartThread();
  // The widest label in either language, in virtual units at the current
  // render size.
  int32_t LabelWidth() const;

  CPanelInputHold m_Hold{CPanelInputHold::kModal};
  CRequestThread m_RequestThread;
};

// The one instance, created and deleted by the engine object.
extern CUILogin* g_pUILogin;
