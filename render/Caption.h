#pragma once
#include "core/Object.h"

// The captions, drawn and updated in the overlay.
class CCaption : public CObject {
 public:
  CCaption();
  ~CCaption() override;
};

// The one instance, created and deleted by the engine object.
extern CCaption* g_pCaption;
