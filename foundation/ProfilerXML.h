#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

// Reads values out of a small XML document by element paths: the root
// element's name, then one child element name per level, joined by TAB
// ("KelvoObject\tAbility\tHPMax"). At every level the first child element of
// exactly that name is taken. Texts come back converted from UTF-8 to code
// page 932.
class CProfilerXML {
 public:
  // Documents that may nest deeper than this are refused whole: the parser
  // recurses once per level and slows down with the depth.
  static constexpr int kMaxDepth = 256;

  CProfilerXML();
  virtual ~CProfilerXML();
  CProfilerXML(const CProfilerXML&) = delete;
  CProfilerXML& operator=(const CProfilerXML&) = delete;

  // Parses `length` bytes (CR LF and lone CR read as LF; a leading UTF-8
  // signature is dropped). Errors are reported; whatever was parsed stays.
  // Returns 0.
  int Parse(const char* text, size_t length);

  // 0 found, 1 missing (out = the default, or "" for a null default). Found
  // means the element's first child is a text node.
  int GetString(const char* path, std::string& out, const char* defaultValue);
  // atoi of the text, or the default when missing. Returns 0.
  int GetInt(const char* path, int& out, int defaultValue);
  // atof of the text, or the default when missing or empty. Returns 0.
  int GetFloat(const char* path, float& out, float defaultValue);
  // Appends the value of every child node of the element (an element's name,
  // a text's or a comment's text), unconverted. 0 found, 1 missing.
  int GetStrings(const char* path, std::vector<std::string>& out);

 private:
  const TiXmlElement* FindElement(const char* path) const;

  std::unique_ptr<TiXmlDocument> m_Document;
};
