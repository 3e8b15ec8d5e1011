/*
 * Turns one request record into one exchange of the platform HTTP layer and sorts its outcome into
 * the client's result codes. The client's timeouts, size cap and cancel flag are copied in anew
 * for each call.
 */
#include "online/HttpClient.h"

#include "platform/http/Http.h"

CHttpRequestParameters::~CHttpRequestParameters() {
  if (m_OwnsBody) delete[] m_pBody;
}

int CHttpClient::Request(const CHttpRequestParameters* request, CHttpResponseParameters* response,
                         HttpStatusCallback status) {
  if (!request || !response) return kResultOK;
  platform::http::Request out;
  out.userAgent = m_UserAgent;
  out.host = request->m_Host;
  out.port = request->m_Port;
  out.path = request->m_Path;
  out.body = request->m_pBody;
  // A length set without a body goes out as 0, so a null pointer is not paired with a byte count.
  out.bodyLength = request->m_pBody ? request->m_BodyLength : 0;
  out.connectTimeoutMs = m_ConnectTimeoutMs;
  out.totalTimeoutMs = m_TotalTimeoutMs;
  out.maxReplyBytes = m_MaxReplyBytes;
  out.status = status;
  out.cancel = m_pCancel;

  platform::http::Response in;
  const platform::http::Outcome outcome = platform::http::Exchange(out, in);
  if (outcome == platform::http::Outcome::kComplete) {
    response->m_StatusCode = in.statusCode;
    response->m_StatusText = std::move(in.statusText);
    response->m_Body = std::move(in.body);
    // Read from the response's own vector, because the move has already emptied in.body.
    response->m_BodyLength = static_cast<uint32_t>(response->m_Body.size());
    return response->m_StatusCode == 200 ? kResultOK : kResultStatus;
  }
  if (outcome == platform::http::Outcome::kSendFailed && request->m_pBody) return kResultSendFailed;
  return kResultOther;
}
