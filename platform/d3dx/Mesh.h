#pragma once
// The mesh object: vertices in a layout given by a vertex format code or a
// declaration, three 32-bit indices and one attribute (material number) per
// triangle, and the attribute table that groups faces by attribute. The
// arrays live in memory (so a mesh can be made on a loading thread); the
// first draw copies them into device buffers, and a write lock makes the
// next draw copy them again.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/device.h"

namespace d3dx {

// Mesh options (the bits that matter here).
inline constexpr uint32_t kMesh32Bit = 0x001;
inline constexpr uint32_t kMeshSystemMem = 0x110;
inline constexpr uint32_t kMeshManaged = 0x220;  // vertex and index buffers in the managed pool
inline constexpr uint32_t kMeshDynamic = 0x600;

// Optimisation flags.
inline constexpr uint32_t kMeshOptCompact = 0x01000000;
inline constexpr uint32_t kMeshOptAttrSort = 0x02000000;
inline constexpr uint32_t kMeshOptVertexCache = 0x04000000;
inline constexpr uint32_t kMeshOptStripReorder = 0x08000000;
inline constexpr uint32_t kMeshOptIgnoreVerts = 0x10000000;
inline constexpr uint32_t kMeshOptDoNotSplit = 0x20000000;

inline constexpr uint32_t kNoNeighbour = 0xFFFFFFFFu;

// One run of faces of one attribute (20 bytes, as stored by the engine).
struct AttributeRange {
  uint32_t attribId = 0;
  uint32_t faceStart = 0;
  uint32_t faceCount = 0;
  uint32_t vertexStart = 0;
  uint32_t vertexCount = 0;
};
static_assert(sizeof(AttributeRange) == 20);

// A material as a .x file gives it, with its texture file name (empty for
// none).
struct ExtendedMaterial {
  gfx::Material material;
  std::string textureFilename;
};

class Mesh : public gfx::Object {
 public:
  // A mesh of zeroed vertices and faces. The device (may be null: such a
  // mesh cannot draw) is kept with a reference.
  static gfx::Result CreateFVF(uint32_t faces, uint32_t vertices, uint32_t options, uint32_t fvf,
                               gfx::Device* device, Mesh** out);
  static gfx::Result Create(uint32_t faces, uint32_t vertices, uint32_t options,
                            const gfx::VertexElement* declaration, gfx::Device* device, Mesh** out);

  uint32_t GetNumFaces() const { return static_cast<uint32_t>(attributes_.size()); }
  uint32_t GetNumVertices() const { return vertexCount_; }
  // 0 when the declaration has no format code.
  uint32_t GetFVF() const { return fvf_; }
  // The declaration, ending with gfx::kDeclEnd.
  const gfx::VertexElement* GetDeclaration() const { return declaration_.data(); }
  uint32_t GetNumBytesPerVertex() const { return stride_; }
  uint32_t GetOptions() const { return options_; }
  gfx::Device* GetDevice() const { return device_; }
  // Byte offset of an element in a vertex, or -1 when the layout has none.
  int32_t OffsetOf(gfx::DeclUsage usage, uint8_t index) const;
  // The same for an element of at least `floats` floats; -1 otherwise.
  int32_t FloatOffsetOf(gfx::DeclUsage usage, uint8_t index, uint32_t floats) const;

  // The arrays: vertex bytes, three indices per face, one attribute per
  // face. A lock other than read-only makes the next draw upload again.
  gfx::Result LockVertexBuffer(uint32_t flags, uint8_t** data);
  gfx::Result UnlockVertexBuffer();
  gfx::Result LockIndexBuffer(uint32_t flags, uint32_t** data);
  gfx::Result UnlockIndexBuffer();
  gfx::Result LockAttributeBuffer(uint32_t flags, uint32_t** data);
  gfx::Result UnlockAttributeBuffer();
  // Read access without a lock.
  const uint8_t* Vertices() const { return vertices_.data(); }
  const uint32_t* Indices() const { return indices_.data(); }
  const uint32_t* Attributes() const { return attributes_.data(); }

  // With `table` null only `count` is written.
  gfx::Result GetAttributeTable(AttributeRange* table, uint32_t* count) const;
  gfx::Result SetAttributeTable(const AttributeRange* table, uint32_t count);

  // Copies into a new layout: elements are matched by usage and usage
  // index; float elements of another width keep the components both have;
  // elements the source lacks are zero. Faces, attributes and the
  // attribute table are kept. A null device keeps this mesh's.
  gfx::Result CloneMeshFVF(uint32_t options, uint32_t fvf, gfx::Device* device, Mesh** out) const;
  gfx::Result CloneMesh(uint32_t options, const gfx::VertexElement* declaration, gfx::Device* device,
                        Mesh** out) const;

  // Three words per face: the face across the edge from corner k to corner
  // k + 1, or kNoNeighbour. Vertices no farther apart than `epsilon` on
  // every axis count as one.
  gfx::Result GenerateAdjacency(float epsilon, uint32_t* adjacency) const;

  // Attribute sort (also implied by the vertex-cache and strip flags):
  // faces ordered by attribute, keeping their order within one, and the
  // attribute table rebuilt. Compaction drops vertices no face uses,
  // keeping the order of the others (so skin weights stay valid as long as
  // nothing was dropped). `faceRemap` (one per face) and `vertexRemap` give
  // the old number of each new face and vertex; `adjacencyOut` is the
  // adjacency in the new face order. Fails for an index beyond the
  // vertices.
  gfx::Result OptimizeInplace(uint32_t flags, const uint32_t* adjacencyIn, uint32_t* adjacencyOut,
                              uint32_t* faceRemap, std::vector<uint32_t>* vertexRemap);

  // The faces of one attribute, as runs: the attribute table's ranges when
  // the mesh has a table, else every run of faces with that attribute (with
  // the vertices each uses). Empty runs are left out.
  std::vector<AttributeRange> SubsetRuns(uint32_t attribId) const;
  // Draws the faces of one attribute (SubsetRuns). Binds the vertex format
  // (code or declaration), the stream and the indices.
  gfx::Result DrawSubset(uint32_t attribId);
  // The device buffers, uploaded as the next draw would (for reading).
  gfx::Result GetVertexBuffer(gfx::VertexBuffer** out);
  gfx::Result GetIndexBuffer(gfx::IndexBuffer** out);

 private:
  Mesh() = default;
  ~Mesh() override;
  bool SetLayout(uint32_t fvf, const gfx::VertexElement* declaration);
  gfx::Result Upload();
  gfx::Result Clone(uint32_t options, uint32_t fvf, const gfx::VertexElement* declaration, gfx::Device* device,
                    Mesh** out) const;

  uint32_t options_ = 0;
  uint32_t fvf_ = 0;
  std::vector<gfx::VertexElement> declaration_;
  uint32_t stride_ = 0;
  uint32_t vertexCount_ = 0;
  std::vector<uint8_t> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<uint32_t> attributes_;
  std::vector<AttributeRange> table_;

  gfx::Device* device_ = nullptr;
  gfx::VertexBuffer* vertexBuffer_ = nullptr;
  gfx::IndexBuffer* indexBuffer_ = nullptr;
  gfx::VertexDeclaration* deviceDeclaration_ = nullptr;
  bool verticesDirty_ = true;
  bool indicesDirty_ = true;
};

}  // namespace d3dx
