#pragma once
#include <string>

// Whether a resource file exists (an engine path, matched regardless of case).
bool ResourceFileExists(const std::string& path);
