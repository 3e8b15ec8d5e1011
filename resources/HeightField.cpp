#include "resources/HeightField.h"

int CHeightField::Load() { return 0; }

void CHeightField::Unload() {}

void CHeightField::FinishLoad(CThreadElement*) {}
