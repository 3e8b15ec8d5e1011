#pragma once
#include <memory>

#include "ui/Window.h"

class CTexture;

// The skill list window, an ordinary window of the window controller: the
// skin "skillwindowskin" with the skill names written into a text texture
// of its own, made anew each time the window is activated. It lives until
// the end of the process.
class CSkillWindow : public CWindow {
 public:
  CSkillWindow();
  ~CSkillWindow() override;

  // Active and in front; the text texture replaced by a new one.
  void Activate() override;
  CTexture* TextTexture() const { return m_pText.get(); }

 protected:
  void DrawSkins() override;

 private:
  std::unique_ptr<CTexture> m_pText;
};

// The one instance, created by the engine object at start-up.
extern CSkillWindow* g_pSkillWindow;
