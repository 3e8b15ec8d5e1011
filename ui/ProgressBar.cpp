#include "ui/ProgressBar.h"

CProgressBar* g_pProgressBar = nullptr;

CProgressBar::CProgressBar() {
  m_Color = {0.25f, 0.5f, 0.75f, 0.75f};
  Kill();
}

CProgressBar::~CProgressBar() = default;
