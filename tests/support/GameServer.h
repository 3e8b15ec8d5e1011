#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CPacketData;

// A game server on loopback for the online tests, and for people trying the
// login by hand (tests/support/server/GameServerMain.cpp). It speaks the
// engine's protocol over HTTP POST: sessions (type 1), login (2), replay
// upload (3) and download (4) with the ranking's five slots, checking the
// digest and the upload's check value against one user table in memory.
// On demand it misbehaves instead of answering.
class TestGameServer {
 public:
  enum class Misbehaviour {
    kNone,
    kSlowDrip,         // headers, then one body byte every 100 ms, forever
    kEndlessBody,      // a body without end
    kRedirectLoop,     // every request is redirected to itself
    kRedirect,         // every request gets a 307 to the location given by RedirectTo
    kShortReply,       // the right reply cut inside its first element
    kWrongTypes,       // the right reply with ints and texts swapped
    kCloseConnection,  // the request is read, then the connection closed
  };
  struct Received {
    std::string method;
    std::string target;
    std::vector<std::string> headers;  // "Name: value", in order
    std::vector<uint8_t> body;
  };
  // The best time a login reply carries while no row has a time.
  static constexpr int32_t kNoBest = 65535;
  struct Row {
    int32_t time = 0;
    std::string note;
    std::string runner;
    std::vector<uint8_t> replay;
  };

  TestGameServer();
  ~TestGameServer();

  // Listens on the address; port 0 takes a free one.
  bool Start(uint16_t port = 0, const char* address = "127.0.0.1");
  void Stop();
  uint16_t Port() const { return m_Port; }

  void AddUser(const std::string& name, const std::string& password, int32_t number);
  void SetMisbehaviour(Misbehaviour m) { m_Misbehaviour.store(m); }
  // Every request is answered "307 Temporary Redirect" to `location` (a
  // whole URL, such as another server's) until the misbehaviour changes.
  void RedirectTo(const std::string& location);
  // Every request gets exactly these body bytes (status 200) until cleared.
  void SetFixedReply(const std::vector<uint8_t>& body);
  void ClearFixedReply();
  // The status code of every reply (200 normally).
  void SetStatus(int code) { m_Status.store(code); }
  // Forgets every session, so that the next signed request finds its own
  // expired.
  void ExpireSessions();
  std::vector<Received> Requests() const;
  Row GetRow(int slot) const;
  // Fills a ranking slot (0..4) as an upload would.
  void SetRow(int slot, const Row& row);
  // One line per request on standard output (the command-line server).
  bool m_Verbose = false;

  static bool ParseMisbehaviour(const std::string& name, Misbehaviour& out);

 private:
  struct User {
    std::string password;
    int32_t number = 0;
  };
  void Serve();
  void HandleConnection(int fd);
  // The protocol's answer to one request body.
  std::vector<uint8_t> Answer(const std::vector<uint8_t>& body, std::string& note);
  void Reply(CPacketData& reply, std::vector<uint8_t>& out);

  int m_Listen = -1;
  uint16_t m_Port = 0;
  std::thread m_Thread;
  std::atomic<bool> m_Stop{false};
  std::atomic<Misbehaviour> m_Misbehaviour{Misbehaviour::kNone};
  std::atomic<int> m_Status{200};
  mutable std::mutex m_Lock;
  std::map<std::string, User> m_Users;
  std::map<int32_t, std::string> m_Sessions;  // number -> text
  int32_t m_NextSession = 100;
  Row m_Rows[5];
  std::vector<Received> m_Requests;
  std::string m_RedirectLocation;
  bool m_HasFixedReply = false;
  std::vector<uint8_t> m_FixedReply;
};
