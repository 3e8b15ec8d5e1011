/*
 * Pins the byte format of CPacketData from both sides: packets built by hand are encoded and
 * compared byte for byte, and byte arrays, whole, cut short or with lengths beyond the body, are
 * decoded and compared element by element. A body is a little-endian 16-bit packet type, then
 * elements that each open with a 16-bit type; texts and blobs follow it with a 32-bit length. The
 * later tests cover what a packet keeps between calls: appending, the element bound, release and
 * typed reads.
 */
#include "online/PacketData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/LogCapture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the encoded body, so that the result can be compared or decoded after the packet has
// changed or gone.
Bytes EncodeBytes(CPacketData& p) {
  uint32_t length = 0;
  const uint8_t* body = p.Encode(&length);
  return Bytes(body, body + length);
}

TEST(PacketData, EncodesLittleEndianElementsByType) {
  CPacketData p;
  p.m_PacketType = 1;
  p.AddInt(10);
  EXPECT_EQ(EncodeBytes(p), (Bytes{0x01, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00}));

  CPacketData s;
  s.AddString("OK");
  EXPECT_EQ(EncodeBytes(s), (Bytes{0x00, 0x00, 0x04, 0x00, 0x02, 0x00, 0x00, 0x00, 'O', 'K'}));

  // Every type: int32, int16, int8, second int32, blob, and an unlisted
  // type that carries nothing.
  CPacketData all;
  all.m_PacketType = 0x1234;
  all.AddInt(-2);
  auto e = std::make_unique<CPacketElement>();
  e->m_Type = CPacketElement::kShort;
  e->m_Short = 0x0102;
  all.AddElement(std::move(e));
  e = std::make_unique<CPacketElement>();
  e->m_Type = CPacketElement::kByte;
  // One byte on the wire and no padding after it: the packet type and the two elements before take
  // 2 + 6 + 4 bytes and this one 3, so the next starts at the odd offset 15.
  e->m_Byte = -1;
  all.AddElement(std::move(e));
  e = std::make_unique<CPacketElement>();
  e->m_Type = CPacketElement::kInt2;
  e->m_Int2 = 0x01020304;
  all.AddElement(std::move(e));
  e = std::make_unique<CPacketElement>();
  const uint8_t blob[] = {9, 0, 8};
  // SetBlob must set the type too, as nothing here does; the zero in the middle shows that the
  // length, not a terminator, ends a blob.
  e->SetBlob(blob, 3);
  all.AddElement(std::move(e));
  e = std::make_unique<CPacketElement>();
  e->m_Type = 9;
  e->m_Int = 77;  // not written
  all.AddElement(std::move(e));
  const Bytes expected = {0x34, 0x12,                          // packet type
                          0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF,  // int32 -2
                          0x01, 0x00, 0x02, 0x01,              // int16
                          0x02, 0x00, 0xFF,                    // int8
                          0x03, 0x00, 0x04, 0x03, 0x02, 0x01,  // second int32
                          0x05, 0x00, 0x03, 0x00, 0x00, 0x00, 9, 0, 8,
                          0x09, 0x00};
  const Bytes got = EncodeBytes(all);
  EXPECT_EQ(got, expected);

  CPacketData back;
  back.Decode(got.data(), static_cast<uint32_t>(got.size()));
  // Fatal, since At gives null on a missing element and the lines below dereference it.
  ASSERT_EQ(back.Count(), 6u);
  EXPECT_EQ(back.m_PacketType, 0x1234);
  EXPECT_EQ(back.At(0)->m_Int, -2);
  EXPECT_EQ(back.At(1)->m_Short, 0x0102);
  EXPECT_EQ(back.At(2)->m_Byte, -1);
  EXPECT_EQ(back.At(3)->m_Int2, 0x01020304);
  EXPECT_EQ(back.At(4)->m_Blob, (Bytes{9, 0, 8}));
  EXPECT_EQ(back.At(4)->m_Length, 3u);
  EXPECT_EQ(back.At(5)->m_Type, 9);
}

struct DecodeCase {
  const char* name;
  Bytes bytes;
  uint16_t packetType;
  std::vector<std::string> texts;  // one per decoded element ("#n" for an int n)
};

// Flattens an element to a text for the tables. A string stays unmarked, so "#5" as a text would
// read like the int 5; no case uses one.
std::string Describe(const CPacketElement& e) {
  if (e.IsString()) return e.m_Text;
  std::string out;
  if (e.IsInt()) return out.append("#").append(std::to_string(e.m_Int));
  if (e.m_Type == CPacketElement::kBlob) return out.append("blob").append(std::to_string(e.m_Blob.size()));
  return out.append("type").append(std::to_string(e.m_Type));
}

