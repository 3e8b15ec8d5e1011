#pragma once

namespace platform::os {

// Gives the calling thread the lowest scheduling priority it may have, so
// that background work (server requests) never slows the frame loop.
void LowerCurrentThreadPriority();

}  // namespace platform::os
