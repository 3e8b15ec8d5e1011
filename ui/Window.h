#pragma once
#include "core/Object.h"

// The base of the small in-game windows that the window controller keeps.
class CWindow : public CObject {
 public:
  CWindow();
  ~CWindow() override;

  // Active, and brought to the front of the window controller.
  virtual void Activate();

  uint8_t m_Active = 0;
};
