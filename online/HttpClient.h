#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// Yields the calling thread during an exchange; called now and then while
// it waits on the network.
using HttpStatusCallback = void (*)();

// What to send: host, port (0 is the default port), path and the body of a
// POST, or no body for a GET. The body belongs to the caller unless the
// owns-body flag is set.
class CHttpRequestParameters {
 public:
  virtual ~CHttpRequestParameters();

  bool m_OwnsBody = false;
  std::string m_Host;
  uint16_t m_Port = 0;
  // Kept for callers that fill them; never sent, since plain HTTP would
  // carry them in the clear. The server session leaves them empty.
  std::string m_User;
  std::string m_Password;
  std::string m_Path;
  uint8_t* m_pBody = nullptr;
  uint32_t m_BodyLength = 0;
};

// What came back: the status line's code and text and the whole body.
class CHttpResponseParameters {
 public:
  virtual ~CHttpResponseParameters() = default;

  int m_StatusCode = 0;
  std::string m_StatusText;
  std::vector<uint8_t> m_Body;
  uint32_t m_BodyLength = 0;
};

// One complete HTTP exchange per Request call. Result codes:
//   0 the exchange completed with status 200
//   1 the exchange completed with another status (the body is still read);
//     a redirect is such a reply: none is followed
//   2 sending the POST failed after the server was reached
//   3 anything else: bad host or path, no address, no connection, a
//     timeout, a reply over the size cap, a broken reply,
//     or sending a GET failed
// On 2 and 3 the response record keeps what it held.
class CHttpClient {
 public:
  enum { kResultOK = 0, kResultStatus = 1, kResultSendFailed = 2, kResultOther = 3 };

  explicit CHttpClient(std::string userAgent) : m_UserAgent(std::move(userAgent)) {}

  // 0 and nothing done when either record is missing.
  int Request(const CHttpRequestParameters* request, CHttpResponseParameters* response,
              HttpStatusCallback status = nullptr);

  std::string m_UserAgent;
  long m_ConnectTimeoutMs = 10000;
  long m_TotalTimeoutMs = 30000;
  uint32_t m_MaxReplyBytes = 8u << 20;
  // When set and it becomes true, a running exchange stops (result 3).
  const std::atomic<bool>* m_pCancel = nullptr;
};
