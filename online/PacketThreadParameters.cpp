/*
 * Carries a request from its record to the session: the record can be copied and its password
 * wiped, and PacketThreadProc picks the session method by kind.
 */
#include "online/PacketThreadParameters.h"

#include "online/ServerSession.h"
#include "online/WipeText.h"

// Runs before the members are destroyed, while the string still owns the bytes to overwrite.
CPacketThreadParameters::~CPacketThreadParameters() { ClearPassword(); }

void CPacketThreadParameters::CopyTo(CPacketThreadParameters* target) const {
  if (!target || target == this) return;
  // Fields are copied one by one, so a new field needs its own line here. The target's m_Reply is
  // left as it is.
  target->m_Kind = m_Kind;
  target->m_pFailureCallback = m_pFailureCallback;
  target->m_pFailureContext = m_pFailureContext;
  target->m_File = m_File;
  target->m_Arg1 = m_Arg1;
  target->m_Arg2 = m_Arg2;
  target->m_Arg3 = m_Arg3;
  target->m_Arg4 = m_Arg4;
  target->m_UserName = m_UserName;
  target->m_Password = m_Password;
  target->m_Spare1 = m_Spare1;
  target->m_Spare2 = m_Spare2;
  target->m_pSession = m_pSession;
}

void CPacketThreadParameters::ClearPassword() { WipeText(m_Password); }

int PacketThreadProc(CPacketThreadParameters* record) {
  if (!record || !record->m_pSession) return 0;
  CServerSession& session = *record->m_pSession;
  switch (record->m_Kind) {
    case CPacketThreadParameters::kLogin:
      session.Login(*record);
      break;
    case CPacketThreadParameters::kUpload:
      session.UploadFile(*record);
      break;
    case CPacketThreadParameters::kDownload:
      session.DownloadFile(*record);
      break;
    default:
      break;
  }
  // The value is 0 on every path and says nothing about success.
  return 0;
}
