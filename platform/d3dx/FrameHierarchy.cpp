/*
 * Turns parsed .x data into a linked tree of frames with mesh containers, and into an animation
 * controller that drives the frames' matrices. The in-memory entry point parses the bytes and
 * hands the result to the other loader, which builds one tree per top-level frame and links them
 * as siblings. The controller comes last, because it is given the addresses of matrices inside
 * finished frames. A failure destroys the partly built tree through the allocator, so each new
 * frame is linked in before the result of building it is tested.
 */
#include "platform/d3dx/FrameHierarchy.h"

#include <cstring>
#include <set>

#include "platform/d3dx/MeshLoader.h"
#include "platform/d3dx/XFileGeometry.h"
#include "platform/d3dx/XFileReader.h"

namespace d3dx {

namespace {

constexpr uint32_t kLoadedTracks = 2;
constexpr uint32_t kLoadedEvents = 30;

gfx::Result Refuse(std::string* error, const std::string& why, gfx::Result r = gfx::kFail) {
  if (error) *error = why;
  return r;
}

// The skin of a mesh whose vertices were split: each file vertex's weights
// go to every vertex made from it.
gfx::Result BuildSkin(const XMesh& x, const XFileGeometry& g, uint32_t fvf, SkinInfo** out) {
  *out = nullptr;
  if (x.skinWeights.empty()) return gfx::kOk;
  SkinInfo* skin = nullptr;
  gfx::Result r = SkinInfo::CreateFVF(g.VertexCount(), fvf, static_cast<uint32_t>(x.skinWeights.size()), &skin);
  if (gfx::Failed(r)) return r;
  // Inverts fileVertex, which leads from a mesh vertex to its file vertex. If file vertex 5 became
  // mesh vertices 5 and 9, madeFrom[5] is {5, 9}, and a bone weight of 0.4 on file vertex 5 is
  // written for both. Bone vertex numbers index this table directly, so they must be below the
  // number of file positions.
  std::vector<std::vector<uint32_t>> madeFrom(x.positions.size());
  for (uint32_t v = 0; v < g.VertexCount(); ++v) madeFrom[g.fileVertex[v]].push_back(v);
  for (uint32_t b = 0; b < x.skinWeights.size(); ++b) {
    const XSkinWeights& w = x.skinWeights[b];
    std::vector<uint32_t> vertices;
    std::vector<float> weights;
    for (size_t i = 0; i < w.vertices.size(); ++i)
      for (uint32_t v : madeFrom[w.vertices[i]]) {
        vertices.push_back(v);
        weights.push_back(w.weights[i]);
      }
    skin->SetBoneName(b, w.boneName.c_str());
    skin->SetBoneOffsetMatrix(b, w.offset);
    skin->SetBoneInfluence(b, static_cast<uint32_t>(vertices.size()), vertices.data(), weights.data());
  }
  *out = skin;
  return gfx::kOk;
}

class Builder {
 public:
  Builder(uint32_t options, gfx::Device* device, AllocateHierarchy* allocator, std::string* error)
      : options_(options), device_(device), allocator_(allocator), error_(error) {}

  // Makes the frame and everything below it; `*out` is set as soon as the
  // frame exists, so that a failure below can still destroy it.
  gfx::Result BuildFrame(const XFrame& x, Frame** out) {
    *out = nullptr;
    Frame* f = nullptr;
    gfx::Result r = allocator_->CreateFrame(x.name.c_str(), &f);
    if (gfx::Failed(r)) return Refuse(error_, "the frame " + x.name + " could not be made", r);
    // Success without a frame is refused too, since the meshes and children below need something
    // to hang from; a null container, by contrast, is merely skipped.
    if (!f) return Refuse(error_, "the frame " + x.name + " could not be made");
    f->transformation = x.transform;
    // The links are cleared whatever the allocator put there, because FrameDestroy follows them
    // even when the build stops halfway.
    f->meshContainer = nullptr;
    f->sibling = nullptr;
    f->firstChild = nullptr;
    *out = f;
    // Points at the link to fill next, so containers are appended in mesh order without a special
    // case for the first one.
    MeshContainer** tail = &f->meshContainer;
    for (const XMesh& m : x.meshes) {
      MeshContainer* c = nullptr;
      r = BuildContainer(m, &c);
      if (gfx::Failed(r)) return r;
      if (!c) continue;
      c->next = nullptr;
      *tail = c;
      tail = &c->next;
    }
    Frame** childTail = &f->firstChild;
    for (const XFrame& child : x.children) {
      Frame* cf = nullptr;
      r = BuildFrame(child, &cf);
      // The child is hooked in before its result is looked at: a child that failed partway may
      // already own frames and containers, and FrameDestroy reaches them through these links.
      if (cf) {
        *childTail = cf;
        childTail = &cf->sibling;
      }
      if (gfx::Failed(r)) return r;
    }
    return gfx::kOk;
  }

