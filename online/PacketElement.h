#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One typed value of a server packet. Types: 0 int32 (m_Int), 1 int16
// (m_Short), 2 int8 (m_Byte), 3 int32 (m_Int2), 4 text (m_Text), 5 blob
// (m_Blob); any other type carries no value.
class CPacketElement {
 public:
  enum { kInt = 0, kShort = 1, kByte = 2, kInt2 = 3, kString = 4, kBlob = 5 };

  virtual ~CPacketElement() = default;

  // Makes this a blob element holding a copy of the bytes.
  void SetBlob(const uint8_t* data, uint32_t length);
  // Bytes of the value on the wire, after the element's type.
  uint64_t ValueSize() const;

  bool IsString() const { return m_Type == kString; }
  bool IsInt() const { return m_Type == kInt; }

  uint16_t m_Type = 0;
  // A blob's byte count; for a decoded text, the byte count the wire gave.
  uint32_t m_Length = 0;
  int32_t m_Int = 0;
  int16_t m_Short = 0;
  int8_t m_Byte = 0;
  int32_t m_Int2 = 0;
  std::vector<uint8_t> m_Blob;
  std::string m_Text;
};
