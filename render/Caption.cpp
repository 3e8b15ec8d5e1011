#include "render/Caption.h"

CCaption* g_pCaption = nullptr;

CCaption::CCaption() = default;
CCaption::~CCaption() = default;
