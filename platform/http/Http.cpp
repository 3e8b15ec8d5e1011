/*
 * Runs one blocking HTTP exchange through a libcurl easy handle. Exchange builds a URL from
 * separately checked parts, configures the handle and performs the transfer on the calling thread.
 * While it runs, curl's callbacks collect the body and the reason phrase in a Transfer on
 * Exchange's stack, and the progress callback gives the caller its chance to yield or cancel. The
 * curl result is then mapped to an Outcome, and the collected reply is moved out only for a
 * complete exchange.
 */
#include "platform/http/Http.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace platform::http {
namespace {

// The state that the callbacks share through curl's user pointers. The request is borrowed, so it
// must stay valid until the transfer ends.
struct Transfer {
  const Request* request = nullptr;
  Response reply;
  bool tooLarge = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  Transfer* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // The limit itself is still allowed: with maxReplyBytes 100 and 90 bytes held, a chunk of 10 is
  // taken and a chunk of 11 is refused whole. Returning a count other than n is how a write
  // callback tells curl to stop.
  if (t->reply.body.size() + n > t->request->maxReplyBytes) {
    t->tooLarge = true;
    return 0;  // aborts the transfer
  }
  t->reply.body.insert(t->reply.body.end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + n);
  return n;
}

// Keeps the reason phrase of the last status line ("HTTP/1.1 404 Not Found");
// the body of an interim reply (100 Continue) is dropped with it.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  Transfer* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  // The header data has no terminating zero, so the copy goes by length.
  std::string line(data, n);
  if (line.rfind("HTTP/", 0) == 0) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    std::string text;
    // In "HTTP/1.1 404 Not Found" the spaces are at 8 and 12, so the phrase starts at 13. A line
    // without a second space, such as "HTTP/1.1 200", gives an empty phrase.
    const size_t code = line.find(' ');
    if (code != std::string::npos) {
      const size_t reason = line.find(' ', code + 1);
      if (reason != std::string::npos) text = line.substr(reason + 1);
    }
    t->reply.statusText = text;
    t->reply.body.clear();
  }
  return n;
}

// A nonzero return makes curl end with CURLE_ABORTED_BY_CALLBACK, which FromCurl turns into
// kCancelled.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const Transfer* t = static_cast<const Transfer*>(user);
  if (t->request->status) t->request->status();
  return t->request->cancel && t->request->cancel->load() ? 1 : 0;
}

bool Usable(const std::string& text, const char* forbidden) {
  // The bytes are taken as unsigned, so non-ASCII ones pass; as negative values they would fail
  // the control character test. A zero byte is caught before strchr, which would otherwise match
  // it with the terminator of forbidden.
  for (unsigned char c : text) {
    if (c <= 0x20 || c == 0x7F || std::strchr(forbidden, c)) return false;
  }
  return true;
}

// The URL from its parts, each checked on its own, so that a host or a path
// cannot change the scheme, the host or the port of the request.
bool BuildUrl(const Request& request, std::string& url) {
  std::string host = request.host;
  if (host.empty() || !Usable(host, "/?#@\\")) return false;
  // A bare IPv6 address needs brackets in a URL: "::1" becomes "[::1]". A port written into the
  // host would land inside the brackets too, so it has to come in request.port.
  if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
  std::string path = request.path.empty() ? "/" : request.path;
  if (path.front() != '/') path.insert(path.begin(), '/');
  if (!Usable(path, "#\\")) return false;
  std::string query;
  // "/rpc?x=1" is split into the path "/rpc" and the query "x=1", which curl takes as separate
  // parts.
  const size_t mark = path.find('?');
  if (mark != std::string::npos) {
    query = path.substr(mark + 1);
    path.resize(mark);
  }
  CURLU* u = curl_url();
  if (!u) return false;
  bool ok = curl_url_set(u, CURLUPART_SCHEME, "http", 0) == CURLUE_OK &&
            curl_url_set(u, CURLUPART_HOST, host.c_str(), 0) == CURLUE_OK &&
            curl_url_set(u, CURLUPART_PATH, path.c_str(), 0) == CURLUE_OK;
  if (ok && !query.empty()) ok = curl_url_set(u, CURLUPART_QUERY, query.c_str(), 0) == CURLUE_OK;
  if (ok && request.port != 0) {
    ok = curl_url_set(u, CURLUPART_PORT, std::to_string(request.port).c_str(), 0) == CURLUE_OK;
  }
  char* out = nullptr;
  if (ok) ok = curl_url_get(u, CURLUPART_URL, &out, 0) == CURLUE_OK;
  if (ok) url = out;
  // out is still null when no URL was produced, and curl_free accepts that.
  curl_free(out);
  curl_url_cleanup(u);
  return ok;
}

Outcome FromCurl(CURLcode code, const Transfer& t) {
  switch (code) {
    // Any HTTP status ends up here, 404 and 500 included, because curl is not asked to fail on
    // error statuses.
    case CURLE_OK:
      return Outcome::kComplete;
    case CURLE_WRITE_ERROR:
    case CURLE_FILESIZE_EXCEEDED:
      return t.tooLarge ? Outcome::kTooLarge : Outcome::kOther;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return Outcome::kBadRequest;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return Outcome::kCannotResolve;
    case CURLE_COULDNT_CONNECT:
      return Outcome::kCannotConnect;
    case CURLE_SEND_ERROR:
      return Outcome::kSendFailed;
    case CURLE_OPERATION_TIMEDOUT:
      return Outcome::kTimedOut;
    case CURLE_ABORTED_BY_CALLBACK:
      return Outcome::kCancelled;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING:
      return Outcome::kBrokenReply;
    default:
      return Outcome::kOther;
  }
}

}  // namespace

Outcome Exchange(const Request& request, Response& response) {
  static std::once_flag once;
  // Global setup has to come before any other curl use; call_once keeps threads that make their
  // first exchange together from running it twice.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  std::string url;
  if (!BuildUrl(request, url)) return Outcome::kBadRequest;
  CURL* curl = curl_easy_init();
  if (!curl) return Outcome::kOther;

  Transfer t;
  t.request = &request;
  curl_slist* headers = nullptr;
  // A name with nothing after the colon removes the header that curl would add by itself. For a
  // POST that includes the form Content-Type and, for larger bodies, the Expect header with its
  // wait for an interim reply.
  headers = curl_slist_append(headers, "Accept:");
  headers = curl_slist_append(headers, "Content-Type:");
  headers = curl_slist_append(headers, "Expect:");

  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  // Keeps curl from using signals for timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, request.userAgent.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxReplyBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  // Progress reports are off by default; without this line neither the status callback nor the
  // cancel flag would be looked at.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  if (request.body) {
    static const uint8_t kEmpty = 0;
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // The length is given explicitly because the body is raw bytes; otherwise curl would measure
    // it as a string and stop at the first zero. curl does not copy the body, so it must stay in
    // place until the transfer ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.bodyLength));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.bodyLength ? request.body : &kEmpty);
  } else {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }

  const CURLcode code = curl_easy_perform(curl);
  Outcome outcome = FromCurl(code, t);
  if (t.tooLarge) outcome = Outcome::kTooLarge;
  if (outcome == Outcome::kComplete) {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    t.reply.statusCode = static_cast<int>(status);
    response = std::move(t.reply);
  }
  // curl uses the header list without copying it, so it can be freed only after the transfer.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return outcome;
}

}  // namespace platform::http
