/*
 * Writes a compile result as line-based text and reads it back, the form HlslCompileCache keeps in
 * memory and in its files. Encoding appends the fields in a fixed order, and decoding asks Reader
 * for them in that same order, so a change to one function needs the same change in the other.
 * Decoding is strict: a missing line, an extra value or a number out of range ends it with false.
 * The result is built aside and handed over only when the whole text has been accepted.
 */
#include "platform/d3dx/HlslCompileResult.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace d3dx {

// The text, line by line:
//   kelvo-hlsl-result 1
//   made 0|1
//   version <vertex shader version token>
//   outputs <writes fog 0|1> <writes point size 0|1>
//   registers <the 256 bits of constantsRead, 64 hexadecimal digits, c255 first>
//   inputs <n>, then n lines  <usage> <usage index> <location>
//   constants <n>, then n lines
//     <register> <count> <class> <rows> <columns> <elements> <name>
//   glsl <bytes>, a line feed, the bytes, a line feed
//   messages <bytes>, the same
//   end
namespace {

constexpr std::string_view kHeader = "kelvo-hlsl-result 1";
constexpr int kMaxInputs = 16;
constexpr int kMaxConstants = 256;

void Line(std::string& out, std::string_view key, std::initializer_list<long long> values) {
  out += key;
  for (long long v : values) out += " " + std::to_string(v);
  out += '\n';
}

// The length goes first so that the bytes may hold line feeds of their own. A three-byte text
// gives "glsl 3", the three bytes and a closing line feed.
void Block(std::string& out, std::string_view key, const std::string& bytes) {
  Line(out, key, {static_cast<long long>(bytes.size())});
  out += bytes;
  out += '\n';
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // The next line, without its line feed; false at the end of the text or
  // on a last line without one.
  bool NextLine(std::string_view& line) {
    const size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) return false;
    line = text_.substr(at_, end - at_);
    at_ = end + 1;
    return true;
  }

  // "key v1 v2 ..." with exactly `count` decimal values, each within
  // [lo, hi].
  bool Values(std::string_view key, std::vector<long long>& values, size_t count, long long lo, long long hi) {
    std::string_view line;
    if (!NextLine(line) || line.substr(0, key.size()) != key) return false;
    std::string_view rest = line.substr(key.size());
    values.clear();
    while (!rest.empty()) {
      // The key was matched only as a prefix, and this test for a space completes it: asked for
      // "input", the line "inputs 3" leaves "s 3" and fails here. from_chars skips no blanks, so a
      // doubled space fails as well.
      if (rest[0] != ' ') return false;
      rest.remove_prefix(1);
      long long v = 0;
      const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v);
      if (ec != std::errc() || end == rest.data() || v < lo || v > hi) return false;
      rest.remove_prefix(static_cast<size_t>(end - rest.data()));
      values.push_back(v);
    }
    return values.size() == count;
  }

  bool Value(std::string_view key, long long& value, long long lo, long long hi) {
    std::vector<long long> v;
    if (!Values(key, v, 1, lo, hi)) return false;
    value = v[0];
    return true;
  }

  bool Bytes(std::string_view key, std::string& bytes) {
    long long size = 0;
    if (!Value(key, size, 0, static_cast<long long>(text_.size()))) return false;
    const size_t n = static_cast<size_t>(size);
    // at_ never passes the end, so the subtraction cannot wrap, and n was capped at the text's
    // size. The byte after the block has to be the line feed that Block wrote.
    if (text_.size() - at_ < n + 1 || text_[at_ + n] != '\n') return false;
    bytes.assign(text_.substr(at_, n));
    at_ += n + 1;
    return true;
  }

  bool AtEnd() const { return at_ == text_.size(); }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

