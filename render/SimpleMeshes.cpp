#include "render/SimpleMeshes.h"

CSimpleMeshes* g_pActors = nullptr;
CSimpleMeshes* g_pBGActors = nullptr;

CSimpleMeshes::CSimpleMeshes() = default;
CSimpleMeshes::~CSimpleMeshes() = default;
