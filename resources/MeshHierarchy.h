#pragma once
#include <cstdint>
#include <vector>

#include "platform/d3dx/AnimationController.h"
#include "platform/d3dx/FrameHierarchy.h"
#include "platform/d3dx/Math.h"
#include "platform/d3dx/Mesh.h"
#include "render/MeshBounds.h"

class CMesh;
class CMeshThreadElement;
class CTexture;

// A frame of the hierarchy: the loader's frame and its matrix combined with
// every parent's.
struct MeshFrame : d3dx::Frame {
  d3dx::Matrix combined;
};

// A mesh container: the loader's record (name, drawn mesh, materials,
// adjacency, skin information) and what drawing needs of it.
struct MeshContainer : d3dx::MeshContainer {
  ~MeshContainer() override;
  MeshBounds bounds;
  std::vector<CTexture*> diffuse;  // one per material, not owned
  std::vector<CTexture*> normal;
  d3dx::Mesh* source = nullptr;    // skinned containers: the unposed mesh
  std::vector<d3dx::AttributeRange> attributes;  // of the drawn mesh
  std::vector<const d3dx::Matrix*> bones;        // each a frame's combined matrix
  std::vector<d3dx::Matrix> boneOffsets;
  // The palette the drawn mesh's vertices were last skinned with (empty
  // before the first skinning).
  std::vector<d3dx::Matrix> skinnedWith;
};

// The frame tree, bone palette and animation controller of one animated
// mesh, with the crossfade between the previous and the current animation
// set. Every object that draws the mesh shares it.
class MeshHierarchy {
 public:
  explicit MeshHierarchy(CMeshThreadElement* job);
  ~MeshHierarchy();
  MeshHierarchy(const MeshHierarchy&) = delete;
  MeshHierarchy& operator=(const MeshHierarchy&) = delete;

  // 0 when a hierarchy with animation was built from the job's file (read
  // already), -1 otherwise.
  int32_t Load(const d3dx::XFileData& file);
  void Draw(int32_t set, double time, bool crossfade);
  void SetAnimationSet(int32_t set, bool crossfade);
  void Release();

  // The period of an animation set in seconds; -1 when there is none.
  double PeriodOf(int32_t set) const;
  CMesh* Owner() const;
  CMeshThreadElement* Job() const { return m_pJob; }

  MeshFrame* m_pRoot = nullptr;
  std::vector<d3dx::Matrix> m_Palette;  // grows to the largest bone count
  d3dx::Matrix m_Base;                  // identity
  int32_t m_TrackCount = 0;
  int32_t m_CurrentSet = -1;
  int32_t m_PreviousSet = -1;
  float m_Weight = -1.0f;  // negative: no crossfade running
  d3dx::AnimationController* m_pController = nullptr;
  int32_t m_ContainerCount = 0;
  std::vector<MeshContainer*> m_Containers;  // in creation order
  MeshBounds m_Bounds;

 private:
  void ReadMotionList();
  void ReportUnknownAnimatedFrames();
  // Every skinned container's bones to their frames; a bone that names no
  // frame gets the identity matrix.
  void SetupBoneMatrixPointers(d3dx::Frame* frame);
  void UpdateFrameMatrices(d3dx::Frame* frame, const d3dx::Matrix* parent);
  void DrawFrame(d3dx::Frame* frame);
  void DrawMeshContainer(MeshContainer* container, MeshFrame* frame);
  void Fail();

  CMeshThreadElement* m_pJob;
};

// The allocation callbacks of the hierarchy loader for one MeshHierarchy:
// frames and containers of our own, with their textures and the skinned
// clone.
class CAllocateHierarchy : public d3dx::AllocateHierarchy {
 public:
  explicit CAllocateHierarchy(MeshHierarchy* hierarchy) : m_pHierarchy(hierarchy) {}
  gfx::Result CreateFrame(const char* name, d3dx::Frame** out) override;
  gfx::Result CreateMeshContainer(const char* name, const d3dx::MeshData& meshData,
                                  const d3dx::ExtendedMaterial* materials, const d3dx::EffectInstance* effects,
                                  uint32_t materialCount, const uint32_t* adjacency, d3dx::SkinInfo* skinInfo,
                                  d3dx::MeshContainer** out) override;
  gfx::Result DestroyFrame(d3dx::Frame* frame) override;
  gfx::Result DestroyMeshContainer(d3dx::MeshContainer* container) override;

 private:
  MeshHierarchy* m_pHierarchy;
};
