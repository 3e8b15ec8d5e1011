/*
 * Runs a small HTTP server on one background thread, standing in for the game's online service.
 * Start opens the listening socket and launches Serve, which takes one connection at a time;
 * HandleConnection reads and records the request, then either misbehaves on the spot or has Answer
 * decode the packet and Reply encode the result. Users, sessions, rows, recorded requests and the
 * fixed reply are shared with the test's thread under m_Lock, while the stop flag, status and
 * misbehaviour are atomics. A client asks for a session first, because the later requests carry a
 * digest built from the password and that session's text.
 */
#include "tests/support/GameServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/MD5.h"
#include "online/PacketData.h"

namespace {

constexpr size_t kMaxHeaderBytes = 64 * 1024;
// 16 MiB. A request that declares more is dropped before the rest of its body is read.
constexpr size_t kMaxBodyBytes = 16u << 20;

std::string Md5(const std::string& text) {
  std::string out;
  StdUtils::GetMD5String(out, text.c_str());
  return out;
}

// send may take only part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a client that has hung up into a false return; without it SIGPIPE would by default end the
// whole test process.
bool SendAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool SendText(int fd, const std::string& text) { return SendAll(fd, text.data(), text.size()); }

std::string Lower(std::string s) {
  // tolower is undefined for negative values other than EOF, hence the step through unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

TestGameServer::TestGameServer() = default;

TestGameServer::~TestGameServer() { Stop(); }

bool TestGameServer::Start(uint16_t port, const char* address) {
  m_Listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_Listen < 0) return false;
  int one = 1;
  // Lets a fixed port be bound again while connections of an earlier run still linger in
  // TIME_WAIT.
  setsockopt(m_Listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  // inet_pton takes numeric IPv4 only, so a host name makes Start fail. The failure path puts
  // m_Listen back to -1, which keeps Stop from closing the descriptor a second time.
  if (inet_pton(AF_INET, address, &addr.sin_addr) != 1 ||
      bind(m_Listen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(m_Listen, 16) != 0) {
    close(m_Listen);
    m_Listen = -1;
    return false;
  }
  socklen_t len = sizeof(addr);
  // With port 0 the kernel has picked the port, and only the socket knows it. m_Port is set before
  // the thread starts, as the server thread reads it without a lock.
  getsockname(m_Listen, reinterpret_cast<sockaddr*>(&addr), &len);
  m_Port = ntohs(addr.sin_port);
  // An earlier Stop leaves the flag true, and Serve would then return at once.
  m_Stop.store(false);
  m_Thread = std::thread([this] { Serve(); });
  return true;
}

// The order matters: the thread is joined before the socket is closed, so Serve cannot poll a
// closed or reused descriptor. A request in progress is finished first, so the join can last as
// long as a read timeout. A second call finds nothing to join or close.
void TestGameServer::Stop() {
  m_Stop.store(true);
  if (m_Thread.joinable()) m_Thread.join();
  if (m_Listen >= 0) close(m_Listen);
  m_Listen = -1;
}

void TestGameServer::AddUser(const std::string& name, const std::string& password, int32_t number) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_Users[name] = User{password, number};
}

// A separate flag marks the reply as set, so an empty body is a valid fixed reply too.
void TestGameServer::SetFixedReply(const std::vector<uint8_t>& body) {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_HasFixedReply = true;
  m_FixedReply = body;
}

void TestGameServer::ClearFixedReply() {
  std::lock_guard<std::mutex> lock(m_Lock);
  m_HasFixedReply = false;
}

void TestGameServer::ExpireSessions() {
  std::lock_guard<std::mutex> lock(m_Lock);
  // m_NextSession keeps counting, so an old session number is not handed out again and cannot
  // match a newer session.
  m_Sessions.clear();
}

std::vector<TestGameServer::Received> TestGameServer::Requests() const {
  std::lock_guard<std::mutex> lock(m_Lock);
  // Returns a copy made under the lock, which the caller can walk through while the server thread
  // records further requests.
  return m_Requests;
}

TestGameServer::Row TestGameServer::GetRow(int slot) const {
  std::lock_guard<std::mutex> lock(m_Lock);
  // A slot outside 0..4 reads as an empty row, with time 0.
  return slot >= 0 && slot < 5 ? m_Rows[slot] : Row{};
}

void TestGameServer::SetRow(int slot, const Row& row) {
  std::lock_guard<std::mutex> lock(m_Lock);
  if (slot >= 0 && slot < 5) m_Rows[slot] = row;
}

void TestGameServer::RedirectTo(const std::string& location) {
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_RedirectLocation = location;
  }
  // Switched on after the location is stored, so a request that meets kRedirect finds the new
  // address.
  m_Misbehaviour.store(Misbehaviour::kRedirect);
}

// Leaves out untouched for an unknown name. "redirect" selects the loop; kRedirect has no name
// here because it also needs a location, which RedirectTo supplies.
bool TestGameServer::ParseMisbehaviour(const std::string& name, Misbehaviour& out) {
  static const std::pair<const char*, Misbehaviour> kNames[] = {
      {"none", Misbehaviour::kNone},           {"slow", Misbehaviour::kSlowDrip},
      {"endless", Misbehaviour::kEndlessBody}, {"redirect", Misbehaviour::kRedirectLoop},
      {"short", Misbehaviour::kShortReply},    {"types", Misbehaviour::kWrongTypes},
      {"close", Misbehaviour::kCloseConnection}};
  for (const auto& [text, m] : kNames) {
    if (name == text) {
      out = m;
      return true;
    }
  }
  return false;
}

void TestGameServer::Serve() {
  while (!m_Stop.load()) {
    pollfd p{m_Listen, POLLIN, 0};
    // The 50 ms timeout lets the loop look at m_Stop regularly; a blocking accept would keep Stop
    // waiting until some client connected.
    if (poll(&p, 1, 50) <= 0) continue;
    const int fd = accept4(m_Listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // A client that connects and never sends must not hold the server for
    // ever; one whose thread a loaded machine holds back for seconds
    // between its connect and its request must still be heard.
    timeval tv{20, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    HandleConnection(fd);
    close(fd);
  }
}

// Handles one request per connection; the caller owns fd and closes it. Too large a header, a read
// error, a timeout or an early hang-up ends it without a reply or a record.
void TestGameServer::HandleConnection(int fd) {
  // The request line and headers.
  std::string head;
  char buffer[4096];
  size_t end = std::string::npos;
  // Searches everything read so far, since the blank line may be split between two reads.
  while ((end = head.find("\r\n\r\n")) == std::string::npos) {
    if (head.size() > kMaxHeaderBytes) return;
    const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
    if (n <= 0) return;
    head.append(buffer, static_cast<size_t>(n));
  }
  // The last read may have brought the start of the body along with the headers.
  std::string rest = head.substr(end + 4);
  head.resize(end);
  Received received;
  size_t lineEnd = head.find("\r\n");
  const std::string requestLine = head.substr(0, lineEnd);
  const size_t sp1 = requestLine.find(' ');
  // For "POST /a HTTP/1.1" the spaces are at 4 and 7, so the target is the 2 characters from 5,
  // "/a". Without a second space the length runs past the end and substr takes the remainder.
  const size_t sp2 = requestLine.find(' ', sp1 + 1);
  received.method = requestLine.substr(0, sp1);
  received.target = sp1 == std::string::npos ? "" : requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
  size_t contentLength = 0;
  // lineEnd stands on the line break before the next header, hence the steps of 2. The blank line
  // was cut off above, so the last header has no break after it and next becomes npos, which ends
  // the loop.
  while (lineEnd != std::string::npos) {
    const size_t next = head.find("\r\n", lineEnd + 2);
    const std::string line = head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
    received.headers.push_back(line);
    const size_t colon = line.find(':');
    // HTTP header names ignore case. Without this header the length stays 0 and the body is
    // recorded as empty.
    if (colon != std::string::npos && Lower(line.substr(0, colon)) == "content-length") {
      contentLength = std::strtoul(line.c_str() + colon + 1, nullptr, 10);
    }
    lineEnd = next;
  }
  if (contentLength > kMaxBodyBytes) return;
  received.body.assign(rest.begin(), rest.end());
  while (received.body.size() < contentLength) {
    const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
    if (n <= 0) return;
    received.body.insert(received.body.end(), buffer, buffer + n);
  }
  // Drops bytes that arrived beyond the declared length.
  received.body.resize(contentLength);
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    // Recorded before any misbehaviour, so redirected and closed requests show up in Requests() as
    // well.
    m_Requests.push_back(received);
  }

  const Misbehaviour misbehaviour = m_Misbehaviour.load();
  switch (misbehaviour) {
    case Misbehaviour::kCloseConnection:
      return;
    case Misbehaviour::kRedirectLoop:
      // Points back to this server's own port and the same target, so a client that follows it
      // arrives here again on a new connection.
      SendText(fd, "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:" + std::to_string(m_Port) + received.target +
                       "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      return;
    case Misbehaviour::kRedirect: {
      std::string location;
      {
        std::lock_guard<std::mutex> lock(m_Lock);
        // Copied so that the lock is free during the send; a slow client would otherwise block the
        // test's calls.
        location = m_RedirectLocation;
      }
      SendText(fd, "HTTP/1.1 307 Temporary Redirect\r\nLocation: " + location +
                       "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      return;
    }
    case Misbehaviour::kSlowDrip:
      // At one byte per 100 ms the promised 100000 bytes would take 10000 seconds, so this ends
      // when the client gives up or Stop is called.
      if (!SendText(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n")) return;
      while (!m_Stop.load() && SendText(fd, "x")) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      return;
    case Misbehaviour::kEndlessBody: {
      // With no Content-Length the body lasts until the connection closes, so the client cannot
      // tell its size beforehand.
      if (!SendText(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")) return;
      std::vector<uint8_t> chunk(64 * 1024, 'x');
      while (!m_Stop.load() && SendAll(fd, chunk.data(), chunk.size())) {
      }
      return;
    }
    // kShortReply and kWrongTypes also come through here: they need a real answer first, which
    // Reply then spoils.
    default:
      break;
  }

  std::string note;
  std::vector<uint8_t> body = Answer(received.body, note);
  if (m_Verbose) std::printf("%s %s: %s\n", received.method.c_str(), received.target.c_str(), note.c_str());
  std::fflush(stdout);
  // The status changes only the first line of the reply. Answer has already run, so an upload sent
  // a 404 may still have filled its slot.
  const int status = m_Status.load();
  std::string reply = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Not Found") +
                      "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  if (SendText(fd, reply)) SendAll(fd, body.data(), body.size());
}

// Encodes the reply and applies the two misbehaviours that alter its content. It takes no lock,
// since Answer calls it while holding m_Lock.
void TestGameServer::Reply(CPacketData& reply, std::vector<uint8_t>& out) {
  const Misbehaviour misbehaviour = m_Misbehaviour.load();
  if (misbehaviour == Misbehaviour::kWrongTypes) {
    for (auto& e : reply.m_Elements) {
      // Swapped before encoding, so the packet stays well formed: "OK" becomes the int 2, its
      // length, and 100 becomes the text "100". The else keeps a text just turned into an int from
      // being turned back; blobs stay as they are.
      if (e->m_Type == CPacketElement::kString) {
        e->m_Type = CPacketElement::kInt;
        e->m_Int = static_cast<int32_t>(e->m_Text.size());
      } else if (e->m_Type == CPacketElement::kInt) {
        e->m_Type = CPacketElement::kString;
        e->m_Text = std::to_string(e->m_Int);
      }
    }
  }
  uint32_t length = 0;
  const uint8_t* bytes = reply.Encode(&length);
  out.assign(bytes, bytes + length);
  // The packet type, the first element's type and half of its value.
  if (misbehaviour == Misbehaviour::kShortReply && out.size() > 6) out.resize(6);
}

// Holds m_Lock throughout, so a request is one step as seen from the test's thread. The mutex is
// not recursive: calling GetRow, SetRow or another locking method from here would deadlock.
std::vector<uint8_t> TestGameServer::Answer(const std::vector<uint8_t>& body, std::string& note) {
  std::lock_guard<std::mutex> lock(m_Lock);
  if (m_HasFixedReply) {
    note = "fixed reply";
    return m_FixedReply;
  }
  CPacketData request;
  request.Decode(body.data(), static_cast<uint32_t>(body.size()));
  CPacketData reply;
  reply.m_PacketType = request.m_PacketType;
  std::vector<uint8_t> out;
  // Drops the elements added so far and answers "NG" alone. The reason goes into the note for the
  // verbose output, not to the client.
  auto refuse = [&](const char* why) {
    note = why;
    reply.Clear();
    reply.AddString("NG");
    Reply(reply, out);
    return out;
  };

  // A session request is answered before the header check, as the client has no session to sign
  // with yet.
  if (request.m_PacketType == 1) {
    const int32_t number = m_NextSession++;
    // "S" and the first 12 characters of the digest. The client needs this text for its digest and
    // its check values.
    const std::string text = "S" + Md5(std::to_string(number) + ":" + std::to_string(std::rand())).substr(0, 12);
    m_Sessions[number] = text;
    reply.AddString("OK");
    reply.AddInt(number);
    reply.AddString(text.c_str());
    note = "session " + std::to_string(number);
    Reply(reply, out);
    return out;
  }

  // The header: user name, digest "h2:t", session number.
  std::string name, digest;
  int32_t number = 0;
  if (!request.GetString(0, name) || !request.GetString(1, digest) || !request.GetInt(2, number)) {
    return refuse("no header");
  }
  const auto session = m_Sessions.find(number);
  // An unknown session number gets an answer of its own instead of "NG", before the user and the
  // digest are looked at.
  if (session == m_Sessions.end()) {
    note = "session expired";
    reply.AddString("");
    Reply(reply, out);
    return out;
  }
  const auto user = m_Users.find(name);
  const size_t colon = digest.find(':');
  if (user == m_Users.end() || colon == std::string::npos) return refuse("unknown user");
  const std::string t = digest.substr(colon + 1);
  // The client picks t and sends it after the colon; for "ab:7" the hash is "ab" and t is "7". The
  // inner hash binds password and session text, so a digest made for one session fails in another.
  if (digest.substr(0, colon) != Md5(Md5(user->second.password + ":" + session->second) + ":" + t)) {
    return refuse("wrong password");
  }

  // Adds four elements for each used row. Empty rows are skipped, so the slot number has to lead
  // each group.
  auto addRows = [&] {
    for (int slot = 0; slot < 5; ++slot) {
      if (m_Rows[slot].time == 0) continue;
      reply.AddInt(slot);
      reply.AddInt(m_Rows[slot].time);
      reply.AddString(m_Rows[slot].note.c_str());
      reply.AddString(m_Rows[slot].runner.c_str());
    }
  };
  switch (request.m_PacketType) {
    case 2: {
      // The fastest row, or 65535 (no best) while the ranking is empty.
      int32_t best = kNoBest;
      for (const Row& row : m_Rows) {
        // Times of 0, 4200 and 3900 give 3900; a row of 65535 or slower leaves kNoBest in place.
        if (row.time > 0 && row.time < best) best = row.time;
      }
      reply.AddString("OK");
      reply.AddInt(user->second.number);
      reply.AddString(name.c_str());
      reply.AddString("");
      reply.AddInt(best);
      addRows();
      note = "login " + name;
      break;
    }
    case 3: {
      // arg 1, arg 2, [blob], arg 3, arg 4, check value
      int32_t a1 = 0, a2 = 0, a3 = 0, a4 = 0;
      std::string check;
      // The blob is optional and shifts what follows: with it arg 3, arg 4 and the check value are
      // elements 6, 7 and 8, without it 5, 6 and 7.
      size_t at = 5;
      const CPacketElement* blob = request.At(at);
      if (blob && blob->m_Type == CPacketElement::kBlob) ++at;
      else blob = nullptr;
      if (!request.GetInt(3, a1) || !request.GetInt(4, a2) || !request.GetInt(at, a3) ||
          !request.GetInt(at + 1, a4) || !request.GetString(at + 2, check)) {
        return refuse("short upload");
      }
      char text[256];
      // The client must hash the same fields in the same order. The blob is not covered by the
      // check value.
      std::snprintf(text, sizeof(text), "%d:%s:%d:%d:%d:%d", number, session->second.c_str(), a1, a2, a3, a4);
      if (check != Md5(text)) return refuse("wrong check value");
      // arg 2 is the slot and indexes m_Rows just below, so its range must be settled first.
      if (a2 < 0 || a2 > 4) return refuse("no such slot");
      Row& row = m_Rows[a2];
      row.time = a3;
      row.runner = name;
      row.note.clear();
      row.replay = blob ? blob->m_Blob : std::vector<uint8_t>();
      reply.AddString("OK");
      // Called after the row is stored, so the client gets the ranking with its own upload in it.
      addRows();
      note = "upload slot " + std::to_string(a2);
      break;
    }
    case 4: {
      int32_t a1 = 0, slot = 0;
      // The range tests stand before m_Rows[slot], and short-circuiting keeps a bad slot from
      // being used as an index.
      if (!request.GetInt(3, a1) || !request.GetInt(4, slot) || slot < 0 || slot > 4 || m_Rows[slot].time == 0) {
        return refuse("no such slot");
      }
      reply.AddString("OK");
      auto e = std::make_unique<CPacketElement>();
      e->SetBlob(m_Rows[slot].replay.data(), static_cast<uint32_t>(m_Rows[slot].replay.size()));
      reply.AddElement(std::move(e));
      note = "download slot " + std::to_string(slot);
      break;
    }
    default:
      return refuse("unknown request");
  }
  Reply(reply, out);
  return out;
}
