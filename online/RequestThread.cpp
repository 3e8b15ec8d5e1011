/*
 * Runs one record on a worker thread and hands it back through an atomic flag that the owner polls
 * with Collect.
 */
#include "online/RequestThread.h"

#include "online/PacketThreadParameters.h"
#include "platform/os/ThreadPriority.h"

bool CRequestThread::Start(CPacketThreadParameters* record) {
  if (m_Started || !record) return false;
  // Reset before the thread exists; afterwards it could erase the thread's own true.
  m_Done.store(false);
  m_Started = true;
  m_Thread = std::thread([this, record] {
    platform::os::LowerCurrentThreadPriority();
    PacketThreadProc(record);
    // Comes last: once Collect sees it, the record's reply is complete.
    m_Done.store(true, std::memory_order_release);
  });
  return true;
}

bool CRequestThread::Collect() {
  if (!m_Started || !m_Done.load(std::memory_order_acquire)) return false;
  if (m_Thread.joinable()) m_Thread.join();
  m_Started = false;
  return true;
}

void CRequestThread::Join() {
  if (m_Thread.joinable()) m_Thread.join();
}
