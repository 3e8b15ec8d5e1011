/*
 * Runs Parameter statements through the interpreter and reads the results straight from the global
 * engine and renderer settings. A counting hook takes the place of the renderer's re-apply step,
 * which separates rows that only store a value from buffer sizes that also re-apply at once.
 * Tables pair a method name with a pointer to the member it must change, so one loop checks a
 * whole group. The last test covers statements that must leave the checked values alone and log no
 * error.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/core/AssemblerorTestSupport.h"

namespace {

using assembleror_test::InterpreterTest;

EngineParameters& Settings() { return g_EngineParameters; }
RendererEngineSettings& Renderer() { return g_RendererEngineSettings; }

int g_reapplied = 0;

class ParameterCommandsTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    // The counter is global, so it has to restart here for a test to see only its own re-applies.
    g_reapplied = 0;
    g_CommandHooks.ReapplyFeatures = [] { ++g_reapplied; };
  }
};

TEST_F(ParameterCommandsTest, PermissionsAreFlags) {
  using P = RenderPermissions;
  const struct {
    const char* method;
    bool P::*flag;
  } cases[] = {
      {"SetCanUseHAL", &P::hal},
      {"SetCanUseIntermediateBuffer", &P::intermediateBuffer},
      {"SetCanUseBumpMap", &P::bumpMap},
      {"SetCanUseEdgeDetection", &P::edgeDetection},
      {"SetCanUseDynamicReflection", &P::dynamicReflection},
      {"SetCanUseDynamicGlare", &P::dynamicGlare},
      {"SetCanUseDynamicShadow", &P::dynamicShadow},
      {"SetCanUseSoftShadow", &P::softShadow},
      {"SetCanUseEnvMap", &P::envMap},
      {"SetCanUseDynamicEnvMap", &P::dynamicEnvMap},
      {"SetCanUseDoF", &P::depthOfField},
  };
  // Dynamic reflection is the one permission that starts off.
  EXPECT_EQ(Renderer().permissions.dynamicReflection, 0);
  for (const auto& c : cases) {
    const std::string path = std::string("Parameter.Renderer.") + c.method;
    Run(path + ",0");
    EXPECT_EQ(Renderer().permissions.*c.flag, 0) << c.method;
    // The flag is a bool, so 7 reads back as 1. For dynamic reflection, already 0 at the start,
    // this is the first step that shows the command writes anything.
    Run(path + ",7");
    EXPECT_EQ(Renderer().permissions.*c.flag, 1) << c.method;
    // Converting 0.9 straight to bool would give true; going through an integer gives 0. The flag
    // was 1 just before, so the 0 must come from this command.
    Run(path + ",0.9");  // read as the integer 0
    EXPECT_EQ(Renderer().permissions.*c.flag, 0) << c.method;
  }
  // No command touches blur; permissions re-apply nothing.
  EXPECT_EQ(Renderer().permissions.blur, 1);
  EXPECT_EQ(g_reapplied, 0);
}

TEST_F(ParameterCommandsTest, BufferSizesAreStoredAndReappliedAtOnce) {
  using B = RenderBufferSizes;
  const struct {
    const char* method;
    int32_t B::*size;
  } cases[] = {
      {"SetEdgeMapWidth", &B::edgeMapWidth},           {"SetEnvMapWidth", &B::envMapWidth},
      {"SetShadowBufferWidth", &B::shadowBufferWidth}, {"SetReflectBufferWidth", &B::reflectBufferWidth},
      {"SetGlareBufferWidth", &B::glareBufferWidth},   {"SetGlareBufferOpaqueStride", &B::glareOpaqueStride},
  };
  int expectedReapplies = 0;
  for (const auto& c : cases) {
    const std::string path = std::string("Parameter.Renderer.") + c.method;
    Run(path + ",2048");
    EXPECT_EQ(Renderer().sizes.*c.size, 2048) << c.method;
    // Without an argument: 0, and still re-applied.
    Run(path);
    EXPECT_EQ(Renderer().sizes.*c.size, 0) << c.method;
    // Both statements of a case count, the one without an argument included, and the counter runs
    // on across cases: 2 after the first, 12 after the sixth.
    expectedReapplies += 2;
    EXPECT_EQ(g_reapplied, expectedReapplies) << c.method;
  }
  // No renderer to tell: the size is still stored.
  g_CommandHooks.ReapplyFeatures = nullptr;
  Run("Parameter.Renderer.SetEdgeMapWidth,512");
  EXPECT_EQ(Renderer().sizes.edgeMapWidth, 512);
}

TEST_F(ParameterCommandsTest, RayTrailValues) {
  // A freshly built value shows the defaults, independent of what the global settings hold.
  const RunningEffectParticleParameter defaults;
  EXPECT_FLOAT_EQ(defaults.deboostRate, 0.97f);
  EXPECT_EQ(defaults.historyCount, 64);

  Run("Parameter.Ray.RunningEffectParticle.SetDeboostRate,0.5");
  // Truncation gives -1 where rounding down would give -2. Likewise 2.9 and 32.99 below become 2
  // and 32, while the rate, speed and seconds keep their fractions.
  Run("Parameter.Ray.RunningEffectParticle.SetCount,-1.5");
  Run("Parameter.Ray.RunningEffectParticle.SetSpeed,0.25");
  Run("Parameter.Ray.RunningEffectParticle.SetLiveSecond,1.5");
  Run("Parameter.Ray.SetDrawStride,2.9");
  Run("Parameter.Ray.SetDrawStyle,1");
  Run("Parameter.Ray.SetHistoryCount,32.99");
  const RunningEffectParticleParameter& ray = Settings().rayParameters;
  EXPECT_FLOAT_EQ(ray.deboostRate, 0.5f);
  EXPECT_EQ(ray.count, -1);  // truncated toward zero
  EXPECT_FLOAT_EQ(ray.speed, 0.25f);
  EXPECT_FLOAT_EQ(ray.liveSecond, 1.5f);
  EXPECT_EQ(ray.drawStride, 2);
  EXPECT_EQ(ray.drawStyle, 1);
  EXPECT_EQ(ray.historyCount, 32);
}

TEST_F(ParameterCommandsTest, SystemRowsAndUnknownRowsChangeNothingElse) {
  // Setting 1 and then 0 proves both writes, whatever value the setting started with.
  Run("Parameter.System.SetCanUseWorkerThread,1");
  EXPECT_EQ(Settings().canUseWorkerThread, 1);
  Run("Parameter.System.SetCanUseWorkerThread,0");
  EXPECT_EQ(Settings().canUseWorkerThread, 0);

  // This must be a copy: Settings() returns a reference, and a reference would change along with
  // the global and hide any difference.
  const EngineParameters before = Settings();
  const bool blurBefore = Renderer().permissions.blur;
  // Among these are a blur setter that has no effect, an unknown group, SetCount without its
  // RunningEffectParticle step, and paths that stop before a method.
  for (const char* s : {"Parameter.System.SetProcessPriorityClass,HIGH", "Parameter.Renderer.SetCanUseBlur,0",
                        "Parameter.Sound.SetCount,3", "Parameter.Ray.SetCount,3", "Parameter", "Parameter.Renderer"}) {
    Run(s);
  }
  EXPECT_EQ(Renderer().permissions.blur, blurBefore);
  EXPECT_EQ(Settings().rayParameters.count, before.rayParameters.count);
  EXPECT_EQ(g_reapplied, 0);
  // These statements are passed over silently, so a mistyped row leaves neither of these messages
  // in the log.
  EXPECT_FALSE(Logged("Invalid Command"));
  EXPECT_FALSE(Logged("GetValue"));
}

}  // namespace
