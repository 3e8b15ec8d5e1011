/*
 * Owns a list of actors and runs the update and render passes over it in insertion order. Draw and
 * DrawExtra split the list on m_TextureAlpha, so one pass draws an actor in just one of them,
 * while the shadow, depth-edge, reflection and glare passes visit every actor. Pointers returned
 * by Create and Find are borrowed: they die with Remove, Clear or the Update that finds the actor
 * dead.
 */
#include "render/SimpleMeshes.h"

#include "core/OwnedList.h"
#include "render/SimpleMesh.h"

CSimpleMeshes* g_pActors = nullptr;
CSimpleMeshes* g_pBGActors = nullptr;

CSimpleMeshes::CSimpleMeshes() = default;

CSimpleMeshes::~CSimpleMeshes() { Clear(); }

int32_t CSimpleMeshes::Update() {
  ++m_Age;
  if (!IsDead()) OnUpdate();
  WalkAndDelete(m_Actors, [](CSimpleMesh* actor) {
    actor->Update();
    return actor->IsDead();
  });
  return m_State;
}

void CSimpleMeshes::DrawShadowMap() {
  for (CSimpleMesh* a : m_Actors) a->RenderShadowMap();
}

void CSimpleMeshes::DrawDepthEdge() {
  for (CSimpleMesh* a : m_Actors) a->RenderDepthEdge();
}

void CSimpleMeshes::DrawReflection() {
  for (CSimpleMesh* a : m_Actors) a->RenderReflection();
}

void CSimpleMeshes::DrawGlare() {
  for (CSimpleMesh* a : m_Actors) a->RenderGlare();
}

void CSimpleMeshes::Draw() {
  // The qualified call skips virtual dispatch, so CObject's Render body runs even if the actor's
  // class overrides Render.
  for (CSimpleMesh* a : m_Actors)
    if (!a->m_TextureAlpha) a->CObject::Render();
}

void CSimpleMeshes::DrawExtra() {
  for (CSimpleMesh* a : m_Actors)
    if (a->m_TextureAlpha) a->CObject::Render();
}

CSimpleMesh* CSimpleMeshes::Find(const std::string& name) const {
  for (CSimpleMesh* a : m_Actors)
    if (a->m_Name == name) return a;
  return nullptr;
}

void CSimpleMeshes::Remove(const std::string& name) {
  for (auto it = m_Actors.begin(); it != m_Actors.end(); ++it) {
    if ((*it)->m_Name == name) {
      CSimpleMesh* a = *it;
      // Erasing invalidates the iterator, so the pointer is saved first and the loop is left at
      // once.
      m_Actors.erase(it);
      delete a;
      return;
    }
  }
}

CSimpleMesh* CSimpleMeshes::Create(const std::string& name, const d3dx::Vector3& position,
                                   const d3dx::Vector3& target, CMesh* mesh) {
  auto* a = new CSimpleMesh();
  m_Actors.push_back(a);
  a->m_pMesh = mesh;
  a->MoveTo(position, 0);
  a->SetTarget(target, 0);
  a->m_Name = name;
  return a;
}

void CSimpleMeshes::Clear() {
  for (CSimpleMesh* a : m_Actors) delete a;
  m_Actors.clear();
}
