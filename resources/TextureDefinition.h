#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "resources/Texture.h"

// The named rectangles of a texture's definition text.
using TextureRects = std::unordered_map<std::string, std::unique_ptr<CPosition2D>>;

// Reads a texture's definition text: one record a line, a code page 932
// line ending at a LF that is no trail byte, fields split at ",". "SetRect"
// and "DefineRect" (name, x, y, width, height) enter a rectangle into
// `rects`, replacing one of the same name; with a glyph table, "DefineGlyph"
// (code, advance, second metric, width, height, u, v, x and y offsets),
// "DefineCodeStart", "DefineCodeEnd" and "DefineFixedPitch" fill it. A
// missing field reads as 0; other lines are skipped.
void ReadTextureDefinition(const char* text, size_t length, TextureRects& rects, CFontTextureInfo* info);
