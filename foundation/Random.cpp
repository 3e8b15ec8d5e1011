/*
 * Defines two shared generators, constant-initialised so that static constructors elsewhere can
 * already draw from them.
 */
#include "foundation/Random.h"

#include <ctime>

constinit CRandom EngineRandom;
constinit CRandom LevelRandom;

void CRandom::Seed() { m_Twister.Seed(static_cast<uint32_t>(std::time(nullptr))); }
