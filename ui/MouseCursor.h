#pragma once
#include "core/Object.h"
#include "core/Position.h"

// The software mouse pointer: a fixed input listener, updated and drawn in
// 2D at the end of every frame. Hidden (dead) until shown by Revive.
class CMouseCursor : public CObject {
 public:
  CMouseCursor();
  ~CMouseCursor() override;

  CPosition2D m_Position;  // in virtual screen pixels
};

// The one instance, created and deleted by the engine object.
extern CMouseCursor* g_pMouseCursor;
