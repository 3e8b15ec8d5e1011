/*
 * Runs one job function, either in place or on a worker thread. Set supplies the function,
 * StartThread launches the worker, and an atomic flag tells the polling thread when the results
 * may be read.
 */
#include "resources/ThreadElement.h"

#include "platform/sound/SoundTypes.h"
#include "platform/sound/Thread.h"

CThreadElement::CThreadElement() = default;

CThreadElement::~CThreadElement() { CloseThread(); }

void CThreadElement::Set(const char* path, const char* root, CResource* owner, JobFunction function) {
  m_Path = path ? path : "";
  m_Root = root ? root : "";
  m_pOwner = owner;
  m_pFunction = function;
}

unsigned CThreadElement::Run() { return m_pFunction ? m_pFunction(this) : 0; }

bool CThreadElement::StartThread() {
  CloseThread();
  // Cleared before the new thread exists, or a reused job would look finished from its previous
  // run.
  m_ThreadEnded.store(false, std::memory_order_release);
  auto thread = std::make_unique<platform::sound::Thread>();
  // The worker writes only into this job; the main thread looks at the
  // results once the end flag is set.
  const bool started = thread->Start(
      [this] {
        Run();
        // This release store pairs with the acquire load in HasThreadEnded, so whoever sees true
        // also sees what the job wrote.
        m_ThreadEnded.store(true, std::memory_order_release);
      },
      platform::sound::kThreadPriorityIdle);
  if (!started) return false;
  m_pThread = std::move(thread);
  return true;
}

void CThreadElement::CloseThread() {
  if (!m_pThread) return;
  m_pThread->Join();
  m_pThread.reset();
}
