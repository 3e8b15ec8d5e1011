#include "render/TextureFontGlyph.h"

bool LookupTextureFontGlyph(int32_t /*font*/, uint32_t /*code*/, TextureFontGlyph& /*out*/) { return false; }
