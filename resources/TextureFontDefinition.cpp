/*
 * Parses the definition text line by line, comparing the first comma-separated field exactly, case
 * included, with two keywords.
 */
#include "resources/TextureFontDefinition.h"

#include "foundation/StringToken.h"

void ReadTextureFontDefinition(const char* text, size_t size, std::vector<std::string>& textures, int32_t& pitch) {
  if (!text) return;
  StdUtils::CStringToken lines;
  lines.TokenizeBuffer(text, size, "\n");
  for (uint32_t i = 0; i < lines.Count(); ++i) {
    StdUtils::CStringToken fields;
    fields.Tokenize(lines.GetString(i).c_str(), ",");
    const std::string keyword = fields.GetString(0);
    if (keyword == "DefineTexture") {
      const char* name = fields.GetValue(1, nullptr);
      if (name) textures.emplace_back(name);
    } else if (keyword == "DefinePitch") {
      // The last such line wins, because each one overwrites the pitch.
      pitch = fields.GetValueInt(1, 0);
    }
  }
}
