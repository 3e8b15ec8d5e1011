/*
 * Wraps the engine's string tools so that callers get new values: trimming works on a copy,
 * splitting returns a local tokenizer's pieces, and cutting asks the code page 932 helper for the
 * byte length.
 */
#include "core/ConsoleText.h"

#include "foundation/StringToken.h"
#include "foundation/StringUtils.h"
#include "platform/os/Cp932.h"

std::string TrimConsoleText(const std::string& text) {
  std::string t = text;
  StdUtils::Trim(t);
  return t;
}

std::vector<std::string> SplitConsoleText(const std::string& text, const std::string& delimiter) {
  StdUtils::CStringToken token;
  token.Tokenize(text.c_str(), delimiter.c_str());
  return token.m_Tokens;
}

std::string CutConsoleText(const std::string& text, size_t limit) {
  return text.substr(0, platform::os::Cp932PrefixLength(text, limit));
}
