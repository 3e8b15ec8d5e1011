#include "render/DamegeMarker.h"

CDamegeMarker* g_pDamegeMarker = nullptr;

CDamegeMarker::CDamegeMarker() = default;
CDamegeMarker::~CDamegeMarker() = default;
