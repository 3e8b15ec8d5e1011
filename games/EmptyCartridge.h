#pragma once
#include <cstdint>

#include "core/Object.h"
#include "render/SimpleMesh.h"

// A spent cartridge thrown out when a unit fires: the mesh "emptycartridge"
// flying off to the right of, above and slightly behind the first player's
// facing, falling and tumbling for 120 frames. It lives in the engine's
// temporary object list, which deletes it when it is dead.
class CEmptyCartridge : public CObject {
 public:
  static constexpr int32_t kLifeFrames = 120;
  static constexpr float kGravity = 0.02f;

  CEmptyCartridge();
  ~CEmptyCartridge() override;

  // Age + 1; unless dead, the object's step; then gravity, and the mesh
  // follows the cartridge's position and tumbles with its age.
  int32_t Update() override;
  // The mesh's own render.
  void Render() override;

  CSimpleMesh m_Mesh;
};
