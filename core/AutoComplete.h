#pragma once
#include <string>
#include <unordered_map>
#include <vector>

// The debug console's word list: words kept by their first byte in the
// order they were added, and completion of a typed prefix to the first word
// that begins with it.
class CAutoComplete {
 public:
  // An empty word is not added; a word added twice is held twice.
  void AddWord(const char* word);
  // One word per line; empty lines are skipped, the others trimmed.
  void LoadWords(const char* text);
  // The first word from `index` on in the bucket of the prefix's first byte
  // that begins with the prefix; `index` then points after it. An index past
  // the bucket starts from 0; no match gives null and leaves the index.
  const char* Complete(const char* prefix, int& index) const;

 private:
  std::unordered_map<unsigned char, std::vector<std::string>> m_Words;
};

// Adds the words of a word file ("setting\autocomplete.txt") relative to
// the program folder. A missing file adds nothing; an unreadable one, or
// one holding a NUL byte (the words after it are not read), is reported.
void LoadWordFile(CAutoComplete& words, const char* path);

// The word list the application object holds.
extern CAutoComplete* g_pAutoComplete;
