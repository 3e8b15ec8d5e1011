/*
 * Keeps console words in buckets by first byte, so completing a prefix scans one bucket only.
 * LoadWordFile reads a file, LoadWords splits it into lines and AddWord files each one.
 */
#include "core/AutoComplete.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/ConsoleText.h"
#include "foundation/StdUtils.h"
#include "platform/os/HostPath.h"

CAutoComplete* g_pAutoComplete = nullptr;

void CAutoComplete::AddWord(const char* word) {
  if (!word || !*word) return;
  m_Words[static_cast<unsigned char>(word[0])].emplace_back(word);
}

void CAutoComplete::LoadWords(const char* text) {
  if (!text) return;
  for (const std::string& w : SplitConsoleText(text, "\n")) {
    if (!w.empty()) AddWord(w.c_str());
  }
}

const char* CAutoComplete::Complete(const char* prefix, int& index) const {
  if (!prefix || !*prefix) return nullptr;
  auto bucket = m_Words.find(static_cast<unsigned char>(prefix[0]));
  if (bucket == m_Words.end()) return nullptr;
  const std::vector<std::string>& words = bucket->second;
  // With "set", "sit", "setup" and prefix "se", index 0 gives "set" and becomes 1, then "setup"
  // and 3; 3 is past the bucket, so the next call starts over.
  if (index < 0 || static_cast<size_t>(index) >= words.size()) index = 0;
  const size_t len = std::strlen(prefix);
  for (size_t i = static_cast<size_t>(index); i < words.size(); ++i) {
    if (words[i].size() >= len && words[i].compare(0, len, prefix) == 0) {
      index = static_cast<int>(i + 1);
      // Points into the stored word, so adding words to this bucket can invalidate it.
      return words[i].c_str();
    }
  }
  return nullptr;
}

void LoadWordFile(CAutoComplete& words, const char* path) {
  const std::string full = GetStdUtils().ProgramFolder() + path;
  size_t size = 0;
  char* text = static_cast<char*>(CStdUtils::LoadFile(full.c_str(), &size, true));
  if (!text) {
    struct stat st;
    if (stat(platform::os::HostPath(full).c_str(), &st) == 0 || errno != ENOENT) {
      GetStdUtils().Report("CAutoComplete::LoadWords - Cannot Read File", path);
    }
    return;
  }
  // A size of one more than the text's length, a single closing NUL, is not reported.
  if (size > 0 && std::strlen(text) + 1 < size) {
    GetStdUtils().Report("CAutoComplete::LoadWords - NUL Byte in File, Rest Ignored", path);
  }
  words.LoadWords(text);
  std::free(text);
}
