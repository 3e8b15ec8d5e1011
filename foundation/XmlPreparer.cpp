#include "foundation/XmlPreparer.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

// The parser's letters: ASCII letters and every byte from 127 up.
bool IsNameStart(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 127; }
bool IsNameChar(unsigned char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}
bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c, bool hex) {
  return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (code & 0x3F));
}

constexpr size_t npos = std::string::npos;

class Walk {
 public:
  Walk(const std::string& s, std::string& out) : s_(s), out_(out), n_(s.size()) {}

  int Run() {
    while (i_ < n_) {
      if (s_[i_] != '<') {
        Text();
      } else if (!Markup()) {
        return Doubt();
      }
    }
    return deepest_;
  }

 private:
  bool At(size_t at, std::string_view what) const { return s_.compare(at, what.size(), what) == 0; }
  bool AtIgnoringCase(size_t at, std::string_view what) const {
    if (at + what.size() > n_) return false;
    for (size_t k = 0; k < what.size(); ++k) {
      char c = s_[at + k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != what[k]) return false;
    }
    return true;
  }
  void SkipSpace(size_t& k) const {
    while (k < n_ && IsSpace(static_cast<unsigned char>(s_[k]))) ++k;
  }
  // Copies the node from i_ up to and including `last` (or to the end).
  void CopyThrough(size_t last) {
    const size_t stop = last >= n_ ? n_ : last + 1;
    out_.append(s_, i_, stop - i_);
    i_ = stop;
  }
  void CopyPast(size_t hit, size_t length) { CopyThrough(hit == npos ? n_ : hit + length - 1); }

  // Where the parser goes on after a '&' at `at`. A character reference
  // runs to the first ';' after it, however far and over any markup, when
  // the characters back from that ';' to the nearest 'x' (or '#') are
  // digits; npos where the parser gives up on the document.
  size_t EntityEnd(size_t at) const {
    if (at + 2 >= n_ || s_[at + 1] != '#') return at + 1;
    const bool hex = s_[at + 2] == 'x';
    if (hex && at + 3 >= n_) return npos;
    const size_t semicolon = s_.find(';', at + (hex ? 3 : 2));
    if (semicolon == npos) return npos;
    for (size_t k = semicolon - 1; s_[k] != (hex ? 'x' : '#'); --k) {
      if (!IsDigit(s_[k], hex)) return npos;
    }
    return semicolon + 1;
  }

  // Element text up to the next '<', stepped as the parser steps, with
  // plain character references above 127 written as UTF-8.
  void Text() {
    while (i_ < n_ && s_[i_] != '<') {
      const size_t end = s_[i_] == '&' ? EntityEnd(i_) : npos;
      if (end == npos && s_[i_] == '&') {
        // The parser gives up here. Writing later references anew could
        // hand this one the ';' it lacks, so from here on nothing changes.
        keepRest_ = true;
      }
      if (end == npos || end == i_ + 1) {
        out_ += s_[i_++];
        continue;
      }
      if (keepRest_ || !LargeReference(end)) out_.append(s_, i_, end - i_);
      i_ = end;
    }
  }

  // "&#digits;" or "&#xhex;" from i_ to `end` with a code above 127:
  // written as UTF-8.
  bool LargeReference(size_t end) {
    size_t k = i_ + 2;
    const bool hex = s_[k] == 'x';
    if (hex) ++k;
    if (k + 1 >= end) return false;
    uint32_t code = 0;
    for (; k + 1 < end; ++k) {
      const char c = s_[k];
      if (!IsDigit(c, hex)) return false;
      const uint32_t d = (c <= '9') ? static_cast<uint32_t>(c - '0')
                                    : static_cast<uint32_t>((c | 0x20) - 'a' + 10);
      code = code * (hex ? 16 : 10) + d;
      if (code > 0x10FFFF) return false;
    }
    if (code < 128 || (code >= 0xD800 && code <= 0xDFFF)) return false;
    AppendUtf8(out_, code);
    return true;
  }

  // One node that starts with '<'; false where the walk cannot follow.
  bool Markup() {
    if (!open_.empty() && At(i_, "</")) return EndTag();
    if (AtIgnoringCase(i_, "<?xml")) return Declaration();
    if (At(i_, "<!--")) {
      CopyPast(s_.find("-->", i_ + 4), 3);
    } else if (At(i_, "<![CDATA[")) {
      CopyPast(s_.find("]]>", i_ + 9), 3);
    } else if (i_ + 1 < n_ && IsNameStart(static_cast<unsigned char>(s_[i_ + 1]))) {
      return StartTag();
    } else {
      // "<!...>", "<?...>", "</...>" outside any element, '<' before
      // anything else: an unknown node up to the first '>'.
      CopyPast(s_.find('>', i_ + 1), 1);
    }
    return true;
  }

