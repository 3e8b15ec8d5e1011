/*
 * Checks that the vertex records have the byte layout which their format codes and declarations
 * announce to the device, and pins down how the helpers fill them. Layouts are tested by copying a
 * record into a byte vector and reading its fields back at fixed offsets. The colour tests fix two
 * packing rules, truncation for 2D colours and rounding for vertex fillers. The array tests show
 * that the two array types share resizing but treat Clear differently.
 */
#include "render/VertexRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "foundation/StdUtils.h"
#include "platform/gfx/VertexFormat.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"
#include "render/Vertexes.h"
#include "tests/support/RecordRenderer.h"

namespace {

// The bytes of a record, to compare with a layout written out by hand.
template <class T>
std::vector<uint8_t> Bytes(const T& v) {
  std::vector<uint8_t> b(sizeof(T));
  std::memcpy(b.data(), &v, sizeof(T));
  return b;
}

// The bytes are copied out, since reading them through a cast pointer would break the aliasing
// rules. The offset is not checked, so offset + 4 must stay within the record.
float FloatAt(const std::vector<uint8_t>& b, size_t offset) {
  float f;
  std::memcpy(&f, b.data() + offset, 4);
  return f;
}

uint32_t WordAt(const std::vector<uint8_t>& b, size_t offset) {
  uint32_t w;
  std::memcpy(&w, b.data() + offset, 4);
  return w;
}

TEST(VertexRecords, LayoutsMatchTheFormatCodesTheDeviceReads) {
  // The device's own reading of each format code gives the record's size.
  EXPECT_EQ(gfx::FvfVertexSize(kFVF_Vertex3D), sizeof(Vertex3D));
  EXPECT_EQ(gfx::FvfVertexSize(kFVF_LineVertex), sizeof(LineVertex));
  EXPECT_EQ(gfx::FvfVertexSize(kFVF_TLVertex), sizeof(TLVertex));
  EXPECT_EQ(gfx::FvfVertexSize(kFVF_QuadVertex), sizeof(QuadVertex));
  // TLVertex is described twice, by a code above and by a declaration here, and both must come to
  // its 52 bytes.
  EXPECT_EQ(gfx::DeclarationVertexSize(kTangentVertexElements, 0), sizeof(TangentVertex));
  EXPECT_EQ(gfx::DeclarationVertexSize(kTLVertexElements, 0), sizeof(TLVertex));
  EXPECT_EQ(338u, kFVF_Vertex3D);
  EXPECT_EQ(450u, kFVF_LineVertex);
  EXPECT_EQ(0x444u, kFVF_TLVertex);
  EXPECT_EQ(0x4C4u, kFVF_QuadVertex);
  EXPECT_EQ(224u, 4 * sizeof(QuadVertex));
}

TEST(VertexRecords, FieldsLandAtTheirOffsetsLittleEndian) {
  QuadVertex q{};
  q.x = 1, q.y = 2, q.z = 3, q.rhw = 4;
  q.diffuse = 0x11223344;
  q.specular = 0x55667788;
  q.u0 = 5, q.v3 = 6;
  std::vector<uint8_t> b = Bytes(q);
  EXPECT_EQ(FloatAt(b, 0), 1);
  EXPECT_EQ(FloatAt(b, 12), 4);
  // ARGB word: blue first in memory.
  EXPECT_EQ(b[16], 0x44);
  EXPECT_EQ(b[19], 0x11);
  EXPECT_EQ(WordAt(b, 20), 0x55667788u);
  EXPECT_EQ(FloatAt(b, 24), 5);
  EXPECT_EQ(FloatAt(b, 52), 6);

  LineVertex l{};
  l.diffuse = 1, l.specular = 2, l.u = 7, l.v = 8;
  b = Bytes(l);
  EXPECT_EQ(WordAt(b, 12), 1u);
  EXPECT_EQ(WordAt(b, 16), 2u);
  EXPECT_EQ(FloatAt(b, 20), 7);
  EXPECT_EQ(FloatAt(b, 24), 8);

  TangentVertex t{};
  t.diffuse = 9, t.u1 = 10, t.tx = 11, t.bx = 12, t.n2z = 13;
  b = Bytes(t);
  EXPECT_EQ(WordAt(b, 24), 9u);
  EXPECT_EQ(FloatAt(b, 36), 10);
  EXPECT_EQ(FloatAt(b, 44), 11);
  EXPECT_EQ(FloatAt(b, 56), 12);
  EXPECT_EQ(FloatAt(b, 76), 13);

  // The declarations name the same offsets.
  EXPECT_EQ(kTangentVertexElements[7].usage, gfx::DeclUsage::Normal);
  EXPECT_EQ(kTangentVertexElements[7].usageIndex, 1);
  // The second normal starts here, which agrees with n2z found at 76, two floats further on.
  EXPECT_EQ(kTangentVertexElements[7].offset, 68);
  EXPECT_EQ(kTLVertexElements[0].usage, gfx::DeclUsage::PositionT);
  EXPECT_EQ(kTLVertexElements[5].offset, 44);
}

TEST(VertexRecords, TheTwoColourPackingRules) {
  // 0.999 * 255 = 254.745 gives 254 or 255, and 0.002 * 255 = 0.51 gives 0 or 1. Values outside 0
  // to 1 are clamped under both rules.
  struct Case {
    float c;
    uint8_t truncated, rounded;
  } cases[] = {
      {1.5f, 255, 255}, {1.0f, 255, 255}, {0.5f, 127, 128}, {0.999f, 254, 255},
      {0.0f, 0, 0},     {-0.2f, 0, 0},   {0.002f, 0, 1},
  };
  for (const Case& k : cases) {
    // 2D colours (alpha, red, green, blue) truncate.
    EXPECT_EQ(CStdUtils::PackColor(k.c, k.c, k.c, k.c), k.truncated * 0x01010101u) << k.c;
    // Vertex fillers (red, green, blue, alpha) round.
    EXPECT_EQ(PackChannelRounded(k.c), k.rounded) << k.c;
  }
  CRenderContext context;
  TLVertex tl;
  context.SetTLVertex(&tl, 0, 0, 0, 1, 1.5f, -0.2f, 0.5f, 1.0f, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(tl.diffuse, 0xFFFF0080u);
  kelvo_test::RecordRenderer r;
  QuadVertex q;
  // A mark to show that SetTLVertex leaves the fourth pair alone, while the single pair passed in
  // is repeated in the lower ones.
  q.u3 = 42;
  r.renderer->SetTLVertex(&q, 10, 20, 0, 1.0f, 1.5f, -0.2f, 0.5f, 1.0f, 0.25f, 0.75f);
  EXPECT_EQ(q.diffuse, 0xFFFF0080u);
  EXPECT_EQ(q.specular, 0xFFFFFFFFu);
  EXPECT_EQ(q.x, 10.0f);
  EXPECT_EQ(q.u2, 0.25f);
  EXPECT_EQ(q.v1, 0.75f);
  EXPECT_EQ(q.u3, 42.0f);
}

TEST(VertexRecords, InitQuadVertexLeavesSpecularAndTheFourthPair) {
  QuadVertex q;
  q.specular = 0xFFFFFFFF;
  q.u3 = 3, q.v3 = 4;
  // The last six values fill three coordinate pairs. The caller must set specular and the fourth
  // pair itself, or they keep whatever the memory held.
  InitQuadVertex(&q, -1, 2, 0, 0.5f, 0x80FF0000, 1, 2, 3, 4, 5, 6);
  EXPECT_EQ(q.x, -1.0f);
  EXPECT_EQ(q.rhw, 0.5f);
  EXPECT_EQ(q.diffuse, 0x80FF0000u);
  EXPECT_EQ(q.v2, 6.0f);
  EXPECT_EQ(q.specular, 0xFFFFFFFFu);
  EXPECT_EQ(q.u3, 3.0f);
  EXPECT_EQ(q.v3, 4.0f);
}

TEST(Vertexes, ResizeGivesFreshMemoryAndZeroFreesIt) {
  CTLVertexes v;
  EXPECT_EQ(v.GetCount(), 0u);
  EXPECT_EQ(v.Get(0), nullptr);
  v.Resize(4);
  ASSERT_NE(v.Get(3), nullptr);
  // Get returns null from the count onwards, on a filled array as on an empty one.
  EXPECT_EQ(v.Get(4), nullptr);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(v.Get(1)) - reinterpret_cast<uint8_t*>(v.Get(0)), 52);
  v.Get(0)->x = 7;
  v.Resize(4);
  EXPECT_EQ(v.GetCount(), 4u);
  v.Resize(0);
  EXPECT_EQ(v.GetCount(), 0u);
  EXPECT_EQ(v.m_pVertexes, nullptr);
  EXPECT_EQ(v.Get(0), nullptr);
  v.Resize(2);
  v.Clear();
  EXPECT_EQ(v.m_pVertexes, nullptr);
  EXPECT_EQ(v.GetFVF(), 0x444u);
  EXPECT_EQ(v.GetStride(), 52u);
}

TEST(Vertexes, ThreeDimensionalArrayKeepsItsMemoryOnClear) {
  CVertexes v;
  v.Resize(3);
  uint8_t* memory = v.m_pVertexes;
  v.Clear();
  // Here Clear keeps both memory and count, and Resize(0) is what frees them, whereas CTLVertexes
  // gives up its memory on either call.
  EXPECT_EQ(v.m_pVertexes, memory);
  EXPECT_EQ(v.GetCount(), 3u);
  EXPECT_EQ(v.GetStride(), 36u);
  EXPECT_EQ(v.GetFVF(), 338u);
  // Through the base, the virtual operations reach the array.
  CVertexesBase* base = &v;
  base->Resize(0);
  EXPECT_EQ(v.m_pVertexes, nullptr);
}

}  // namespace