TEST(PacketData, DecodesWithoutTrust) {
  const DecodeCase cases[] = {
      {"OK", {0, 0, 4, 0, 2, 0, 0, 0, 'O', 'K'}, 0, {"OK"}},
      {"text cut at its zero byte", {2, 0, 4, 0, 3, 0, 0, 0, 'A', 0, 'B'}, 2, {"A"}},
      {"exactly the packet type", {7, 0}, 7, {}},
      {"one byte: shorter than the packet type", {7}, 0, {}},
      {"element type cut in half", {1, 0, 0, 0, 5, 0, 0, 0, 4}, 1, {"#5"}},
      {"int32 cut short", {1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 1, 2}, 1, {"#5"}},
      {"blob longer than the body keeps the elements before it",
       {3, 0, 4, 0, 1, 0, 0, 0, 'x', 5, 0, 10, 0, 0, 0, 1, 2, 3}, 3, {"x"}},
      {"length cut short", {3, 0, 4, 0, 2, 0}, 3, {}},
      {"length 0xFFFFFFFF", {3, 0, 5, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3}, 3, {}},
      {"text length 0xFFFFFFFF", {3, 0, 4, 0, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}, 3, {}},
      {"unlisted type has no value", {1, 0, 8, 0, 0, 0, 9, 0, 0, 0}, 1, {"type8", "#9"}},
      {"empty blob and empty text", {1, 0, 5, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0}, 1, {"blob0", ""}},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new packet for each case, because Decode appends to the elements already held.
    CPacketData p;
    p.Decode(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    EXPECT_EQ(p.m_PacketType, c.packetType);
    std::vector<std::string> got;
    for (const auto& e : p.m_Elements) got.push_back(Describe(*e));
    EXPECT_EQ(got, c.texts);
  }
}

TEST(PacketData, DecodedTextKeepsTheWireLength) {
  const Bytes bytes = {2, 0, 4, 0, 3, 0, 0, 0, 'A', 0, 'B'};
  CPacketData p;
  p.Decode(bytes.data(), static_cast<uint32_t>(bytes.size()));
  ASSERT_EQ(p.Count(), 1u);
  // The text itself ends at the zero byte, as "A", yet m_Length stays at the 3 that was sent.
  EXPECT_EQ(p.At(0)->m_Length, 3u);
}

TEST(PacketData, DecodeAppendsAndNothingDecodesToNothing) {
  CPacketData p;
  p.AddString("first");
  p.Decode(nullptr, 10);
  const Bytes none;
  p.Decode(none.data(), 0);
  EXPECT_EQ(p.Count(), 1u);
  const Bytes two = {9, 0, 0, 0, 3, 0, 0, 0};
  p.Decode(two.data(), static_cast<uint32_t>(two.size()));
  ASSERT_EQ(p.Count(), 2u);
  EXPECT_EQ(p.At(0)->m_Text, "first");
  EXPECT_EQ(p.At(1)->m_Int, 3);
  // Elements add up over calls, but the packet type is the last body's.
  EXPECT_EQ(p.m_PacketType, 9);

  p.Clear();
  EXPECT_EQ(p.Count(), 0u);
  EXPECT_EQ(p.At(0), nullptr);
}

// Two bytes make a valueless element: a body of them stops at the bound,
// counting what the packet held before, with a Report; a released packet
// holds nothing, not even the list's storage.
TEST(PacketData, DecodingStopsAtTheElementBound) {
  kelvo_test::LogCapture log;
  // Room for 4196 elements, 8394 bytes. "held" takes one of the 4096 places, so 4095 are decoded
  // and 101 of two bytes each stay unread: the 202 bytes of the report.
  Bytes body(2 + 2 * (CPacketData::kMaxElements + 100), 0);
  // Left at zero, the bytes would read as int32 elements of six bytes each.
  for (size_t i = 2; i < body.size(); i += 2) body[i] = 7;
  CPacketData p;
  p.AddString("held");
  p.Decode(body.data(), static_cast<uint32_t>(body.size()));
  EXPECT_EQ(p.Count(), CPacketData::kMaxElements);
  EXPECT_EQ(p.At(0)->m_Text, "held");
  EXPECT_EQ(p.At(1)->m_Type, 7);
  EXPECT_TRUE(log.HasReport("CPacketData::Decode - Too Many Elements, Rest Ignored", "4096 elements kept, 202 bytes left"))
      << log.Text();
  p.Encode(nullptr);
  p.Release();
  EXPECT_EQ(p.Count(), 0u);
  // Clearing a vector keeps its capacity, so zero here tells Release from a mere clear.
  EXPECT_EQ(p.m_Elements.capacity(), 0u);
  EXPECT_TRUE(p.m_Body.empty());
}

TEST(PacketData, TypedReadsCheckTheType) {
  CPacketData p;
  p.AddString("7");
  p.AddInt(7);
  std::string text = "untouched";
  int32_t value = -1;
  EXPECT_FALSE(p.GetString(1, text));
  EXPECT_FALSE(p.GetInt(0, value));
  // Index 2 is past the two elements; like a wrong type, it must leave the output as it was.
  EXPECT_FALSE(p.GetInt(2, value));
  EXPECT_EQ(text, "untouched");
  EXPECT_EQ(value, -1);
  EXPECT_TRUE(p.GetInt(1, value));
  EXPECT_EQ(value, 7);
  EXPECT_TRUE(p.IsString(0, "7"));
  EXPECT_FALSE(p.IsString(1, "7"));
}

}  // namespace
