/*
 * Compiles HLSL by running a separate compiler program under limits, and remembers the outcome.
 * The short overload of CompileHlslInCompilerProcess fills in the program's path, the limits and
 * the cache folder; the long one builds a key from the program's stamp, the options and the
 * source, asks the cache, and runs the program on a miss. Cached and fresh results then go through
 * the same unpacking into the caller's objects.
 */
#include "platform/d3dx/HlslCompilerProcess.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/d3dx/HlslCompileCache.h"
#include "platform/os/ProgramFolder.h"

namespace d3dx {

namespace {

bool IsProgram(const std::string& path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }

// Keeps the final slash, so that a file name can be appended directly: "/opt/k/engine" gives
// "/opt/k/". A path without a slash gives an empty string, which HlslCompilerPath skips.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// What the result depends on besides the source: the program (by its file,
// so a rebuilt compiler compiles again) and the options.
bool Stamp(const std::string& compiler, std::string& stamp) {
  struct stat st {};
  if (stat(compiler.c_str(), &st) != 0) return false;
  stamp = compiler + "\n" + std::to_string(st.st_size) + " " + std::to_string(st.st_ino) + " " +
          std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + "\n";
  return true;
}

// One cache per folder, for the run.
HlslCompileCache& CacheFor(const std::string& folder) {
  // The lock covers only the lookup. The returned reference outlives it because no cache is ever
  // erased and each one stays at its address when the map grows.
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<HlslCompileCache>> caches;
  std::lock_guard<std::mutex> guard(lock);
  std::unique_ptr<HlslCompileCache>& cache = caches[folder];
  if (!cache) cache = std::make_unique<HlslCompileCache>(folder);
  return *cache;
}

// Whole seconds print without a fraction, others with one digit, cut and not rounded: 5000 gives
// "5" and 1290 gives "1.2".
std::string Seconds(int ms) {
  return ms % 1000 == 0 ? std::to_string(ms / 1000) : std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 / 100);
}

// A crash the same source gives every time.
bool IsCrashOfItsOwn(int signal) {
  // Other signals, SIGKILL for example, can come from outside the program, so what they cause is
  // not stored as lasting.
  return signal == SIGSEGV || signal == SIGBUS || signal == SIGILL || signal == SIGFPE || signal == SIGABRT;
}

}  // namespace

const platform::os::ProcessLimits& HlslCompilerLimits() {
  static const platform::os::ProcessLimits limits = [] {
    platform::os::ProcessLimits l;
    l.cpuSeconds = 5;
    l.wallMilliseconds = 20000;
    l.memoryBytes = size_t(512) << 20;
    l.outputBytes = size_t(16) << 20;
    return l;
  }();
  return limits;
}

std::string HlslCompilerPath() {
  // A variable that is set and not empty is final: when it names nothing executable the answer is
  // empty and the folders are not tried.
  if (const char* given = std::getenv("KELVO_HLSL_COMPILER")) {
    if (*given) return IsProgram(given) ? std::string(given) : std::string();
  }
  for (const std::string& folder : {FolderOf(platform::os::ExecutablePath()), platform::os::ProgramFolderHost()}) {
    const std::string path = folder + kHlslCompilerName;
    if (!folder.empty() && IsProgram(path)) return path;
  }
  return std::string();
}

bool CompileHlslInCompilerProcess(std::string_view source, const HlslCompileOptions& options, ShaderProgram& out,
                                  HlslConstantTable& table, std::string& messages) {
  return CompileHlslInCompilerProcess(source, options, HlslCompilerPath(), HlslCompilerLimits(),
                                      platform::os::ProgramFolderHost() + "temp/hlsl/", out, table, messages);
}

bool CompileHlslInCompilerProcess(std::string_view source, const HlslCompileOptions& options,
                                  const std::string& compiler, const platform::os::ProcessLimits& limits,
                                  const std::string& cacheFolder, ShaderProgram& out, HlslConstantTable& table,
                                  std::string& messages) {
  messages.clear();
  out = ShaderProgram();
  const std::string& name = options.sourceName;
  auto fail = [&](const std::string& text) {
    messages = name + "(0): error: " + text + "\n";
    return false;
  };
  std::string stamp;
  if (compiler.empty() || !Stamp(compiler, stamp)) {
    return fail(std::string("the HLSL compiler ") + kHlslCompilerName + " was not found beside the engine");
  }
  // The source name is part of the key because it stands in the stored messages; the same text
  // under another name is compiled anew.
  const std::string key = stamp + name + "\n" + options.entryPoint + "\n" + options.profile + "\n" + std::string(source);
  HlslCompileCache& cache = CacheFor(cacheFolder);
  HlslCompileResult result;
  if (!cache.Find(key, result)) {
    const platform::os::ProcessRun run = platform::os::RunLimitedProcess(
        compiler, {"--name", name, "--entry", options.entryPoint, "--profile", options.profile}, source, limits);
    using Outcome = platform::os::ProcessRun::Outcome;
    bool lasting = false;
    result = HlslCompileResult();
    // Exit code 0 only says that an answer was written. A source with errors comes back this way
    // too, with `made` false and its messages, and lasts as long as a program does.
    if (run.outcome == Outcome::Exited && run.exitCode == 0 && DecodeHlslCompileResult(run.output, result)) {
      lasting = true;
    } else {
      std::string why;
      switch (run.outcome) {
        case Outcome::NotStarted:
          // Returns without storing anything, so the next call tries to start the program again.
          return fail("the HLSL compiler " + compiler + " could not be started (" + std::strerror(run.startError) +
                      ")");
        case Outcome::Signalled:
          why = "crashed on this source (signal " + std::to_string(run.signal) + ")";
          lasting = IsCrashOfItsOwn(run.signal);
          break;
        case Outcome::TimedOut:
          // Names the smaller of the two limits: with the defaults, min(5 * 1000, 20000) gives
          // "5".
          why = "took longer than " + Seconds(std::min(limits.cpuSeconds * 1000, limits.wallMilliseconds)) +
                " s on this source and was stopped";
          break;
        case Outcome::OutputTooLarge:
          why = "wrote more than " + std::to_string(limits.outputBytes >> 20) + " MiB and was stopped";
          break;
        case Outcome::Exited:
          if (run.exitCode == kHlslCompilerOutOfMemory) {
            why = "ran out of memory on this source (" + std::to_string(limits.memoryBytes >> 20) + " MiB)";
          } else if (run.exitCode == 0) {
            why = "gave no result that could be read";
          } else {
            why = "failed on this source (exit code " + std::to_string(run.exitCode) + ")";
          }
          break;
      }
      result.made = false;
      result.messages = name + "(0): error: the HLSL compiler " + why + "\n";
    }
    cache.Store(key, result, lasting);
  }
  messages = result.messages;
  // On failure `out` stays the empty program set at the start and `table` keeps what the caller
  // had.
  if (!result.made) return false;
  out = std::move(result.program);
  table = std::move(result.table);
  return true;
}

}  // namespace d3dx
