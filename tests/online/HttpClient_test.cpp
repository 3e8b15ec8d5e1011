/*
 * Sends real requests over loopback to a test server and checks both ends: what the server
 * recorded and what the client put in the response. A test first tells the server how to answer,
 * then sends, mostly through the fixture's Post. The result is 0 for a 200 reply, 1 for a reply
 * with another status and 3 when no whole reply was had. The response object is kept from call to
 * call, so a failure can be shown to have left the previous reply in place.
 */
#include "online/HttpClient.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/GameServer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A loopback port that nobody listens on.
uint16_t ClosedPort() {
  // Binding to port 0 lets the system choose a free port, and getsockname reads back which one.
  // The socket never listens and is closed before returning, so a connection to that port is
  // refused.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  socklen_t len = sizeof(addr);
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

class HttpClientTest : public testing::Test {
 protected:
  void SetUp() override {
    // The server has to start first, since its port goes into the request below. The two-second
    // time-outs keep the failing cases short.
    ASSERT_TRUE(server.Start());
    request.m_Host = "127.0.0.1";
    request.m_Port = server.Port();
    request.m_Path = "/rpc/call";
    client.m_ConnectTimeoutMs = 2000;
    client.m_TotalTimeoutMs = 2000;
  }
  int Post(Bytes body) {
    // The request holds only a pointer to the body, so the bytes are moved into a member that
    // outlives the call. Tests can also compare it with what the server received.
    post = std::move(body);
    request.m_pBody = post.data();
    request.m_BodyLength = static_cast<uint32_t>(post.size());
    return client.Request(&request, &response);
  }

  TestGameServer server;
  CHttpClient client{"KelvoEngine/42"};
  CHttpRequestParameters request;
  CHttpResponseParameters response;
  Bytes post;
};

TEST_F(HttpClientTest, PostSendsTheRawBodyWithExactlyItsThreeHeaders) {
  const Bytes reply = {1, 2, 3};
  server.SetFixedReply(reply);
  static uint8_t empty = 0;
  ASSERT_EQ(Post({0x01, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00}), 0);
  const auto got = server.Requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, "POST");
  EXPECT_EQ(got[0].target, "/rpc/call");
  EXPECT_EQ(got[0].body, post);
  // The whole list is compared, so an extra header or another order fails too. The eight bytes
  // sent give the Content-Length of 8.
  EXPECT_EQ(got[0].headers, (std::vector<std::string>{"Host: 127.0.0.1:" + std::to_string(server.Port()),
                                                      "User-Agent: KelvoEngine/42", "Content-Length: 8"}));
  EXPECT_EQ(response.m_StatusCode, 200);
  EXPECT_EQ(response.m_StatusText, "OK");
  EXPECT_EQ(response.m_Body, reply);
  EXPECT_EQ(response.m_BodyLength, 3u);

  // An empty body with a pointer is still a POST.
  request.m_pBody = &empty;
  request.m_BodyLength = 0;
  EXPECT_EQ(client.Request(&request, &response), 0);
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.Requests()[1].method, "POST");
  EXPECT_TRUE(server.Requests()[1].body.empty());
}

TEST_F(HttpClientTest, NoBodyIsAGetWithoutContentLength) {
  server.SetFixedReply({});
  request.m_Path = "rpc?x=1";  // a missing slash is added; the query stays
  EXPECT_EQ(client.Request(&request, &response), 0);
  const auto got = server.Requests();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, "GET");
  EXPECT_EQ(got[0].target, "/rpc?x=1");
  EXPECT_EQ(got[0].headers.size(), 2u);
}

TEST_F(HttpClientTest, OtherStatusStillReadsTheBodyAndLargeBodiesArriveWhole) {
  Bytes big(10000);
  // Since 7 is odd, the pattern repeats only every 256 bytes, which helps to show pieces out of
  // place. Index 37 gives 259, stored as 3.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 7);
  server.SetFixedReply(big);
  server.SetStatus(404);
  EXPECT_EQ(Post({1, 0}), 1);
  EXPECT_EQ(response.m_StatusCode, 404);
  EXPECT_EQ(response.m_StatusText, "Not Found");
  EXPECT_EQ(response.m_Body, big);
  server.SetStatus(200);
  EXPECT_EQ(Post({1, 0}), 0);
  EXPECT_EQ(response.m_Body, big);
}

TEST_F(HttpClientTest, FailuresLeaveTheResponseAsItWas) {
  server.SetFixedReply({5, 5});
  // A good reply comes first, so that the response holds a known status and body for the failures
  // to leave alone.
  ASSERT_EQ(Post({1, 0}), 0);
  struct Case {
    const char* name;
    TestGameServer::Misbehaviour misbehaviour;
  };
  const Case cases[] = {
      {"slow drip", TestGameServer::Misbehaviour::kSlowDrip},
      {"endless body", TestGameServer::Misbehaviour::kEndlessBody},
      {"closed connection", TestGameServer::Misbehaviour::kCloseConnection},
  };
  // The cap of 1 MiB gives the endless body a second limit besides the total time-out.
  client.m_MaxReplyBytes = 1 << 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.SetMisbehaviour(c.misbehaviour);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Post({1, 0}), 3);
    // Within the total time-out (the drip would take hours), and a loaded
    // machine's delays.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(client.m_TotalTimeoutMs + 20000));
    EXPECT_EQ(response.m_StatusCode, 200);
    EXPECT_EQ(response.m_Body, (Bytes{5, 5}));
  }
}

// A redirect, to the same server or to another, is the reply: it is not
// followed, so the request is sent once, to its own server only.
TEST_F(HttpClientTest, RedirectsAreRepliesNotFollowed) {
  TestGameServer elsewhere;
  ASSERT_TRUE(elsewhere.Start());
  struct Case {
    const char* name;
    bool loop;
    int status;
  };
  // A followed 307 would repeat the POST with its body at the other server, which is why that
  // server's list must stay empty.
  const Case cases[] = {{"to itself", true, 302}, {"to another server", false, 307}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.loop) {
      server.SetMisbehaviour(TestGameServer::Misbehaviour::kRedirectLoop);
    } else {
      server.RedirectTo("http://127.0.0.1:" + std::to_string(elsewhere.Port()) + "/rpc");
    }
    // The server's list grows over the cases, so the count is taken relative to this point.
    const size_t before = server.Requests().size();
    EXPECT_EQ(Post({1, 0}), 1);
    EXPECT_EQ(response.m_StatusCode, c.status);
    EXPECT_EQ(server.Requests().size(), before + 1);
  }
  EXPECT_TRUE(elsewhere.Requests().empty());
}

TEST_F(HttpClientTest, UnreachableOrUnusableHostsAreResultThree) {
  // The first host is valid and fails only because its port is closed; the others cannot be used
  // as a host name.
  const char* hosts[] = {"127.0.0.1", "evil.test/x", "user@127.0.0.1", "", "a b"};
  for (const char* host : hosts) {
    SCOPED_TRACE(host);
    request.m_Host = host;
    request.m_Port = ClosedPort();
    // The 7 is a marker no reply would bring, so finding it afterwards shows that the response was
    // not written.
    response.m_StatusCode = 7;
    EXPECT_EQ(Post({1, 0}), 3);
    EXPECT_EQ(response.m_StatusCode, 7);
  }
  EXPECT_TRUE(server.Requests().empty());
  // A null request or response gives 0, not the 3 of a failed connection.
  EXPECT_EQ(client.Request(nullptr, &response), 0);
  EXPECT_EQ(client.Request(&request, nullptr), 0);
}

}  // namespace
