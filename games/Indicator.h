#pragma once
#include <string>

#include "core/Object.h"

// One line of text shown on the overlay while it is not dead.
class CIndicator : public CObject {
 public:
  // The text at (x, y + 18), white, font 0.
  void Draw2D() override;

  std::string m_Text;
};
