#pragma once
#include <string>

// Two texts of the user interface: the first is the Japanese text, the
// second the English one. Text drawing shows the first when the language
// setting is 1 and the right Ctrl key is not held, and the second otherwise.
struct TextPair {
  std::string first;
  std::string second;
};
