// The mesh's adjacency and its in-place optimisation.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <unordered_map>

#include "platform/d3dx/Mesh.h"

namespace d3dx {

namespace {

// Packs a directed edge, so (1, 2) and (2, 1) give different keys. GenerateAdjacency relies on
// that to find the face on the other side.
uint64_t EdgeKey(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }

uint32_t FloatKey(float f) {
  if (f == 0.0f) f = 0.0f;  // -0 and +0 are one position
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// The first vertex at (nearly) the same position as each vertex.
std::vector<uint32_t> PointRepresentatives(const uint8_t* vertices, uint32_t count, uint32_t stride, int32_t pos,
                                           float epsilon) {
  std::vector<uint32_t> rep(count);
  auto at = [&](uint32_t v) {
    Vector3 p;
    std::memcpy(&p, vertices + static_cast<size_t>(v) * stride + pos, 12);
    return p;
  };
  // Different positions can share a hash, so both paths below compare the real coordinates before
  // they join two vertices.
  auto hash3 = [](uint64_t a, uint64_t b, uint64_t c) {
    return a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full ^ c;
  };
  // Written as a negation so that a NaN epsilon also takes this exact path.
  if (!(epsilon > 0.0f)) {
    std::unordered_map<uint64_t, std::vector<uint32_t>> seen;
    seen.reserve(count);
    for (uint32_t v = 0; v < count; ++v) {
      const Vector3 p = at(v);
      rep[v] = v;
      std::vector<uint32_t>& bucket = seen[hash3(FloatKey(p.x), FloatKey(p.y), FloatKey(p.z))];
      for (uint32_t o : bucket) {
        if (at(o) == p) {
          rep[v] = o;
          break;
        }
      }
      // Only a vertex that represents itself enters a bucket, so a rep entry leads straight to its
      // representative and never to a chain.
      if (rep[v] == v) bucket.push_back(v);
    }
    return rep;
  }
  // Cells of side epsilon: two points within epsilon on every axis lie in
  // the same cell or in neighbouring ones.
  auto cell = [&](float c) -> int64_t {
    // Floor keeps the cells equally wide around zero: with epsilon 0.5, -0.2 lies in cell -1 and
    // 0.2 in cell 0. The clamps keep the cast in range, and a NaN fails the first test and gets
    // the lowest cell.
    const double q = std::floor(static_cast<double>(c) / epsilon);
    if (!(q > -1e15)) return -1000000000000000ll;
    if (!(q < 1e15)) return 1000000000000000ll;
    return static_cast<int64_t>(q);
  };
  std::unordered_map<uint64_t, std::vector<uint32_t>> cells;
  cells.reserve(count);
  for (uint32_t v = 0; v < count; ++v) {
    const Vector3 p = at(v);
    rep[v] = v;
    const int64_t cx = cell(p.x), cy = cell(p.y), cz = cell(p.z);
    for (int dx = -1; dx <= 1 && rep[v] == v; ++dx)
      for (int dy = -1; dy <= 1 && rep[v] == v; ++dy)
        for (int dz = -1; dz <= 1 && rep[v] == v; ++dz) {
          auto it = cells.find(hash3(cx + dx, cy + dy, cz + dz));
          if (it == cells.end()) continue;
          for (uint32_t o : it->second) {
            const Vector3 q = at(o);
            if (std::fabs(q.x - p.x) <= epsilon && std::fabs(q.y - p.y) <= epsilon &&
                std::fabs(q.z - p.z) <= epsilon) {
              rep[v] = o;
              break;
            }
          }
        }
    // Joined vertices are not stored, so groups do not creep along a row: of points at 0, 0.8 and
    // 1.6 epsilon the second joins the first, but the third starts a group of its own.
    if (rep[v] == v) cells[hash3(cx, cy, cz)].push_back(v);
  }
  return rep;
}

}  // namespace

gfx::Result Mesh::GenerateAdjacency(float epsilon, uint32_t* adjacency) const {
  if (!adjacency) return gfx::kInvalidCall;
  const uint32_t faces = GetNumFaces();
  // Filled before the checks, so the caller finds no stale entries even when the mesh is refused.
  std::fill(adjacency, adjacency + static_cast<size_t>(faces) * 3, kNoNeighbour);
  const int32_t pos = OffsetOf(gfx::DeclUsage::Position, 0);
  if (pos < 0) return gfx::kInvalidCall;
  for (uint32_t i : indices_)
    if (i >= vertexCount_) return gfx::kFail;
  const std::vector<uint32_t> rep = PointRepresentatives(vertices_.data(), vertexCount_, stride_, pos, epsilon);
  auto corner = [&](uint32_t f, uint32_t k) { return rep[indices_[f * 3 + k]]; };
  // Each directed edge names its first face; the neighbour runs the other way.
  std::unordered_map<uint64_t, uint32_t> edges;
  edges.reserve(static_cast<size_t>(faces) * 3);
  for (uint32_t f = 0; f < faces; ++f)
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t a = corner(f, k), b = corner(f, (k + 1) % 3);
      // emplace keeps the first face on a directed edge and ignores later ones. An edge whose two
      // ends share a position is left out.
      if (a != b) edges.emplace(EdgeKey(a, b), f);
    }
  for (uint32_t f = 0; f < faces; ++f)
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t a = corner(f, k), b = corner(f, (k + 1) % 3);
      if (a == b) continue;
      // Faces with the same winding cross a shared edge in opposite directions: faces 0 1 2 and 2
      // 1 3 meet at 1-2 and 2-1, so entry 1 becomes face 1 and entry 3 becomes face 0.
      auto it = edges.find(EdgeKey(b, a));
      if (it != edges.end() && it->second != f) adjacency[f * 3 + k] = it->second;
    }
  return gfx::kOk;
}

