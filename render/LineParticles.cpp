#include "render/LineParticles.h"

CLineParticles* g_pLineParticles = nullptr;

CLineParticles::CLineParticles() = default;
CLineParticles::~CLineParticles() = default;
