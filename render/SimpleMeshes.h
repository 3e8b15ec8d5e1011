#pragma once
#include <string>
#include <vector>

#include "core/Object.h"

class CMesh;
class CSimpleMesh;

// A list of named actors (meshes placed in the scene), in insertion order.
// Two instances: the main actors and the background actors. Actors with the
// texture-alpha flag form the late group, drawn by RenderExtra.
class CSimpleMeshes : public CObject {
 public:
  CSimpleMeshes();
  // Deletes every actor.
  ~CSimpleMeshes() override;

  // Age, own update, then every actor's; dead actors are deleted at once.
  int32_t Update() override;
  void DrawShadowMap() override;
  void DrawDepthEdge() override;
  void DrawReflection() override;
  void DrawGlare() override;
  // Actors outside the late group (through the list's own Render).
  void Draw() override;
  // The late group (through RenderExtra).
  void DrawExtra() override;

  // The first actor of that name (exact bytes); null for none.
  CSimpleMesh* Find(const std::string& name) const;
  // Deletes the first actor of that name.
  void Remove(const std::string& name);
  // A new actor at the end, placed and aimed at once; a name already there
  // is accepted.
  CSimpleMesh* Create(const std::string& name, const d3dx::Vector3& position, const d3dx::Vector3& target,
                      CMesh* mesh);
  void Clear();
  const std::vector<CSimpleMesh*>& Actors() const { return m_Actors; }

 private:
  std::vector<CSimpleMesh*> m_Actors;
};

// The two instances, created and deleted by the engine object.
extern CSimpleMeshes* g_pActors;
extern CSimpleMeshes* g_pBGActors;
