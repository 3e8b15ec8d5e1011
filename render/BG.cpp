#include "render/BG.h"

CBG* g_pBG = nullptr;

CBG::CBG() = default;
CBG::~CBG() = default;
