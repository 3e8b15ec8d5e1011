#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

class CResource;
class CThreadElement;

// The loading-job queue. Jobs wait in order; only the front job runs, on a
// worker thread at the lowest priority while threaded loading is on, or
// directly otherwise; its completion step always runs on the main thread, and
// at most one job completes per Poll (one per frame). Only the main thread
// touches the queue.
class CThreadElementQueue {
 public:
  CThreadElementQueue();
  // Waits for a running worker; the jobs themselves belong to their resources.
  ~CThreadElementQueue();
  CThreadElementQueue(const CThreadElementQueue&) = delete;
  CThreadElementQueue& operator=(const CThreadElementQueue&) = delete;

  // Sets the job's type (0 texture, 1 the owner's FinishLoad) and appends it.
  void Push(int type, CThreadElement* job);
  // Once per frame: starts the front job, or completes and removes it once
  // its worker has ended. 0 when the queue is empty, else 1.
  int Poll();
  // Removes every job of the resource, waiting for the worker when the
  // running front job is one of them; the number of jobs left.
  int Cancel(CResource* resource);

  size_t GetCount() const { return m_Jobs.size(); }

 private:
  std::deque<CThreadElement*> m_Jobs;
};

// The one queue, created and deleted by the engine object.
extern CThreadElementQueue* g_pThreadElementQueue;

// The threaded-loading flag, off until start-up switches it on. While it is
// on, textures and meshes queue their loading jobs for the worker; while it
// is off they load at once on the calling thread.
extern uint8_t g_ThreadedLoading;
// Stores the flag (any non-zero value switches it on); 0.
int SetThreadedLoading(int flag);

// CThreadElementQueue::Cancel on the one queue, when it exists; 0 otherwise.
int CancelLoadingJobs(CResource* resource);
