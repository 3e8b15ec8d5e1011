#include "online/ServerSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "foundation/StdUtils.h"
#include "online/PacketThreadParameters.h"
#include "tests/support/GameServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

int64_t Clock1000() { return 1000; }

// The bytes of a string element.
void PutString(Bytes& out, const std::string& text) {
  const uint32_t n = static_cast<uint32_t>(text.size());
  out.insert(out.end(), {4, 0, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), 0, 0});
  out.insert(out.end(), text.begin(), text.end());
}

void PutInt(Bytes& out, int32_t v) {
  out.insert(out.end(), {0, 0});
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

Bytes Encode(CPacketData& p) {
  uint32_t length = 0;
  const uint8_t* body = p.Encode(&length);
  return Bytes(body, body + length);
}

Bytes OneString(const char* text) {
  CPacketData p;
  p.AddString(text);
  return Encode(p);
}

class ServerSessionTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    server.AddUser("alice", "pw", 7);
    session.m_Host = "127.0.0.1";
    session.m_Port = server.Port();
    session.m_Path = "/rpc";
    session.m_ConnectTimeoutMs = 2000;
    session.m_TotalTimeoutMs = 2000;
    record.m_pSession = &session;
    record.m_UserName = "alice";
    record.m_Password = "pw";
  }
  // The header of user "alice", password "pw", session "S" number 5, time 1000.
  Bytes Header(uint16_t packetType) {
    Bytes out = {static_cast<uint8_t>(packetType), 0};
    PutString(out, "alice");
    PutString(out, "1555c7827e35f9ecb144137f52d43c26:1000");
    PutInt(out, 5);
    return out;
  }
  void FixSession() {
    session.m_SessionText = "S";
    session.m_SessionNumber = 5;
    session.m_GetTime = Clock1000;
  }

  TestGameServer server;
  CServerSession session;
  CPacketThreadParameters record;
};

TEST_F(ServerSessionTest, RequestWireBytes) {
  server.SetFixedReply(OneString("OK"));
  FixSession();
  ASSERT_TRUE(session.Login(record));
  record.m_Arg1 = 1;
  record.m_Arg2 = 2;
  record.m_Arg3 = 3;
  record.m_Arg4 = 4;
  ASSERT_TRUE(session.DownloadFile(record));
  kelvo_test::TempFolder folder;
  const std::string file = folder.Path() + "replay.tmp";
  ASSERT_TRUE(CStdUtils::SaveFile(file.c_str(), "RPL", 3));
  record.m_File = file;
  ASSERT_TRUE(session.UploadFile(record));
  record.m_File = folder.Path() + "missing.tmp";
  ASSERT_TRUE(session.UploadFile(record));

  const auto got = server.Requests();
  ASSERT_EQ(got.size(), 4u);
  Bytes login = Header(2);
  PutInt(login, 0);
  EXPECT_EQ(got[0].body, login);
  Bytes download = Header(4);
  PutInt(download, 1);
  PutInt(download, 2);
  EXPECT_EQ(got[1].body, download);
  Bytes upload = Header(3);
  PutInt(upload, 1);
  PutInt(upload, 2);
  upload.insert(upload.end(), {5, 0, 3, 0, 0, 0, 'R', 'P', 'L'});
  PutInt(upload, 3);
  PutInt(upload, 4);
  PutString(upload, "efd4cdcc727819726c62e52b61e03539");  // MD5 of "5:S:1:2:3:4"
  EXPECT_EQ(got[2].body, upload);
  Bytes noFile = Header(3);
  PutInt(noFile, 1);
  PutInt(noFile, 2);
  PutInt(noFile, 3);
  PutInt(noFile, 4);
  PutString(noFile, "efd4cdcc727819726c62e52b61e03539");
  EXPECT_EQ(got[3].body, noFile);
  for (const auto& r : got) EXPECT_EQ(r.target, "/rpc");
  // The password itself never travels.
  for (const auto& r : got) EXPECT_EQ(std::string(r.body.begin(), r.body.end()).find("pw:"), std::string::npos);
}

TEST_F(ServerSessionTest, LoginFetchesASessionFirst) {
  ASSERT_TRUE(session.Login(record));
  const auto got = server.Requests();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].body, (Bytes{0x01, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00}));
  EXPECT_EQ(got[1].body[0], 2);
  EXPECT_EQ(got[0].target, got[1].target);
  EXPECT_FALSE(session.m_SessionText.empty());
  EXPECT_EQ(session.m_LastResult, 0);
  std::string ok, name;
  int32_t number = 0;
  ASSERT_TRUE(record.m_Reply.GetString(0, ok));
  EXPECT_EQ(ok, "OK");
  EXPECT_TRUE(record.m_Reply.GetInt(1, number));
  EXPECT_EQ(number, 7);
  EXPECT_TRUE(record.m_Reply.GetString(2, name));
  EXPECT_EQ(name, "alice");

  // A wrong password is a one-text reply other than "OK".
  record.m_Reply.Clear();
  record.m_Password = "nope";
  ASSERT_TRUE(session.Login(record));
  EXPECT_FALSE(record.m_Reply.IsString(0, "OK"));
  EXPECT_EQ(record.m_Reply.Count(), 1u);
}

