/*
 * Stores, per bone, parallel lists of vertex numbers and weights, and blends vertex buffers on the
 * CPU by summing each bone's weighted transform. Creation checks the vertex layout first, because
 * blending relies on a float position and a non-zero stride. SetBoneInfluence and Remap keep
 * stored vertex numbers below the vertex count, so the counting and blending loops index by them
 * without checking again. The stored offset matrices are not applied while blending, so the caller
 * must already have combined them into the palette.
 */
#include "platform/d3dx/SkinInfo.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/VertexFormat.h"

namespace d3dx {

namespace {

// Gives the byte offset of the first matching element with usage index 0, or -1. Other types, such
// as packed normals, count as absent, so blending leaves them as copied.
int32_t FloatElement(const std::vector<gfx::VertexElement>& decl, gfx::DeclUsage usage) {
  for (const gfx::VertexElement& e : decl) {
    if (gfx::IsDeclEnd(e)) break;
    if (e.usage == usage && e.usageIndex == 0 &&
        (e.type == gfx::DeclType::Float3 || e.type == gfx::DeclType::Float4))
      return e.offset;
  }
  return -1;
}

// Row vector times matrix with w taken as 1 and no divide by w: a translation row of (5, 0, 0)
// moves (1, 2, 3) to (6, 2, 3).
Vector3 Point(const Vector3& v, const Matrix& m) {
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0],
          v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2]};
}

// Leaves out the translation row, since moving a bone must not bend normals. The result is not
// normalized.
Vector3 Direction(const Vector3& v, const Matrix& m) {
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

}  // namespace

gfx::Result SkinInfo::Create(uint32_t vertices, const gfx::VertexElement* declaration, uint32_t bones,
                             SkinInfo** out) {
  if (!out) return gfx::kInvalidCall;
  *out = nullptr;
  if (!declaration || bones > 65536) return gfx::kInvalidCall;
  SkinInfo* s = new SkinInfo();
  // The new object has no layout yet; if this one is rejected, the object is released and the
  // caller's pointer stays null.
  if (gfx::Failed(s->SetDeclaration(declaration))) {
    s->Release();
    return gfx::kInvalidCall;
  }
  s->vertexCount_ = vertices;
  s->bones_.resize(bones);
  *out = s;
  return gfx::kOk;
}

gfx::Result SkinInfo::CreateFVF(uint32_t vertices, uint32_t fvf, uint32_t bones, SkinInfo** out) {
  std::vector<gfx::VertexElement> decl;
  if (!gfx::FvfToDeclaration(fvf, decl)) {
    if (out) *out = nullptr;
    return gfx::kInvalidCall;
  }
  gfx::Result r = Create(vertices, decl.data(), bones, out);
  // Has to follow Create, whose call to SetDeclaration resets the code to 0.
  if (gfx::Succeeded(r)) (*out)->fvf_ = fvf;
  return r;
}

gfx::Result SkinInfo::SetDeclaration(const gfx::VertexElement* declaration) {
  if (!declaration) return gfx::kInvalidCall;
  const uint32_t n = gfx::DeclarationLength(declaration);
  // Works on a local copy until the checks pass, so a rejected layout leaves the old one in force,
  // and a pointer from GetDeclaration() may be passed in.
  std::vector<gfx::VertexElement> decl(declaration, declaration + n);
  decl.push_back(gfx::kDeclEnd);
  const uint32_t stride = gfx::DeclarationVertexSize(decl.data(), 0);
  if (FloatElement(decl, gfx::DeclUsage::Position) < 0 || stride == 0) return gfx::kInvalidCall;
  declaration_ = std::move(decl);
  stride_ = stride;
  // A layout set directly has no FVF code; SetFVF and CreateFVF store theirs afterwards.
  fvf_ = 0;
  return gfx::kOk;
}

