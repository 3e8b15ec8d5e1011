#include "render/Effector.h"

CEffector* g_pEffector = nullptr;

CEffector::CEffector() = default;
CEffector::~CEffector() = default;
