#pragma once
// Loading a .x file as one mesh: every mesh of the file, each moved by the
// matrices of the frames it sits in, joined into one in file order. The
// materials of the meshes follow one another, and each triangle's attribute
// is its material's number in that joined list; a mesh without materials
// gets one white material when another mesh has some. The vertex format
// has normals, a diffuse colour or texture coordinates when any of the
// meshes has them (normals of the others are zero, their colour white and
// their texture coordinates 0). Skin weights and animations are not read
// here.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx/Mesh.h"
#include "platform/d3dx/XFileData.h"
#include "platform/d3dx/XFileGeometry.h"

namespace d3dx {

ExtendedMaterial ToExtendedMaterial(const XMaterial& m);

// A mesh in the geometry's own format code (or `fvf`, when not 0) holding
// its vertices, triangles and attributes. More than 65535 vertices add
// kMesh32Bit to the options.
gfx::Result CreateMeshFromGeometry(const XFileGeometry& geometry, uint32_t fvf, uint32_t options,
                                   gfx::Device* device, Mesh** out);

// On failure `*out` is null and `error` (may be null) says why. Any of
// adjacency, materials and materialCount may be null.
gfx::Result LoadMeshFromXInMemory(const void* data, size_t size, uint32_t options, gfx::Device* device,
                                  std::vector<uint32_t>* adjacency, std::vector<ExtendedMaterial>* materials,
                                  uint32_t* materialCount, Mesh** out, std::string* error);
// The same from a file already read (ReadXFile), which is only read from.
gfx::Result LoadMeshFromXFile(const XFileData& file, uint32_t options, gfx::Device* device,
                              std::vector<uint32_t>* adjacency, std::vector<ExtendedMaterial>* materials,
                              uint32_t* materialCount, Mesh** out, std::string* error);

}  // namespace d3dx
