/*
 * Keeps a text and the views of its tokens, with the views either in the text's own malloc'd block
 * or in a separate vector. MakeBlock splits the caller's text, copies it and points the views at
 * the copy. The longer Adopt recognises such a block by its delimiter and exact size and uses its
 * views in place; otherwise it hands over to the shorter Adopt, which splits the text. Readers see
 * only m_pTokens and m_Count, whichever way was taken.
 */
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

// What MakeBlock puts after the text's NUL, at the first multiple of 8:
// this, then `count` views.
struct MadeViews {
  uint32_t count;
  uint32_t delimiter;
};
static_assert(sizeof(MadeViews) % alignof(std::string_view) == 0);

// The views' alignment, which the header keeps for what follows it.
constexpr size_t kMadeAlign = alignof(std::string_view) > alignof(MadeViews) ? alignof(std::string_view)
                                                                             : alignof(MadeViews);

// Rounds up past the text and its NUL: with an alignment of 8, a size of 7 gives 8 and a size of
// 10 gives 16.
constexpr size_t MadeViewsOffset(size_t size) { return (size + 1 + kMadeAlign - 1) & ~(kMadeAlign - 1); }

// The pieces MakeBlock splits before it knows the block's size, kept by
// each thread from one text to the next (up to a limit).
constexpr size_t kKeptPieces = 4096;

}  // namespace

CTokenViews::~CTokenViews() { std::free(m_pBlock); }

void* CTokenViews::MakeBlock(const char* text, size_t size, char delimiter, size_t* outBlockSize) {
  thread_local std::vector<std::string_view> pieces;
  pieces.clear();
  const char d[2] = {delimiter, '\0'};
  SplitTokens(text, TextLength(text, size), d, 1,
              [](const char* begin, size_t length) { pieces.emplace_back(begin, length); });
  const size_t at = MadeViewsOffset(size);
  const size_t total = at + sizeof(MadeViews) + pieces.size() * sizeof(std::string_view);
  char* block = static_cast<char*>(std::malloc(total));
  if (block) {
    std::memcpy(block, text, size);
    block[size] = '\0';
    new (block + at) MadeViews{static_cast<uint32_t>(pieces.size()), static_cast<unsigned char>(delimiter)};
    auto* views = reinterpret_cast<std::string_view*>(block + at + sizeof(MadeViews));
    for (size_t i = 0; i < pieces.size(); ++i) {
      // Each view stores an address inside this block, so the block must reach Adopt where it was
      // made: a byte copy would still point into the old one.
      new (views + i) std::string_view(block + (pieces[i].data() - text), pieces[i].size());
    }
    if (outBlockSize) *outBlockSize = total;
  }
  // clear() would keep the capacity; swapping with an empty vector gives the memory back after an
  // unusually long text.
  if (pieces.capacity() > kKeptPieces) std::vector<std::string_view>().swap(pieces);
  return block;
}

uint32_t CTokenViews::Adopt(void* block, size_t size, const char* delimiter) {
  // Frees the block held so far, so the one passed in must be a different one.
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
  // Taken only after the split: without a reserve, m_Own may move its buffer while it grows.
  m_pTokens = m_Own.data();
  m_Count = m_Own.size();
  return static_cast<uint32_t>(m_Count);
}

uint32_t CTokenViews::Adopt(void* block, size_t size, size_t blockSize, const char* delimiter) {
  // A block of MakeBlock's making is exactly as long as its views.
  const size_t at = MadeViewsOffset(size);
  // The size check comes before the header is read, so that the copy below stays within the block.
  if (!block || !delimiter || delimiter[0] == '\0' || delimiter[1] != '\0' ||
      blockSize < at + sizeof(MadeViews)) {
    return Adopt(block, size, delimiter);
  }
  char* bytes = static_cast<char*>(block);
  MadeViews made;
  std::memcpy(&made, bytes + at, sizeof made);
  // With 16-byte views, a text of 10 bytes and 3 tokens must come to 16 + 8 + 48 = 72 bytes; any
  // other size, or another delimiter, means splitting anew.
  if (made.delimiter != static_cast<unsigned char>(delimiter[0]) ||
      blockSize != at + sizeof(MadeViews) + size_t{made.count} * sizeof(std::string_view)) {
    return Adopt(block, size, delimiter);
  }
  Clear();
  m_pBlock = block;
  m_pTokens = reinterpret_cast<const std::string_view*>(bytes + at + sizeof(MadeViews));
  m_Count = made.count;
  return made.count;
}

void CTokenViews::Clear() {
  std::free(m_pBlock);
  m_pBlock = nullptr;
  m_pTokens = nullptr;
  m_Count = 0;
  m_Own.clear();
}

}  // namespace StdUtils
