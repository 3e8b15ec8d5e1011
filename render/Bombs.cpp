#include "render/Bombs.h"

CBombs* g_pBombs = nullptr;

CBombs::CBombs() = default;
CBombs::~CBombs() = default;
