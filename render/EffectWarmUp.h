#pragma once

// Draws one of each of the engine's effects (an explosion, the smoke it
// leaves, a muzzle flash, a spark of the line particles, a triangle
// particle, a beam, a blocking unit's sphere) as it is drawn in a frame, from objects of its own:
// nothing is added to the engine's lists, no random number is drawn. A
// level's warm-up calls it (between BeginWarmUp and EndWarmUp) for games
// that make these effects as they play, so that the GL driver builds their
// programs and state variants in the load instead of in the frame of the
// first one.
void WarmUpEffectDraws();
