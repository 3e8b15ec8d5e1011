/*
 * Recognises, cuts and builds the resolution endings of image names; callers count ids upward from
 * 0 to try the preferred name first.
 */
#include "resources/ResolutionSuffix.h"

#include <cstdio>

#include "foundation/StdUtils.h"

namespace {

bool EndsWith(const std::string& text, const char* tail) {
  const std::string t(tail);
  // The length is compared first, since the unsigned subtraction would wrap for a text shorter
  // than the tail.
  return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

bool HasResolutionSuffix(const std::string& text) {
  return EndsWith(text, "_640") || EndsWith(text, "_800") || EndsWith(text, "_1024");
}

std::string CutResolutionSuffix(const std::string& text) {
  if (!HasResolutionSuffix(text)) return text;
  // Cuts at the last underscore, so "title_big_800" becomes "title_big".
  return text.substr(0, text.rfind('_'));
}

int GetResolutionIDCount() { return 3; }

void GetResolutionSuffixFromID(std::string& out, int id, int width) {
  switch (id) {
    case 0: {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "_%d", width);
      out = buffer;
      return;
    }
    case 1:
      out = "_1024";
      return;
    case 2:
      out.clear();
      return;
    default:
      GetStdUtils().Assert("GetResolutionSuffixFromID / Invalid ID", nullptr);
  }
}
