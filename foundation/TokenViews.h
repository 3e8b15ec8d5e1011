#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace StdUtils {

// The tokens of one text as views into a block the object owns: the text is
// split as CStringToken splits it (trimmed pieces at a delimiter, never
// inside a double-byte character), without a string of its own per token
// or a copy of the text. For texts that are kept (a resource's lines).
// Views stay valid until the next Adopt, Clear or destruction.
class CTokenViews {
 public:
  CTokenViews() = default;
  ~CTokenViews();
  CTokenViews(const CTokenViews&) = delete;
  CTokenViews& operator=(const CTokenViews&) = delete;

  // Takes over `block` (malloc'd; freed here with free), whose text is its
  // first `size` bytes or up to its first NUL byte among them, and splits it
  // at `delimiter`, replacing the tokens held before. The token count.
  uint32_t Adopt(void* block, size_t size, const char* delimiter);
  // Frees the block and forgets the tokens.
  void Clear();

  size_t Count() const { return m_Tokens.size(); }
  bool InRange(uint32_t index) const { return index < m_Tokens.size(); }
  // The token, or the empty text out of range.
  std::string_view Get(uint32_t index) const { return InRange(index) ? m_Tokens[index] : std::string_view(); }
  std::string GetString(uint32_t index) const { return std::string(Get(index)); }
  const std::vector<std::string_view>& Tokens() const { return m_Tokens; }
  std::vector<std::string_view>::const_iterator begin() const { return m_Tokens.begin(); }
  std::vector<std::string_view>::const_iterator end() const { return m_Tokens.end(); }

 private:
  void* m_pBlock = nullptr;
  std::vector<std::string_view> m_Tokens;
};

}  // namespace StdUtils
