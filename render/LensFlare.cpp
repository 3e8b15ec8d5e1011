#include "render/LensFlare.h"

CLensFlare* g_pLensFlare = nullptr;

CLensFlare::CLensFlare() = default;
CLensFlare::~CLensFlare() = default;
