#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/d3dx/Mesh.h"
#include "platform/gfx/device.h"
#include "render/MeshBounds.h"
#include "resources/MeshDrawRequest.h"
#include "resources/Resource.h"
#include "resources/ThreadElement.h"

class CMesh;
class CResourceStream;
class CMeshTexture;
class CMeshVertexCache;
class CTexture;
class MeshHierarchy;

// A named motion of a mesh: the animation set it plays and whether it loops
// (1: time unlimited, the set repeats; 0: plays once and holds).
struct MeshMotion {
  uint8_t loop = 0;
  int32_t set = -1;
};

// The loading job of one mesh: its inputs (name, root, owner, texture
// table) and its results until the owner's FinishLoad takes them over.
class CMeshThreadElement : public CThreadElement {
 public:
  CMeshThreadElement();
  ~CMeshThreadElement() override;
  // Frees results nobody took over.
  void ClearResults();

  CMesh* Mesh() const;

  CMeshTexture* m_pTextureTable = nullptr;  // the owner's
  d3dx::Mesh* m_pMesh = nullptr;
  std::vector<gfx::Material> m_Materials;
  std::vector<CTexture*> m_NormalTextures;
  std::vector<CTexture*> m_DiffuseTextures;
  MeshHierarchy* m_pHierarchy = nullptr;
  int32_t m_Kind = 0;
};

// The mesh resource (kind 1): a .x model as one plain mesh with materials
// (kind 0) or as a skinned frame hierarchy with animation (kind 1), in the
// engine's vertex layout, with per-material textures found among the
// texture resources, bounds, a motion table and three variant links.
class CMesh : public CResource {
 public:
  CMesh();
  // Cancels the mesh's queued loading jobs first.
  ~CMesh() override;

  // 0 when the data of its kind is there afterwards, -1 otherwise.
  int Load() override;
  void Unload() override;
  // What Load does before the file work; the mesh's job.
  CThreadElement* BeginLoad() override;
  void FinishLoad(CThreadElement* job) override;
  // The worker of a load (may run on the loading thread).
  static unsigned LoadJob(CThreadElement* job);

  bool IsLoaded() const;
  MeshMotion* FindMotion(const std::string& name);
  // A later motion of the same name replaces the earlier one.
  void AddMotion(const std::string& name, int32_t set, int32_t flag);
  void SetCurrentMotion(int32_t set, bool noLength, bool crossfade);

  // Drawing (MeshDraw.cpp).
  void Draw(int32_t mode, float distance, float alpha, CTexture* texture, int32_t blend, int32_t cull, int32_t z,
            float fogStart, float fogEnd, double time, const float* cullPosition, int32_t address,
            float environmentRatio, int32_t extra1, int32_t extra2, float constantScale);
  void DrawSimple(int32_t mode, float distance, int32_t unused, float alpha, CTexture* texture);
  void Render(const MeshDrawRequest& request);
  // 0 when a shader the mode needs is missing, else 1.
  int32_t ApplyDrawMode(int32_t mode, int32_t blend, int32_t cull, int32_t z, float fogStart, float fogEnd,
                        float environmentRatio, int32_t extra, float alpha, int32_t address, float constantScale);
  void BindMaterialTextures(int32_t mode, int32_t material, CTexture* diffuse, CTexture* normal, int32_t address);

  // Clones the plain mesh into the engine layout, sets or builds its
  // attribute table and computes the bounds (and tangents). 1 without a mesh.
  int32_t PrepareMesh(d3dx::Mesh*& mesh, const d3dx::AttributeRange* table, uint32_t count);
  void ResetFields();

  int32_t m_Kind = 0;  // 0 plain mesh, 1 frame hierarchy
  d3dx::Mesh* m_pMesh = nullptr;
  std::vector<d3dx::AttributeRange> m_AttributeTable;
  std::unique_ptr<MeshHierarchy> m_pHierarchy;
  int32_t m_FaceCount = 0;
  int32_t m_BytesPerVertex = 0;
  int32_t m_MaterialCount = 0;
  std::vector<gfx::Material> m_Materials;
  std::vector<CTexture*> m_DiffuseTextures;  // not owned
  std::vector<CTexture*> m_NormalTextures;   // not owned
  uint8_t m_Bump = 0;
  MeshBounds m_Bounds;
  int32_t m_CurrentSet = 0;
  double m_MotionLength = 0.0;  // 0: no limit
  uint8_t m_Crossfade = 1;
  std::unordered_map<std::string, std::unique_ptr<MeshMotion>> m_Motions;
  // Low-detail variant, middle link and armour-broken variant: the mesh
  // itself until the loading pass links them.
  CMesh* m_pLowDetail = this;
  CMesh* m_pMiddle = this;
  CMesh* m_pArmorBroken = this;
  int32_t m_DrawMode = 0;  // the mode of the draw in progress
  // Null until a load made one.
  std::unique_ptr<CMeshTexture> m_pTextures;
  std::unique_ptr<CMeshVertexCache> m_pVertexCache;
  CMeshThreadElement m_Job;
};

// The file title of a texture file name: without folders and extension.
std::string TextureFileTitle(const std::string& file);
// The bytes of an opened stream without the NUL a loose file gets.
size_t MeshStreamBytes(const CResourceStream& stream);
// The device texture a texture resource holds now; null for none.
gfx::BaseTexture* MeshDeviceTexture(CTexture* texture);
