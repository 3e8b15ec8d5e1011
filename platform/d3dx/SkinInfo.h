#pragma once
// Skin information of one mesh: its bones (name, offset matrix from mesh
// space into the bone's space, and the vertices the bone moves with their
// weights) and the vertex layout of the meshes it skins. UpdateSkinnedMesh
// poses the vertices from a palette of bone matrices.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx/Math.h"
#include "platform/gfx/device.h"

namespace d3dx {

class SkinInfo : public gfx::Object {
 public:
  static gfx::Result Create(uint32_t vertices, const gfx::VertexElement* declaration, uint32_t bones,
                            SkinInfo** out);
  static gfx::Result CreateFVF(uint32_t vertices, uint32_t fvf, uint32_t bones, SkinInfo** out);

  uint32_t GetNumBones() const { return static_cast<uint32_t>(bones_.size()); }
  uint32_t GetNumVertices() const { return vertexCount_; }
  // Null for a bone number out of range.
  const char* GetBoneName(uint32_t bone) const;
  gfx::Result SetBoneName(uint32_t bone, const char* name);
  const Matrix* GetBoneOffsetMatrix(uint32_t bone) const;
  gfx::Result SetBoneOffsetMatrix(uint32_t bone, const Matrix& offset);
  // Vertex numbers must lie below the vertex count.
  gfx::Result SetBoneInfluence(uint32_t bone, uint32_t count, const uint32_t* vertices, const float* weights);
  uint32_t GetNumBoneInfluences(uint32_t bone) const;
  // Writes GetNumBoneInfluences(bone) entries to each array.
  gfx::Result GetBoneInfluence(uint32_t bone, uint32_t* vertices, float* weights) const;
  // The largest number of bones that move one vertex.
  gfx::Result GetMaxVertexInfluences(uint32_t* out) const;

  uint32_t GetFVF() const { return fvf_; }
  const gfx::VertexElement* GetDeclaration() const { return declaration_.data(); }
  gfx::Result SetDeclaration(const gfx::VertexElement* declaration);
  gfx::Result SetFVF(uint32_t fvf);

  // Renumbers the vertices after the mesh was reordered: vertex i of the
  // new mesh was vertex remap[i]; weights of vertices that are gone are
  // dropped.
  gfx::Result Remap(uint32_t vertices, const uint32_t* remap);
  gfx::Result Clone(SkinInfo** out) const;

  // Poses `source` into `dest` (both GetNumVertices() vertices in the skin's
  // layout): dest is a copy of source in which every weighted vertex has
  // position = sum of weight x (position x bone matrix) and normal, tangent
  // and binormal = sum of weight x (direction x bone matrix, or x the
  // inverse-transpose matrix where those are given). Vertices no bone moves
  // keep the source's values. `bones` holds one matrix per bone.
  gfx::Result UpdateSkinnedMesh(const Matrix* bones, const Matrix* inverseTransposes, const void* source,
                                void* dest) const;

 private:
  SkinInfo() = default;
  struct Bone {
    std::string name;
    Matrix offset;
    std::vector<uint32_t> vertices;
    std::vector<float> weights;
  };
  uint32_t vertexCount_ = 0;
  uint32_t fvf_ = 0;
  std::vector<gfx::VertexElement> declaration_;
  uint32_t stride_ = 0;
  std::vector<Bone> bones_;
};

}  // namespace d3dx
