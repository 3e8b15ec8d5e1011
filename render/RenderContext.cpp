#include "render/RenderContext.h"

CRenderContext* g_pRenderContext = nullptr;
