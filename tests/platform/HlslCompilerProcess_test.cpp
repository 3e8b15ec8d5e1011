// HLSL compiled by the compiler program: the same results as a compile in
// the caller's process, every failure of the program a message naming the
// source, and each source compiled once.
#include "platform/d3dx/HlslCompilerProcess.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/platform/HlslTestFiles.h"
#include "tests/support/TempFolder.h"

namespace {

using kelvo_test::TempFolder;

// The front end underneath crashes on this one.
constexpr const char* kCrashing = "float4 main(float4 p : POSITION) : POSITION { return mul++(p, p); }\n";

std::string Compiler() {
  const char* path = std::getenv("KELVO_HLSL_COMPILER");
  return path ? path : "";
}

// A stand-in for the compiler program that notes each run in "runs.txt"
// of its folder and then runs `body`.
std::string Stand(const TempFolder& folder, const std::string& body) {
  folder.Write("compiler", "#!/bin/sh\necho run >> '" + folder.Path() + "runs.txt'\n" + body + "\n");
  const std::string path = folder.Path() + "compiler";
  chmod(path.c_str(), 0755);
  return path;
}

size_t Runs(const TempFolder& folder) {
  const std::string runs = folder.Exists("runs.txt") ? folder.Read("runs.txt") : "";
  return runs.size() / 4;
}

struct Compiled {
  bool made = false;
  d3dx::ShaderProgram program;
  d3dx::HlslConstantTable table;
  std::string messages;
};

Compiled InProgram(const std::string& source, const std::string& name, const std::string& compiler,
                   const std::string& cacheFolder = "",
                   const platform::os::ProcessLimits& limits = d3dx::HlslCompilerLimits()) {
  Compiled c;
  d3dx::HlslCompileOptions options;
  options.sourceName = name;
  c.made = d3dx::CompileHlslInCompilerProcess(source, options, compiler, limits, cacheFolder, c.program, c.table,
                                              c.messages);
  return c;
}

TEST(HlslCompilerProcess, GivesWhatACompileInTheCallersProcessGives) {
  ASSERT_FALSE(Compiler().empty());
  const std::string sample = kelvo_test::SampleFile("resource/kelvo/vsh/bumpmap_hlsl.vsh");
  ASSERT_FALSE(sample.empty());
  for (const std::string& source :
       {std::string(kelvo_test::kHlslTableShader), sample,
        std::string("float4 main(float4 p : POSITION) : POSITION {\n  return q;\n}\n"), std::string("void")}) {
    Compiled here;
    d3dx::HlslCompileOptions options;
    options.sourceName = "vsh\\x_hlsl";
    here.made = d3dx::CompileHlslVertexShader(source, options, here.program, here.table, here.messages);
    const Compiled there = InProgram(source, "vsh\\x_hlsl", Compiler());
    EXPECT_EQ(there.made, here.made) << source;
    EXPECT_EQ(there.messages, here.messages) << source;
    EXPECT_EQ(there.program.glsl, here.program.glsl) << source;
    EXPECT_EQ(there.program.version, here.program.version) << source;
    EXPECT_EQ(there.program.inputs.size(), here.program.inputs.size()) << source;
    EXPECT_EQ(there.program.constantsRead, here.program.constantsRead) << source;
    EXPECT_EQ(there.table.Constants().size(), here.table.Constants().size()) << source;
  }
}

TEST(HlslCompilerProcess, ASourceTheFrontEndCrashesOnIsAMessageNamingIt) {
  ASSERT_FALSE(Compiler().empty());
  // It does crash the program.
  const platform::os::ProcessRun run = platform::os::RunLimitedProcess(Compiler(), {}, kCrashing, {});
  EXPECT_EQ(run.outcome, platform::os::ProcessRun::Outcome::Signalled);
  EXPECT_EQ(run.signal, SIGSEGV);
  const Compiled c = InProgram(kCrashing, "vsh\\bumpmap_hlsl", Compiler());
  EXPECT_FALSE(c.made);
  EXPECT_EQ(c.messages, "vsh\\bumpmap_hlsl(0): error: the HLSL compiler crashed on this source (signal 11)\n");
  EXPECT_TRUE(c.program.glsl.empty());
}

// Every way the program can fail gives one message line, with nothing made;
// a hang is stopped at the limit, without holding the caller past it.
TEST(HlslCompilerProcess, EveryFailureOfTheProgramIsAMessageNamingTheSource) {
  platform::os::ProcessLimits limits = d3dx::HlslCompilerLimits();
  limits.wallMilliseconds = 1500;
  struct Row {
    const char* body;  // null: no program
    const char* message;
  } rows[] = {
      {"sleep 60", "took longer than 1.5 s on this source and was stopped"},
      {"exec > /dev/null; while :; do :; done", "took longer than 1.5 s on this source and was stopped"},
      {"kill -ABRT $$", "crashed on this source (signal 6)"},
      {"exit 3", "ran out of memory on this source (512 MiB)"},
      {"exit 9", "failed on this source (exit code 9)"},
      {"echo kelvo-hlsl-result 1; echo made 1", "gave no result that could be read"},
      {nullptr, "kelvo_hlslc was not found beside the engine"},
  };
  for (const Row& r : rows) {
    TempFolder folder;
    const std::string compiler = r.body ? Stand(folder, r.body) : std::string();
    const auto start = std::chrono::steady_clock::now();
    const Compiled c = InProgram("float4 main() : POSITION { return 0; }", "vsh\\x_hlsl", compiler, "", limits);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(limits.wallMilliseconds + 5000));
    EXPECT_FALSE(c.made);
    EXPECT_EQ(c.messages, std::string("vsh\\x_hlsl(0): error: the HLSL compiler ") + r.message + "\n");
  }
}

