#pragma once
#include "core/Object.h"

// The system dialog, updated and drawn in the overlay; closed until opened.
class CUISystemDialog : public CObject {
 public:
  CUISystemDialog();
  ~CUISystemDialog() override;

  // A closed panel is a dead object that still exists.
  virtual void Close() { Kill(); }
};

// The one instance, created and deleted by the engine object.
extern CUISystemDialog* g_pUISystemDialog;
