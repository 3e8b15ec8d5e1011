#pragma once
#include <cstdint>

#include "core/Object.h"
#include "core/OwnedList.h"
#include "render/Bomb.h"

class CTexture;

// The explosions: the manager holds the bombs, drawing then updating each
// one every frame while it is alive itself, and deletes the finished ones.
class CBombs : public CObject {
 public:
  CBombs();
  ~CBombs() override;

  int32_t Update() override;

  // A bomb at the position (moving with the velocity when one is given).
  CBomb* AddBomb(const d3dx::Vector3& position, const d3dx::Vector3* velocity, float diameter);
  CBomb* AddBombAt(const d3dx::Vector3& position, float diameter);
  void Clear() { m_Bombs.Clear(); }
  size_t GetCount() const { return m_Bombs.Size(); }
  const OwnedList<CBomb>& Bombs() const { return m_Bombs; }

  CTexture* m_pTexture = nullptr;  // "bomb", the resource manager's

 private:
  OwnedList<CBomb> m_Bombs;
};

// The one instance, created and deleted by the engine object.
extern CBombs* g_pBombs;
