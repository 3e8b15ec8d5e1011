#pragma once
#include "core/Object.h"

// The status window: a permanent input listener, drawn in the scene passes
// and in the overlay.
class CStatusWindow : public CObject {
 public:
  // Page numbers, also named in the command language's constant table.
  static constexpr int32_t kModeCharacterParameter = 3;
  static constexpr int32_t kModeSkill = 8;

  CStatusWindow();
  ~CStatusWindow() override;
};

// The one instance, created and deleted by the engine object.
extern CStatusWindow* g_pStatusWindow;
