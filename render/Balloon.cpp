#include "render/Balloon.h"

CBalloon* g_pBalloon = nullptr;

CBalloon::CBalloon() = default;
CBalloon::~CBalloon() = default;
