#include "foundation/TokenViews.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/TokenSplit.h"

namespace StdUtils {

namespace {

size_t TextLength(const char* text, size_t size) {
  const void* nul = std::memchr(text, 0, size);
  return nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : size;
}

}  // namespace

CTokenViews::~CTokenViews() { std::free(m_pBlock); }

size_t CTokenViews::RoomAfter(const char* text, size_t size, char delimiter) {
  if (!text) return 0;
  // The views begin at the first multiple of their alignment after the
  // text's NUL.
  return MostTokens(text, TextLength(text, size), delimiter) * sizeof(std::string_view) +
         alignof(std::string_view) - 1;
}

uint32_t CTokenViews::Adopt(void* block, size_t size, const char* delimiter) {
  Clear();
  m_pBlock = block;
  if (!block) return 0;
  const char* text = static_cast<const char*>(block);
  const size_t len = TextLength(text, size);
  const size_t dlen = delimiter ? std::strlen(delimiter) : 0;
  int ascii = -1;
  if (dlen == 1) {
    bool plain = false;
    m_Own.reserve(MostTokens(text, len, delimiter[0], &plain));
    ascii = plain ? 1 : 0;
  }
  SplitTokens(
      text, len, delimiter, dlen, [this](const char* begin, size_t length) { m_Own.emplace_back(begin, length); },
      ascii);
  m_pTokens = m_Own.data();
  m_Count = m_Own.size();
  return static_cast<uint32_t>(m_Count);
}

uint32_t CTokenViews::Adopt(void* block, size_t size, size_t blockSize, const char* delimiter) {
  const size_t at = RoomOffset(size);
  const size_t room = blockSize > at ? (blockSize - at) / sizeof(std::string_view) : 0;
  if (!block || room == 0 || !delimiter || std::strlen(delimiter) != 1) return Adopt(block, size, delimiter);
  Clear();
  m_pBlock = block;
  char* bytes = static_cast<char*>(block);
  std::string_view* views = reinterpret_cast<std::string_view*>(bytes + at);
  size_t n = 0;
  // Into the room while it lasts (it holds all when sized by RoomAfter),
  // then the views made so far and the rest into the list.
  SplitTokens(bytes, TextLength(bytes, size), delimiter, 1, [&](const char* begin, size_t length) {
    if (n < room && m_Own.empty()) {
      new (views + n++) std::string_view(begin, length);
      return;
    }
    if (m_Own.empty()) m_Own.assign(views, views + n);
    m_Own.emplace_back(begin, length);
  });
  m_pTokens = m_Own.empty() ? views : m_Own.data();
  m_Count = m_Own.empty() ? n : m_Own.size();
  return static_cast<uint32_t>(m_Count);
}

void CTokenViews::Clear() {
  std::free(m_pBlock);
  m_pBlock = nullptr;
  m_pTokens = nullptr;
  m_Count = 0;
  m_Own.clear();
}

}  // namespace StdUtils
