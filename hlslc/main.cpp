// The HLSL compiler program the engine runs for each new HLSL source
// (platform/d3dx/HlslCompilerProcess.h): the compiler underneath may crash
// or hang on a broken source, and here it takes only this process with it.
//   kelvo_hlslc [--name <source name>] [--entry <entry point>] [--profile <profile>]
// The source comes on standard input; the encoded result goes to standard
// output. Exit code 0 once the result is written, 2 for a bad command line
// or input, 3 when memory ran out.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/d3dx/HlslCompileResult.h"
#include "platform/d3dx/HlslCompiler.h"
#include "platform/d3dx/HlslCompilerProcess.h"

// In sanitizer builds: a short-lived process, whose memory the compiler
// underneath keeps until the exit is no leak worth a report; and a crash
// stays the crash it is (a signal the engine reads), not a report.
extern "C" int __lsan_is_turned_off() { return 1; }
extern "C" const char* __asan_default_options() { return "handle_segv=0:handle_sigbus=0:handle_abort=0:handle_sigfpe=0:handle_sigill=0"; }

namespace {

bool ReadAll(int fd, std::string& text) {
  char buf[16384];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) return false;
    text.append(buf, static_cast<size_t>(n));
  }
}

bool WriteAll(int fd, const std::string& text) {
  size_t at = 0;
  while (at < text.size()) {
    const ssize_t n = write(fd, text.data() + at, text.size() - at);
    if (n <= 0) return false;
    at += static_cast<size_t>(n);
  }
  return true;
}

int Run(int argc, char** argv) {
  d3dx::HlslCompileOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) {
      std::fprintf(stderr, "%s: %s needs a value\n", argv[0], arg.c_str());
      return 2;
    }
    if (arg == "--name") {
      options.sourceName = argv[++i];
    } else if (arg == "--entry") {
      options.entryPoint = argv[++i];
    } else if (arg == "--profile") {
      options.profile = argv[++i];
    } else {
      std::fprintf(stderr, "%s: unknown option %s\n", argv[0], arg.c_str());
      return 2;
    }
  }
  std::string source;
  if (!ReadAll(0, source)) return 2;
  d3dx::HlslCompileResult result;
  result.made = d3dx::CompileHlslVertexShader(source, options, result.program, result.table, result.messages);
  return WriteAll(1, d3dx::EncodeHlslCompileResult(result)) ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    return d3dx::kHlslCompilerOutOfMemory;
  }
}
