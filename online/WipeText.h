#pragma once
#include <string>

// Overwrites a text's bytes with zeros before emptying it, so that a secret
// (a password, a text made from one) does not stay behind in freed memory.
inline void WipeText(std::string& text) {
  volatile char* p = text.data();
  for (size_t i = 0; i < text.size(); ++i) p[i] = 0;
  text.clear();
}
