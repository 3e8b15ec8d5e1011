#include "render/SimpleTextures.h"

CSimpleTextures* g_pSimpleTextures = nullptr;

CSimpleTextures::CSimpleTextures() = default;
CSimpleTextures::~CSimpleTextures() = default;
