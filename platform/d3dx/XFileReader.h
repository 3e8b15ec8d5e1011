#pragma once
// Our reader of DirectX .x files: the 16-byte header ("xof ", version,
// format "txt ", "bin ", "tzip" or "bzip", float size "0032" or "0064"),
// template declarations, and the data objects the meshes and motions are
// made of: Frame, FrameTransformMatrix, Mesh, MeshNormals,
// MeshTextureCoords, MeshVertexColors, MeshMaterialList, Material,
// TextureFilename, XSkinMeshHeader, SkinWeights, AnimTicksPerSecond,
// AnimationSet, Animation, AnimationKey and AnimationOptions. Other objects
// of the standard templates, and of templates the file declares, are
// skipped. A file is refused when it is cut short, malformed, uses a
// template nobody declared, or holds counts or indices its data does not
// bear out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/d3dx/XFileData.h"

namespace d3dx {

// Frames nest no deeper than this.
inline constexpr int kMaxXFileDepth = 128;

// Reads a whole .x file. On failure `error` says what and where ("line 12:
// face index 9 is beyond the 8 vertices") and `out` is left empty.
bool ReadXFile(const void* data, size_t size, XFileData& out, std::string& error);

}  // namespace d3dx
