#pragma once
#include <string>

namespace platform::os {

// Turns an engine path (Windows form, code page 932: "setting\profile\a.txt")
// into a host path: backslashes become slashes, the text becomes UTF-8, a
// relative path is joined to the program folder, and each component is
// matched case-insensitively against what is on disk. Components that do
// not exist (a file about to be created) are kept as written.
std::string HostPath(const std::string& enginePath);

// Forget cached folder listings (after the engine creates or removes files
// behind the cache's back the cache notices by itself; tests may call this).
void ClearHostPathCache();

}  // namespace platform::os
