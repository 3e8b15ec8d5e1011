#pragma once
#include "core/Object.h"

// The menu: a permanent input listener; its Revive opens and its Kill
// closes it.
class CSelector : public CObject {
 public:
  CSelector();
  ~CSelector() override;
};

// The one instance, created and deleted by the engine object.
extern CSelector* g_pSelector;
