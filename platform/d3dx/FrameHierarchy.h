#pragma once
// Loading a .x file as a tree of frames with their meshes, skin information
// and an animation controller. The caller's AllocateHierarchy makes every
// frame and mesh container (so it can make larger records of its own that
// begin with these) and frees them again.
//
// The tree: the file's top-level frames are the root and its siblings, in
// file order; a mesh outside every frame sits in a frame of its own with no
// name. Each frame's containers come in the order of its meshes; a mesh
// without faces gets none.
//
// The controller exists only when the file has animation sets. Its outputs
// are the transformation matrices of the named frames (the first frame of a
// name). Its sets come in the reverse of the file's order: set 0 is the
// last AnimationSet of the file. Track 0 plays set 0; the controller has 2
// tracks. Each animation of a set is named after the frame it moves; a
// channel the file gives no keys for (scale, rotation or translation) holds
// the frame's own value; matrix keys are split into the three channels.
// Rotation keys are taken as the file writes them (w, x, y, z), in the
// convention of MatrixRotationQuaternion. The sets loop.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx/AnimationController.h"
#include "platform/d3dx/Math.h"
#include "platform/d3dx/Mesh.h"
#include "platform/d3dx/SkinInfo.h"
#include "platform/d3dx/XFileData.h"

namespace d3dx {

enum class MeshDataType : uint32_t { Mesh = 1, ProgressiveMesh = 2, PatchMesh = 3 };

struct MeshData {
  MeshDataType type = MeshDataType::Mesh;
  Mesh* mesh = nullptr;
};

// Effect instances of materials are not read; the loader always passes null.
struct EffectInstance;

struct MeshContainer {
  virtual ~MeshContainer() = default;
  std::string name;
  MeshData meshData;
  std::vector<ExtendedMaterial> materials;
  std::vector<uint32_t> adjacency;  // three words per face
  SkinInfo* skinInfo = nullptr;
  MeshContainer* next = nullptr;  // linked by the loader
};

struct Frame {
  virtual ~Frame() = default;
  std::string name;
  Matrix transformation;  // relative to the parent; the controller writes it
  MeshContainer* meshContainer = nullptr;  // linked by the loader
  Frame* sibling = nullptr;
  Frame* firstChild = nullptr;
};

class AllocateHierarchy {
 public:
  virtual ~AllocateHierarchy() = default;
  // A new frame named `name` (a copy is the allocator's to make).
  virtual gfx::Result CreateFrame(const char* name, Frame** out) = 0;
  // A new container for one mesh. The mesh and the skin information (null
  // for a mesh without skin weights) are lent for the call: the allocator
  // takes a reference to what it keeps. `materials` holds `materialCount`
  // entries (none for a mesh without a material list); `adjacency` three
  // words per face. A failed result ends the load; success with a null
  // container leaves the mesh out.
  virtual gfx::Result CreateMeshContainer(const char* name, const MeshData& meshData,
                                          const ExtendedMaterial* materials, const EffectInstance* effects,
                                          uint32_t materialCount, const uint32_t* adjacency, SkinInfo* skinInfo,
                                          MeshContainer** out) = 0;
  virtual gfx::Result DestroyFrame(Frame* frame) = 0;
  virtual gfx::Result DestroyMeshContainer(MeshContainer* container) = 0;
};

// On failure everything made so far is destroyed through the allocator,
// `*root` and `*controller` are null and `error` (may be null) says why.
// `controller` may be null when the caller wants no animation.
gfx::Result LoadMeshHierarchyFromXInMemory(const void* data, size_t size, uint32_t options, gfx::Device* device,
                                           AllocateHierarchy* allocator, Frame** root,
                                           AnimationController** controller, std::string* error);
// The same from a file already read (ReadXFile), which is only read from.
gfx::Result LoadMeshHierarchyFromXFile(const XFileData& file, uint32_t options, gfx::Device* device,
                                       AllocateHierarchy* allocator, Frame** root, AnimationController** controller,
                                       std::string* error);

// The first frame of that name, searching a frame, its children and its
// siblings depth first; null when none.
Frame* FrameFind(Frame* root, const char* name);
// Destroys a frame, its siblings and everything below them, containers
// first, through the allocator.
gfx::Result FrameDestroy(Frame* root, AllocateHierarchy* allocator);

}  // namespace d3dx
