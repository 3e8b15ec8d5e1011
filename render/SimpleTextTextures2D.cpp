#include "render/SimpleTextTextures2D.h"

CSimpleTextTextures2D* g_pSimpleTextTextures2D = nullptr;

CSimpleTextTextures2D::CSimpleTextTextures2D() = default;
CSimpleTextTextures2D::~CSimpleTextTextures2D() = default;

void CSimpleTextTextures2D::DrawUnderGlare() {}
