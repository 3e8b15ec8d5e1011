/*
 * Signs packets, posts them and renews the session text they are signed with. Login, upload and
 * download go through SendSigned, which sets a shared deadline, and SendSignedPasses, which
 * fetches a session if none is held, builds the request and sends it, at most twice. Send is the
 * single way out to HTTP and leaves its result code in m_LastResult. The session text and number
 * outlive a request, so later ones reuse them until the server answers that they have expired.
 */
#include "online/ServerSession.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <ctime>
#include <memory>

#include "core/AppVersion.h"
#include "foundation/MD5.h"
#include "foundation/StdUtils.h"
#include "online/PacketData.h"
#include "online/PacketThreadParameters.h"
#include "online/WipeText.h"

std::string CServerSession::UserAgent() {
  char text[64];
  // The build number counts as 0 while no version object exists.
  std::snprintf(text, sizeof(text), "KelvoEngine/%d", g_pAppVersion ? g_pAppVersion->GetBuild() : 0);
  return text;
}

int64_t CServerSession::Now() const {
  return m_GetTime ? m_GetTime() : static_cast<int64_t>(std::time(nullptr));
}

void CServerSession::Send(CPacketData& request, CPacketData& reply) {
  long connectMs = m_ConnectTimeoutMs, totalMs = m_TotalTimeoutMs;
  if (m_HasDeadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_Deadline - std::chrono::steady_clock::now());
    // The time is spent: nothing is sent, the reply is left alone, and the request is emptied as
    // after a real exchange.
    if (left.count() <= 0) {
      m_LastResult = CHttpClient::kResultOther;
      request.Clear();
      return;
    }
    // With 4000 ms left, the default limits of 10000 and 30000 both become 4000.
    connectMs = std::min<long>(connectMs, static_cast<long>(left.count()));
    totalMs = std::min<long>(totalMs, static_cast<long>(left.count()));
  }
  uint32_t length = 0;
  const uint8_t* body = request.Encode(&length);
  CHttpRequestParameters out;
  out.m_Host = m_Host;
  out.m_Port = m_Port;
  out.m_Path = m_Path;
  // Borrowed, not handed over: m_OwnsBody stays false, so the record's destructor does not delete
  // the packet's buffer.
  out.m_pBody = const_cast<uint8_t*>(body);
  out.m_BodyLength = length;
  CHttpResponseParameters in;
  CHttpClient client(UserAgent());
  client.m_ConnectTimeoutMs = connectMs;
  client.m_TotalTimeoutMs = totalMs;
  client.m_MaxReplyBytes = m_MaxReplyBytes;
  client.m_pCancel = &m_Cancel;
  m_LastResult = body ? client.Request(&out, &in, m_StatusCallback) : CHttpClient::kResultOther;
  // Only a reply with status 200 is an answer: an error page or a redirect
  // whose body happens to decode must not count.
  if (m_LastResult == CHttpClient::kResultOK) reply.Decode(in.m_Body.data(), in.m_BodyLength);
  // Must wait until the exchange is over, because out.m_pBody points into this buffer.
  request.FreeBody();
  request.Clear();
}

bool CServerSession::RequestSession(std::string* out) {
  CPacketData request;
  request.m_PacketType = 1;
  request.AddInt(10);
  CPacketData reply;
  Send(request, reply);
  int32_t number = 0;
  std::string text;
  // Both values are read into locals first, so a reply with a good number but no text does not
  // change half of the session.
  if (reply.Count() <= 2 || !reply.GetInt(1, number) || !reply.GetString(2, text)) return false;
  m_SessionNumber = number;
  m_SessionText = text;
  if (out) *out = text;
  return true;
}

void CServerSession::AddHeader(CPacketData& request, const CPacketThreadParameters& record) {
  request.AddString(record.m_UserName.c_str());
  // Read once, because the same t is hashed and also appended in the clear; a second reading could
  // be a second later and no longer match the digest.
  const std::string t = std::to_string(Now());
  std::string secret = record.m_Password + ":" + m_SessionText;
  std::string h1;
  StdUtils::GetMD5String(h1, secret.c_str());
  // This string holds the password in plain text, so it is overwritten as soon as its digest
  // exists.
  WipeText(secret);
  std::string signed1 = h1 + ":" + t;
  std::string h2;
  StdUtils::GetMD5String(h2, signed1.c_str());
  WipeText(signed1);
  WipeText(h1);
  request.AddString((h2 + ":" + t).c_str());
  request.AddInt(m_SessionNumber);
}