gfx::Result SkinInfo::SetFVF(uint32_t fvf) {
  std::vector<gfx::VertexElement> decl;
  if (!gfx::FvfToDeclaration(fvf, decl)) return gfx::kInvalidCall;
  gfx::Result r = SetDeclaration(decl.data());
  if (gfx::Succeeded(r)) fvf_ = fvf;
  return r;
}

// The pointer refers to the stored string, so it may dangle once the bone is renamed or the skin
// is released.
const char* SkinInfo::GetBoneName(uint32_t bone) const {
  return bone < bones_.size() ? bones_[bone].name.c_str() : nullptr;
}

gfx::Result SkinInfo::SetBoneName(uint32_t bone, const char* name) {
  if (bone >= bones_.size() || !name) return gfx::kInvalidCall;
  bones_[bone].name = name;
  return gfx::kOk;
}

const Matrix* SkinInfo::GetBoneOffsetMatrix(uint32_t bone) const {
  return bone < bones_.size() ? &bones_[bone].offset : nullptr;
}

gfx::Result SkinInfo::SetBoneOffsetMatrix(uint32_t bone, const Matrix& offset) {
  if (bone >= bones_.size()) return gfx::kInvalidCall;
  bones_[bone].offset = offset;
  return gfx::kOk;
}

gfx::Result SkinInfo::SetBoneInfluence(uint32_t bone, uint32_t count, const uint32_t* vertices,
                                       const float* weights) {
  if (bone >= bones_.size() || (count && (!vertices || !weights))) return gfx::kInvalidCall;
  // Checks the whole list before storing, so a bad number leaves the bone's old influences intact.
  // A count of 0 clears the bone.
  for (uint32_t i = 0; i < count; ++i)
    if (vertices[i] >= vertexCount_) return gfx::kInvalidCall;
  bones_[bone].vertices.assign(vertices, vertices + count);
  bones_[bone].weights.assign(weights, weights + count);
  return gfx::kOk;
}

uint32_t SkinInfo::GetNumBoneInfluences(uint32_t bone) const {
  return bone < bones_.size() ? static_cast<uint32_t>(bones_[bone].vertices.size()) : 0;
}

gfx::Result SkinInfo::GetBoneInfluence(uint32_t bone, uint32_t* vertices, float* weights) const {
  // Both arrays are required even for a bone without influences.
  if (bone >= bones_.size() || !vertices || !weights) return gfx::kInvalidCall;
  std::copy(bones_[bone].vertices.begin(), bones_[bone].vertices.end(), vertices);
  std::copy(bones_[bone].weights.begin(), bones_[bone].weights.end(), weights);
  return gfx::kOk;
}

gfx::Result SkinInfo::GetMaxVertexInfluences(uint32_t* out) const {
  if (!out) return gfx::kInvalidCall;
  std::vector<uint32_t> count(vertexCount_, 0);
  uint32_t most = 0;
  // Tallies list entries per vertex: with bones listing {0, 1} and {1, 2}, vertex 1 reaches 2 and
  // that is the result. Without influences it is 0.
  for (const Bone& b : bones_)
    for (uint32_t v : b.vertices) most = std::max(most, ++count[v]);
  *out = most;
  return gfx::kOk;
}

gfx::Result SkinInfo::Remap(uint32_t vertices, const uint32_t* remap) {
  if (!remap) return gfx::kInvalidCall;
  // Inverts the map, as one old vertex may have become several new ones. With three old vertices
  // and remap {2, 0, 2}, old 0 becomes {1}, old 1 becomes {} and old 2 becomes {0, 2}; a weight of
  // 0.5 on old 2 is then stored for both new 0 and new 2.
  std::vector<std::vector<uint32_t>> newOf(vertexCount_);
  // A remap value outside the old range gives a new vertex that no bone moves.
  for (uint32_t i = 0; i < vertices; ++i)
    if (remap[i] < vertexCount_) newOf[remap[i]].push_back(i);
  for (Bone& b : bones_) {
    std::vector<uint32_t> v;
    std::vector<float> w;
    for (size_t i = 0; i < b.vertices.size(); ++i)
      for (uint32_t n : newOf[b.vertices[i]]) {
        v.push_back(n);
        w.push_back(b.weights[i]);
      }
    b.vertices.swap(v);
    b.weights.swap(w);
  }
  vertexCount_ = vertices;
  return gfx::kOk;
}

