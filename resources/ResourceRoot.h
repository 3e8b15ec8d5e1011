#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The root folder a resource was found under, as resources and their
// streams keep it. Every resource of a folder tree has the same root, so
// the text is kept once for the whole run and a resource holds only a
// pointer to it: registering or streaming a resource copies no root.
// Texts are never freed (a game has a handful of roots); any thread may
// assign.
class CResourceRoot {
 public:
  CResourceRoot() = default;
  CResourceRoot(std::string_view text) { Assign(text); }
  CResourceRoot& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  CResourceRoot& operator=(const char* text) {
    Assign(text ? std::string_view(text) : std::string_view());
    return *this;
  }
  CResourceRoot& operator=(const std::string& text) {
    Assign(text);
    return *this;
  }
  void Assign(std::string_view text);

  const std::string& Text() const { return *m_pText; }
  operator const std::string&() const { return *m_pText; }
  const char* c_str() const { return m_pText->c_str(); }
  const char* data() const { return m_pText->data(); }
  size_t size() const { return m_pText->size(); }
  bool empty() const { return m_pText->empty(); }
  // One text is kept once, so equal roots hold the same pointer.
  bool operator==(const CResourceRoot& other) const { return m_pText == other.m_pText; }

 private:
  static const std::string* Empty();
  const std::string* m_pText = Empty();
};
