#include "foundation/TokenViews.h"

#include <cstdlib>
#include <cstring>

#include "foundation/TokenSplit.h"

namespace StdUtils {

CTokenViews::~CTokenViews() { std::free(m_pBlock); }

uint32_t CTokenViews::Adopt(void* block, size_t size, const char* delimiter) {
  Clear();
  m_pBlock = block;
  if (!block) return 0;
  const char* text = static_cast<const char*>(block);
  const void* nul = std::memchr(text, 0, size);
  const size_t len = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : size;
  const size_t dlen = delimiter ? std::strlen(delimiter) : 0;
  int ascii = -1;
  if (dlen == 1) {
    bool plain = false;
    m_Tokens.reserve(MostTokens(text, len, delimiter[0], &plain));
    ascii = plain ? 1 : 0;
  }
  SplitTokens(
      text, len, delimiter, dlen, [this](const char* begin, size_t length) { m_Tokens.emplace_back(begin, length); },
      ascii);
  return static_cast<uint32_t>(m_Tokens.size());
}

void CTokenViews::Clear() {
  std::free(m_pBlock);
  m_pBlock = nullptr;
  m_Tokens.clear();
}

}  // namespace StdUtils
