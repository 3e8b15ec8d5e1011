#include "render/Fader.h"

CFader* g_pFader = nullptr;

CFader::CFader() = default;
CFader::~CFader() = default;
