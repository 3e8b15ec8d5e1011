// The software driver's rasterising threads are kept one to a processor,
// among the processors the engine was started on.
#include <gtest/gtest.h>
#include <sched.h>

#include <set>
#include <string>
#include <vector>

#include "platform/gfx/gl/RasterThreads.h"
#include "tests/support/GfxTestDevice.h"

namespace {

using platform::gfx::gl::AllowedProcessors;
using platform::gfx::gl::FindRasterThreads;
using platform::gfx::gl::KeepRasterThreadsApart;

void RunOn(const std::vector<int>& cpus) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int c : cpus) CPU_SET(c, &set);
  ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
}

TEST(RasterThreadsGl, EachRasterisingThreadKeepsAProcessorOfItsOwnAmongThoseTheEngineMayUse) {
  kelvo_test::GfxTestDevice gpu;
  ASSERT_TRUE(gpu.ok()) << "no OpenGL device";
  if (FindRasterThreads().empty()) GTEST_SKIP() << "this driver rasterises without threads of its own";
  const std::vector<int> all = AllowedProcessors();
  if (all.size() < 2) GTEST_SKIP() << "one processor: nothing to keep apart";

  struct Case {
    std::string what;
    std::vector<int> processors;  // the engine's; empty: as the device left them
  };
  const Case cases[] = {
      {"as the device's context left them", {}},
      {"all the processors", all},
      {"the last two only (a start under taskset)", {all[all.size() - 2], all.back()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<int> allowed = c.processors.empty() ? all : c.processors;
    if (!c.processors.empty()) {
      RunOn(c.processors);
      EXPECT_EQ(KeepRasterThreadsApart(), static_cast<int>(FindRasterThreads().size()));
    }
    const std::set<int> may(allowed.begin(), allowed.end());
    std::set<int> taken;
    for (const auto& t : FindRasterThreads()) {
      const std::vector<int> cpus = AllowedProcessors(t.tid);
      ASSERT_EQ(cpus.size(), 1u) << "llvmpipe-" << t.index << " may move between processors";
      EXPECT_TRUE(may.count(cpus[0])) << "llvmpipe-" << t.index << " on processor " << cpus[0]
                                      << ", which the engine was not given";
      // More threads than processors share them round again; the first of
      // them each have one alone.
      if (t.index < static_cast<int>(allowed.size())) {
        EXPECT_TRUE(taken.insert(cpus[0]).second) << "llvmpipe-" << t.index << " shares processor " << cpus[0];
      }
    }
  }
  RunOn(all);
  KeepRasterThreadsApart();
}

}  // namespace
