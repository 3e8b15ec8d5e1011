#pragma once
// The translation of a shader program as the engine ships it, for telling
// whether a loaded shader is that program (its own translation is the
// same text). Empty when the source does not assemble.
#include <string>

std::string ShippedProgramTranslation(const char* source, const char* name);
