#pragma once
#include "core/Object.h"

// The rectangle shadow trails, updated and drawn among the late objects.
class CRectangleShadow : public CObject {
 public:
  CRectangleShadow();
  ~CRectangleShadow() override;
};

// The one instance, created and deleted by the engine object.
extern CRectangleShadow* g_pRectangleShadow;
