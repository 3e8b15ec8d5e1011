#include "resources/PlayerParameterConst.h"

int CPlayerParameterConst::Load() { return 0; }

void CPlayerParameterConst::Unload() {}

void CPlayerParameterConst::Clear() {}

void CPlayerParameterConst::ResolveResources() {}
