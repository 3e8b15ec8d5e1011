#include "render/SimpleTextures2D.h"

CSimpleTextures2D* g_pSimpleTextures2DFront = nullptr;
CSimpleTextures2D* g_pSimpleTextures2DBack = nullptr;

CSimpleTextures2D::CSimpleTextures2D() = default;
CSimpleTextures2D::~CSimpleTextures2D() = default;
