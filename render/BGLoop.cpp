#include "render/BGLoop.h"

CBGLoop* g_pBGLoop = nullptr;

CBGLoop::CBGLoop() = default;
CBGLoop::~CBGLoop() = default;
