/*
 * Walks a private copy of a code page 932 text by pointer, one or two bytes per character. The
 * start and end limits are pointers into that copy, so replacing the text drops both before
 * rewinding. Moving the start rewinds at once, while a new end limit only affects the reads that
 * follow.
 */
#include "foundation/StringReader.h"

#include <cstring>

#include "platform/os/Cp932.h"

namespace StdUtils {

CStringReader::~CStringReader() { delete[] m_Text; }

size_t CStringReader::CharLength(const char* p) {
  // A lead byte followed by the terminating NUL counts as a single byte.
  if (platform::os::IsCp932LeadByte(static_cast<unsigned char>(p[0])) && p[1] != '\0') return 2;
  return 1;
}

int CStringReader::SetText(const char* text) {
  if (!text || !*text) return 1;
  delete[] m_Text;
  const size_t len = std::strlen(text);
  m_Text = new char[len + 1];
  std::memcpy(m_Text, text, len + 1);
  m_Start = nullptr;
  m_Limit = nullptr;
  Rewind();
  return 0;
}

void CStringReader::Rewind() {
  m_Position = m_Start ? m_Start : m_Text;
  m_End = 0;
}

uint32_t CStringReader::ReadChar() {
  if (!m_Text) return 0;
  // The limit points at the last readable character, hence > and not >=. Stopping here leaves
  // m_End at 0; only reaching the NUL sets it.
  if (m_Limit && m_Position > m_Limit) return 0;
  const unsigned char c = static_cast<unsigned char>(*m_Position);
  if (c == 0) {
    m_End = 1;
    return 0;
  }
  if (CharLength(m_Position) == 2) {
    // The bytes 0x82 0xA0 give 130 * 256 + 160 = 33440 (0x82A0).
    const uint32_t code = c * 256u + static_cast<unsigned char>(m_Position[1]);
    m_Position += 2;
    return code;
  }
  ++m_Position;
  return c;
}

void CStringReader::GetRest(std::string& out) const {
  if (!m_Text) return;
  out = m_Position;
}

const char* CStringReader::Skip(int count) const {
  const char* p = m_Text;
  for (int i = 0; i < count; ++i) {
    if (*p == '\0') return nullptr;
    p += CharLength(p);
  }
  // In "abc" a count of 2 gives the "c"; 3 lands on the NUL and gives null.
  return *p == '\0' ? nullptr : p;
}

int CStringReader::SetStart(int count) {
  int result = 1;
  if (count < 0 || !m_Text) {
    m_Start = nullptr;
  } else if (const char* p = Skip(count)) {
    m_Start = p;
    result = 0;
  }
  Rewind();
  return result;
}

int CStringReader::SetEnd(int index) {
  if (index < 0 || !m_Text) {
    m_Limit = nullptr;
    return 1;
  }
  const char* p = Skip(index);
  if (!p) return 1;
  m_Limit = p;
  return 0;
}

}  // namespace StdUtils
