#pragma once
#include <cstdint>
#include <string>

#include "online/PacketData.h"

class CServerSession;

// One server request as the request thread runs it: kind 2 login, 3 upload
// a file, 4 download; the thread writes only the reply and the session.
class CPacketThreadParameters {
 public:
  enum { kLogin = 2, kUpload = 3, kDownload = 4 };
  using FailureCallback = void (*)(void* context);

  virtual ~CPacketThreadParameters();
  // Copies everything but the reply into the target; onto itself it changes
  // nothing.
  virtual void CopyTo(CPacketThreadParameters* target) const;
  // Empties the password, overwriting its bytes.
  void ClearPassword();

  CServerSession* m_pSession = nullptr;
  std::string m_UserName;
  std::string m_Password;
  std::string m_Spare1;
  std::string m_Spare2;
  int32_t m_Arg1 = 0;
  int32_t m_Arg2 = 0;
  int32_t m_Arg3 = 0;
  int32_t m_Arg4 = 0;
  int32_t m_Kind = 0;
  std::string m_File;
  FailureCallback m_pFailureCallback = nullptr;
  void* m_pFailureContext = nullptr;
  CPacketData m_Reply;
};

// The request thread's work: the record's request by kind (anything else
// does nothing). The caller reads the reply and the session's last result.
int PacketThreadProc(CPacketThreadParameters* record);
