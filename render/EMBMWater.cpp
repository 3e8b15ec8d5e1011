#include "render/EMBMWater.h"

CEMBMWater* g_pEMBMWater = nullptr;

CEMBMWater::CEMBMWater() = default;
CEMBMWater::~CEMBMWater() = default;
