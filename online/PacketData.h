#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "online/PacketElement.h"

// A message between the engine and its game server: a 16-bit packet type
// and a list of typed elements, little-endian on the wire, with no count
// and no checksum; the body's length ends the list.
//
//   offset 0  u16 packet type
//   then per element: u16 type, then its value (4 bytes for types 0 and 3,
//   2 for 1, 1 for 2, a u32 byte count n and n bytes for 4 and 5, nothing
//   for any other type)
class CPacketData {
 public:
  // Elements a packet holds at most. Replies the engine reads have a few
  // dozen; a hostile server's body of valueless elements (two bytes each)
  // would otherwise become millions of them.
  static constexpr size_t kMaxElements = 4096;

  CPacketData() = default;
  virtual ~CPacketData() = default;
  CPacketData(const CPacketData&) = delete;
  CPacketData& operator=(const CPacketData&) = delete;

  void AddInt(int32_t value);
  void AddString(const char* text);
  // Takes the element; it is deleted with the packet.
  void AddElement(std::unique_ptr<CPacketElement> element);

  // Builds the body into the packet's own buffer, kept until FreeBody or the
  // next Encode; stores its length when asked. Null (and length 0) when the
  // packet would be longer than a u32 can say.
  const uint8_t* Encode(uint32_t* length);
  // Appends the elements of a body after those already held. Decoding stops
  // at the first element whose type or value does not fit in the bytes left,
  // or once the packet holds kMaxElements (a Report); the elements before
  // stay.
  void Decode(const uint8_t* bytes, uint32_t length);
  // Deletes every element; the body stays.
  void Clear() { m_Elements.clear(); }
  // Deletes every element and frees the body and the list's own storage:
  // a reply that has been used holds nothing.
  void Release() {
    std::vector<std::unique_ptr<CPacketElement>>().swap(m_Elements);
    FreeBody();
  }
  void FreeBody() { std::vector<uint8_t>().swap(m_Body); }

  size_t Count() const { return m_Elements.size(); }
  // The element at a 0-based index, or null past the end.
  const CPacketElement* At(size_t index) const {
    return index < m_Elements.size() ? m_Elements[index].get() : nullptr;
  }
  // Typed reads that check the element's type first: false (and the output
  // untouched) when the element is missing or of another type.
  bool GetString(size_t index, std::string& out) const;
  bool GetInt(size_t index, int32_t& out) const;
  // True when the element exists, is a text and equals the given one.
  bool IsString(size_t index, const char* text) const;

  std::vector<std::unique_ptr<CPacketElement>> m_Elements;
  std::vector<uint8_t> m_Body;
  uint16_t m_PacketType = 0;
};
