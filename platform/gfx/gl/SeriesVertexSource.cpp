/*
 * Turns the GLSL of a translated vertex program into one whose register reads go through a lookup
 * function. The text is cut after its first line and after the register array's declaration;
 * RewriteReads changes what follows, and the block, the slot table and kvcAt go in between. A
 * source of another shape gives an empty string, not a half-changed program.
 */
#include "platform/gfx/gl/SeriesVertexSource.h"

#include <cctype>

namespace gfx::gl {

namespace {

constexpr const char* kDeclaration = "uniform vec4 kvc[256];\n";

bool IdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// `in` with each element read "kvc[index]" as "kvcAt(index)", brackets
// matched and the index rewritten too; false at any other use of the name.
bool RewriteReads(const std::string& in, std::string& out) {
  for (size_t i = 0; i < in.size();) {
    // Whole identifiers only: "kvc2" and "xkvc" are copied as they are.
    const bool name = in.compare(i, 3, "kvc") == 0 && (i == 0 || !IdentifierChar(in[i - 1])) &&
                      (i + 3 >= in.size() || !IdentifierChar(in[i + 3]));
    if (!name) {
      out += in[i++];
      continue;
    }
    size_t j = i + 3;
    while (j < in.size() && in[j] == ' ') ++j;
    if (j >= in.size() || in[j] != '[') return false;
    int depth = 0;
    size_t k = j;
    for (; k < in.size(); ++k) {
      if (in[k] == '[') ++depth;
      if (in[k] == ']' && --depth == 0) break;
    }
    if (k >= in.size()) return false;
    out += "kvcAt(";
    // Nested reads are handled by recursion: "kvc[int(kvc[3].x)]" becomes
    // "kvcAt(int(kvcAt(3).x))".
    if (!RewriteReads(in.substr(j + 1, k - j - 1), out)) return false;
    out += ')';
    i = k + 1;
  }
  return true;
}

}  // namespace

std::string SeriesVertexSource(const std::string& glsl, const std::array<int16_t, 256>& slots, int rowVectors,
                               int blockVectors) {
  const size_t declaration = glsl.find(kDeclaration);
  const size_t firstLineEnd = glsl.find('\n');
  if (declaration == std::string::npos || firstLineEnd == std::string::npos || declaration < firstLineEnd ||
      glsl.compare(0, 9, "#version ") != 0 || rowVectors <= 0 || blockVectors < rowVectors)
    return {};
  const size_t bodyStart = declaration + std::char_traits<char>::length(kDeclaration);
  std::string body;
  body.reserve(glsl.size() + 64);
  // The declaration stays out of this, or its "kvc[256]" would turn into a call.
  if (!RewriteReads(glsl.substr(bodyStart), body)) return {};
  std::string table;
  for (int r = 0; r < 256; ++r) {
    if (r) table += r % 16 ? ", " : ",\n    ";
    table += std::to_string(slots[size_t(r)]);
  }
  std::string out = glsl.substr(0, firstLineEnd + 1);
  // GLSL wants #version first and #extension ahead of any declarations.
  out += "#extension GL_ARB_shader_draw_parameters : require\n";
  out += glsl.substr(firstLineEnd + 1, bodyStart - firstLineEnd - 1);
  out += "layout(std140) uniform KelvoSeries { vec4 kseries[" + std::to_string(blockVectors) + "]; };\n";
  out += "const int kslot[256] = int[256](\n    " + table + ");\n";
  // With rows of 5 vectors, draw 2 reads slot 3 at kseries[2 * 5 + 3], element 13.
  out += "vec4 kvcAt(int i) {\n  int s = kslot[i];\n  return s < 0 ? kvc[i] : kseries[gl_DrawIDARB * " +
         std::to_string(rowVectors) + " + s];\n}\n";
  out += body;
  return out;
}

}  // namespace gfx::gl
