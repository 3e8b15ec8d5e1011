/*
 * Keeps encoded compile results in a map and, for lasting ones, in one file per key. Find tries
 * the map first, then the file, and copies a file hit into the map; Store writes the map before
 * the file. The mutex covers the map alone, so file work runs unlocked in both.
 */
#include "platform/d3dx/HlslCompileCache.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/os/AtomicFile.h"

namespace d3dx {

namespace {

// A file holds "kelvo-hlsl-cache 1", a line feed, "key <bytes>", a line
// feed, the key, a line feed, and the encoded result.
constexpr std::string_view kHeader = "kelvo-hlsl-cache 1\n";
constexpr size_t kMaxFileBytes = size_t(16) << 20;

uint64_t Fnv1a(const std::string& text) {
  uint64_t h = 14695981039346656037ull;
  // Bytes are taken as unsigned; a sign-extended one from 0x80 up would alter the high bits of the
  // hash and so the file name.
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

bool ReadFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  bytes = all.str();
  return bytes.size() <= kMaxFileBytes;
}

}  // namespace

std::string HlslCompileCache::FileName(const std::string& key) {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.txt", static_cast<unsigned long long>(Fnv1a(key)));
  return name;
}

bool HlslCompileCache::Find(const std::string& key, HlslCompileResult& result) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = memory_.find(key);
    if (it != memory_.end()) return DecodeHlslCompileResult(it->second, result);
  }
  if (folder_.empty()) return false;
  std::string bytes;
  if (!ReadFile(folder_ + FileName(key), bytes)) return false;
  const std::string keyLine = "key " + std::to_string(key.size()) + "\n";
  const size_t at = kHeader.size() + keyLine.size();
  // The order matters: compare throws when its start lies past the end, so the header must match
  // and the length must suffice before the later compares. With a 300-byte key, keyLine takes 8
  // bytes, the key starts at 27 and the result at 328.
  if (bytes.compare(0, kHeader.size(), kHeader) != 0 || bytes.compare(kHeader.size(), keyLine.size(), keyLine) != 0 ||
      bytes.size() < at + key.size() + 1 || bytes.compare(at, key.size(), key) != 0 || bytes[at + key.size()] != '\n') {
    return false;
  }
  const std::string_view encoded = std::string_view(bytes).substr(at + key.size() + 1);
  if (!DecodeHlslCompileResult(encoded, result)) return false;
  std::lock_guard<std::mutex> guard(lock_);
  memory_[key] = std::string(encoded);
  return true;
}

void HlslCompileCache::Store(const std::string& key, const HlslCompileResult& result, bool lasting) {
  const std::string encoded = EncodeHlslCompileResult(result);
  {
    std::lock_guard<std::mutex> guard(lock_);
    memory_[key] = encoded;
  }
  if (!lasting || folder_.empty()) return;
  // The folder's parent is the program's temp folder, which may not be
  // there yet either.
  const std::string parent = folder_.substr(0, folder_.find_last_of('/', folder_.size() - 2) + 1);
  // "/a/temp/hlsl/" gives "/a/temp/", as the search starts before the closing slash. A folder that
  // exists already makes mkdir fail, which is ignored.
  if (!parent.empty()) mkdir(parent.c_str(), 0700);
  mkdir(folder_.c_str(), 0700);
  std::string file(kHeader);
  file += "key " + std::to_string(key.size()) + "\n" + key + "\n" + encoded;
  platform::os::AtomicFile::Save(folder_ + FileName(key), file.data(), file.size());
}

}  // namespace d3dx
