/*
 * Fills a blob element and tells how many bytes a value takes on the wire.
 */
#include "online/PacketElement.h"

void CPacketElement::SetBlob(const uint8_t* data, uint32_t length) {
  m_Type = kBlob;
  m_Blob.assign(data, data + length);
  m_Length = length;
}

// Must agree with what CPacketData::Encode writes for each type, as Encode sizes the packet from
// it.
uint64_t CPacketElement::ValueSize() const {
  switch (m_Type) {
    case kInt:
    case kInt2:
      return 4;
    case kShort:
      return 2;
    case kByte:
      return 1;
    case kString:
      return 4 + static_cast<uint64_t>(m_Text.size());
    case kBlob:
      return 4 + static_cast<uint64_t>(m_Blob.size());
    default:
      return 0;
  }
}
