/*
 * Holds meshes as byte arrays whose layout is looked up at run time, and converts them. SetFormat
 * or SetDeclaration fixes the layout and stride, and OffsetOf then turns a usage into a byte
 * offset, which cloning, normals and adjacency add to vertex number times stride. Cloning builds a
 * new mesh, while normals and optimisation rewrite the one given. Sorting renumbers the faces, so
 * adjacency worked out before it no longer fits.
 */
#include "render/MeshGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>

#include "platform/gfx/VertexFormat.h"
#include "render/VertexRecords.h"

int32_t MeshGeometry::OffsetOf(gfx::DeclUsage usage, uint8_t index) const {
  for (const gfx::VertexElement& e : declaration) {
    if (gfx::IsDeclEnd(e)) break;
    if (e.stream == 0 && e.usage == usage && e.usageIndex == index) return e.offset;
  }
  return -1;
}

// The code is expanded into a local list first, so a failure leaves the old layout as it was.
// Vertices already stored are not converted.
bool MeshGeometry::SetFormat(uint32_t code) {
  std::vector<gfx::VertexElement> decl;
  if (!gfx::FvfToDeclaration(code, decl)) return false;
  fvf = code;
  declaration = std::move(decl);
  stride = gfx::DeclarationVertexSize(declaration.data(), 0);
  return true;
}

void MeshGeometry::SetDeclaration(const gfx::VertexElement* elements) {
  uint32_t n = gfx::DeclarationLength(elements);
  declaration.assign(elements, elements + n);
  declaration.push_back(gfx::kDeclEnd);
  fvf = 0;
  stride = gfx::DeclarationVertexSize(declaration.data(), 0);
}

namespace {

using gfx::DeclUsage;

struct Copy {
  DeclUsage usage;
  uint8_t index;
  uint32_t bytes;
};

// The layout must have a position, since the -1 of OffsetOf would point one byte before the
// vertex; callers check first.
float* PositionAt(MeshGeometry& m, uint32_t v) {
  return reinterpret_cast<float*>(m.vertices.data() + static_cast<size_t>(v) * m.stride + m.OffsetOf(DeclUsage::Position, 0));
}

}  // namespace

bool CloneMeshGeometry(const MeshGeometry& source, bool tangentLayout, MeshGeometry& out) {
  if (source.OffsetOf(DeclUsage::Position, 0) < 0 || source.stride == 0) return false;
  // Built apart and moved out at the end, so a failure leaves `out` alone and `out` may be the
  // source itself.
  MeshGeometry m;
  if (tangentLayout) {
    m.SetDeclaration(kTangentVertexElements);
  } else {
    m.SetFormat(kFVF_Vertex3D);
  }
  const uint32_t count = source.VertexCount();
  m.vertices.assign(static_cast<size_t>(count) * m.stride, 0);
  static const Copy kCopies[] = {
      {DeclUsage::Position, 0, 12}, {DeclUsage::Normal, 0, 12},  {DeclUsage::Color, 0, 4},
      {DeclUsage::TexCoord, 0, 8},  {DeclUsage::TexCoord, 1, 8}, {DeclUsage::Tangent, 0, 12},
      {DeclUsage::Binormal, 0, 12}, {DeclUsage::Normal, 1, 12},
  };
  for (const Copy& c : kCopies) {
    int32_t to = m.OffsetOf(c.usage, c.index);
    int32_t from = source.OffsetOf(c.usage, c.index);
    if (to < 0 || from < 0) continue;
    // Copy no more than the source element holds.
    uint32_t bytes = c.bytes;
    for (const gfx::VertexElement& e : source.declaration)
      if (!gfx::IsDeclEnd(e) && e.usage == c.usage && e.usageIndex == c.index)
        bytes = std::min(bytes, gfx::DeclTypeSize(e.type));
    for (uint32_t v = 0; v < count; ++v)
      std::memcpy(m.vertices.data() + static_cast<size_t>(v) * m.stride + to,
                  source.vertices.data() + static_cast<size_t>(v) * source.stride + from, bytes);
  }
  m.indices = source.indices;
  m.attributes = source.attributes;
  m.attributes.resize(m.FaceCount(), 0);
  out = std::move(m);
  return true;
}