gfx::Result Mesh::OptimizeInplace(uint32_t flags, const uint32_t* adjacencyIn, uint32_t* adjacencyOut,
                                  uint32_t* faceRemap, std::vector<uint32_t>* vertexRemap) {
  const uint32_t faces = GetNumFaces();
  // Tested before anything changes, because the tables below are indexed by these values.
  for (uint32_t i : indices_)
    if (i >= vertexCount_) return gfx::kFail;
  std::vector<uint32_t> order(faces);
  std::iota(order.begin(), order.end(), 0u);
  const bool sort = flags & (kMeshOptAttrSort | kMeshOptVertexCache | kMeshOptStripReorder);
  if (sort) {
    // Stable, so faces of one attribute keep their order: attributes 1 0 1 0 give order 1 3 0 2,
    // where order[new] is the old face.
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return attributes_[a] < attributes_[b]; });
    std::vector<uint32_t> indices(indices_.size()), attributes(faces);
    for (uint32_t f = 0; f < faces; ++f) {
      std::memcpy(&indices[f * 3], &indices_[order[f] * 3], 12);
      attributes[f] = attributes_[order[f]];
    }
    indices_.swap(indices);
    attributes_.swap(attributes);
  }
  // kept[new] is the old vertex number. It stays the identity when nothing is compacted, so
  // vertexRemap can be filled either way.
  std::vector<uint32_t> kept(vertexCount_);
  std::iota(kept.begin(), kept.end(), 0u);
  if ((flags & kMeshOptCompact) && !(flags & kMeshOptIgnoreVerts)) {
    std::vector<uint8_t> used(vertexCount_, 0);
    for (uint32_t i : indices_) used[i] = 1;
    std::vector<uint32_t> newIndex(vertexCount_, 0);
    kept.clear();
    for (uint32_t v = 0; v < vertexCount_; ++v)
      if (used[v]) {
        // With vertices 0 and 2 used out of three, kept is 0 2 and newIndex[2] is 1.
        newIndex[v] = static_cast<uint32_t>(kept.size());
        kept.push_back(v);
      }
    if (kept.size() != vertexCount_) {
      std::vector<uint8_t> vertices(kept.size() * stride_);
      for (size_t v = 0; v < kept.size(); ++v)
        std::memcpy(&vertices[v * stride_], &vertices_[static_cast<size_t>(kept[v]) * stride_], stride_);
      vertices_.swap(vertices);
      vertexCount_ = static_cast<uint32_t>(kept.size());
      for (uint32_t& i : indices_) i = newIndex[i];
      // The old ranges count vertices in the old numbering, so they are dropped; a sort rebuilds
      // the table below.
      table_.clear();
    }
  }
  if (sort) {
    table_.clear();
    for (uint32_t f = 0; f < faces;) {
      AttributeRange r;
      r.attribId = attributes_[f];
      r.faceStart = f;
      uint32_t lo = 0xFFFFFFFFu, hi = 0;
      for (; f < faces && attributes_[f] == r.attribId; ++f)
        for (int k = 0; k < 3; ++k) {
          lo = std::min(lo, indices_[f * 3 + k]);
          hi = std::max(hi, indices_[f * 3 + k]);
        }
      r.faceCount = f - r.faceStart;
      // The range runs from the lowest to the highest vertex used, gaps included: indices 4 9 6
      // give start 4 and count 6.
      r.vertexStart = lo;
      r.vertexCount = hi - lo + 1;
      table_.push_back(r);
    }
  }
  if (faceRemap) std::copy(order.begin(), order.end(), faceRemap);
  if (vertexRemap) *vertexRemap = kept;
  if (adjacencyOut) {
    if (adjacencyIn) {
      std::vector<uint32_t> newFace(faces);
      // adjacencyIn uses old face numbers both for its rows and for its values, so the row is
      // found through order and the neighbour renamed through newFace. The result is built in a
      // separate vector, so both pointers may name the same array.
      for (uint32_t f = 0; f < faces; ++f) newFace[order[f]] = f;
      std::vector<uint32_t> adjacency(static_cast<size_t>(faces) * 3);
      for (uint32_t f = 0; f < faces; ++f)
        for (int k = 0; k < 3; ++k) {
          const uint32_t n = adjacencyIn[order[f] * 3 + k];
          adjacency[f * 3 + k] = n < faces ? newFace[n] : kNoNeighbour;
        }
      std::copy(adjacency.begin(), adjacency.end(), adjacencyOut);
    } else {
      GenerateAdjacency(0.0f, adjacencyOut);
    }
  }
  verticesDirty_ = indicesDirty_ = true;
  // After compaction a buffer of the old length no longer matches the vertices, so it is let go
  // here rather than only marked dirty.
  if (vertexBuffer_ && vertices_.size() != vertexBuffer_->GetDesc().length) {
    vertexBuffer_->Release();
    vertexBuffer_ = nullptr;
  }
  return gfx::kOk;
}

}  // namespace d3dx