TEST_F(ServerSessionTest, AnExpiredSessionIsRenewedOnce) {
  ASSERT_TRUE(session.Login(record));
  const std::string old = session.m_SessionText;
  server.ExpireSessions();
  record.m_Reply.Clear();
  ASSERT_TRUE(session.Login(record));
  EXPECT_TRUE(record.m_Reply.IsString(0, "OK"));
  EXPECT_NE(session.m_SessionText, old);
  auto got = server.Requests();
  ASSERT_EQ(got.size(), 5u);  // session, login; login (expired), session, login
  EXPECT_EQ(got[2].body[0], 2);
  EXPECT_EQ(got[3].body[0], 1);
  EXPECT_EQ(got[4].body[0], 2);

  // A server that always says "expired": one renewal, then false; the
  // second reply alone decides.
  server.SetFixedReply(OneString(""));
  record.m_Reply.Clear();
  EXPECT_FALSE(session.Login(record));
  EXPECT_EQ(record.m_Reply.Count(), 1u);
  got = server.Requests();
  ASSERT_EQ(got.size(), 5u + 3u);  // login, session (unusable answer), login
  EXPECT_EQ(got[5].body[0], 2);
  EXPECT_EQ(got[6].body[0], 1);
  EXPECT_EQ(got[7].body[0], 2);
}

TEST_F(ServerSessionTest, ShortOrMistypedSessionRepliesLeaveTheSession) {
  session.m_SessionText = "keep";
  session.m_SessionNumber = 3;
  struct Case {
    const char* name;
    Bytes reply;
  };
  CPacketData twoElements;
  twoElements.AddString("OK");
  twoElements.AddInt(9);
  CPacketData swapped;
  swapped.AddString("OK");
  swapped.AddString("9");
  swapped.AddInt(4);
  const Case cases[] = {{"empty", {}}, {"two elements", Encode(twoElements)}, {"wrong types", Encode(swapped)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.SetFixedReply(c.reply);
    std::string out = "untouched";
    EXPECT_FALSE(session.RequestSession(&out));
    EXPECT_EQ(session.m_SessionText, "keep");
    EXPECT_EQ(session.m_SessionNumber, 3);
    EXPECT_EQ(out, "untouched");
  }
}

TEST_F(ServerSessionTest, MisbehavingServersGiveNoReplyElements) {
  // Only the drip waits for its time-out: the others are given time enough
  // for a loaded machine.
  struct Case {
    TestGameServer::Misbehaviour m;
    int lastResult;
    long timeoutMs;
  };
  const Case cases[] = {{TestGameServer::Misbehaviour::kShortReply, 0, 60000},
                        {TestGameServer::Misbehaviour::kSlowDrip, 3, 700},
                        {TestGameServer::Misbehaviour::kCloseConnection, 3, 60000}};
  for (const Case& c : cases) {
    server.SetMisbehaviour(c.m);
    session.m_TotalTimeoutMs = c.timeoutMs;
    record.m_Reply.Clear();
    EXPECT_FALSE(session.Login(record));
    EXPECT_EQ(record.m_Reply.Count(), 0u);
    EXPECT_EQ(session.m_LastResult, c.lastResult);
    EXPECT_TRUE(session.m_SessionText.empty());
  }
}

// A server that takes the request and never finishes its answer: the whole
// login (session request, login, renewal) ends within the request's limit,
// whatever each exchange's own timeouts allow, as "other failure". The
// engine's limit is the 15 s that the README names.
TEST_F(ServerSessionTest, AStallingServerEndsTheRequestWithinItsLimit) {
  EXPECT_EQ(CServerSession().m_RequestLimitMs, 15000);
  server.SetMisbehaviour(TestGameServer::Misbehaviour::kSlowDrip);
  session.m_ConnectTimeoutMs = 60000;
  session.m_TotalTimeoutMs = 60000;
  session.m_RequestLimitMs = 1500;
  for (bool upload : {false, true}) {
    SCOPED_TRACE(upload ? "upload" : "login");
    record.m_Reply.Clear();
    const size_t before = server.Requests().size();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(upload ? session.UploadFile(record) : session.Login(record));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(1000)) << "it waited for the server";
    EXPECT_LT(elapsed, std::chrono::milliseconds(1500 + 20000));  // a loaded machine's delays
    EXPECT_EQ(session.m_LastResult, 3);
    // The session request had the whole time: nothing more went out.
    EXPECT_EQ(server.Requests().size() - before, 1u);
  }
  // The limit is per request: the next one has its whole time again.
  server.SetMisbehaviour(TestGameServer::Misbehaviour::kNone);
  record.m_Reply.Clear();
  EXPECT_TRUE(session.Login(record));
}