void ComputeMeshNormals(MeshGeometry& mesh) {
  int32_t normal = mesh.OffsetOf(DeclUsage::Normal, 0);
  if (normal < 0 || mesh.OffsetOf(DeclUsage::Position, 0) < 0) return;
  const uint32_t count = mesh.VertexCount();
  std::vector<d3dx::Vector3> sum(count);
  for (size_t f = 0; f + 2 < mesh.indices.size(); f += 3) {
    uint32_t i0 = mesh.indices[f], i1 = mesh.indices[f + 1], i2 = mesh.indices[f + 2];
    if (i0 >= count || i1 >= count || i2 >= count) continue;
    const float* p0 = PositionAt(mesh, i0);
    const float* p1 = PositionAt(mesh, i1);
    const float* p2 = PositionAt(mesh, i2);
    d3dx::Vector3 a{p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    d3dx::Vector3 b{p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
    // Left unnormalised: its length is twice the face's area, so larger faces weigh more. Edges
    // (2,0,0) and (0,3,0) give (0,0,6) for an area of 3.
    d3dx::Vector3 n = d3dx::Vec3Cross(a, b);
    sum[i0] += n;
    sum[i1] += n;
    sum[i2] += n;
  }
  for (uint32_t v = 0; v < count; ++v) {
    d3dx::Vector3 n = d3dx::Vec3Normalize(sum[v]);
    std::memcpy(mesh.vertices.data() + static_cast<size_t>(v) * mesh.stride + normal, &n, 12);
  }
}

std::vector<uint32_t> ComputeMeshAdjacency(const MeshGeometry& mesh, float epsilon) {
  const uint32_t faces = mesh.FaceCount();
  std::vector<uint32_t> adjacency(static_cast<size_t>(faces) * 3, 0xFFFFFFFFu);
  int32_t pos = mesh.OffsetOf(DeclUsage::Position, 0);
  const uint32_t count = mesh.VertexCount();
  if (pos < 0 || count == 0) return adjacency;
  auto at = [&](uint32_t v) {
    d3dx::Vector3 p;
    std::memcpy(&p, mesh.vertices.data() + static_cast<size_t>(v) * mesh.stride + pos, 12);
    return p;
  };
  // Vertices within epsilon share one representative.
  std::vector<uint32_t> order(count);
  std::iota(order.begin(), order.end(), 0u);
  // Sorted by x, the search for close vertices can stop at the first one more than epsilon further
  // along instead of testing every pair.
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return at(a).x < at(b).x; });
  std::vector<uint32_t> rep(count);
  std::iota(rep.begin(), rep.end(), 0u);
  for (size_t i = 0; i < count; ++i) {
    uint32_t a = order[i];
    // Closeness is measured to the representative and does not chain: with epsilon 1 and vertices
    // at x = 0, 0.8 and 1.6, the second joins the first while the third stays on its own.
    if (rep[a] != a) continue;
    d3dx::Vector3 pa = at(a);
    for (size_t j = i + 1; j < count; ++j) {
      uint32_t b = order[j];
      d3dx::Vector3 pb = at(b);
      if (pb.x - pa.x > epsilon) break;
      if (rep[b] == b && std::fabs(pb.y - pa.y) <= epsilon && std::fabs(pb.z - pa.z) <= epsilon) rep[b] = a;
    }
  }
  // Each directed edge names its face; the neighbour runs the other way.
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> edges;
  auto corner = [&](uint32_t f, uint32_t k) {
    uint32_t v = mesh.indices[f * 3 + k];
    return v < count ? rep[v] : v;
  };
  // emplace keeps the first face when several run along the same edge in the same direction.
  for (uint32_t f = 0; f < faces; ++f)
    for (uint32_t k = 0; k < 3; ++k) edges.emplace(std::make_pair(corner(f, k), corner(f, (k + 1) % 3)), f);
  for (uint32_t f = 0; f < faces; ++f)
    for (uint32_t k = 0; k < 3; ++k) {
      // Faces (0,1,2) and (2,1,3) share an edge: the first runs it 1 to 2 as its edge 1, the
      // second 2 to 1 as its edge 0, so adjacency[1] becomes 1 and adjacency[3] becomes 0.
      auto it = edges.find(std::make_pair(corner(f, (k + 1) % 3), corner(f, k)));
      // A face with two merged corners can find itself here, and is not its own neighbour.
      if (it != edges.end() && it->second != f) adjacency[f * 3 + k] = it->second;
    }
  return adjacency;
}

bool OptimizeMeshInPlace(MeshGeometry& mesh, uint32_t flags) {
  const uint32_t faces = mesh.FaceCount();
  const uint32_t count = mesh.VertexCount();
  if (faces == 0 || count == 0) return false;
  // Checked before anything changes, because the compaction indexes remap and the vertex data with
  // these values.
  for (uint32_t i : mesh.indices)
    if (i >= count) return false;
  mesh.attributes.resize(faces, 0);
  if (flags & (kMeshOptAttrSort | kMeshOptVertexCache | kMeshOptStripReorder)) {
    std::vector<uint32_t> order(faces);
    std::iota(order.begin(), order.end(), 0u);
    // Stable, so faces of one attribute keep their order: attributes 1, 0, 1 give the face order
    // 1, 0, 2.
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return mesh.attributes[a] < mesh.attributes[b]; });
    std::vector<uint32_t> indices(mesh.indices.size()), attributes(faces);
    for (uint32_t f = 0; f < faces; ++f) {
      for (uint32_t k = 0; k < 3; ++k) indices[f * 3 + k] = mesh.indices[order[f] * 3 + k];
      attributes[f] = mesh.attributes[order[f]];
    }
    mesh.indices.swap(indices);
    mesh.attributes.swap(attributes);
  }
  if (flags & kMeshOptCompact) {
    // Vertices in the order of first use; unused ones are dropped.
    std::vector<uint32_t> remap(count, 0xFFFFFFFFu);
    std::vector<uint8_t> vertices;
    uint32_t next = 0;
    for (uint32_t& i : mesh.indices) {
      // Comes after the sort, so vertices follow the final face order. Indices 5, 2, 5 become 0,
      // 1, 0, with old vertex 5 stored first and 2 second.
      if (remap[i] == 0xFFFFFFFFu) {
        remap[i] = next++;
        const uint8_t* v = mesh.vertices.data() + static_cast<size_t>(i) * mesh.stride;
        vertices.insert(vertices.end(), v, v + mesh.stride);
      }
      i = remap[i];
    }
    mesh.vertices.swap(vertices);
  }
  return true;
}
