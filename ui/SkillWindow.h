#pragma once
#include "ui/Window.h"

// The skill list window, an ordinary window of the window controller.
// It lives until the end of the process.
class CSkillWindow : public CWindow {
 public:
  CSkillWindow();
  ~CSkillWindow() override;
};

// The one instance, created by the engine object at start-up.
extern CSkillWindow* g_pSkillWindow;