// Hostile servers: an error page or a redirect whose body would read as an
// answer is no answer; a redirect to another server is not followed, so the
// signed login never reaches it; a body of millions of valueless elements
// decodes to a bounded reply.
TEST_F(ServerSessionTest, HostileRepliesAreNoAnswers) {
  TestGameServer elsewhere;
  ASSERT_TRUE(elsewhere.Start());
  elsewhere.AddUser("alice", "pw", 7);
  CPacketData ok;
  ok.AddString("OK");
  ok.AddInt(7);
  ok.AddString("alice");
  const std::string other = "http://127.0.0.1:" + std::to_string(elsewhere.Port()) + "/rpc";
  struct Case {
    const char* name;
    int status;            // of the fake server's reply
    bool redirect;         // 307 to the other server
    int lastResult;
  };
  const Case cases[] = {
      {"404 whose body says OK", 404, false, 1},
      {"500 whose body says OK", 500, false, 1},
      {"307 to another server", 200, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixSession();
    server.SetFixedReply(Encode(ok));
    server.SetStatus(c.status);
    if (c.redirect) server.RedirectTo(other);
    record.m_Reply.Clear();
    EXPECT_FALSE(session.Login(record));
    EXPECT_EQ(record.m_Reply.Count(), 0u);
    EXPECT_EQ(session.m_LastResult, c.lastResult);
    server.SetMisbehaviour(TestGameServer::Misbehaviour::kNone);
  }
  EXPECT_TRUE(elsewhere.Requests().empty()) << "the signed request went to another server";

  // 8 MiB of elements of an unknown type, two bytes each.
  Bytes flood(8u << 20, 0);
  flood[0] = 2;
  for (size_t i = 2; i + 1 < flood.size(); i += 2) flood[i] = 9;
  server.SetStatus(200);
  server.SetFixedReply(flood);
  session.m_MaxReplyBytes = 16u << 20;
  session.m_TotalTimeoutMs = 60000;  // 8 MiB on a loaded machine
  session.m_RequestLimitMs = 60000;
  kelvo_test::LogCapture log;
  record.m_Reply.Clear();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(session.Login(record)) << "more than one element";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(record.m_Reply.Count(), CPacketData::kMaxElements);
  EXPECT_TRUE(log.HasReportStartingWith("CPacketData::Decode - Too Many Elements, Rest Ignored")) << log.Text();
}

TEST_F(ServerSessionTest, TheDigestFollowsTheClock) {
  FixSession();
  CPacketData a, b;
  session.AddHeader(a, record);
  session.AddHeader(b, record);
  EXPECT_EQ(a.At(1)->m_Text, b.At(1)->m_Text);
  EXPECT_EQ(a.At(1)->m_Text, "1555c7827e35f9ecb144137f52d43c26:1000");
  session.m_GetTime = [] { return int64_t{1001}; };
  CPacketData c;
  session.AddHeader(c, record);
  EXPECT_NE(c.At(1)->m_Text, a.At(1)->m_Text);
}

TEST(PacketThreadParameters, CopyToLeavesTheReply) {
  CServerSession session;
  CPacketThreadParameters a, b;
  a.m_pSession = &session;
  a.m_UserName = "u";
  a.m_Password = "p";
  a.m_Spare1 = "s1";
  a.m_Spare2 = "s2";
  a.m_Arg1 = 1;
  a.m_Arg4 = 4;
  a.m_Kind = 3;
  a.m_File = "f";
  b.m_Reply.AddInt(1);
  a.CopyTo(&b);
  EXPECT_EQ(b.m_pSession, &session);
  EXPECT_EQ(b.m_UserName, "u");
  EXPECT_EQ(b.m_Password, "p");
  EXPECT_EQ(b.m_Spare2, "s2");
  EXPECT_EQ(b.m_Arg4, 4);
  EXPECT_EQ(b.m_Kind, 3);
  EXPECT_EQ(b.m_File, "f");
  EXPECT_EQ(b.m_Reply.Count(), 1u);
  a.CopyTo(&a);
  EXPECT_EQ(a.m_UserName, "u");
  b.ClearPassword();
  EXPECT_TRUE(b.m_Password.empty());
}

}  // namespace
