#pragma once
#include <cstdint>
#include <string>

#include "core/Object.h"
#include "render/RenderStateBlock.h"

class CMesh;

// What an actor is asked to play: a motion by name, a flag byte that has
// no effect here, the loop byte (handed to the mesh as its crossfade flag),
// the speed and whether the motion time runs.
struct MotionRequest {
  std::string name;
  uint8_t flag = 0;
  uint8_t loop = 1;
  double speed = 1.0;
  int32_t playing = 1;
};

// A draw of an actor's mesh as a pass fills it.
struct MeshDrawParams {
  int32_t kind = 0;
  float extra = 0.0f;
  float alpha = 1.0f;
  void* texture = nullptr;
  float color[4] = {1, 1, 1, 1};
  RenderStateBlock states;
  float fogStart = 0.0f;
  float fogEnd = 0.0f;
  double time = 0.0;
  const d3dx::Vector3* position = nullptr;
  int32_t word0 = 0;
  float reflectionRatio = 0.0f;
  int32_t word3 = 3;
  uint8_t textureAlpha = 0;
  float scale = 1.0f;
};

// Passes the frame never distinguishes from the engine's object list.
class CSimpleMeshBase : public CObject {};

// A named scene object that shows one mesh resource (an actor), in every
// pass the frame draws it in.
class CSimpleMesh : public CSimpleMeshBase {
 public:
  CSimpleMesh();
  ~CSimpleMesh() override;

  void Draw() override;
  void OnUpdate() override;
  // The actor's own fields only; position, orientation and life are left.
  void Reset() override;
  void DrawShadowMap() override;
  void DrawDepthEdge() override;
  void DrawReflection() override;
  void DrawGlare() override;
  // The sync object's transform when there is one.
  void SetWorldTransform() override;
  // Render kind, position at once and mesh.
  virtual void Setup(int32_t kind, const d3dx::Vector3& position, CMesh* mesh);

  // Nothing without a mesh.
  void SetMotion(const MotionRequest& request);
  // The record a pass hands to the mesh.
  void Submit(const MeshDrawParams& params);

  int32_t m_ZMode = 1;
  int32_t m_BlendKind = 4;
  int32_t m_CullMode = 1;
  int32_t m_ShaderKind = 5;
  int32_t m_DepthEdgeKind = 15;
  std::string m_Name;
  double m_MotionTime = 0.0;
  CObject* m_pSyncObject = nullptr;  // not owned
  uint8_t m_AlphaFromFade = 0;
  uint8_t m_TextureAlpha = 0;
  float m_Alpha = 1.0f;
  double m_MotionSpeed = 1.0;
  float m_GlareFadeScale = 1.0f;
  uint8_t m_GlareOnly = 0;
  float m_GlareIntensity = 0.0f;
  float m_ReflectionRatio = 0.0f;
  CMesh* m_pMesh = nullptr;  // the resource manager's
  uint8_t m_MotionPlaying = 1;
  // 0: the main pass draws the mesh whether or not the current camera's
  // view holds it, for a model drawn through a lens of its own.
  uint8_t m_FrustumCull = 1;

 private:
  MeshDrawParams Params(int32_t kind) const;
  // Fade counter over fade length while ending, else 1.
  float FadeRatio() const;
};
