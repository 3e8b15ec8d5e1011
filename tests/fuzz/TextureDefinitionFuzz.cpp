// Feeds arbitrary text to the two definition readers of textures: a
// texture's definition text (named rectangles and, for font images, the
// glyph table and its code range) and a texture font's definition file
// (its texture names and pitch). Both read the text as the resource stream
// hands it on, with a NUL after its bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "resources/TextureDefinition.h"
#include "resources/TextureFontDefinition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The glyph table is a megabyte: one for every run, cleared between them.
  static CFontTextureInfo* info = [] {
    auto* table = new CFontTextureInfo();
    table->AllocateTable();
    return table;
  }();
  TextureRects rects;
  const bool withGlyphs = size > 0 && (data[0] & 1);
  ReadTextureDefinition(text.c_str(), text.size(), rects, withGlyphs ? info : nullptr);
  for (const auto& [name, rect] : rects) {
    if (!rect) __builtin_trap();
    if (name.size() > size) __builtin_trap();
  }
  if (withGlyphs) {
    info->Covers(0x8140);
    for (uint32_t code = 0; code < CFontTextureInfo::kGlyphCount; ++code) info->GetGlyph(code)->u = 0;
  }

  std::vector<std::string> textures;
  int32_t pitch = 0;
  ReadTextureFontDefinition(text.c_str(), text.size(), textures, pitch);
  for (const std::string& name : textures) {
    if (name.size() > size) __builtin_trap();
  }
  return 0;
}
