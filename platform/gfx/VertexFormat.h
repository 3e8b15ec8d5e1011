#pragma once
// Vertex format codes and declarations: sizes, and the declaration that a
// format code stands for.
#include <cstdint>
#include <vector>

#include "platform/gfx/device.h"

namespace gfx {

// Bytes of one element of that type; 0 for Unused.
uint32_t DeclTypeSize(DeclType type);
// Bytes of one vertex of a format code; 0 for a code without a position.
uint32_t FvfVertexSize(uint32_t fvf);
// The declaration of a format code (ending with kDeclEnd); false for a code
// without a position or with unknown bits.
bool FvfToDeclaration(uint32_t fvf, std::vector<VertexElement>& out);
// Bytes of one vertex of `stream` in a declaration: the end of its last
// element.
uint32_t DeclarationVertexSize(const VertexElement* elements, uint32_t stream);
// Number of elements before kDeclEnd (at most 64 are looked at).
uint32_t DeclarationLength(const VertexElement* elements);
// "POSITION", "NORMAL", "TEXCOORD" ...: the names shader inputs carry.
const char* DeclUsageName(DeclUsage usage);

}  // namespace gfx
