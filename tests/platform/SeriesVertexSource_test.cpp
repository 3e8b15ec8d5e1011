// The vertex program of a draw series: every read of the shared registers
// goes through the series' lookup, and a program that uses the register
// array any other way is not taken.
#include <gtest/gtest.h>

#include <string>

#include "platform/gfx/gl/SeriesVertexSource.h"

namespace {

using gfx::gl::SeriesVertexSource;

std::array<int16_t, 256> Slots() {
  std::array<int16_t, 256> slots;
  slots.fill(-1);
  slots[0] = 0;
  slots[3] = 1;
  return slots;
}

constexpr const char* kHead = "#version 330 compatibility\nuniform vec4 kvc[256];\n";

TEST(SeriesVertexSource, ReadsGoThroughTheLookupAndOtherUsesAreRefused) {
  struct Case {
    const char* body;
    const char* expectedBody;  // null: refused
  } cases[] = {
      {"void main() { gl_Position = kvc[0] + kvc[ 3 ]; }\n", "void main() { gl_Position = kvcAt(0) + kvcAt( 3 ); }\n"},
      {"vec4 kvcRel(int i) { return (i >= 0 && i < 256) ? kvc[i] : vec4(0.0); }\nvoid main() { gl_Position = "
       "kvcRel(int(kvc[2].x) + 1); }\n",
       "vec4 kvcRel(int i) { return (i >= 0 && i < 256) ? kvcAt(i) : vec4(0.0); }\nvoid main() { gl_Position = "
       "kvcRel(int(kvcAt(2).x) + 1); }\n"},
      {"void main() { gl_Position = kvc[int(kvc[1].x) + 2]; }\n", "void main() { gl_Position = kvcAt(int(kvcAt(1).x) + 2); }\n"},
      {"void f(vec4 a[256]) {}\nvoid main() { f(kvc); }\n", nullptr},
      {"void main() { gl_Position = kvc[0; }\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const std::string out = SeriesVertexSource(std::string(kHead) + c.body, Slots(), 2, 4096);
    if (!c.expectedBody) {
      EXPECT_EQ(out, "");
      continue;
    }
    ASSERT_NE(out, "");
    EXPECT_EQ(out.rfind("#version 330 compatibility\n#extension GL_ARB_shader_draw_parameters : require\n", 0), 0u);
    EXPECT_NE(out.find("uniform vec4 kvc[256];\nlayout(std140) uniform KelvoSeries { vec4 kseries[4096]; };"),
              std::string::npos);
    EXPECT_NE(out.find("kseries[gl_DrawIDARB * 2 + s]"), std::string::npos);
    // Register 0 at place 0 and 3 at place 1, the rest from the array.
    EXPECT_NE(out.find("int[256](\n    0, -1, -1, 1, -1,"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - std::string(c.expectedBody).size()), c.expectedBody);
  }
  // Not a translated vertex program, or no room for a row.
  EXPECT_EQ(SeriesVertexSource("#version 330 compatibility\nvoid main() {}\n", Slots(), 2, 4096), "");
  EXPECT_EQ(SeriesVertexSource(std::string(kHead) + "void main() {}\n", Slots(), 8, 4), "");
}

}  // namespace
