#include "render/ParticleEffects.h"

CParticleEffects* g_pParticleEffects = nullptr;

CParticleEffects::CParticleEffects() = default;
CParticleEffects::~CParticleEffects() = default;