// A source is compiled once (per name and options): again in the same run
// from memory, in later runs from the cache folder, a rebuilt compiler
// compiling anew. A stop at the time limit is not kept past the run.
TEST(HlslCompilerProcess, EachSourceIsCompiledOnce) {
  ASSERT_FALSE(Compiler().empty());
  TempFolder folder;
  const std::string cache = folder.Path() + "temp/hlsl/";
  const std::string compiler = Stand(folder, "exec '" + Compiler() + "' \"$@\"");
  const std::string table = kelvo_test::kHlslTableShader;
  EXPECT_TRUE(InProgram(table, "a", compiler, cache).made);
  EXPECT_TRUE(InProgram(table, "a", compiler, cache).made);
  EXPECT_EQ(Runs(folder), 1u);
  const Compiled again = InProgram(table, "a", compiler, cache);
  EXPECT_FALSE(again.program.glsl.empty());
  EXPECT_EQ(again.table.Constants().size(), 7u);
  EXPECT_FALSE(InProgram(kCrashing, "a", compiler, cache).made);
  EXPECT_FALSE(InProgram(kCrashing, "a", compiler, cache).made);
  EXPECT_EQ(Runs(folder), 2u);
  EXPECT_TRUE(InProgram(table, "b", compiler, cache).made);
  EXPECT_EQ(Runs(folder), 3u);

  // The three results are in files for later runs.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(cache)) files += entry.path().extension() == ".txt";
  EXPECT_EQ(files, 3u);

  // Rebuilt: another file at the compiler's path.
  Stand(folder, "exec '" + Compiler() + "' \"$@\" # rebuilt");
  EXPECT_TRUE(InProgram(table, "a", compiler, cache).made);
  EXPECT_EQ(Runs(folder), 4u);

  TempFolder hang;
  platform::os::ProcessLimits limits = d3dx::HlslCompilerLimits();
  limits.wallMilliseconds = 1000;
  const std::string slow = Stand(hang, "sleep 60");
  const std::string hangCache = hang.Path() + "temp/hlsl/";
  EXPECT_FALSE(InProgram(table, "a", slow, hangCache, limits).made);
  EXPECT_FALSE(InProgram(table, "a", slow, hangCache, limits).made);
  EXPECT_EQ(Runs(hang), 1u);
  EXPECT_FALSE(hang.Exists("temp/hlsl/"));
}

TEST(HlslCompilerProcess, TheProgramIsLookedForWhereTheEnvironmentSaysFirst) {
  const std::string built = Compiler();
  ASSERT_FALSE(built.empty());
  EXPECT_EQ(d3dx::HlslCompilerPath(), built);
  TempFolder folder;
  setenv("KELVO_HLSL_COMPILER", (folder.Path() + "none").c_str(), 1);
  EXPECT_EQ(d3dx::HlslCompilerPath(), "");
  setenv("KELVO_HLSL_COMPILER", built.c_str(), 1);
}

}  // namespace
