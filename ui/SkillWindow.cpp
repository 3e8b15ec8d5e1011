#include "ui/SkillWindow.h"

CSkillWindow* g_pSkillWindow = nullptr;

CSkillWindow::CSkillWindow() = default;
CSkillWindow::~CSkillWindow() = default;
