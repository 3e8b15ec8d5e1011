#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One HTTP/1.1 exchange with a game server over plain HTTP.
//
// The request carries exactly the headers the online code relies on:
// User-Agent, Host and, for a POST, Content-Length; nothing else is added
// (no Accept, Content-Type or Expect). A POST sends the raw body bytes; a
// request without a body is a GET. No redirect is followed: a request
// signed for one server must not be carried to another, so a redirect is
// a complete reply with its own (3xx) status.
namespace platform::http {

// Called now and then while an exchange runs (on the calling thread), so
// that a low-priority caller can yield.
using StatusCallback = void (*)();

struct Request {
  std::string userAgent;
  std::string host;       // name or address; no scheme, no path
  uint16_t port = 0;      // 0: the default HTTP port
  std::string path;       // "/rpc" or "/rpc?x=1"; empty means "/"
  const uint8_t* body = nullptr;  // null: GET
  size_t bodyLength = 0;
  long connectTimeoutMs = 10000;
  long totalTimeoutMs = 60000;
  size_t maxReplyBytes = 8u << 20;
  StatusCallback status = nullptr;
  // When it becomes true the exchange stops soon (kCancelled).
  const std::atomic<bool>* cancel = nullptr;
};

struct Response {
  int statusCode = 0;
  std::string statusText;  // reason phrase of the last status line
  std::vector<uint8_t> body;
};

// How far an exchange got.
enum class Outcome {
  kComplete,       // a whole reply arrived (any status)
  kBadRequest,     // host or path not usable in a URL
  kCannotResolve,  // the host name has no address
  kCannotConnect,  // nobody accepts on that address and port
  kSendFailed,     // connected, but the request could not be sent
  kTimedOut,       // the connect or the total timeout ran out
  kTooLarge,       // the reply went past maxReplyBytes
  kBrokenReply,    // closed early, nothing or garbage received
  kCancelled,
  kOther,
};

// Runs the exchange; the response is written only when the outcome is
// kComplete.
Outcome Exchange(const Request& request, Response& response);

}  // namespace platform::http
