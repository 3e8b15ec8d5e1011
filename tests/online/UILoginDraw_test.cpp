// The login panel is drawn only while nobody is logged in and no request
// runs.
#include <gtest/gtest.h>

#include "core/EngineParameters.h"
#include "online/UILogin.h"
#include "render/BitmapControler.h"
#include "tests/support/GameServer.h"
#include "tests/support/RecordRenderer.h"
#include "tests/support/TextureResources.h"
#include "ui/UISystemDialog.h"

namespace {

TEST(UILoginDraw, NothingWhileWaitingOrLoggedIn) {
  kelvo_test::TextureResources resources;
  kelvo_test::RecordRenderer r;
  ASSERT_TRUE(r.Create());
  CBitmapControler* previous = g_pBitmapControler;
  g_pBitmapControler = r.renderer.get();
  TestGameServer server;
  ASSERT_TRUE(server.Start());
  // The slow reply keeps the download below running while the panel is drawn.
  server.SetMisbehaviour(TestGameServer::Misbehaviour::kSlowDrip);
  const EngineParameters saved = g_EngineParameters;
  g_EngineParameters.serverHostName = "127.0.0.1";  // a server is configured
  {
    // Lives in an inner block, so that the panel is destroyed before the parameters and the
    // renderer pointer are put back.
    CUILogin login;
    login.m_Session.m_Host = "127.0.0.1";
    login.m_Session.m_Port = server.Port();
    login.Open();
    // Drops the calls recorded so far, so that the check below sees this Draw2D alone.
    r.device().ClearCalls();
    login.Draw2D();
    EXPECT_FALSE(r.device().Draws().empty());

    CPacketThreadParameters download;
    download.m_Kind = CPacketThreadParameters::kDownload;
    ASSERT_TRUE(login.StartRequest(download));
    r.device().ClearCalls();
    login.Draw2D();
    EXPECT_TRUE(r.device().Draws().empty());
    // Ends the stalled request without waiting for a timeout. WaitForRequest must come before
    // PollRequest, so that the poll finds the request finished and handles its failure.
    login.m_Session.m_Cancel.store(true);
    login.WaitForRequest();
    login.PollRequest();  // a failure: the panel is open again
    login.m_Session.m_Cancel.store(false);
    r.device().ClearCalls();
    login.Draw2D();
    EXPECT_FALSE(r.device().Draws().empty());

    // The panel was still drawn a moment ago, so it is the user set here that stops the drawing,
    // with no request running.
    login.m_UserName = "alice";
    login.m_UserNumber = 7;
    r.device().ClearCalls();
    login.Draw2D();
    EXPECT_TRUE(r.device().Draws().empty());
  }
  g_EngineParameters = saved;
  g_pBitmapControler = previous;
}

}  // namespace