gfx::Result SkinInfo::Clone(SkinInfo** out) const {
  if (!out) return gfx::kInvalidCall;
  SkinInfo* s = new SkinInfo();
  s->vertexCount_ = vertexCount_;
  s->fvf_ = fvf_;
  s->declaration_ = declaration_;
  s->stride_ = stride_;
  // Copies names, matrices and influence lists by value, so later edits to either skin do not
  // affect the other.
  s->bones_ = bones_;
  *out = s;
  return gfx::kOk;
}

gfx::Result SkinInfo::UpdateSkinnedMesh(const Matrix* bones, const Matrix* inverseTransposes, const void* source,
                                        void* dest) const {
  if (!bones || !source || !dest) return gfx::kInvalidCall;
  const uint8_t* src = static_cast<const uint8_t*>(source);
  uint8_t* dst = static_cast<uint8_t*>(dest);
  const size_t bytes = static_cast<size_t>(vertexCount_) * stride_;
  // Copying whole vertices first carries over the data that blending never writes, such as texture
  // coordinates.
  if (src != dst) std::memmove(dst, src, bytes);
  const int32_t pos = FloatElement(declaration_, gfx::DeclUsage::Position);
  const int32_t directions[3] = {FloatElement(declaration_, gfx::DeclUsage::Normal),
                                 FloatElement(declaration_, gfx::DeclUsage::Tangent),
                                 FloatElement(declaration_, gfx::DeclUsage::Binormal)};
  auto get = [&](const uint8_t* base, uint32_t v, int32_t at) {
    Vector3 r;
    // Moves exactly three floats, so the fourth component of a Float4 element keeps its source
    // value.
    std::memcpy(&r, base + static_cast<size_t>(v) * stride_ + at, 12);
    return r;
  };
  auto put = [&](uint32_t v, int32_t at, const Vector3& r) {
    std::memcpy(dst + static_cast<size_t>(v) * stride_ + at, &r, 12);
  };
  // The source values must survive in place while the sums build up.
  std::vector<uint8_t> copy;
  if (src == dst) {
    copy.assign(src, src + bytes);
    src = copy.data();
  }
  std::vector<uint8_t> touched(vertexCount_, 0);
  for (size_t b = 0; b < bones_.size(); ++b) {
    const Matrix& m = bones[b];
    // The plain bone matrix keeps normals perpendicular under rotation and uniform scale;
    // non-uniform scale needs the inverse transposes.
    const Matrix& n = inverseTransposes ? inverseTransposes[b] : bones[b];
    const Bone& bone = bones_[b];
    for (size_t i = 0; i < bone.vertices.size(); ++i) {
      const uint32_t v = bone.vertices[i];
      const float w = bone.weights[i];
      // Clears the copied values once, at the first influence, so that later bones add to the sum
      // instead of restarting it.
      if (!touched[v]) {
        touched[v] = 1;
        put(v, pos, Vector3());
        for (int32_t at : directions)
          if (at >= 0) put(v, at, Vector3());
      }
      // Weights are used as given, not rescaled to total 1. For x = 2, weight 0.75 on an identity
      // bone and 0.25 on one shifting x by 4 give 1.5 + 1.5 = 3.
      put(v, pos, get(dst, v, pos) + Point(get(src, v, pos), m) * w);
      for (int32_t at : directions)
        if (at >= 0) put(v, at, get(dst, v, at) + Direction(get(src, v, at), n) * w);
    }
  }
  return gfx::kOk;
}

}  // namespace d3dx
