/*
 * Converts between a list of typed elements and the little-endian bytes that travel as an HTTP
 * body. Encode first adds up the sizes the elements report, then writes them in list order into a
 * fresh vector that replaces m_Body. Decode walks the bytes with a 64-bit offset, checks every
 * value against the bytes left and appends to m_Elements. The typed getters go through At, so a
 * short reply or one of the wrong types gives false.
 */
#include "online/PacketData.h"

#include <cstring>
#include <limits>
#include <string>

#include "foundation/StdUtils.h"

namespace {

// Shifts fix the wire order whatever the machine's own: 0x0102 goes out as 02 01.
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Every byte is widened to unsigned before its shift; as a promoted int, a high p[3] would be
// shifted into the sign bit.
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

void CPacketData::AddInt(int32_t value) {
  auto e = std::make_unique<CPacketElement>();
  e->m_Type = CPacketElement::kInt;
  e->m_Int = value;
  m_Elements.push_back(std::move(e));
}

void CPacketData::AddString(const char* text) {
  auto e = std::make_unique<CPacketElement>();
  e->m_Type = CPacketElement::kString;
  // A null text still adds an element, so those after it keep their index.
  e->m_Text = text ? text : "";
  m_Elements.push_back(std::move(e));
}

void CPacketData::AddElement(std::unique_ptr<CPacketElement> element) {
  if (element) m_Elements.push_back(std::move(element));
}

const uint8_t* CPacketData::Encode(uint32_t* length) {
  // The 2 is the packet type. An int and the text "OK" give 2 + (2 + 4) + (2 + 4 + 2) = 16 bytes.
  // The sum is 64-bit so that it cannot wrap before the limit is tested.
  uint64_t total = 2;
  for (const auto& e : m_Elements) total += 2 + e->ValueSize();
  if (total > std::numeric_limits<uint32_t>::max()) {
    GetStdUtils().Report("CPacketData::Encode - Packet Too Large");
    // Drops the body of an earlier Encode, which would otherwise stay in m_Body after this
    // failure.
    FreeBody();
    if (length) *length = 0;
    return nullptr;
  }
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(total));
  Put16(out, m_PacketType);
  for (const auto& e : m_Elements) {
    Put16(out, e->m_Type);
    switch (e->m_Type) {
      case CPacketElement::kInt:
        Put32(out, static_cast<uint32_t>(e->m_Int));
        break;
      case CPacketElement::kShort:
        Put16(out, static_cast<uint16_t>(e->m_Short));
        break;
      case CPacketElement::kByte:
        out.push_back(static_cast<uint8_t>(e->m_Byte));
        break;
      case CPacketElement::kInt2:
        Put32(out, static_cast<uint32_t>(e->m_Int2));
        break;
      case CPacketElement::kString:
        Put32(out, static_cast<uint32_t>(e->m_Text.size()));
        out.insert(out.end(), e->m_Text.begin(), e->m_Text.end());
        break;
      case CPacketElement::kBlob:
        Put32(out, static_cast<uint32_t>(e->m_Blob.size()));
        out.insert(out.end(), e->m_Blob.begin(), e->m_Blob.end());
        break;
      // Just the type goes out, which agrees with the 0 bytes ValueSize counts for it.
      default:
        break;
    }
  }
  // Replaces the previous buffer, so a pointer from an earlier Encode must not be used after this.
  m_Body = std::move(out);
  if (length) *length = static_cast<uint32_t>(m_Body.size());
  return m_Body.data();
}

void CPacketData::Decode(const uint8_t* bytes, uint32_t length) {
  // An empty body is not an error: the packet type and the elements stay as they were and nothing
  // is reported.
  if (!bytes || length == 0) return;
  if (length < 2) {
    GetStdUtils().Report("CPacketData::Decode - Packet Too Short");
    return;
  }
  m_PacketType = Get16(bytes);
  uint64_t at = 2;
  const uint64_t end = length;
  while (at < end) {
    // Elements held before the call count too, since Decode appends.
    if (m_Elements.size() >= kMaxElements) {
      GetStdUtils().Report("CPacketData::Decode - Too Many Elements, Rest Ignored",
                           (std::to_string(kMaxElements) + " elements kept, " + std::to_string(end - at) +
                            " bytes left")
                               .c_str());
      return;
    }
    if (end - at < 2) {
      GetStdUtils().Report("CPacketData::Decode - Truncated Element");
      return;
    }
    auto e = std::make_unique<CPacketElement>();
    e->m_Type = Get16(bytes + at);
    at += 2;
    const uint64_t left = end - at;
    const uint8_t* p = bytes + at;
    uint64_t size = 0;
    switch (e->m_Type) {
      case CPacketElement::kInt:
      case CPacketElement::kInt2:
        size = 4;
        // Leaves size larger than left, so the shared test after the switch reports the truncation
        // and drops the element.
        if (left < size) break;
        (e->m_Type == CPacketElement::kInt ? e->m_Int : e->m_Int2) = static_cast<int32_t>(Get32(p));
        break;
      case CPacketElement::kShort:
        size = 2;
        if (left >= size) e->m_Short = static_cast<int16_t>(Get16(p));
        break;
      case CPacketElement::kByte:
        size = 1;
        if (left >= size) e->m_Byte = static_cast<int8_t>(p[0]);
        break;
      case CPacketElement::kString:
      case CPacketElement::kBlob: {
        if (left < 4) {
          size = 4;
          break;
        }
        const uint32_t n = Get32(p);
        // The sum needs 64 bits: a count of 0xFFFFFFFF plus 4 would wrap to 3 in 32 bits and pass
        // the check below.
        size = 4 + static_cast<uint64_t>(n);
        if (left < size) break;
        e->m_Length = n;
        if (e->m_Type == CPacketElement::kString) {
          // A text ends at its first zero byte, but the whole count is consumed. With n = 5 and
          // the bytes "OK", 0, "ab", m_Text is "OK", m_Length is 5 and the offset still moves on
          // by 9.
          const void* zero = std::memchr(p + 4, 0, n);
          const size_t textLength = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - (p + 4)) : n;
          e->m_Text.assign(reinterpret_cast<const char*>(p + 4), textLength);
        } else {
          e->m_Blob.assign(p + 4, p + 4 + n);
        }
        break;
      }
      // An unknown type keeps size 0: the element is stored with its type alone, and the next one
      // is read straight after it.
      default:
        break;
    }
    if (left < size) {
      GetStdUtils().Report("CPacketData::Decode - Truncated Element");
      return;
    }
    at += size;
    m_Elements.push_back(std::move(e));
  }
}

bool CPacketData::GetString(size_t index, std::string& out) const {
  const CPacketElement* e = At(index);
  if (!e || !e->IsString()) return false;
  out = e->m_Text;
  return true;
}

bool CPacketData::GetInt(size_t index, int32_t& out) const {
  const CPacketElement* e = At(index);
  if (!e || !e->IsInt()) return false;
  out = e->m_Int;
  return true;
}

bool CPacketData::IsString(size_t index, const char* text) const {
  const CPacketElement* e = At(index);
  return e && e->IsString() && e->m_Text == text;
}
