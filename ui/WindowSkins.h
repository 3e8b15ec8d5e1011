#pragma once
#include <cstdint>

class CTexture;

// A texture of the windows' skins by name (kind 0), or null.
CTexture* FindSkin(const char* name);
// The skin at (x, y) at its own size, white, at that alpha; nothing when
// there is no such texture.
void DrawSkin(const char* name, int32_t x, int32_t y, float alpha);