 private:
  gfx::Result BuildContainer(const XMesh& x, MeshContainer** out) {
    XFileGeometry g;
    BuildXFileGeometry(x, g);
    if (g.TriangleCount() == 0) return gfx::kOk;
    MeshData data;
    gfx::Result r = CreateMeshFromGeometry(g, 0, options_, device_, &data.mesh);
    if (gfx::Failed(r)) return Refuse(error_, "the mesh " + x.name + " could not be created", r);
    SkinInfo* skin = nullptr;
    r = BuildSkin(x, g, data.mesh->GetFVF(), &skin);
    if (gfx::Failed(r)) {
      data.mesh->Release();
      return Refuse(error_, "the skin of mesh " + x.name + " could not be made", r);
    }
    std::vector<ExtendedMaterial> materials;
    for (const XMaterial& m : x.materials) materials.push_back(ToExtendedMaterial(m));
    std::vector<uint32_t> adjacency(static_cast<size_t>(data.mesh->GetNumFaces()) * 3, kNoNeighbour);
    data.mesh->GenerateAdjacency(0.0f, adjacency.data());
    r = allocator_->CreateMeshContainer(x.name.c_str(), data, materials.empty() ? nullptr : materials.data(), nullptr,
                                        static_cast<uint32_t>(materials.size()), adjacency.data(), skin, out);
    // Both objects were only lent to the allocator, so the loader's own references go here, before
    // the result is tested, on success and failure alike.
    data.mesh->Release();
    if (skin) skin->Release();
    if (gfx::Failed(r)) {
      *out = nullptr;
      return Refuse(error_, "the container of mesh " + x.name + " could not be made", r);
    }
    return gfx::kOk;
  }

