/*
 * Builds meshes held in plain memory, copies them between vertex layouts and mirrors them into
 * device buffers for drawing. Both creation functions pass through SetLayout, which settles the
 * declaration, stride and format code that later steps rely on. Writers take a pointer from a lock
 * call, which sets a dirty flag; Upload reads those flags to decide what to copy, and runs before
 * a draw or before a device buffer is handed out. DrawSubset then asks SubsetRuns which faces to
 * send, and the attribute table, when there is one, takes precedence over the per-face attributes.
 */
#include "platform/d3dx/Mesh.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/VertexFormat.h"

namespace d3dx {

namespace {

// Meshes larger than this are refused before anything is allocated.
constexpr uint64_t kMaxMeshBytes = uint64_t(1) << 30;

bool SameElement(const gfx::VertexElement& a, const gfx::VertexElement& b) {
  return a.stream == b.stream && a.offset == b.offset && a.type == b.type && a.method == b.method &&
         a.usage == b.usage && a.usageIndex == b.usageIndex;
}

// The format code a declaration stands for, or 0 when none matches it.
uint32_t DeclarationToFvf(const std::vector<gfx::VertexElement>& decl) {
  using gfx::DeclType;
  using gfx::DeclUsage;
  // Gathers a candidate code from the usages alone, then expands it and compares the result with
  // the input. The loop can therefore be loose about types, offsets and order, because a wrong
  // guess fails the comparison and gives 0.
  uint32_t fvf = 0;
  uint32_t texCount = 0;
  for (const gfx::VertexElement& e : decl) {
    if (gfx::IsDeclEnd(e)) break;
    switch (e.usage) {
      case DeclUsage::Position: fvf |= gfx::kFvfXyz; break;
      case DeclUsage::PositionT: fvf |= gfx::kFvfXyzRhw; break;
      case DeclUsage::Normal: fvf |= gfx::kFvfNormal; break;
      case DeclUsage::PSize: fvf |= gfx::kFvfPSize; break;
      case DeclUsage::Color: fvf |= e.usageIndex == 0 ? gfx::kFvfDiffuse : gfx::kFvfSpecular; break;
      case DeclUsage::TexCoord:
        // A format code holds only a count of texture sets, so they must appear as 0, 1, 2 with no
        // gap: sets 0 and 2 alone give 0.
        if (e.usageIndex != texCount) return 0;
        // Float2 sets no bits here because two components are the default size in a format code.
        if (e.type == DeclType::Float1) fvf |= gfx::FvfTexCoordSize1(texCount);
        if (e.type == DeclType::Float3) fvf |= gfx::FvfTexCoordSize3(texCount);
        if (e.type == DeclType::Float4) fvf |= gfx::FvfTexCoordSize4(texCount);
        ++texCount;
        break;
      default: return 0;
    }
  }
  if (texCount > 8) return 0;
  fvf |= gfx::FvfTex(texCount);
  std::vector<gfx::VertexElement> check;
  // Both lists include the end marker, so the sizes compare like for like; the caller must pass a
  // declaration that has it.
  if (!gfx::FvfToDeclaration(fvf, check) || check.size() != decl.size()) return 0;
  for (size_t i = 0; i < check.size(); ++i)
    if (!SameElement(check[i], decl[i])) return 0;
  return fvf;
}

// Relies on the float types being the lowest values of DeclType.
bool IsFloat(gfx::DeclType t) { return t <= gfx::DeclType::Float4; }

}  // namespace

// The device goes last, after the objects it created. The tests for null matter because a mesh
// that was never uploaded has no buffers, and one made without a device has none to release.
Mesh::~Mesh() {
  if (vertexBuffer_) vertexBuffer_->Release();
  if (indexBuffer_) indexBuffer_->Release();
  if (deviceDeclaration_) deviceDeclaration_->Release();
  if (device_) device_->Release();
}

// Works on local copies and assigns the members only at the end, so a refused layout leaves the
// mesh as it was. When a declaration is given, the fvf argument is ignored and replaced by the
// matching code, or by 0 if there is none. It does not resize the vertex array, so the caller must
// do that with the new stride.
bool Mesh::SetLayout(uint32_t fvf, const gfx::VertexElement* declaration) {
  std::vector<gfx::VertexElement> decl;
  if (declaration) {
    const uint32_t n = gfx::DeclarationLength(declaration);
    decl.assign(declaration, declaration + n);
    decl.push_back(gfx::kDeclEnd);
    for (const gfx::VertexElement& e : decl)
      if (!gfx::IsDeclEnd(e) && e.stream != 0) return false;  // one stream only
    fvf = DeclarationToFvf(decl);
  } else if (!gfx::FvfToDeclaration(fvf, decl)) {
    return false;
  }
  // Only usage Position with three or four floats counts; a layout whose sole position is
  // PositionT is refused.
  bool hasPosition = false;
  for (const gfx::VertexElement& e : decl)
    if (!gfx::IsDeclEnd(e) && e.usage == gfx::DeclUsage::Position && e.usageIndex == 0)
      hasPosition = e.type == gfx::DeclType::Float3 || e.type == gfx::DeclType::Float4;
  const uint32_t stride = gfx::DeclarationVertexSize(decl.data(), 0);
  if (!hasPosition || stride == 0) return false;
  fvf_ = fvf;
  declaration_ = std::move(decl);
  stride_ = stride;
  return true;
}

gfx::Result Mesh::CreateFVF(uint32_t faces, uint32_t vertices, uint32_t options, uint32_t fvf, gfx::Device* device,
                            Mesh** out) {
  if (!out) return gfx::kInvalidCall;
  *out = nullptr;
  Mesh* m = new Mesh();
  // The layout comes first because the size check below needs the stride. device_ is still null on
  // these early exits, so releasing the mesh does not drop a device reference it never took.
  if (!m->SetLayout(fvf, nullptr)) {
    m->Release();
    return gfx::kInvalidCall;
  }
  // Each face costs 16 bytes: three 4-byte indices and a 4-byte attribute. With 1,000,000 vertices
  // of 32 bytes and 2,000,000 faces the sum is 64,000,000, well below the limit. The 64-bit
  // products keep huge counts from wrapping round to a small size.
  if (static_cast<uint64_t>(vertices) * m->stride_ + static_cast<uint64_t>(faces) * 16 > kMaxMeshBytes) {
    m->Release();
    return gfx::kOutOfMemory;
  }
  m->options_ = options;
  m->vertexCount_ = vertices;
  m->vertices_.assign(static_cast<size_t>(vertices) * m->stride_, 0);
  m->indices_.assign(static_cast<size_t>(faces) * 3, 0);
  m->attributes_.assign(faces, 0);
  m->device_ = device;
  if (device) device->AddRef();
  *out = m;
  return gfx::kOk;
}

gfx::Result Mesh::Create(uint32_t faces, uint32_t vertices, uint32_t options, const gfx::VertexElement* declaration,
                         gfx::Device* device, Mesh** out) {
  if (!out) return gfx::kInvalidCall;
  *out = nullptr;
  if (!declaration) return gfx::kInvalidCall;
  // Starts from a position-only mesh with no vertices, which sets up the faces, options and
  // device. Since no vertex bytes exist yet, the layout can be swapped without converting
  // anything.
  gfx::Result r = CreateFVF(faces, 0, options, gfx::kFvfXyz, device, out);
  if (gfx::Failed(r)) return r;
  Mesh* m = *out;
  if (!m->SetLayout(0, declaration)) {
    m->Release();
    *out = nullptr;
    return gfx::kInvalidCall;
  }
  // The faces were already measured in CreateFVF, so this covers only the vertices, now that their
  // real stride is known.
  if (static_cast<uint64_t>(vertices) * m->stride_ > kMaxMeshBytes) {
    m->Release();
    *out = nullptr;
    return gfx::kOutOfMemory;
  }
  m->vertexCount_ = vertices;
  m->vertices_.assign(static_cast<size_t>(vertices) * m->stride_, 0);
  return gfx::kOk;
}

// The type is not checked, so a caller that reads floats at the result should use FloatOffsetOf.
int32_t Mesh::OffsetOf(gfx::DeclUsage usage, uint8_t index) const {
  for (const gfx::VertexElement& e : declaration_) {
    if (gfx::IsDeclEnd(e)) break;
    if (e.usage == usage && e.usageIndex == index) return e.offset;
  }
  return -1;
}

int32_t Mesh::FloatOffsetOf(gfx::DeclUsage usage, uint8_t index, uint32_t floats) const {
  for (const gfx::VertexElement& e : declaration_) {
    if (gfx::IsDeclEnd(e)) break;
    if (e.usage != usage || e.usageIndex != index) continue;
    // The first element with this usage and index decides. Asking for 3 floats needs 12 bytes, so
    // a Float2 element of 8 bytes gives -1, which keeps callers from reading into the next
    // element.
    if (!IsFloat(e.type) || gfx::DeclTypeSize(e.type) < floats * 4) return -1;
    return e.offset;
  }
  return -1;
}

// Hands out the array itself, so unlocking has nothing to copy back. The flag is set at lock time:
// writes made through a kept pointer after an upload do not reach the device until another write
// lock is taken.
gfx::Result Mesh::LockVertexBuffer(uint32_t flags, uint8_t** data) {
  if (!data) return gfx::kInvalidCall;
  *data = vertices_.data();
  if (!(flags & gfx::kLockReadOnly)) verticesDirty_ = true;
  return gfx::kOk;
}
gfx::Result Mesh::UnlockVertexBuffer() { return gfx::kOk; }

gfx::Result Mesh::LockIndexBuffer(uint32_t flags, uint32_t** data) {
  if (!data) return gfx::kInvalidCall;
  *data = indices_.data();
  if (!(flags & gfx::kLockReadOnly)) indicesDirty_ = true;
  return gfx::kOk;
}
gfx::Result Mesh::UnlockIndexBuffer() { return gfx::kOk; }

// Attributes have no device copy, hence no dirty flag. Changing them does not alter what is drawn
// while an attribute table is set, because SubsetRuns then reads the table.
gfx::Result Mesh::LockAttributeBuffer(uint32_t, uint32_t** data) {
  if (!data) return gfx::kInvalidCall;
  *data = attributes_.data();
  return gfx::kOk;
}
gfx::Result Mesh::UnlockAttributeBuffer() { return gfx::kOk; }

// The table must have room for every range; call first with a null table to learn the count.
gfx::Result Mesh::GetAttributeTable(AttributeRange* table, uint32_t* count) const {
  if (!table && !count) return gfx::kInvalidCall;
  if (table) std::copy(table_.begin(), table_.end(), table);
  if (count) *count = static_cast<uint32_t>(table_.size());
  return gfx::kOk;
}

// Ranges are checked before the old table is replaced, so a refused call changes nothing. A count
// of 0 clears the table, which sends SubsetRuns back to scanning the attributes.
gfx::Result Mesh::SetAttributeTable(const AttributeRange* table, uint32_t count) {
  if (count && !table) return gfx::kInvalidCall;
  for (uint32_t i = 0; i < count; ++i) {
    const AttributeRange& r = table[i];
    // Added in 64 bits: a start of 0xFFFFFFFF with a count of 2 would wrap to 1 in 32 bits and
    // pass.
    if (static_cast<uint64_t>(r.faceStart) + r.faceCount > GetNumFaces() ||
        static_cast<uint64_t>(r.vertexStart) + r.vertexCount > vertexCount_)
      return gfx::kInvalidCall;
  }
  table_.assign(table, table + count);
  return gfx::kOk;
}

gfx::Result Mesh::Clone(uint32_t options, uint32_t fvf, const gfx::VertexElement* declaration, gfx::Device* device,
                        Mesh** out) const {
  if (!out) return gfx::kInvalidCall;
  *out = nullptr;
  Mesh* m = nullptr;
  gfx::Result r = declaration ? Create(GetNumFaces(), vertexCount_, options, declaration, device ? device : device_, &m)
                              : CreateFVF(GetNumFaces(), vertexCount_, options, fvf, device ? device : device_, &m);
  if (gfx::Failed(r)) return r;
  struct Copy {
    uint32_t to, from, bytes;
  };
  // The element matches are worked out once and then replayed for each vertex.
  std::vector<Copy> copies;
  for (const gfx::VertexElement& d : m->declaration_) {
    if (gfx::IsDeclEnd(d)) break;
    for (const gfx::VertexElement& s : declaration_) {
      if (gfx::IsDeclEnd(s)) break;
      if (s.usage != d.usage || s.usageIndex != d.usageIndex) continue;
      uint32_t bytes = 0;
      if (s.type == d.type) {
        bytes = gfx::DeclTypeSize(d.type);
      } else if (IsFloat(s.type) && IsFloat(d.type)) {
        // Going from Float3 to Float2 copies 8 bytes; going from Float2 to Float3 also copies 8
        // and leaves the third component at zero.
        bytes = std::min(gfx::DeclTypeSize(s.type), gfx::DeclTypeSize(d.type));
      }
      // Types that differ and are not both float leave bytes at 0, so nothing is copied and the
      // target element stays zeroed.
      if (bytes) copies.push_back({d.offset, s.offset, bytes});
      break;
    }
  }
  for (uint32_t v = 0; v < vertexCount_; ++v) {
    uint8_t* to = m->vertices_.data() + static_cast<size_t>(v) * m->stride_;
    const uint8_t* from = vertices_.data() + static_cast<size_t>(v) * stride_;
    for (const Copy& c : copies) std::memcpy(to + c.to, from + c.from, c.bytes);
  }
  // Face and vertex counts are the same in both meshes, so indices and table ranges stay valid
  // unchanged. The new mesh starts with its dirty flags set, so its first draw uploads this data.
  m->indices_ = indices_;
  m->attributes_ = attributes_;
  m->table_ = table_;
  *out = m;
  return gfx::kOk;
}

gfx::Result Mesh::CloneMeshFVF(uint32_t options, uint32_t fvf, gfx::Device* device, Mesh** out) const {
  return Clone(options, fvf, nullptr, device, out);
}

gfx::Result Mesh::CloneMesh(uint32_t options, const gfx::VertexElement* declaration, gfx::Device* device,
                            Mesh** out) const {
  // Clone takes a null declaration to mean that the format code applies, so null has to be stopped
  // here.
  if (!declaration) return gfx::kInvalidCall;
  return Clone(options, 0, declaration, device, out);
}

// Creates what is missing and copies only what is dirty, so repeated calls without a write lock
// cost little. An empty mesh succeeds without making buffers, which callers must test for.
gfx::Result Mesh::Upload() {
  if (!device_) return gfx::kInvalidCall;
  if (vertexCount_ == 0 || indices_.empty()) return gfx::kOk;
  // Both bits of the option must be set for system memory; one alone still gives the managed pool.
  const gfx::Pool pool = (options_ & 0x110) == 0x110 ? gfx::Pool::SystemMem : gfx::Pool::Managed;
  if (!vertexBuffer_) {
    gfx::Result r = device_->CreateVertexBuffer(static_cast<uint32_t>(vertices_.size()), gfx::kUsageWriteOnly, fvf_,
                                                pool, &vertexBuffer_);
    if (gfx::Failed(r)) return r;
    // A new buffer holds none of the mesh's data, so it must be filled whatever the flag said
    // before.
    verticesDirty_ = true;
  }
  if (!indexBuffer_) {
    gfx::Result r = device_->CreateIndexBuffer(static_cast<uint32_t>(indices_.size() * 4), gfx::kUsageWriteOnly,
                                               gfx::IndexFormat::Index32, pool, &indexBuffer_);
    if (gfx::Failed(r)) return r;
    indicesDirty_ = true;
  }
  if (verticesDirty_) {
    void* p = nullptr;
    // A failed lock leaves the flag set, so the next call tries the copy again.
    if (gfx::Failed(vertexBuffer_->Lock(0, 0, &p, 0)) || !p) return gfx::kFail;
    std::memcpy(p, vertices_.data(), vertices_.size());
    vertexBuffer_->Unlock();
    verticesDirty_ = false;
  }
  if (indicesDirty_) {
    void* p = nullptr;
    if (gfx::Failed(indexBuffer_->Lock(0, 0, &p, 0)) || !p) return gfx::kFail;
    std::memcpy(p, indices_.data(), indices_.size() * 4);
    indexBuffer_->Unlock();
    indicesDirty_ = false;
  }
  // Needed only for layouts without a format code; DrawSubset makes the same choice by testing
  // fvf_.
  if (!fvf_ && !deviceDeclaration_) {
    gfx::Result r = device_->CreateVertexDeclaration(declaration_.data(), &deviceDeclaration_);
    if (gfx::Failed(r)) return r;
  }
  return gfx::kOk;
}

gfx::Result Mesh::GetVertexBuffer(gfx::VertexBuffer** out) {
  if (!out) return gfx::kInvalidCall;
  *out = nullptr;
  gfx::Result r = Upload();
  if (gfx::Failed(r)) return r;
  // Upload succeeds on an empty mesh without a buffer, so this reports failure where DrawSubset
  // would report success.
  if (!vertexBuffer_) return gfx::kInvalidCall;
  // The caller receives its own reference and must release it.
  vertexBuffer_->AddRef();
  *out = vertexBuffer_;
  return gfx::kOk;
}

gfx::Result Mesh::GetIndexBuffer(gfx::IndexBuffer** out) {
  if (!out) return gfx::kInvalidCall;
  *out = nullptr;
  gfx::Result r = Upload();
  if (gfx::Failed(r)) return r;
  if (!indexBuffer_) return gfx::kInvalidCall;
  indexBuffer_->AddRef();
  *out = indexBuffer_;
  return gfx::kOk;
}

std::vector<AttributeRange> Mesh::SubsetRuns(uint32_t attribId) const {
  std::vector<AttributeRange> runs;
  if (!table_.empty()) {
    for (const AttributeRange& t : table_)
      if (t.attribId == attribId && t.faceCount) runs.push_back(t);
  } else {
    const uint32_t faces = std::min<uint32_t>(GetNumFaces(), uint32_t(attributes_.size()));
    // Each run is extended as far as the attribute repeats. With attributes 0, 1, 1, 0 and
    // attribId 1, the run has faceStart 1 and faceCount 2; if its indices span 4 to 9, vertexStart
    // is 4 and vertexCount 6.
    for (uint32_t f = 0; f < faces;) {
      if (attributes_[f] != attribId) {
        ++f;
        continue;
      }
      AttributeRange run;
      run.attribId = attribId;
      run.faceStart = f;
      uint32_t lo = 0xFFFFFFFFu, hi = 0;
      for (; f < faces && attributes_[f] == attribId; ++f)
        for (int k = 0; k < 3; ++k) {
          lo = std::min(lo, indices_[f * 3 + k]);
          hi = std::max(hi, indices_[f * 3 + k]);
        }
      run.faceCount = f - run.faceStart;
      run.vertexStart = lo;
      run.vertexCount = hi >= lo ? hi - lo + 1 : 0;
      runs.push_back(run);
    }
  }
  return runs;
}

gfx::Result Mesh::DrawSubset(uint32_t attribId) {
  if (!device_) return gfx::kInvalidCall;
  gfx::Result r = Upload();
  if (gfx::Failed(r)) return r;
  if (!vertexBuffer_ || !indexBuffer_) return gfx::kOk;  // nothing to draw
  // The runs of faces to draw, with the vertices they use.
  const std::vector<AttributeRange> runs = SubsetRuns(attribId);
  // Leaves before touching device state when no face has this attribute.
  if (runs.empty()) return gfx::kOk;
  if (fvf_) {
    device_->SetFVF(fvf_);
  } else {
    device_->SetVertexDeclaration(deviceDeclaration_);
  }
  device_->SetStreamSource(0, vertexBuffer_, 0, stride_);
  device_->SetIndices(indexBuffer_);
  for (const AttributeRange& run : runs) {
    // Runs count faces while the device counts indices, so a run starting at face 10 begins at
    // index 30. The first failed draw ends the loop.
    r = device_->DrawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, run.vertexStart, run.vertexCount,
                                      run.faceStart * 3, run.faceCount);
    if (gfx::Failed(r)) return r;
  }
  return gfx::kOk;
}

}  // namespace d3dx
