#include "platform/text/FontMatch.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

namespace platform::text {
namespace {

// Characters a face must hold: a Latin capital, and for Japanese a kana and
// a kanji as well.
bool Covers(FcPattern* match, bool japanese) {
  FcCharSet* cs = nullptr;
  if (FcPatternGetCharSet(match, FC_CHARSET, 0, &cs) != FcResultMatch || !cs) return false;
  if (!FcCharSetHasChar(cs, 'A')) return false;
  return !japanese || (FcCharSetHasChar(cs, 0x3042) && FcCharSetHasChar(cs, 0x6F22));
}

// fontconfig's configuration and caches, loaded by the first match, are
// given back when the process ends: fontconfig keeps a block of them where
// no pointer of the program's reaches, which the leak check at exit would
// report.
struct FontconfigEnd {
  ~FontconfigEnd() { FcFini(); }
};

}  // namespace

FontFile MatchFontFile(const FontRequest& request) {
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  static FontconfigEnd end;
  if (!FcInit()) return FontFile();
  FcConfig* config = FcConfigGetCurrent();
  FcPattern* pat = FcPatternCreate();
  if (!pat) return FontFile();
  // Built field by field rather than parsed, so that no character of a
  // family name can change what the pattern means.
  if (!request.family.empty()) {
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.family.c_str()));
  }
  if (request.japanese) FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pat, &result);
  FcPatternDestroy(pat);
  FontFile file;
  if (match) {
    FcChar8* f = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch && f && Covers(match, request.japanese)) {
      file.path = reinterpret_cast<const char*>(f);
      if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) file.index = index;
    }
    FcPatternDestroy(match);
  }
  return file;
}

FontFile MatchFirstFontFile(const std::vector<FontRequest>& requests) {
  for (const FontRequest& r : requests) {
    FontFile f = MatchFontFile(r);
    if (!f.empty()) return f;
  }
  return FontFile();
}

}  // namespace platform::text