  uint32_t options_;
  gfx::Device* device_;
  AllocateHierarchy* allocator_;
  std::string* error_;
};

// Lists a frame, then its children, then its siblings, which is the order FrameFind searches in.
// The first entry of a name is therefore the very frame FrameFind returns for it.
void NamedFrames(Frame* f, std::vector<Frame*>& out) {
  for (; f; f = f->sibling) {
    if (!f->name.empty()) out.push_back(f);
    NamedFrames(f->firstChild, out);
  }
}

std::vector<VectorKey> Keys(const std::vector<XVectorKey>& keys) {
  std::vector<VectorKey> r;
  for (const XVectorKey& k : keys) r.push_back({static_cast<float>(k.time), k.value});
  return r;
}

gfx::Result BuildController(const XFileData& file, Frame* root, AnimationController** out, std::string* error) {
  *out = nullptr;
  std::vector<Frame*> frames;
  NamedFrames(root, frames);
  const uint32_t sets = static_cast<uint32_t>(file.animationSets.size());
  AnimationController* c = nullptr;
  gfx::Result r = AnimationController::Create(static_cast<uint32_t>(frames.size()), sets, kLoadedTracks,
                                              kLoadedEvents, &c);
  if (gfx::Failed(r)) return Refuse(error, "the animation controller could not be made", r);
  std::set<std::string> names;
  // The set lets only the first frame of a name through. The controller gets the address of the
  // matrix inside the frame, so that frame must outlive any use the controller makes of it.
  for (Frame* f : frames)
    if (names.insert(f->name).second) c->RegisterAnimationOutput(f->name.c_str(), &f->transformation);
  // For file sets A, B, C the order of registration is C, B, A, and index 0 then gives C.
  for (auto it = file.animationSets.rbegin(); it != file.animationSets.rend(); ++it) {
    AnimationSet* set = nullptr;
    r = AnimationSet::Create(it->name.c_str(), file.ticksPerSecond, PlaybackType::Loop, &set);
    if (gfx::Failed(r)) {
      c->Release();
      return Refuse(error, "the animation set " + it->name + " could not be made", r);
    }
    std::set<std::string> animated;
    for (const XAnimation& a : it->animations) {
      // Within a set the first animation for a frame wins; later ones for the same name, and those
      // without a name, are passed over.
      if (a.frameName.empty() || !animated.insert(a.frameName).second) continue;
      // What the frame holds still stands for the channels without keys.
      Vector3 scale(1, 1, 1), translation;
      Quaternion rotation;
      // A name without a frame in the tree keeps the starting values, scale 1 among them, and its
      // animation is still registered.
      if (Frame* f = FrameFind(root, a.frameName.c_str())) MatrixDecompose(scale, rotation, translation, f->transformation);
      std::vector<VectorKey> scales, translations;
      std::vector<QuaternionKey> rotations;
      // Matrix keys take precedence: when there is even one, the separate scale, rotation and
      // position keys of the animation are not used.
      if (!a.matrices.empty()) {
        for (const XMatrixKey& k : a.matrices) {
          Vector3 s, t;
          Quaternion q;
          MatrixDecompose(s, q, t, k.value);
          const float time = static_cast<float>(k.time);
          scales.push_back({time, s});
          rotations.push_back({time, q});
          translations.push_back({time, t});
        }
      } else {
        scales = Keys(a.scales);
        translations = Keys(a.positions);
        for (const XRotationKey& k : a.rotations) rotations.push_back({static_cast<float>(k.time), k.value});
      }
      // With position keys alone, for example, scale and rotation each go in as one key at time 0
      // taken from the frame.
      if (scales.empty()) scales.push_back({0, scale});
      if (rotations.empty()) rotations.push_back({0, rotation});
      if (translations.empty()) translations.push_back({0, translation});
      set->RegisterAnimationSRTKeys(a.frameName.c_str(), std::move(scales), std::move(rotations),
                                    std::move(translations), nullptr);
    }
    c->RegisterAnimationSet(set);
    set->Release();
  }
  AnimationSet* first = nullptr;
  if (gfx::Succeeded(c->GetAnimationSet(0, &first))) {
    c->SetTrackAnimationSet(0, first);
    first->Release();
  }
  for (uint32_t t = 1; t < kLoadedTracks; ++t) c->SetTrackEnable(t, false);
  *out = c;
  return gfx::kOk;
}

}  // namespace

// The loop covers siblings and the recursion goes down through children. Names are compared
// exactly; an empty name would match the first unnamed frame.
Frame* FrameFind(Frame* root, const char* name) {
  if (!name) return nullptr;
  for (Frame* f = root; f; f = f->sibling) {
    if (f->name == name) return f;
    if (Frame* found = FrameFind(f->firstChild, name)) return found;
  }
  return nullptr;
}

gfx::Result FrameDestroy(Frame* root, AllocateHierarchy* allocator) {
  if (!allocator) return gfx::kInvalidCall;
  while (root) {
    // Read before DestroyFrame, after which the frame may be gone. The containers and children go
    // first for the same reason, being reached through their frame.
    Frame* next = root->sibling;
    for (MeshContainer* c = root->meshContainer; c;) {
      MeshContainer* after = c->next;
      allocator->DestroyMeshContainer(c);
      c = after;
    }
    FrameDestroy(root->firstChild, allocator);
    allocator->DestroyFrame(root);
    root = next;
  }
  return gfx::kOk;
}

gfx::Result LoadMeshHierarchyFromXInMemory(const void* data, size_t size, uint32_t options, gfx::Device* device,
                                           AllocateHierarchy* allocator, Frame** root,
                                           AnimationController** controller, std::string* error) {
  if (root) *root = nullptr;
  if (controller) *controller = nullptr;
  if (!allocator || !root) return gfx::kInvalidCall;
  XFileData file;
  std::string why;
  if (!ReadXFile(data, size, file, why)) return Refuse(error, why);
  return LoadMeshHierarchyFromXFile(file, options, device, allocator, root, controller, error);
}

gfx::Result LoadMeshHierarchyFromXFile(const XFileData& file, uint32_t options, gfx::Device* device,
                                       AllocateHierarchy* allocator, Frame** root, AnimationController** controller,
                                       std::string* error) {
  if (root) *root = nullptr;
  if (controller) *controller = nullptr;
  if (!allocator || !root) return gfx::kInvalidCall;
  if (file.frames.empty()) return Refuse(error, "the file holds no frame and no mesh");

  Builder builder(options, device, allocator, error);
  Frame* first = nullptr;
  Frame** tail = &first;
  gfx::Result r = gfx::kOk;
  for (const XFrame& x : file.frames) {
    Frame* f = nullptr;
    r = builder.BuildFrame(x, &f);
    if (f) {
      *tail = f;
      tail = &f->sibling;
    }
    if (gfx::Failed(r)) break;
  }
  AnimationController* c = nullptr;
  // BuildController sets its output only on success, so a failure leaves c null and just the tree
  // remains to be destroyed.
  if (gfx::Succeeded(r) && controller && !file.animationSets.empty()) r = BuildController(file, first, &c, error);
  if (gfx::Failed(r)) {
    FrameDestroy(first, allocator);
    return r;
  }
  *root = first;
  if (controller) *controller = c;
  return gfx::kOk;
}

}  // namespace d3dx
