/*
 * Wraps a TinyXML document that Parse fills and the getters then read by path. Every getter walks
 * the path through FindElement; GetInt and GetFloat build on GetString, which also converts the
 * text, while GetStrings goes over the child nodes itself. Before a Parse the document holds just
 * its declaration, so each look-up reports a missing element.
 */
#include "foundation/ProfilerXML.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/StdUtils.h"
#include "foundation/StringToken.h"
#include "foundation/XmlPreparer.h"
#include "platform/os/Cp932.h"

CProfilerXML::CProfilerXML() : m_Document(std::make_unique<TiXmlDocument>()) {
  // The document takes ownership of the linked node and deletes it.
  m_Document->LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", ""));
}

// Defined here because unique_ptr needs the complete TiXmlDocument to delete it, and the header
// only declares the class.
CProfilerXML::~CProfilerXML() = default;

int CProfilerXML::Parse(const char* text, size_t length) {
  if (!text) return 0;
  std::string prepared;
  const int depth = PrepareXmlForParser(text, length, prepared);
  // Checked before the parser sees the text, so a refused document leaves m_Document as it was.
  if (depth > kMaxDepth) {
    char detail[64];
    std::snprintf(detail, sizeof detail, "depth %d", depth);
    GetStdUtils().Report("CProfilerXML::Parse - Nested Too Deep", detail);
    return 0;
  }
  // Byte by byte: the text is UTF-8 and converted when it is read out.
  m_Document->Parse(prepared.c_str(), nullptr, TIXML_ENCODING_LEGACY);
  if (m_Document->Error()) {
    char detail[160];
    std::snprintf(detail, sizeof detail, "%s (line %d, column %d)", m_Document->ErrorDesc(),
                  m_Document->ErrorRow(), m_Document->ErrorCol());
    GetStdUtils().Report("CProfilerXML::Parse - Parse Error", detail);
  }
  return 0;
}

const TiXmlElement* CProfilerXML::FindElement(const char* path) const {
  if (!path) return nullptr;
  StdUtils::CStringToken names;
  if (names.Tokenize(path, "\t") == 0) return nullptr;
  // For "A\tB\tC", A is sought under the document, B under A and C under B; a level without a
  // match ends the walk with null. There is no backtracking: if only the second B holds a C, the
  // result is still null.
  const TiXmlElement* element = m_Document->FirstChildElement(names.m_Tokens[0].c_str());
  for (size_t i = 1; element && i < names.m_Tokens.size(); ++i) {
    element = element->FirstChildElement(names.m_Tokens[i].c_str());
  }
  return element;
}

int CProfilerXML::GetString(const char* path, std::string& out, const char* defaultValue) {
  const TiXmlElement* element = FindElement(path);
  const TiXmlNode* first = element ? element->FirstChild() : nullptr;
  // An element that is present but empty, or that starts with a child element or a comment, also
  // gets the default.
  if (!first || first->Type() != TiXmlNode::TINYXML_TEXT) {
    out = defaultValue ? defaultValue : "";
    return 1;
  }
  out = platform::os::Utf8ToCp932(first->ValueStr());
  return 0;
}

int CProfilerXML::GetInt(const char* path, int& out, int defaultValue) {
  std::string text;
  // The default is for a missing text only: "12px" gives 12 and "abc" gives 0.
  out = GetString(path, text, nullptr) == 0 ? std::atoi(text.c_str()) : defaultValue;
  return 0;
}

int CProfilerXML::GetFloat(const char* path, float& out, float defaultValue) {
  std::string text;
  if (GetString(path, text, nullptr) != 0 || text.empty()) {
    out = defaultValue;
  } else {
    out = static_cast<float>(std::atof(text.c_str()));
  }
  return 0;
}

int CProfilerXML::GetStrings(const char* path, std::vector<std::string>& out) {
  const TiXmlElement* element = FindElement(path);
  if (!element) return 1;
  // An element without children still returns 0 and adds nothing to out.
  for (const TiXmlNode* node = element->FirstChild(); node; node = node->NextSibling()) {
    out.push_back(node->ValueStr());
  }
  return 0;
}
