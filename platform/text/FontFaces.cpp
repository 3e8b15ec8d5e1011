/*
 * Resolves a Windows face name, given in code page 932 bytes, to an installed font file.
 * FaceRequests turns the name into an ordered list of fontconfig requests, and FindFaceFile tries
 * them and remembers the answer in a map shared by all threads.
 */
#include "platform/text/FontFaces.h"

#include <map>
#include <mutex>

#include "platform/os/Cp932.h"

namespace platform::text {
namespace {

struct FaceRow {
  const char* name;  // UTF-8
  std::vector<FontRequest> requests;
};

// The first row has a second use: JapaneseFallbackFile takes its name from there.
const std::vector<FaceRow>& Table() {
  static const std::vector<FaceRow> rows = {
      {"ＭＳ Ｐゴシック", {{"IPAPGothic", true}, {"IPAGothic", true}, {"sans-serif", true}}},
      {"ＭＳ ゴシック", {{"IPAGothic", true}, {"IPAPGothic", true}, {"sans-serif", true}}},
      {"ＭＳ Ｐ明朝", {{"IPAPMincho", true}, {"IPAMincho", true}, {"serif", true}, {"sans-serif", true}}},
      {"ＭＳ 明朝", {{"IPAMincho", true}, {"IPAPMincho", true}, {"serif", true}, {"sans-serif", true}}},
      {"Arial", {{"Liberation Sans", false}, {"Arimo", false}, {"sans-serif", false}}},
  };
  return rows;
}

// Windows compares face names without regard to the case of Latin letters.
bool SameName(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    // Bytes of multi-byte UTF-8 characters are 0x80 or higher, so the folding cannot touch them.
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  // Both names must end together, or "Ari" would match "Arial".
  return i == a.size() && b[i] == 0;
}

}  // namespace

std::vector<FontRequest> FaceRequests(const std::string& faceNameCp932) {
  std::string name = os::Cp932ToUtf8(faceNameCp932);
  for (const FaceRow& row : Table()) {
    if (SameName(name, row.name)) return row.requests;
  }
  std::vector<FontRequest> out;
  if (!name.empty()) out.push_back({name, true});
  out.push_back({"IPAPGothic", true});
  out.push_back({"sans-serif", true});
  return out;
}

FontFile FindFaceFile(const std::string& faceNameCp932) {
  static std::mutex lock;
  static std::map<std::string, FontFile> found;
  {
    std::lock_guard<std::mutex> guard(lock);
    auto it = found.find(faceNameCp932);
    if (it != found.end()) return it->second;
  }
  // The search runs without the lock, so other lookups need not wait; two threads may resolve the
  // same name and the later result is kept. An empty result is remembered too.
  FontFile file = MatchFirstFontFile(FaceRequests(faceNameCp932));
  std::lock_guard<std::mutex> guard(lock);
  found[faceNameCp932] = file;
  return file;
}

FontFile JapaneseFallbackFile() {
  // Converted because FindFaceFile expects code page 932 bytes.
  static const std::string name = os::Utf8ToCp932(Table()[0].name);
  return FindFaceFile(name);
}

}  // namespace platform::text
