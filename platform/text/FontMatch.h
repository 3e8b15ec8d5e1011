#pragma once
#include <string>
#include <vector>

namespace platform::text {

// One font asked of fontconfig: a family name and whether the face must
// hold Japanese (kana and kanji) besides the Latin letters.
struct FontRequest {
  std::string family;
  bool japanese = false;
};

// A font file and the index of the face inside it (collections hold several).
struct FontFile {
  std::string path;
  int index = 0;
  bool empty() const { return path.empty(); }
};

// The file of fontconfig's best match for the request, when that face covers
// what the request needs; empty otherwise. fontconfig substitutes freely
// (a missing family gives the system's default), so the coverage check is
// what decides.
FontFile MatchFontFile(const FontRequest& request);

// The first request of the list that matches; empty when none does.
FontFile MatchFirstFontFile(const std::vector<FontRequest>& requests);

}  // namespace platform::text
