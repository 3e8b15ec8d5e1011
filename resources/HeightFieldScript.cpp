/*
 * Turns script text into a box, portals and sounding objects, and looks up an alias in a similar
 * text. Both readers split the text into lines with one helper, then each line at commas, and act
 * on the first token. Read appends to its lists, so a second call adds to what the first one
 * found.
 */
#include "resources/HeightFieldScript.h"

#include "foundation/StdUtils.h"
#include "foundation/StringToken.h"

namespace {

// The text as lines split at "\n".
StdUtils::CStringToken Lines(const char* text, size_t size) {
  // A null text becomes an empty string whatever the size; the copy also supplies the NUL that a C
  // string needs.
  const std::string copy(text ? text : "", text ? size : 0);
  StdUtils::CStringToken lines;
  lines.Tokenize(copy.c_str(), "\n");
  return lines;
}

}  // namespace

void HeightFieldScript::Read(const char* text, size_t size) {
  const StdUtils::CStringToken lines = Lines(text, size);
  for (const std::string& line : lines.m_Tokens) {
    GetStdUtils().Report(line.c_str());
    StdUtils::CStringToken t;
    t.Tokenize(line.c_str(), ",");
    const std::string first = t.GetString(0);
    if (first == "this.SetSize") {
      sized = true;
      for (uint32_t i = 0; i < 6; ++i) box[i] = t.GetValueInt(i + 1, 0);
    } else if (first == "Portal.Add") {
      Portal p;
      p.name = t.GetValue(1, "");
      for (uint32_t i = 0; i < 3; ++i) p.cell[i] = t.GetValueInt(i + 2, 0);
      // Token 1 is the name and 2 to 4 are the cell, so the position starts at token 5.
      for (uint32_t i = 0; i < 3; ++i) p.position[i] = t.GetValueFloat(i + 5, 0.0f);
      portals.push_back(std::move(p));
    } else if (first == "Object.Add") {
      Object o;
      for (uint32_t i = 0; i < 3; ++i) o.position[i] = t.GetValueFloat(i + 1, 0.0f);
      o.name = t.GetValue(4, "");
      objects.push_back(std::move(o));
    }
  }
}

bool FindHeightFieldAlias(const char* text, size_t size, std::string& out) {
  const StdUtils::CStringToken lines = Lines(text, size);
  for (const std::string& line : lines.m_Tokens) {
    StdUtils::CStringToken t;
    t.Tokenize(line.c_str(), ",");
    if (t.GetString(0) != "SetAlias") continue;
    out = t.GetString(1);
    return true;
  }
  return false;
}
