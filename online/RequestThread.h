#pragma once
#include <atomic>
#include <thread>

class CPacketThreadParameters;

// The request thread: runs PacketThreadProc on one record at the lowest
// priority. One request at a time: Start refuses while one runs. The owner
// polls HasEnded once per frame and reads the record only after it; the
// destructor waits for a running request, so nothing the thread uses is
// freed under it.
class CRequestThread {
 public:
  CRequestThread() = default;
  ~CRequestThread() { Join(); }
  CRequestThread(const CRequestThread&) = delete;
  CRequestThread& operator=(const CRequestThread&) = delete;

  bool Start(CPacketThreadParameters* record);
  // True from Start until the request is collected.
  bool Exists() const { return m_Started; }
  // When the thread has ended: joins it and returns true (once per request).
  bool Collect();
  // Waits for a running thread; its request is still collected once.
  void Join();

 private:
  std::thread m_Thread;
  std::atomic<bool> m_Done{false};
  bool m_Started = false;
};
