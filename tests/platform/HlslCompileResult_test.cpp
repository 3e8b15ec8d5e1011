// The compile result as the compiler program writes it and the cache keeps
// it: everything the engine uses comes back, and a text that is cut or
// damaged anywhere is refused whole.
#include "platform/d3dx/HlslCompileResult.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/d3dx/HlslCompileCache.h"
#include "platform/d3dx/HlslCompiler.h"
#include "tests/platform/HlslTestFiles.h"
#include "tests/support/TempFolder.h"

namespace {

d3dx::HlslCompileResult Compiled() {
  d3dx::HlslCompileResult r;
  r.made = d3dx::CompileHlslVertexShader(kelvo_test::kHlslTableShader, {}, r.program, r.table, r.messages);
  // Messages are kept byte for byte, line feeds and all.
  r.messages = "memory(3): warning: a note\nend\n";
  return r;
}

void ExpectSame(const d3dx::HlslCompileResult& a, const d3dx::HlslCompileResult& b) {
  EXPECT_EQ(a.made, b.made);
  EXPECT_EQ(a.messages, b.messages);
  EXPECT_EQ(a.program.version, b.program.version);
  EXPECT_EQ(a.program.glsl, b.program.glsl);
  EXPECT_EQ(a.program.constantsRead, b.program.constantsRead);
  EXPECT_EQ(a.program.writesFog, b.program.writesFog);
  EXPECT_EQ(a.program.writesPointSize, b.program.writesPointSize);
  ASSERT_EQ(a.program.inputs.size(), b.program.inputs.size());
  for (size_t i = 0; i < a.program.inputs.size(); ++i) {
    EXPECT_EQ(a.program.inputs[i].usage, b.program.inputs[i].usage);
    EXPECT_EQ(a.program.inputs[i].usageIndex, b.program.inputs[i].usageIndex);
    EXPECT_EQ(a.program.inputs[i].location, b.program.inputs[i].location);
    EXPECT_EQ(b.program.inputs[i].inputRegister, 0xFF);
  }
  ASSERT_EQ(a.table.Constants().size(), b.table.Constants().size());
  for (size_t i = 0; i < a.table.Constants().size(); ++i) {
    const d3dx::HlslConstant& x = a.table.Constants()[i];
    const d3dx::HlslConstant& y = b.table.Constants()[i];
    EXPECT_EQ(x.name, y.name);
    EXPECT_EQ(x.registerIndex, y.registerIndex);
    EXPECT_EQ(x.registerCount, y.registerCount);
    EXPECT_EQ(x.cls, y.cls);
    EXPECT_EQ(x.rows, y.rows);
    EXPECT_EQ(x.columns, y.columns);
    EXPECT_EQ(x.elements, y.elements);
  }
}

TEST(HlslCompileResult, ReadsBackWhatWasWritten) {
  const d3dx::HlslCompileResult made = Compiled();
  ASSERT_TRUE(made.made);
  ASSERT_GE(made.table.Constants().size(), 5u);
  ASSERT_TRUE(made.program.constantsRead.test(33) && made.program.constantsRead.test(0));
  d3dx::HlslCompileResult back;
  ASSERT_TRUE(d3dx::DecodeHlslCompileResult(d3dx::EncodeHlslCompileResult(made), back));
  ExpectSame(made, back);

  d3dx::HlslCompileResult failed;
  failed.messages = "memory(2): error: 'q' : undeclared identifier\n";
  ASSERT_TRUE(d3dx::DecodeHlslCompileResult(d3dx::EncodeHlslCompileResult(failed), back));
  ExpectSame(failed, back);
}

TEST(HlslCompileResult, ACutOrDamagedTextIsRefused) {
  const std::string text = d3dx::EncodeHlslCompileResult(Compiled());
  d3dx::HlslCompileResult back;
  back.messages = "untouched";
  for (size_t n = 0; n < text.size(); ++n) {
    ASSERT_FALSE(d3dx::DecodeHlslCompileResult(std::string_view(text).substr(0, n), back)) << n;
  }
  EXPECT_EQ(back.messages, "untouched");
  struct Row {
    const char* from;
    const char* to;
  } rows[] = {
      {"kelvo-hlsl-result 1\n", "kelvo-hlsl-result 2\n"},
      {"made 1\n", "made 2\n"},
      {"version 4294836481\n", "version 4294902017\n"},  // a pixel shader's
      {"outputs 1 0\n", "outputs 1\n"},
      {"registers ", "registers 0"},
      {"inputs 3\n", "inputs 4\n"},
      {"inputs 3\n", "inputs 2\n"},
      {"input 0 0 0\n", "input 0 0 1\n"},   // not POSITION0's location
      {"input 0 0 0\n", "input 14 0 0\n"},  // no such usage
      {"constant 0 4 3 4 4 1 mTransfer\n", "constant 254 4 3 4 4 1 mTransfer\n"},
      {"constant 0 4 3 4 4 1 mTransfer\n", "constant 0 4 3 4 4 1 \n"},
      {"constant 0 4 3 4 4 1 mTransfer\n", "constant 0 4 7 4 4 1 mTransfer\n"},
      {"constant 0 4 3 4 4 1 mTransfer\n", "constant 0 4 3 5 4 1 mTransfer\n"},
      {"constant 0 4 3 4 4 1 mTransfer\n", "constant 0 4 3 4 4 1 m Transfer\n"},
      {"glsl ", "glsl 9"},
      {"\nend\n", "\nend\nmore\n"},
  };
  for (const Row& r : rows) {
    std::string damaged = text;
    const size_t at = damaged.find(r.from);
    ASSERT_NE(at, std::string::npos) << r.from;
    damaged.replace(at, std::strlen(r.from), r.to);
    EXPECT_FALSE(d3dx::DecodeHlslCompileResult(damaged, back)) << r.to;
  }
}

// Results stored with a folder are found by a cache of a later run; those
// that depend on the moment are kept for the run only; a file of another key
// (of the same name) or a damaged one is no hit.
TEST(HlslCompileCache, KeepsLastingResultsInFilesForLaterRuns) {
  kelvo_test::TempFolder temp;
  const std::string folder = temp.Path() + "temp/hlsl/";
  const d3dx::HlslCompileResult made = Compiled();
  d3dx::HlslCompileResult failed;
  failed.messages = "x(0): error: the HLSL compiler took longer than 5 s on this source and was stopped\n";
  {
    d3dx::HlslCompileCache run(folder);
    run.Store("key one", made, true);
    run.Store("key two", failed, false);
    d3dx::HlslCompileResult got;
    ASSERT_TRUE(run.Find("key two", got));
    ExpectSame(failed, got);
    EXPECT_FALSE(run.Find("key three", got));
  }
  d3dx::HlslCompileCache later(folder);
  d3dx::HlslCompileResult got;
  ASSERT_TRUE(later.Find("key one", got));
  ExpectSame(made, got);
  EXPECT_FALSE(later.Find("key two", got));
  EXPECT_FALSE(temp.Exists("temp/hlsl/" + d3dx::HlslCompileCache::FileName("key two")));

  // The file of "key one" read under another key's name, and cut short.
  const std::string file = temp.Read("temp/hlsl/" + d3dx::HlslCompileCache::FileName("key one"));
  temp.Write("temp/hlsl/" + d3dx::HlslCompileCache::FileName("key 1"), file);
  d3dx::HlslCompileCache third(folder);
  EXPECT_FALSE(third.Find("key 1", got));
  temp.Write("temp/hlsl/" + d3dx::HlslCompileCache::FileName("key one"), file.substr(0, file.size() - 5));
  EXPECT_FALSE(third.Find("key one", got));
}

}  // namespace
