#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "online/HttpClient.h"

class CPacketData;
class CPacketThreadParameters;

// The client's side of the game-server protocol. It holds the session the
// server hands out, signs every request with a header (user name, a digest
// of the password and the session, the session number), sends packets as
// HTTP POST bodies and renews an expired session once per request.
//
// Requests: 1 session (int32 10, no header), 2 login (header, int32 0),
// 3 upload (header, args 1 and 2, the file as a blob when it opens, args 3
// and 4, a check value), 4 download (header, args 1 and 2). Replies are
// read without trust: a missing or mistyped element fails the request.
class CServerSession {
 public:
  // One exchange: encodes the request, posts it, decodes the reply body
  // into the reply (after what it holds) when the status is 200, and stores
  // the result code as the last result. The request's body and elements are
  // freed afterwards.
  void Send(CPacketData& request, CPacketData& reply);
  // Asks for a session. A reply of at least three elements, the second an
  // int32 (the number) and the third a string (the text), fills the session
  // and returns true; anything else leaves it as it was.
  bool RequestSession(std::string* out = nullptr);
  // The user name, the digest "MD5(MD5(password:session):t):t" with t the
  // current time in seconds, and the session number.
  void AddHeader(CPacketData& request, const CPacketThreadParameters& record);
  bool Login(CPacketThreadParameters& record);
  bool UploadFile(CPacketThreadParameters& record);
  bool DownloadFile(CPacketThreadParameters& record);

  // The user agent: "KelvoEngine/" and the program's build number.
  static std::string UserAgent();

  std::string m_SessionText;
  int32_t m_SessionNumber = 0;
  HttpStatusCallback m_StatusCallback = nullptr;
  std::string m_Host;
  uint16_t m_Port = 0;
  std::string m_Path;
  int m_LastResult = 0;

  // The clock of the digest (calendar seconds); tests set their own.
  int64_t (*m_GetTime)() = nullptr;
  long m_ConnectTimeoutMs = 10000;
  long m_TotalTimeoutMs = 30000;
  // A whole request (login, upload, download: the session request, the
  // request and the one retry after an expired session) ends within this
  // time; an exchange gets what is left of it, and none starts once it is
  // spent (the last result is then "other failure").
  long m_RequestLimitMs = 15000;
  uint32_t m_MaxReplyBytes = 8u << 20;
  // Set by the owner to stop a running request soon (at shut-down).
  std::atomic<bool> m_Cancel{false};

 private:
  // Login and download: send, and renew the session once when the server
  // answers with one empty text.
  bool SendSigned(CPacketThreadParameters& record, uint16_t packetType, bool upload);
  bool SendSignedPasses(CPacketThreadParameters& record, uint16_t packetType, bool upload);
  void BuildRequest(CPacketData& request, const CPacketThreadParameters& record, uint16_t packetType);
  int64_t Now() const;

  // Set for the time of a signed request, from its limit.
  bool m_HasDeadline = false;
  std::chrono::steady_clock::time_point m_Deadline;
};
