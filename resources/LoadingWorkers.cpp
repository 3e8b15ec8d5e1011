#include "resources/LoadingWorkers.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "foundation/StdUtils.h"
#include "platform/os/Memory.h"
#include "resources/Resource.h"
#include "resources/ThreadElement.h"

namespace {

int g_workerCount = 0;

// How long the main thread waits for a job before it draws another loading
// frame: the bar moves at 20 frames a second, and the frames take little
// from the workers that are decoding.
constexpr std::chrono::milliseconds kFrameWait{50};

// What a worker keeps of its freed pictures between the jobs of the
// start-up: a few decoded pictures with their mip levels.
constexpr size_t kStartupWorkerHeap = 32u * 1024 * 1024;

}  // namespace

int GetLoadingWorkerCount() { return g_workerCount; }

void SetLoadingWorkerCount(int count) { g_workerCount = std::max(0, count); }

CLoadingWorkers::CLoadingWorkers(int threads) {
  const int n = std::max(1, threads);
  m_Threads.reserve(static_cast<size_t>(n));
  // A thread the system refuses is done without: with none at all, Finish
  // runs each job itself.
  try {
    for (int i = 0; i < n; ++i) m_Threads.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    GetStdUtils().Report("CLoadingWorkers - Thread Not Started");
  }
}

CLoadingWorkers::~CLoadingWorkers() {
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Stop = true;
  }
  m_WorkReady.notify_all();
  for (std::thread& t : m_Threads) t.join();
}

void CLoadingWorkers::Add(CResource* resource, CThreadElement* job) {
  if (!resource || !job) return;
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Stop || m_Index.count(resource)) return;
    m_Index.emplace(resource, m_Tasks.size());
    Task task;
    task.owner = resource;
    task.job = job;
    m_Tasks.push_back(std::move(task));
  }
  m_WorkReady.notify_one();
}

void CLoadingWorkers::Abandon() {
  {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Stop = true;
    // Every task not taken yet is dropped, so the workers stop at once.
    for (size_t i = m_Next; i < m_Tasks.size(); ++i) m_Tasks[i].finished = true;
    m_Next = m_Tasks.size();
  }
  m_WorkReady.notify_all();
  for (std::thread& t : m_Threads) t.join();
  m_Threads.clear();
  std::lock_guard<std::mutex> lock(m_Lock);
  for (Task& task : m_Tasks) task.finished = true;
}

void CLoadingWorkers::WaitForAll() {
  std::unique_lock<std::mutex> lock(m_Lock);
  if (m_Threads.empty()) return;
  m_JobDone.wait(lock, [this] {
    return std::all_of(m_Tasks.begin(), m_Tasks.end(), [](const Task& t) { return t.done || t.finished; });
  });
}

bool CLoadingWorkers::Has(const CResource* resource) const {
  std::lock_guard<std::mutex> lock(m_Lock);
  auto it = m_Index.find(resource);
  return it != m_Index.end() && !m_Tasks[it->second].finished;
}

void CLoadingWorkers::Work() {
  CStdUtils& log = GetStdUtils();
  struct Heap {
    void* reserve = platform::os::ReserveThreadHeap(kStartupWorkerHeap);
    ~Heap() { platform::os::ReleaseThreadHeap(reserve); }
  } heap;
  std::unique_lock<std::mutex> lock(m_Lock);
  for (;;) {
    m_WorkReady.wait(lock, [this] { return m_Stop || m_Next < m_Tasks.size(); });
    if (m_Next >= m_Tasks.size()) return;  // stopping, and nothing is left
    Task& task = m_Tasks[m_Next++];
    lock.unlock();
    // Only this worker touches the task's job and lines until it is done.
    log.BeginCapture(&task.log);
    task.job->Run();
    log.EndCapture();
    lock.lock();
    task.done = true;
    m_JobDone.notify_all();
  }
}

bool CLoadingWorkers::Finish(CResource* resource, void (*waiting)()) {
  std::unique_lock<std::mutex> lock(m_Lock);
  auto it = m_Index.find(resource);
  if (it == m_Index.end() || m_Tasks[it->second].finished) return false;
  Task& task = m_Tasks[it->second];
  if (m_Threads.empty() && !task.done) {
    lock.unlock();
    task.job->Run();
    lock.lock();
    task.done = true;
  }
  while (!task.done) {
    if (!waiting) {
      m_JobDone.wait(lock, [&task] { return task.done; });
      break;
    }
    // The screen keeps moving while a long file decodes.
    if (m_JobDone.wait_for(lock, kFrameWait, [&task] { return task.done; })) break;
    lock.unlock();
    waiting();
    lock.lock();
  }
  task.finished = true;
  std::string lines = std::move(task.log);
  task.log.clear();
  lock.unlock();
  GetStdUtils().WriteCaptured(lines);
  resource->FinishLoad(task.job);
  return true;
}
