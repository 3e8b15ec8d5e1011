#include "resources/TextureFont.h"

int CTextureFont::Load() { return 0; }

void CTextureFont::Unload() {}
