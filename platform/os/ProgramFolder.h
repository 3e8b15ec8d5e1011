#pragma once
#include <string>

namespace platform::os {

// Full host path of the running executable (UTF-8, from /proc/self/exe).
std::string ExecutablePath();

// The folder of the executable as a host path, ending in '/'.
std::string ProgramFolderHost();

// The same folder in the engine's internal form: code page 932 bytes,
// backslashes, ending in a backslash ("\work\build\"). Every relative
// engine path is joined to this.
std::string ProgramFolder();

// Tests run the engine code against a temporary game folder. An empty
// text restores the executable's folder.
void SetProgramFolderOverride(const std::string& hostFolder);

}  // namespace platform::os
