// Feeds arbitrary bytes to the .x reader and to both mesh loaders, then
// works every mesh, skin and controller that comes back. Inputs that do not
// start with "xof " get a header picked by their first byte, so that the
// text, binary and compressed readers all see bodies of every kind; two of
// the picks compress the body into MSZIP blocks here first, so that the
// compressed forms reach the parsers behind them.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d3dx/FrameHierarchy.h"
#include "platform/d3dx/MeshCompute.h"
#include "platform/d3dx/MeshLoader.h"

namespace {

// Builds the compressed form of a .x file: the 16-byte header, the inflated size of the whole file
// as four little-endian bytes, then one MSZIP block per 4096 body bytes. Each block is its
// inflated length, its packed length, "CK" and raw deflate data. A body of 5000 bytes gives the
// size 5016 and blocks of 4096 and 904; an empty body gives the size 16 and no block.
std::string Compress(const std::string& header, const uint8_t* body, size_t size) {
  std::string out = header;
  const uint32_t total = static_cast<uint32_t>(size + 16);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((total >> (8 * i)) & 0xFF);
  z_stream z{};
  // Negative window bits make zlib write raw deflate without its own header and checksum, which is
  // what an MSZIP block holds after "CK".
  deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // Far more than 4096 bytes can grow to when packed, so a single Z_FINISH call ends each block.
  std::vector<unsigned char> packed(70000);
  const size_t block = 4096;
  for (size_t at = 0; at < size; at += block) {
    const size_t n = std::min(block, size - at);
    deflateReset(&z);
    // The reset forgets earlier input, yet MSZIP blocks share one history. Each later block is
    // therefore primed with up to 32768 bytes of body before it; the second block gets the first
    // 4096.
    if (at > 0) deflateSetDictionary(&z, body + at - std::min<size_t>(at, 32768), static_cast<uInt>(std::min<size_t>(at, 32768)));
    z.next_in = const_cast<Bytef*>(body + at);
    z.avail_in = static_cast<uInt>(n);
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(packed.size());
    deflate(&z, Z_FINISH);
    // The packed length stored in the block counts the two bytes of "CK", hence the 2 added here
    // and taken off again when the data is appended.
    const size_t used = packed.size() - z.avail_out + 2;
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(used & 0xFF);
    out += static_cast<char>(used >> 8);
    out += "CK";
    out.append(reinterpret_cast<const char*>(packed.data()), used - 2);
  }
  deflateEnd(&z);
  return out;
}

// The offsets pack without gaps into an 80-byte vertex. Work reads positions straight from the
// start of each vertex, so Position must stay at offset 0.
const gfx::VertexElement kTangentLayout[] = {
    {0, 0, gfx::DeclType::Float3, 0, gfx::DeclUsage::Position, 0},
    {0, 12, gfx::DeclType::Float3, 0, gfx::DeclUsage::Normal, 0},
    {0, 24, gfx::DeclType::Color, 0, gfx::DeclUsage::Color, 0},
    {0, 28, gfx::DeclType::Float2, 0, gfx::DeclUsage::TexCoord, 0},
    {0, 36, gfx::DeclType::Float2, 0, gfx::DeclUsage::TexCoord, 1},
    {0, 44, gfx::DeclType::Float3, 0, gfx::DeclUsage::Tangent, 0},
    {0, 56, gfx::DeclType::Float3, 0, gfx::DeclUsage::Binormal, 0},
    {0, 68, gfx::DeclType::Float3, 0, gfx::DeclUsage::Normal, 1},
    gfx::kDeclEnd,
};

// Runs the mesh operations on a clone and leaves the reference to the mesh itself with the caller.
// Adjacency has three entries per face, one for each edge.
void Work(d3dx::Mesh* mesh) {
  std::vector<uint32_t> adjacency(static_cast<size_t>(mesh->GetNumFaces()) * 3);
  mesh->GenerateAdjacency(1.0f / 8388608.0f, adjacency.data());
  d3dx::Mesh* clone = nullptr;
  if (gfx::Succeeded(mesh->CloneMesh(d3dx::kMeshManaged, kTangentLayout, nullptr, &clone))) {
    std::vector<uint32_t> after(adjacency.size()), faceRemap(mesh->GetNumFaces());
    std::vector<uint32_t> vertexRemap;
    clone->OptimizeInplace(d3dx::kMeshOptAttrSort | d3dx::kMeshOptCompact, adjacency.data(), after.data(),
                           faceRemap.data(), &vertexRemap);
    d3dx::ComputeNormals(clone, nullptr);
    // Optimizing may reorder faces, so the tangents need the adjacency written by that call, not
    // the one made for the source mesh.
    d3dx::ComputeTangent(clone, 0, 0, 0, false, after.data());
    uint32_t count = 0;
    // The first call only asks for the number of ranges, so that the table can be sized before the
    // second fills it.
    clone->GetAttributeTable(nullptr, &count);
    std::vector<d3dx::AttributeRange> table(count);
    if (count) clone->GetAttributeTable(table.data(), nullptr);
    d3dx::Vector3 lo, hi, centre;
    float radius;
    if (clone->GetNumVertices()) {
      // The typed pointer marks only the first position; the stride passed along steps over the
      // rest of each vertex.
      const auto* first = reinterpret_cast<const d3dx::Vector3*>(clone->Vertices());
      d3dx::ComputeBoundingBox(first, clone->GetNumVertices(), clone->GetNumBytesPerVertex(), &lo, &hi);
      d3dx::ComputeBoundingSphere(first, clone->GetNumVertices(), clone->GetNumBytesPerVertex(), &centre, &radius);
    }
    clone->Release();
  }
}

// Owns what the hierarchy loader creates. A container holds one reference to its mesh and one to
// its skin, if it has one, and DestroyMeshContainer gives both back; a change on one side needs
// its match on the other.
class Allocator : public d3dx::AllocateHierarchy {
 public:
  gfx::Result CreateFrame(const char* name, d3dx::Frame** out) override {
    *out = new d3dx::Frame();
    (*out)->name = name;
    return gfx::kOk;
  }
  gfx::Result CreateMeshContainer(const char* name, const d3dx::MeshData& data, const d3dx::ExtendedMaterial* m,
                                  const d3dx::EffectInstance*, uint32_t count, const uint32_t* adjacency,
                                  d3dx::SkinInfo* skin, d3dx::MeshContainer** out) override {
    auto* c = new d3dx::MeshContainer();
    c->name = name;
    c->meshData = data;
    // The container keeps this pointer after the call returns, so it takes a reference of its own.
    data.mesh->AddRef();
    c->materials.assign(m, m + count);
    c->adjacency.assign(adjacency, adjacency + static_cast<size_t>(data.mesh->GetNumFaces()) * 3);
    c->skinInfo = skin;
    if (skin) skin->AddRef();
    *out = c;
    return gfx::kOk;
  }
  gfx::Result DestroyFrame(d3dx::Frame* f) override {
    delete f;
    return gfx::kOk;
  }
  gfx::Result DestroyMeshContainer(d3dx::MeshContainer* c) override {
    c->meshData.mesh->Release();
    if (c->skinInfo) c->skinInfo->Release();
    delete c;
    return gfx::kOk;
  }
};

// Walks siblings in the loop and children by recursion, so the stack grows with nesting and not
// with the number of siblings. A null frame ends the walk, which covers leaves and an empty root.
void WorkFrames(d3dx::Frame* f) {
  for (; f; f = f->sibling) {
    for (d3dx::MeshContainer* c = f->meshContainer; c; c = c->next) {
      Work(c->meshData.mesh);
      if (d3dx::SkinInfo* skin = c->skinInfo) {
        std::vector<d3dx::Matrix> palette(skin->GetNumBones(), d3dx::MatrixTranslation(1, 2, 3));
        // Sized by the mesh's own vertex count and stride, since the skinned vertices are written
        // in the layout of the source.
        std::vector<uint8_t> out(static_cast<size_t>(c->meshData.mesh->GetNumVertices()) *
                                 c->meshData.mesh->GetNumBytesPerVertex());
        skin->UpdateSkinnedMesh(palette.data(), nullptr, c->meshData.mesh->Vertices(), out.data());
      }
    }
    WorkFrames(f->firstChild);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string file;
  if (size >= 4 && std::memcmp(data, "xof ", 4) == 0) {
    file.assign(reinterpret_cast<const char*>(data), size);
  } else if (size > 0) {
    static const char* const kHeaders[] = {"xof 0303txt 0032", "xof 0303bin 0032", "xof 0303bin 0064",
                                           "xof 0303tzip0032", "xof 0303bzip0032"};
    // Picks 0 to 4 put a header before the raw bytes, even the two compressed kinds, whose block
    // reader then meets arbitrary data. Picks 5 and 6 map to headers 3 and 4 with a properly
    // packed body: a first byte of 12 gives 12 % 7 = 5, the compressed text form.
    const unsigned pick = data[0] % 7;
    if (pick < 5) {
      file = kHeaders[pick];
      file.append(reinterpret_cast<const char*>(data + 1), size - 1);
    } else {
      file = Compress(kHeaders[pick - 2], data + 1, size - 1);
    }
  }

  d3dx::Mesh* mesh = nullptr;
  std::vector<uint32_t> adjacency;
  std::vector<d3dx::ExtendedMaterial> materials;
  uint32_t count = 0;
  std::string error;
  // Success must bring a mesh and a count that agrees with the materials; failure must leave the
  // mesh null and say why.
  if (gfx::Succeeded(d3dx::LoadMeshFromXInMemory(file.data(), file.size(), d3dx::kMeshManaged, nullptr, &adjacency,
                                                 &materials, &count, &mesh, &error))) {
    if (!mesh || count != materials.size()) __builtin_trap();
    Work(mesh);
    mesh->Release();
  } else if (mesh || error.empty()) {
    __builtin_trap();
  }

  Allocator alloc;
  d3dx::Frame* root = nullptr;
  d3dx::AnimationController* controller = nullptr;
  // A hierarchy may load without a controller, but a failed load must hand back neither a root nor
  // a controller.
  if (gfx::Succeeded(d3dx::LoadMeshHierarchyFromXInMemory(file.data(), file.size(), d3dx::kMeshManaged, nullptr,
                                                          &alloc, &root, &controller, &error))) {
    if (controller) {
      d3dx::AnimationController* clone = nullptr;
      const uint32_t sets = controller->GetNumAnimationSets();
      // The clone gets as many tracks as there are sets, so set i can go on track i below.
      if (gfx::Succeeded(controller->CloneAnimationController(controller->GetMaxNumAnimationOutputs(),
                                                              controller->GetMaxNumAnimationSets(), sets,
                                                              controller->GetMaxNumEvents(), &clone))) {
        for (uint32_t i = 0; i < sets; ++i) {
          d3dx::AnimationSet* set = nullptr;
          clone->GetAnimationSet(i, &set);
          clone->SetTrackAnimationSet(i, set);
          clone->SetTrackWeight(i, 0.5f);
          // Spreads the tracks over different times: with a period of 2, track 1 starts at 0.74 +
          // 1 = 1.74.
          clone->SetTrackPosition(i, set->GetPeriod() * 0.37 + i);
          // GetAnimationSet handed out a reference, which is given back here once the track has
          // been set up.
          set->Release();
        }
        clone->AdvanceTime(0.25);
        clone->Release();
      }
      controller->Release();
    }
    WorkFrames(root);
    // Has to follow WorkFrames, as it deletes the frames and drops the containers' references
    // through the same allocator.
    d3dx::FrameDestroy(root, &alloc);
  } else if (root || controller) {
    __builtin_trap();
  }
  return 0;
}
