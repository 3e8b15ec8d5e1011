#pragma once
// How the engine compiles HLSL: the compiler underneath crashes, and could
// hang or eat memory, on some broken sources, so it never runs inside the
// engine. The compiler program "kelvo_hlslc" (built beside the engine) gets
// the source on its standard input and writes the result on its output,
// within the limits of HlslCompilerLimits(); whatever becomes of it, the
// engine gets a result, with a message naming the source when nothing came
// out. Results are cached by source (HlslCompileCache): in memory, and in
// the program's "temp\hlsl" folder for results that do not depend on the
// machine's load (programs, compile errors, crashes).
//
// The program is looked for at $KELVO_HLSL_COMPILER when that is set, then
// beside the running executable, then in the program folder.
//
// The compiler program itself reads:
//   kelvo_hlslc [--name <source name>] [--entry <entry point>] [--profile <profile>]
// with the source on its standard input, and exits 0 once it has written an
// encoded HlslCompileResult (platform/d3dx/HlslCompileResult.h).
#include <string>
#include <string_view>

#include "platform/d3dx/HlslCompiler.h"
#include "platform/os/LimitedProcess.h"

namespace d3dx {

inline constexpr const char* kHlslCompilerName = "kelvo_hlslc";
// The compiler program's exit code when it ran out of memory.
inline constexpr int kHlslCompilerOutOfMemory = 3;

// 5 s of processor time, 20 s on the clock, 512 MiB of address space.
const platform::os::ProcessLimits& HlslCompilerLimits();

// Where the compiler program is; empty when it is nowhere.
std::string HlslCompilerPath();

// CompileHlslVertexShader's contract, run by the compiler program (or taken
// from the cache). A failure of the program itself gives one message
//   name(0): error: the HLSL compiler crashed on this source (signal 11)
// (or took too long, ran out of memory, could not be started).
bool CompileHlslInCompilerProcess(std::string_view source, const HlslCompileOptions& options, ShaderProgram& out,
                                  HlslConstantTable& table, std::string& messages);

// The same with the program, its limits and the cache folder given (empty:
// memory only); for tests.
bool CompileHlslInCompilerProcess(std::string_view source, const HlslCompileOptions& options,
                                  const std::string& compiler, const platform::os::ProcessLimits& limits,
                                  const std::string& cacheFolder, ShaderProgram& out, HlslConstantTable& table,
                                  std::string& messages);

}  // namespace d3dx