// Blanks and control characters are turned away; the cast keeps bytes from 0x80 up, negative in a
// signed char, from being taken for them.
bool IsName(std::string_view name) {
  if (name.empty() || name.size() > 256) return false;
  for (char c : name) {
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

std::string EncodeHlslCompileResult(const HlslCompileResult& result) {
  const ShaderProgram& p = result.program;
  std::string out;
  out += kHeader;
  out += '\n';
  Line(out, "made", {result.made ? 1 : 0});
  Line(out, "version", {static_cast<long long>(p.version)});
  Line(out, "outputs", {p.writesFog ? 1 : 0, p.writesPointSize ? 1 : 0});
  out += "registers ";
  static const char kHex[] = "0123456789abcdef";
  // Digits run from bits 255 to 252 down to bits 3 to 0. If just c0 and c5 are read, the last two
  // digits are 2 and 1: c5 is bit 1 of nibble 1, c0 is bit 0 of nibble 0.
  for (int nibble = 63; nibble >= 0; --nibble) {
    int v = 0;
    for (int b = 3; b >= 0; --b) v = v * 2 + (p.constantsRead.test(static_cast<size_t>(nibble * 4 + b)) ? 1 : 0);
    out += kHex[v];
  }
  out += '\n';
  Line(out, "inputs", {static_cast<long long>(p.inputs.size())});
  for (const VertexInput& in : p.inputs) Line(out, "input", {int(in.usage), in.usageIndex, in.location});
  Line(out, "constants", {static_cast<long long>(result.table.Constants().size())});
  for (const HlslConstant& c : result.table.Constants()) {
    out += "constant";
    for (int v : {c.registerIndex, c.registerCount, int(c.cls), c.rows, c.columns, c.elements}) out += " " + std::to_string(v);
    out += " " + c.name + "\n";
  }
  Block(out, "glsl", p.glsl);
  Block(out, "messages", result.messages);
  out += "end\n";
  return out;
}

bool DecodeHlslCompileResult(std::string_view text, HlslCompileResult& out) {
  Reader r(text);
  HlslCompileResult result;
  ShaderProgram& p = result.program;
  std::string_view line;
  if (!r.NextLine(line) || line != kHeader) return false;
  long long made = 0, version = 0, count = 0;
  std::vector<long long> v;
  if (!r.Value("made", made, 0, 1) || !r.Value("version", version, 0, UINT32_MAX)) return false;
  result.made = made == 1;
  // The stage is not part of the text; a decoded program is always a vertex shader.
  p.stage = ShaderStage::Vertex;
  p.version = static_cast<uint32_t>(version);
  // A made result must carry a vertex shader version token, 0xFFFE in the upper half, such as
  // 0xFFFE0300 for vs_3_0. One that was not made may hold any version.
  if (result.made && (p.version & 0xFFFF0000u) != 0xFFFE0000u) return false;
  if (!r.Values("outputs", v, 2, 0, 1)) return false;
  p.writesFog = v[0] == 1;
  p.writesPointSize = v[1] == 1;
  if (!r.NextLine(line) || line.substr(0, 10) != "registers " || line.size() != 10 + 64) return false;
  for (int i = 0; i < 64; ++i) {
    const char c = line[10 + static_cast<size_t>(i)];
    const int nibble = c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1);
    if (nibble < 0) return false;
    for (int b = 0; b < 4; ++b) {
      if (nibble & (1 << b)) p.constantsRead.set(static_cast<size_t>((63 - i) * 4 + b));
    }
  }
  if (!r.Value("inputs", count, 0, kMaxInputs)) return false;
  for (long long i = 0; i < count; ++i) {
    if (!r.Values("input", v, 3, 0, 255)) return false;
    const DeclUsage usage = static_cast<DeclUsage>(v[0]);
    // The stored location must equal what AttributeLocation gives now, so text written under
    // another mapping of usages is refused.
    if (!DeclUsageName(usage) || AttributeLocation(usage, static_cast<int>(v[1])) != v[2]) return false;
    p.inputs.push_back({usage, static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]), 0xFF});
  }
  if (!r.Value("constants", count, 0, kMaxConstants)) return false;
  for (long long i = 0; i < count; ++i) {
    if (!r.NextLine(line) || line.substr(0, 9) != "constant ") return false;
    // Six numbers, then the name.
    std::string_view rest = line.substr(9);
    int n[6];
    for (int& x : n) {
      const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), x);
      // The end is tested before the byte there is read. Each number needs a space after it, so a
      // line that stops after the sixth number fails too.
      if (ec != std::errc() || end == rest.data() || end == rest.data() + rest.size() || *end != ' ') return false;
      rest.remove_prefix(static_cast<size_t>(end - rest.data()) + 1);
    }
    HlslConstant c;
    c.registerIndex = n[0];
    c.registerCount = n[1];
    c.rows = n[3];
    c.columns = n[4];
    c.elements = n[5];
    if (c.registerIndex < 0 || c.registerCount < 0 || c.registerIndex + c.registerCount > 256 || n[2] < 0 ||
        n[2] > int(HlslConstantClass::MatrixColumns) || c.rows < 1 || c.rows > 4 || c.columns < 1 || c.columns > 4 ||
        c.elements < 1 || c.elements > 256 || !IsName(rest)) {
      return false;
    }
    c.cls = static_cast<HlslConstantClass>(n[2]);
    c.name.assign(rest);
    result.table.Add(std::move(c));
  }
  if (!r.Bytes("glsl", p.glsl) || !r.Bytes("messages", result.messages)) return false;
  // A result marked as made must bring GLSL with it; one that was not made may have an empty
  // block.
  if (result.made && p.glsl.empty()) return false;
  if (!r.NextLine(line) || line != "end" || !r.AtEnd()) return false;
  out = std::move(result);
  return true;
}

}  // namespace d3dx
