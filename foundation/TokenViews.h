#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace StdUtils {

// The tokens of one text as views into a block the object owns: the text is
// split as CStringToken splits it (trimmed pieces at a delimiter, never
// inside a double-byte character), without a string of its own per token
// or a copy of the text. For texts that are kept (a resource's lines).
// A block that MakeBlock made holds the views as well, after the text, so
// that a text and its tokens take one allocation; any other keeps its views
// in a list of their own.
// Views stay valid until the next Adopt, Clear or destruction.
class CTokenViews {
 public:
  CTokenViews() = default;
  ~CTokenViews();
  CTokenViews(const CTokenViews&) = delete;
  CTokenViews& operator=(const CTokenViews&) = delete;

  // A malloc'd block of the `size` bytes of `text`, a NUL, and the views of
  // the text's tokens at a one-byte delimiter after them (the text as Adopt
  // takes it: up to its first NUL among the bytes); `outBlockSize` gets the
  // block's size. Null when there is no memory.
  static void* MakeBlock(const char* text, size_t size, char delimiter, size_t* outBlockSize);

  // Takes over `block` (malloc'd; freed here with free), whose text is its
  // first `size` bytes or up to its first NUL byte among them, and splits it
  // at `delimiter`, replacing the tokens held before. The token count.
  uint32_t Adopt(void* block, size_t size, const char* delimiter);
  // The same for a block of `blockSize` bytes in all: one that MakeBlock
  // made for this delimiter gives the views it holds, any other is split.
  uint32_t Adopt(void* block, size_t size, size_t blockSize, const char* delimiter);
  // Frees the block and forgets the tokens.
  void Clear();

  size_t Count() const { return m_Count; }
  bool InRange(uint32_t index) const { return index < m_Count; }
  // The token, or the empty text out of range.
  std::string_view Get(uint32_t index) const { return InRange(index) ? m_pTokens[index] : std::string_view(); }
  std::string GetString(uint32_t index) const { return std::string(Get(index)); }
  std::span<const std::string_view> Tokens() const { return {m_pTokens, m_Count}; }
  const std::string_view* begin() const { return m_pTokens; }
  const std::string_view* end() const { return m_pTokens + m_Count; }

 private:
  void* m_pBlock = nullptr;
  const std::string_view* m_pTokens = nullptr;
  size_t m_Count = 0;
  // The views of a block that does not hold them.
  std::vector<std::string_view> m_Own;
};

}  // namespace StdUtils
