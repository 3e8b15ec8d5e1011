#include "render/RectangleShadow.h"

CRectangleShadow* g_pRectangleShadow = nullptr;

CRectangleShadow::CRectangleShadow() = default;
CRectangleShadow::~CRectangleShadow() = default;
