// Parses whatever the fuzzer gives as an XML document and reads values out
// of it. Small inputs are also parsed directly to check that the nesting
// bound never falls below what the parser actually builds.
#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ProfilerXML.h"
#include "foundation/XmlPreparer.h"

namespace {

int ParsedDepth(const TiXmlNode* node) {
  int deepest = 0;
  for (const TiXmlNode* c = node->FirstChild(); c; c = c->NextSibling()) {
    if (c->Type() == TiXmlNode::TINYXML_ELEMENT) deepest = std::max(deepest, 1 + ParsedDepth(c));
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  CProfilerXML xml;
  xml.Parse(text, size);
  std::string s;
  int i = 0;
  float f = 0;
  std::vector<std::string> list;
  for (const char* path : {"a", "a\tb", "a\tb\tc", "KelvoObject\tAbility\tHPMax",
                           "KelvoObject\tAbility\tActivationTime", "KelvoObject\tName\tUnit\tJapanese",
                           "KelvoObject\tResource\tHitSoundID", "KelvoScript\tEvent"}) {
    xml.GetString(path, s, "d");
    xml.GetInt(path, i, 1);
    xml.GetFloat(path, f, 2.0f);
    xml.GetStrings(path, list);
  }
  if (size <= 8192) {
    std::string prepared;
    const int bound = PrepareXmlForParser(text, size, prepared);
    TiXmlDocument doc;
    doc.Parse(prepared.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    if (ParsedDepth(&doc) > bound) __builtin_trap();
  }
  return 0;
}
