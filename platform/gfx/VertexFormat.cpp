/*
 * Turns packed vertex format codes into element lists and measures vertices from those lists.
 * FvfToDeclaration walks the code's fields in their fixed memory order, and a running offset
 * places each element after the one before. FvfVertexSize builds such a list and measures it with
 * DeclarationVertexSize, so both kinds of vertex description share one size rule. The remaining
 * functions are lookups by primitive, element type and usage.
 */
#include "platform/gfx/VertexFormat.h"

namespace gfx {

uint32_t VertexCountOf(PrimitiveType type, uint32_t count) {
  // Without this, strips and fans would report 1 or 2 vertices for an empty draw.
  if (count == 0) return 0;
  switch (type) {
    case PrimitiveType::PointList: return count;
    case PrimitiveType::LineList: return count * 2;
    case PrimitiveType::LineStrip: return count + 1;
    case PrimitiveType::TriangleList: return count * 3;
    case PrimitiveType::TriangleStrip:
    // Each triangle after the first adds one vertex: 10 triangles read 12.
    case PrimitiveType::TriangleFan: return count + 2;
  }
  return 0;
}

uint32_t DeclTypeSize(DeclType type) {
  switch (type) {
    case DeclType::Float1: return 4;
    case DeclType::Float2: return 8;
    case DeclType::Float3: return 12;
    case DeclType::Float4: return 16;
    case DeclType::Color: return 4;
    case DeclType::UByte4: return 4;
    case DeclType::Short2: return 4;
    case DeclType::Short4: return 8;
    case DeclType::UByte4N: return 4;
    case DeclType::Short2N: return 4;
    case DeclType::Short4N: return 8;
    case DeclType::UShort2N: return 4;
    case DeclType::UShort4N: return 8;
    case DeclType::UDec3: return 4;
    case DeclType::Dec3N: return 4;
    case DeclType::Float16x2: return 4;
    case DeclType::Float16x4: return 8;
    case DeclType::Unused: return 0;
  }
  // Reached only by a value outside the enum, which then takes no space.
  return 0;
}

namespace {

// The high 16 bits are all accepted because they hold eight 2-bit texture coordinate sizes.
constexpr uint32_t kKnownFvfBits = kFvfPositionMask | kFvfNormal | kFvfPSize | kFvfDiffuse | kFvfSpecular |
                                   kFvfTexCountMask | 0xFFFF0000u | kFvfLastBetaUByte4 | kFvfLastBetaD3DColor;

// Floats in texture coordinate set i.
uint32_t TexCoordFloats(uint32_t fvf, uint32_t i) {
  // Zero means two floats, so a code that sets no size bits gets plain 2D coordinates. i must stay
  // below 8, or the shift would pass the word's 32 bits.
  switch ((fvf >> (16 + 2 * i)) & 3) {
    case 0: return 2;
    case 1: return 3;
    case 2: return 4;
    default: return 1;
  }
}

}  // namespace

// For 0x152 the offsets are position 0, normal 12, colour 24 and texture coordinates 28, which
// makes a 36-byte vertex. On false, `out` may be empty or hold a partial list without its end
// mark, so it must not be used.
bool FvfToDeclaration(uint32_t fvf, std::vector<VertexElement>& out) {
  out.clear();
  if ((fvf & ~kKnownFvfBits) != 0) return false;
  const uint32_t pos = fvf & kFvfPositionMask;
  if (pos == 0) return false;
  uint16_t off = 0;
  // Appends at the current offset and moves it on, so the order of the calls below is the vertex's
  // memory layout.
  auto add = [&](DeclType t, DeclUsage u, uint8_t index) {
    out.push_back({0, off, t, 0, u, index});
    off = static_cast<uint16_t>(off + DeclTypeSize(t));
  };
  if (pos == kFvfXyzRhw) {
    add(DeclType::Float4, DeclUsage::PositionT, 0);
  } else {
    add(DeclType::Float3, DeclUsage::Position, 0);
    // The blended position codes are the ones above kFvfXyzRhw, which was handled above. A
    // last-beta flag on a code without betas has no effect.
    if (pos >= kFvfXyzB1) {
      // Blend weights: XYZB1 .. XYZB5 carry 1 .. 5 floats; with a last-beta
      // flag the last of them holds the indices instead.
      uint32_t betas = (pos - kFvfXyzRhw) / 2;
      bool lastIndices = (fvf & (kFvfLastBetaUByte4 | kFvfLastBetaD3DColor)) != 0;
      // XYZB3 (0x00A) gives betas = (10 - 4) / 2 = 3; with a last-beta flag that is two weights
      // and one 4-byte index element.
      uint32_t weights = lastIndices ? betas - 1 : betas;
      // Indexed by the number of weights; entry 0 only fills the place, as zero weights add
      // nothing.
      static const DeclType kWeights[] = {DeclType::Float1, DeclType::Float1, DeclType::Float2, DeclType::Float3,
                                          DeclType::Float4};
      if (weights > 0) add(kWeights[weights > 4 ? 4 : weights], DeclUsage::BlendWeight, 0);
      // No element type holds five floats, so the fifth weight goes in a second BlendWeight
      // element.
      if (weights > 4) add(DeclType::Float1, DeclUsage::BlendWeight, 1);
      if (lastIndices)
        add((fvf & kFvfLastBetaUByte4) ? DeclType::UByte4 : DeclType::Color, DeclUsage::BlendIndices, 0);
    }
  }
  if (fvf & kFvfNormal) add(DeclType::Float3, DeclUsage::Normal, 0);
  if (fvf & kFvfPSize) add(DeclType::Float1, DeclUsage::PSize, 0);
  if (fvf & kFvfDiffuse) add(DeclType::Color, DeclUsage::Color, 0);
  if (fvf & kFvfSpecular) add(DeclType::Color, DeclUsage::Color, 1);
  uint32_t texCount = (fvf & kFvfTexCountMask) >> kFvfTexCountShift;
  // The 4-bit field can say up to 15, but size bits exist for only 8 sets; this also keeps the
  // shift in TexCoordFloats in range.
  if (texCount > 8) return false;
  for (uint32_t i = 0; i < texCount; ++i) {
    static const DeclType kTex[] = {DeclType::Float1, DeclType::Float2, DeclType::Float3, DeclType::Float4};
    add(kTex[TexCoordFloats(fvf, i) - 1], DeclUsage::TexCoord, static_cast<uint8_t>(i));
  }
  out.push_back(kDeclEnd);
  return true;
}

uint32_t FvfVertexSize(uint32_t fvf) {
  std::vector<VertexElement> decl;
  if (!FvfToDeclaration(fvf, decl)) return 0;
  return DeclarationVertexSize(decl.data(), 0);
}

// The cap of 64 bounds the scan of a list that has no end mark, provided 64 elements can be read.
uint32_t DeclarationLength(const VertexElement* elements) {
  if (!elements) return 0;
  uint32_t n = 0;
  while (n < 64 && !IsDeclEnd(elements[n])) ++n;
  return n;
}

uint32_t DeclarationVertexSize(const VertexElement* elements, uint32_t stream) {
  uint32_t size = 0;
  uint32_t n = DeclarationLength(elements);
  for (uint32_t i = 0; i < n; ++i) {
    if (elements[i].stream != stream) continue;
    // Takes the furthest end instead of a sum, so elements may come in any order, overlap or leave
    // gaps. Padding after the last element is not counted, so a buffer's stride may be larger.
    uint32_t end = elements[i].offset + DeclTypeSize(elements[i].type);
    if (end > size) size = end;
  }
  return size;
}

// Returns string literals, which the caller must not free. The usage index is not part of the
// name: both colours of a vertex give "COLOR".
const char* DeclUsageName(DeclUsage usage) {
  switch (usage) {
    case DeclUsage::Position: return "POSITION";
    case DeclUsage::BlendWeight: return "BLENDWEIGHT";
    case DeclUsage::BlendIndices: return "BLENDINDICES";
    case DeclUsage::Normal: return "NORMAL";
    case DeclUsage::PSize: return "PSIZE";
    case DeclUsage::TexCoord: return "TEXCOORD";
    case DeclUsage::Tangent: return "TANGENT";
    case DeclUsage::Binormal: return "BINORMAL";
    case DeclUsage::TessFactor: return "TESSFACTOR";
    case DeclUsage::PositionT: return "POSITIONT";
    case DeclUsage::Color: return "COLOR";
    case DeclUsage::Fog: return "FOG";
    case DeclUsage::Depth: return "DEPTH";
    case DeclUsage::Sample: return "SAMPLE";
  }
  return "UNKNOWN";
}

}  // namespace gfx
