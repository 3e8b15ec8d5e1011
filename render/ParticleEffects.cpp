/*
 * Owns a queue of heap objects: Add appends, OnUpdate steps them and drops the dead, Draw renders
 * the rest in insertion order.
 */
#include "render/ParticleEffects.h"

#include "core/OwnedList.h"

CParticleEffects* g_pParticleEffects = nullptr;

CParticleEffects::CParticleEffects() = default;
CParticleEffects::~CParticleEffects() { Clear(); }

void CParticleEffects::Add(CObject* object) {
  if (object) m_Objects.push_back(object);
}

void CParticleEffects::Clear() {
  // Emptied by the swap first, so a destructor that reaches this list finds no half-deleted
  // entries.
  std::deque<CObject*> objects;
  objects.swap(m_Objects);
  for (CObject* object : objects) delete object;
}

void CParticleEffects::Draw() {
  for (CObject* object : m_Objects) object->Render();
}

void CParticleEffects::OnUpdate() {
  CObject::OnUpdate();
  WalkAndDelete(m_Objects, [](CObject* object) {
    object->Update();
    return object->IsDead();
  });
}
