/*
 * Looks up the fixed GL attribute location of a vertex usage in one static table, and turns a
 * usage into its lower-case name.
 */
#include "platform/d3dx/ShaderProgram.h"

namespace d3dx {

const std::vector<AttributeSlot>& AttributeTable() {
  static const std::vector<AttributeSlot> table = {
      {DeclUsage::Position, 0, 0},     {DeclUsage::PositionT, 0, 0},   {DeclUsage::BlendWeight, 0, 1},
      {DeclUsage::Normal, 0, 2},       {DeclUsage::Color, 0, 3},       {DeclUsage::Color, 1, 4},
      {DeclUsage::BlendIndices, 0, 5}, {DeclUsage::Tangent, 0, 6},     {DeclUsage::Binormal, 0, 7},
      {DeclUsage::TexCoord, 0, 8},     {DeclUsage::TexCoord, 1, 9},    {DeclUsage::TexCoord, 2, 10},
      {DeclUsage::TexCoord, 3, 11},    {DeclUsage::TexCoord, 4, 12},   {DeclUsage::TexCoord, 5, 13},
      {DeclUsage::TexCoord, 6, 14},    {DeclUsage::TexCoord, 7, 15},
      // GL gives 16 attributes: these share the places of texture sets 4 to 7
      {DeclUsage::Normal, 1, 12},      {DeclUsage::Position, 1, 13},   {DeclUsage::PSize, 0, 14},
      {DeclUsage::Fog, 0, 15},
  };
  return table;
}

// Walks the table in order and takes the first row that matches both usage and index: TexCoord 3
// gives 11, while Color 2 has no row and gives -1.
int AttributeLocation(DeclUsage usage, int usageIndex) {
  for (const AttributeSlot& s : AttributeTable()) {
    if (s.usage == usage && s.usageIndex == usageIndex) return s.location;
  }
  return -1;
}

const char* DeclUsageName(DeclUsage usage) {
  static const char* const names[] = {"position", "blendweight", "blendindices", "normal", "psize",
                                      "texcoord", "tangent",     "binormal",     "tessfactor", "positiont",
                                      "color",    "fog",         "depth",        "sample"};
  // The names stand in the order of the enumeration values, and the size check keeps 14 and above
  // from reading past the array.
  unsigned i = static_cast<unsigned>(usage);
  return i < sizeof(names) / sizeof(names[0]) ? names[i] : nullptr;
}

}  // namespace d3dx
