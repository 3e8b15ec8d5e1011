#pragma once
// The results of HLSL compiles by their source, so that each source is
// compiled once: in memory for the run, and as files in a folder (the
// program's "temp\hlsl") for later runs. A key is the whole text the
// result depends on (the compiler's stamp, the options and the source);
// a file is named by the key's hash and holds the key, so that another
// key of the same hash never reads as a hit. A file that does not read
// back whole is left out (and replaced at the next store).
#include <map>
#include <mutex>
#include <string>

#include "platform/d3dx/HlslCompileResult.h"

namespace d3dx {

class HlslCompileCache {
 public:
  // The folder of the files (a host path ending in '/'); empty for memory
  // only. It is made when a file is first stored.
  explicit HlslCompileCache(std::string folder = {}) : folder_(std::move(folder)) {}

  // The file of a key: "<16 hexadecimal digits of its hash>.txt".
  static std::string FileName(const std::string& key);

  // True with the result when the key was stored, in this run or (from its
  // file) in an earlier one.
  bool Find(const std::string& key, HlslCompileResult& result);
  // Keeps the result for the run, and in its file when `lasting` (results
  // that do not depend on the machine's load).
  void Store(const std::string& key, const HlslCompileResult& result, bool lasting);

 private:
  std::string folder_;
  std::mutex lock_;
  std::map<std::string, std::string> memory_;  // key -> encoded result
};

}  // namespace d3dx
