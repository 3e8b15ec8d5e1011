#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads a texture font's definition file: lines split at LF, fields at ",".
// "DefineTexture,<name>" appends the texture name (a line without a name is
// skipped), "DefinePitch,<n>" sets the pitch; other lines are skipped.
void ReadTextureFontDefinition(const char* text, size_t size, std::vector<std::string>& textures, int32_t& pitch);
