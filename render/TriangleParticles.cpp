#include "render/TriangleParticles.h"

CTriangleParticles* g_pTriangleParticles = nullptr;

CTriangleParticles::CTriangleParticles() = default;
CTriangleParticles::~CTriangleParticles() = default;

void CTriangleParticles::Clear() { m_Particles.clear(); }
