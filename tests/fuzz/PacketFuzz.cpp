// Server replies are read without trust: any bytes decode without a crash
// or an out-of-bounds read, and what was decoded encodes and decodes again
// to the same elements.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "online/PacketData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CPacketData first;
  first.Decode(data, static_cast<uint32_t>(size));
  uint32_t length = 0;
  const uint8_t* body = first.Encode(&length);
  if (!body) return 0;
  CPacketData second;
  second.Decode(body, length);
  if (second.Count() != first.Count() || second.m_PacketType != first.m_PacketType) std::abort();
  for (size_t i = 0; i < first.Count(); ++i) {
    const CPacketElement& a = *first.At(i);
    const CPacketElement& b = *second.At(i);
    if (a.m_Type != b.m_Type || a.m_Int != b.m_Int || a.m_Short != b.m_Short || a.m_Byte != b.m_Byte ||
        a.m_Int2 != b.m_Int2 || a.m_Text != b.m_Text || a.m_Blob != b.m_Blob) {
      std::abort();
    }
  }
  return 0;
}
