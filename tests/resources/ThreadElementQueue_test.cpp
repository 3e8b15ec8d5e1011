#include "resources/ThreadElementQueue.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "resources/Resource.h"
#include "resources/Texture.h"
#include "resources/ThreadElement.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace std::chrono_literals;

// A resource that loads the way textures and meshes do: through its own job,
// queued while threaded loading is on, run and completed at once otherwise.
class JobResource : public CResource {
 public:
  explicit JobResource(CThreadElementQueue& queue, std::string name) : queue_(queue), name_(std::move(name)) {}
  ~JobResource() override { queue_.Cancel(this); }

  int Load() override {
    job_.Set(name_.c_str(), "", this, &Work);
    if (g_ThreadedLoading) {
      queue_.Push(1, &job_);
    } else {
      Work(&job_);
      FinishLoad(&job_);
    }
    return 0;
  }
  void Unload() override {}
  void FinishLoad(CThreadElement*) override {
    finishedOn = std::this_thread::get_id();
    ++finished;
    if (journal) journal->push_back(name_);
  }

  static unsigned Work(CThreadElement* job) {
    auto* self = static_cast<JobResource*>(job->m_pOwner);
    self->workedOn = std::this_thread::get_id();
    errno = 0;
    self->workerNice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    while (self->hold.load()) std::this_thread::sleep_for(1ms);
    self->workDone = true;
    return 0;
  }

  CThreadElement job_;
  std::thread::id workedOn;
  std::thread::id finishedOn;
  int workerNice = 0;
  std::atomic<bool> hold{false};
  std::atomic<bool> workDone{false};
  int finished = 0;
  std::vector<std::string>* journal = nullptr;

 private:
  CThreadElementQueue& queue_;
  std::string name_;
};

class LoadingQueue : public ::testing::Test {
 protected:
  ~LoadingQueue() override { SetThreadedLoading(0); }
  // Polls as the frames would, until the queue is empty; the number of polls.
  int PollUntilEmpty() {
    int polls = 0;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (queue.GetCount() > 0 && std::chrono::steady_clock::now() < deadline) {
      queue.Poll();
      ++polls;
      std::this_thread::sleep_for(1ms);
    }
    return polls;
  }

  CThreadElementQueue queue;
  const std::thread::id main = std::this_thread::get_id();
};

TEST_F(LoadingQueue, WithThreadedLoadingOffLoadsCompleteBeforeTheyReturn) {
  EXPECT_EQ(queue.Poll(), 0);
  SetThreadedLoading(0);
  JobResource r(queue, "a");
  r.Load();
  EXPECT_EQ(r.finished, 1);
  EXPECT_EQ(queue.GetCount(), 0u);
  EXPECT_EQ(r.workedOn, main);
  // A job queued anyway runs and completes in one poll on the main thread.
  queue.Push(1, &r.job_);
  queue.Push(1, &r.job_);  // waits once
  EXPECT_EQ(queue.GetCount(), 1u);
  EXPECT_EQ(queue.Poll(), 1);
  EXPECT_EQ(r.finished, 2);
  EXPECT_EQ(r.finishedOn, main);
  EXPECT_EQ(queue.Poll(), 0);
}

TEST_F(LoadingQueue, WithThreadedLoadingOnJobsRunOnTheLowestPriorityWorkerAndCompleteInOrderOnTheMainThread) {
  EXPECT_EQ(SetThreadedLoading(5), 0);
  ASSERT_EQ(g_ThreadedLoading, 1);
  std::vector<std::string> journal;
  JobResource a(queue, "a"), b(queue, "b"), c(queue, "c");
  for (JobResource* r : {&a, &b, &c}) {
    r->journal = &journal;
    r->hold = true;
    r->Load();
    EXPECT_EQ(r->finished, 0);
  }
  ASSERT_EQ(queue.GetCount(), 3u);
  // A poll starts the front job's worker and leaves it running: the job is
  // completed by a later poll, after its worker ends, and only then does the
  // next job start.
  JobResource* const order[] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    JobResource* r = order[i];
    EXPECT_EQ(queue.Poll(), 1);
    EXPECT_EQ(r->finished, 0);
    for (int later = i + 1; later < 3; ++later) EXPECT_FALSE(order[later]->workDone.load());
    r->hold = false;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (r->finished == 0 && std::chrono::steady_clock::now() < deadline) {
      queue.Poll();
      std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(r->finished, 1);
  }
  EXPECT_EQ(queue.GetCount(), 0u);
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "c"}));
  for (JobResource* r : {&a, &b, &c}) {
    EXPECT_NE(r->workedOn, main);
    EXPECT_EQ(r->finishedOn, main);
    EXPECT_EQ(r->workerNice, 19);
  }
  // The embedded job is used again by the next load.
  a.Load();
  PollUntilEmpty();
  EXPECT_EQ(a.finished, 2);
}

TEST_F(LoadingQueue, CancelWaitsOnlyForTheRunningJob) {
  SetThreadedLoading(1);
  JobResource front(queue, "front"), second(queue, "second"), third(queue, "third");
  front.hold = true;
  for (JobResource* r : {&front, &second, &third}) r->Load();
  queue.Poll();  // the front job's worker starts and blocks
  ASSERT_EQ(queue.GetCount(), 3u);
  EXPECT_EQ(queue.Cancel(&second), 2);  // returns while the worker is still held
  EXPECT_FALSE(front.workDone);
  std::thread release([&front] {
    std::this_thread::sleep_for(50ms);
    front.hold = false;
  });
  EXPECT_EQ(queue.Cancel(&front), 1);
  EXPECT_TRUE(front.workDone);  // the worker ended before Cancel returned
  release.join();
  PollUntilEmpty();
  EXPECT_EQ(front.finished, 0);
  EXPECT_EQ(second.finished, 0);
  EXPECT_EQ(third.finished, 1);
  EXPECT_FALSE(second.workDone);
}

TEST_F(LoadingQueue, TextureJobsCompleteThroughTheTexture) {
  SetThreadedLoading(1);
  CTexture texture;
  texture.m_Job.Set("texture\\a", "", &texture, [](CThreadElement* job) -> unsigned {
    static_cast<CTextureThreadElement*>(job)->m_ResolutionVariant = 1;
    return 0;
  });
  queue.Push(0, &texture.m_Job);
  PollUntilEmpty();
  EXPECT_EQ(texture.m_ResolutionVariant, 1);
}

TEST(LoadingQueueDeathTest, AJobOfAnUnknownTypeEndsTheProgram) {
  kelvo_test::LogCapture log;
  EXPECT_EXIT(
      {
        CThreadElementQueue queue;
        CThreadElement job;
        queue.Push(2, &job);
        queue.Poll();
      },
      ::testing::ExitedWithCode(3), "");
  EXPECT_NE(log.Text().find("Assert: Invalid Thread Type"), std::string::npos);
}

}  // namespace
