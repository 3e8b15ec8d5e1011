#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

class CResource;
class CThreadElement;

// The loading workers of one loading pass. The pass hands over the file half
// of each load that has one (CResource::BeginLoad); the workers run those
// jobs in the order given, any number at a time, while the main thread draws
// the loading frames and makes the device objects (CResource::FinishLoad),
// one resource after another in the pass's own order. A job never touches
// the device: it reads and decodes into itself.
//
// The lines a job logs are held back and written when the main thread
// completes it, so the log reads as it would for a load on the main thread.
class CLoadingWorkers {
 public:
  // `threads` workers (at least one).
  explicit CLoadingWorkers(int threads);
  // Lets the workers run what is queued, then ends them; loads not
  // completed by Finish stay as their jobs left them.
  ~CLoadingWorkers();
  CLoadingWorkers(const CLoadingWorkers&) = delete;
  CLoadingWorkers& operator=(const CLoadingWorkers&) = delete;

  // Queues the job of a resource (main thread). A resource is queued once.
  void Add(CResource* resource, CThreadElement* job);
  // Whether the resource has a job here that Finish has not completed.
  bool Has(const CResource* resource) const;
  // Waits for the resource's job, calling `waiting` (when not null) every
  // 50 ms meanwhile, writes the lines it logged and completes the
  // load with FinishLoad (job). False when the resource has no job here.
  bool Finish(CResource* resource, void (*waiting)());

  size_t GetCount() const { return m_Tasks.size(); }
  // Ends the workers once the jobs they are running are done; the jobs not
  // yet begun are dropped (their resources must be begun again) and no
  // job can be added or finished afterwards.
  void Abandon();
  // For tests: waits until every job queued has run.
  void WaitForAll();

 private:
  struct Task {
    CResource* owner = nullptr;
    CThreadElement* job = nullptr;
    std::string log;    // the job's lines, once it has run
    bool done = false;  // the job has run (set by its worker)
    bool finished = false;
  };

  void Work();

  mutable std::mutex m_Lock;
  std::condition_variable m_WorkReady;
  std::condition_variable m_JobDone;
  // A deque: the tasks keep their addresses while more are queued.
  std::deque<Task> m_Tasks;
  std::unordered_map<const CResource*, size_t> m_Index;
  size_t m_Next = 0;  // the next task a worker takes
  bool m_Stop = false;
  std::vector<std::thread> m_Threads;
};

// How many workers the loading passes of the engine use (0: every load of a
// pass runs whole on the main thread, as outside a pass).
int GetLoadingWorkerCount();
void SetLoadingWorkerCount(int count);
