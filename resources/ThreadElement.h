#pragma once
#include <atomic>
#include <memory>
#include <string>

namespace platform::sound {
class Thread;
}
class CResource;

// A loading job: the file work of one resource (finding the bytes, decoding,
// making the device objects), run at once on the calling thread or queued
// and run on the loading worker. Each resource that loads this way embeds its
// own job and reuses it for every load; the queue never owns a job.
class CThreadElement {
 public:
  using JobFunction = unsigned (*)(CThreadElement* job);

  CThreadElement();
  virtual ~CThreadElement();
  CThreadElement(const CThreadElement&) = delete;
  CThreadElement& operator=(const CThreadElement&) = delete;

  virtual void Set(const char* path, const char* root, CResource* owner, JobFunction function);

  // Runs the job function on the calling thread; 0 without one.
  unsigned Run();
  // Starts the job function on a worker thread at the lowest priority;
  // false when no thread could be made.
  bool StartThread();
  bool HasThread() const { return m_pThread != nullptr; }
  // Whether the worker's job function has returned.
  bool HasThreadEnded() const { return m_ThreadEnded.load(std::memory_order_acquire); }
  // Waits for the worker without time limit and forgets it.
  void CloseThread();

  // 0 until a worker thread was started for the job, then 1.
  int m_Started = 0;
  // 0 a texture job, 1 a job completed by the owner's FinishLoad.
  int m_Type = 0;
  std::string m_Path;
  std::string m_Root;
  CResource* m_pOwner = nullptr;
  JobFunction m_pFunction = nullptr;

 private:
  std::unique_ptr<platform::sound::Thread> m_pThread;
  std::atomic<bool> m_ThreadEnded{false};
};
