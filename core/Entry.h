#pragma once
#include <string>

// The command line asks for debug mode: it begins with "-" and holds
// "debug" anywhere.
bool IsDebugCommandLine(const char* commandLine);

// Start-up, the main loop and shut-down. The application and engine
// objects must exist already. Returns the process exit code (0).
int KelvoMain(const std::string& commandLine);
