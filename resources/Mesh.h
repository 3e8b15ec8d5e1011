#pragma once
#include <memory>

#include "resources/Resource.h"
#include "resources/ThreadElement.h"

class CMeshTexture;

// The loading job of one mesh.
class CMeshThreadElement : public CThreadElement {};

// The mesh resource (kind 1). Here it keeps its path, its texture table and
// the three variant links the loading pass sets; the model work is the mesh
// loader's.
class CMesh : public CResource {
 public:
  CMesh();
  // Cancels the mesh's queued loading jobs first.
  ~CMesh() override;

  int Load() override;
  void Unload() override;
  void FinishLoad(CThreadElement* job) override;

  // Low-detail variant, middle link and armour-broken variant: the mesh
  // itself until the loading pass links them.
  CMesh* m_pLowDetail = this;
  CMesh* m_pMiddle = this;
  CMesh* m_pArmorBroken = this;
  // Null until a load made one.
  std::unique_ptr<CMeshTexture> m_pTextures;
  CMeshThreadElement m_Job;
};