void CServerSession::BuildRequest(CPacketData& request, const CPacketThreadParameters& record,
                                  uint16_t packetType) {
  request.m_PacketType = packetType;
  // Uses the current session text and number, so a session must have been requested before the
  // request is built.
  AddHeader(request, record);
  switch (packetType) {
    case 2:
      request.AddInt(0);
      break;
    case 3: {
      request.AddInt(record.m_Arg1);
      request.AddInt(record.m_Arg2);
      size_t size = 0;
      void* file = record.m_File.empty() ? nullptr : CStdUtils::LoadFile(record.m_File.c_str(), &size, false);
      // Without a loaded file no blob is added and the later elements move up by one: the check
      // text is element 8 with the blob and 7 without it.
      if (file && size <= UINT32_MAX) {
        auto blob = std::make_unique<CPacketElement>();
        blob->SetBlob(static_cast<const uint8_t*>(file), static_cast<uint32_t>(size));
        request.AddElement(std::move(blob));
      }
      // SetBlob has made its own copy, and free accepts the null of a file that was not loaded.
      std::free(file);
      request.AddInt(record.m_Arg3);
      request.AddInt(record.m_Arg4);
      char text[256];
      // Ties the arguments to the session: number 7, text "abc" and arguments 1 to 4 give
      // "7:abc:1:2:3:4", whose MD5 is sent.
      std::snprintf(text, sizeof(text), "%d:%s:%d:%d:%d:%d", m_SessionNumber, m_SessionText.c_str(), record.m_Arg1,
                    record.m_Arg2, record.m_Arg3, record.m_Arg4);
      std::string check;
      StdUtils::GetMD5String(check, text);
      request.AddString(check.c_str());
      break;
    }
    case 4:
      request.AddInt(record.m_Arg1);
      request.AddInt(record.m_Arg2);
      break;
    default:
      break;
  }
}

bool CServerSession::SendSigned(CPacketThreadParameters& record, uint16_t packetType, bool upload) {
  m_HasDeadline = true;
  // Set once around both passes, so a retry gets just the time the first pass left over.
  m_Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_RequestLimitMs);
  const bool sent = SendSignedPasses(record, packetType, upload);
  // Outside a signed request, Send goes back to the plain timeouts.
  m_HasDeadline = false;
  return sent;
}

bool CServerSession::SendSignedPasses(CPacketThreadParameters& record, uint16_t packetType, bool upload) {
  // Example: the held session has expired, so pass 0 gets one empty text and clears it; pass 1
  // then fetches a new session and sends the request again.
  for (int pass = 0; pass < 2; ++pass) {
    if (m_SessionText.empty()) RequestSession();
    // A cancel during the session request ends here, before the real request is built.
    if (m_Cancel.load()) return false;
    CPacketData request;
    // Built anew on each pass, as the header depends on the session and Send has emptied the
    // earlier packet.
    BuildRequest(request, record, packetType);
    Send(request, record.m_Reply);
    const size_t count = record.m_Reply.Count();
    // Nothing was decoded, for example after a failed exchange or a status other than 200; that is
    // no sign of expiry, so there is no retry.
    if (count == 0) return false;
    std::string first;
    record.m_Reply.GetString(0, first);  // another type counts as empty
    // For login and download a second element is enough, whatever the first one holds. An upload
    // is judged by its first text alone.
    if (!upload && count > 1) return true;
    // True means that an answer came, not that the server agreed: the login panel tests for "OK"
    // itself.
    if (!first.empty()) return true;
    // One empty text: the session has expired.
    if (pass == 1) return false;
    // The empty text is what makes the next pass ask for a session.
    m_SessionText.clear();
    // Decode appends, so the old empty text would otherwise remain element 0 and hide the new
    // answer.
    record.m_Reply.Clear();
  }
  return false;
}

bool CServerSession::Login(CPacketThreadParameters& record) { return SendSigned(record, 2, false); }

bool CServerSession::UploadFile(CPacketThreadParameters& record) { return SendSigned(record, 3, true); }

bool CServerSession::DownloadFile(CPacketThreadParameters& record) { return SendSigned(record, 4, false); }
