#pragma once
#include "core/Object.h"
#include "core/Position.h"

// A horizontal gauge with a caption. The global instance is the loading bar,
// drawn in the overlay and in every loading frame. Hidden (dead) until a
// range is set.
class CProgressBar : public CObject {
 public:
  CProgressBar();
  ~CProgressBar() override;

  CPosition2D m_Rect;  // the bar in virtual screen pixels
};

// The one loading bar, created and deleted by the engine object.
extern CProgressBar* g_pProgressBar;
