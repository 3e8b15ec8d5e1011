#include "render/SimpleTexts2D.h"

CSimpleTexts2D* g_pSimpleTexts2D = nullptr;

CSimpleTexts2D::CSimpleTexts2D() = default;
CSimpleTexts2D::~CSimpleTexts2D() = default;
