#pragma once

class CObjectBase;

// The opacity of an overlay object by its life phase: rising over the delay
// (1 - delay counter / delay length, 0 without a length), 1 while alive,
// falling over the fade (fade counter / fade length, 1 without a length),
// 0 when dead.
float LifePhaseAlpha(const CObjectBase& object);
