/*
 * Feeds loading jobs through a first-in, first-out list of pointers it does not own. Push adds a
 * job, and repeated Poll calls start the front one, wait for its worker and hand the result to the
 * owner. Cancel takes a resource's jobs out, which must happen before that resource and its
 * embedded job are destroyed.
 */
#include "resources/ThreadElementQueue.h"

#include <algorithm>

#include "foundation/StdUtils.h"
#include "resources/Resource.h"
#include "resources/Texture.h"
#include "resources/ThreadElement.h"

CThreadElementQueue* g_pThreadElementQueue = nullptr;
uint8_t g_ThreadedLoading = 0;

int SetThreadedLoading(int flag) {
  g_ThreadedLoading = flag != 0 ? 1 : 0;
  return 0;
}

int CancelLoadingJobs(CResource* resource) {
  return g_pThreadElementQueue ? g_pThreadElementQueue->Cancel(resource) : 0;
}

CThreadElementQueue::CThreadElementQueue() = default;

CThreadElementQueue::~CThreadElementQueue() {
  if (!m_Jobs.empty()) m_Jobs.front()->CloseThread();
}

void CThreadElementQueue::Push(int type, CThreadElement* job) {
  if (!job) return;
  job->m_Type = type;
  // A job waits in the queue once; a second load before it ran finds it there.
  if (std::find(m_Jobs.begin(), m_Jobs.end(), job) != m_Jobs.end()) return;
  m_Jobs.push_back(job);
}

int CThreadElementQueue::Poll() {
  if (m_Jobs.empty()) return 0;
  CThreadElement* job = m_Jobs.front();
  if (!job->m_Started) {
    if (g_ThreadedLoading && job->StartThread()) {
      job->m_Started = 1;
    } else {
      if (g_ThreadedLoading)
        GetStdUtils().Report("CThreadElementQueue::Poll - Thread Not Started", job->m_Path.c_str());
      job->Run();
    }
  }
  if (job->HasThread()) {
    // A job with a worker can span several polls, while one run directly has no thread and
    // completes within this same call.
    if (!job->HasThreadEnded()) return 1;
    job->CloseThread();
  }
  // The next load of the resource may queue the same job again.
  job->m_Started = 0;
  // Removed before the completion step, so a FinishLoad that pushes the same job again is not
  // turned away by the duplicate test in Push.
  m_Jobs.pop_front();
  switch (job->m_Type) {
    case 0:
      if (job->m_pOwner) {
        static_cast<CTexture*>(job->m_pOwner)->FinishLoad(static_cast<CTextureThreadElement*>(job));
      }
      break;
    case 1:
      if (job->m_pOwner) job->m_pOwner->FinishLoad(job);
      break;
    default:
      GetStdUtils().Assert("Invalid Thread Type", "");
  }
  return 1;
}

int CThreadElementQueue::Cancel(CResource* resource) {
  for (auto it = m_Jobs.begin(); it != m_Jobs.end();) {
    if ((*it)->m_pOwner != resource) {
      ++it;
      continue;
    }
    // Poll starts only the front job, so no other can have a worker. It is joined before the erase
    // because the worker may still be writing into the job.
    if (it == m_Jobs.begin()) (*it)->CloseThread();
    (*it)->m_Started = 0;
    it = m_Jobs.erase(it);
  }
  return static_cast<int>(m_Jobs.size());
}