  size_t Name(size_t k) const {
    if (k >= n_ || !IsNameStart(static_cast<unsigned char>(s_[k]))) return npos;
    while (k < n_ && IsNameChar(static_cast<unsigned char>(s_[k]))) ++k;
    return k;
  }

  // A quoted value from its opening quote: the position after its closing
  // quote, or npos. The parser steps over character references here too.
  // `plain` refuses '<', '>' and '&' inside.
  size_t Quoted(size_t k, bool plain) const {
    if (k >= n_ || (s_[k] != '"' && s_[k] != '\'')) return npos;
    const char quote = s_[k];
    for (++k; k < n_;) {
      const char c = s_[k];
      if (c == quote) return k + 1;
      if (plain && (c == '<' || c == '>' || c == '&')) return npos;
      k = (c == '&') ? EntityEnd(k) : k + 1;
      if (k == npos) return npos;
    }
    return npos;
  }

  // name ws* '=' ws* quoted: the position after it, or npos.
  size_t Attribute(size_t k, bool plain) const {
    k = Name(k);
    if (k == npos) return k;
    SkipSpace(k);
    if (k >= n_ || s_[k] != '=') return npos;
    ++k;
    SkipSpace(k);
    return Quoted(k, plain);
  }

  // '<' name ( ws+ attribute )* ws* ( '>' | "/>" ).
  bool StartTag() {
    const size_t nameStart = i_ + 1;
    size_t k = Name(nameStart);
    const std::string_view name(s_.data() + nameStart, k - nameStart);
    for (;;) {
      const size_t before = k;
      SkipSpace(k);
      if (k >= n_) return false;
      if (s_[k] == '>') {
        open_.push_back(name);
        deepest_ = std::max(deepest_, static_cast<int>(open_.size()));
        CopyThrough(k);
        return true;
      }
      if (s_[k] == '/') {
        if (k + 1 >= n_ || s_[k + 1] != '>') return false;
        deepest_ = std::max(deepest_, static_cast<int>(open_.size()) + 1);
        CopyThrough(k + 1);
        return true;
      }
      if (k == before) return false;  // attributes are set apart by space
      k = Attribute(k, false);
      if (k == npos) return false;
    }
  }

  // "</" name ws* '>' closing the innermost open element.
  bool EndTag() {
    const std::string_view name = open_.back();
    size_t k = i_ + 2;
    if (!At(k, name)) return false;
    k += name.size();
    SkipSpace(k);
    if (k >= n_ || s_[k] != '>') return false;
    open_.pop_back();
    CopyThrough(k);
    return true;
  }

  // "<?xml" ( ws+ name ws* '=' ws* plain-quoted )* ws* '?'? '>': such a
  // declaration ends at its first '>'.
  bool Declaration() {
    size_t k = i_ + 5;
    for (;;) {
      const size_t before = k;
      SkipSpace(k);
      if (k < n_ && s_[k] == '?') ++k;
      if (k < n_ && s_[k] == '>') {
        CopyThrough(k);
        return true;
      }
      if (k == before || k >= n_) return false;
      k = Attribute(k, true);
      if (k == npos) return false;
    }
  }

  // From here on every element start may open one more level.
  int Doubt() {
    size_t starts = 0;
    for (size_t k = i_; k + 1 < n_; ++k) {
      if (s_[k] == '<' && IsNameStart(static_cast<unsigned char>(s_[k + 1]))) ++starts;
    }
    out_.append(s_, i_, npos);
    i_ = n_;
    const size_t bound = open_.size() + starts;
    return std::max(deepest_, bound > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(bound));
  }

  const std::string& s_;
  std::string& out_;
  const size_t n_;
  size_t i_ = 0;
  std::vector<std::string_view> open_;
  int deepest_ = 0;
  bool keepRest_ = false;
};

}  // namespace

int PrepareXmlForParser(const char* text, size_t length, std::string& out) {
  out.clear();
  if (!text) return 0;
  std::string s;
  s.reserve(length);
  size_t i = 0;
  if (length >= 3 && std::string_view(text, 3) == "\xEF\xBB\xBF") i = 3;
  for (; i < length && text[i] != '\0'; ++i) {
    if (text[i] == '\r') {
      s += '\n';
      if (i + 1 < length && text[i + 1] == '\n') ++i;
    } else {
      s += text[i];
    }
  }
  out.reserve(s.size());
  return Walk(s, out).Run();
}
