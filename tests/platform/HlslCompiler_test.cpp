// The HLSL path rule, the constant table built from reflection, and the
// compiler's complaints in the assembler's message form.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/d3dx/HlslCompiler.h"
#include "platform/d3dx/HlslSourceCheck.h"
#include "tests/platform/HlslTestFiles.h"
#include "tests/support/TempFolder.h"

namespace {

using d3dx::HlslConstantClass;

// The suffix has to be the very end of the whole path. A match in a folder name, a match followed
// by more text, another letter case or a missing underscore does not count, while the bare suffix
// with nothing before it does.
TEST(HlslShaderPath, OnlyAnExactLowerCaseSuffixCompiles) {
  struct Row {
    const char* path;
    bool hlsl;
  } rows[] = {
      {"vsh\\bumpmap_hlsl", true}, {"_hlsl", true},          {"vsh\\bumpmap_HLSL", false},
      {"vsh\\bumpmap_Hlsl", false}, {"vsh\\x_hlsl_old", false}, {"vsh\\x_hlsl\\noop", false},
      {"hlsl", false},              {"", false},               {"vsh\\bumpmaphlsl", false},
  };
  // The path is printed on failure because the rows share one assertion line.
  for (const Row& r : rows) EXPECT_EQ(d3dx::IsHlslShaderPath(r.path), r.hlsl) << r.path;
}

const char* kShader = kelvo_test::kHlslTableShader;

// Compiles the shared table shader once and checks what reflection reports: register, size, class
// and shape of the constants, then the vertex inputs and the flags of the program.
TEST(HlslCompiler, TableGivesRegistersAndLayouts) {
  d3dx::ShaderProgram program;
  d3dx::HlslConstantTable table;
  std::string messages;
  // Empty options are enough here: the defaults supply the source name, the entry point and the
  // profile.
  ASSERT_TRUE(d3dx::CompileHlslVertexShader(kShader, {}, program, table, messages)) << messages;
  // A matrix takes one register per stored vector. mTransfer fills c0 to c3; mColumns is float4x3
  // by columns, so three registers, c4 to c6; mRows then starts at c7 and ends at c10.
  // FogParameter stays at its bound c33, whatever the others take.
  struct Row {
    const char* name;
    int reg, count;
    HlslConstantClass cls;
    int rows, columns;
  } rows[] = {
      {"mTransfer", 0, 4, HlslConstantClass::MatrixColumns, 4, 4},
      {"mColumns", 4, 3, HlslConstantClass::MatrixColumns, 4, 3},
      {"mRows", 7, 4, HlslConstantClass::MatrixRows, 4, 4},
      {"FogParameter", 33, 1, HlslConstantClass::Vector, 1, 4},
  };
  for (const Row& r : rows) {
    const d3dx::HlslConstant* c = table.Find(r.name);
    // Stops the test on a missing name, since the checks below go through the pointer.
    ASSERT_NE(c, nullptr) << r.name;
    EXPECT_EQ(c->registerIndex, r.reg) << r.name;
    EXPECT_EQ(c->registerCount, r.count) << r.name;
    EXPECT_EQ(c->cls, r.cls) << r.name;
    EXPECT_EQ(c->rows, r.rows) << r.name;
    EXPECT_EQ(c->columns, r.columns) << r.name;
  }
  // For fScale and aPalette only class and size are checked. Their register numbers are left to
  // the compiler and are covered by the overlap check below.
  const d3dx::HlslConstant* scale = table.Find("fScale");
  ASSERT_NE(scale, nullptr);
  EXPECT_EQ(scale->cls, HlslConstantClass::Scalar);
  const d3dx::HlslConstant* palette = table.Find("aPalette");
  ASSERT_NE(palette, nullptr);
  // An array of float4 takes one register per element, so elements and registerCount are both 3.
  EXPECT_EQ(palette->elements, 3);
  EXPECT_EQ(palette->registerCount, 3);
  EXPECT_EQ(table.Find("fogparameter"), nullptr) << "names are case-sensitive";
  // no two constants overlap
  std::bitset<256> used;
  // Marks each register a constant covers and fails when one is already marked. mColumns marks 4,
  // 5 and 6, so a constant starting at 6 would be reported by name. An index of 256 or more makes
  // the bitset throw, which also fails the test.
  for (const auto& c : table.Constants()) {
    for (int k = 0; k < c.registerCount; ++k) {
      EXPECT_FALSE(used.test(c.registerIndex + k)) << c.name;
      used.set(c.registerIndex + k);
    }
  }
  // inputs by semantic at the fixed locations
  ASSERT_EQ(program.inputs.size(), 3u);
  // Locations come from the semantic and its index, not from the order of the parameters. Vertex
  // data bound by semantic therefore reaches any shader that declares it.
  for (const auto& in : program.inputs) {
    EXPECT_EQ(in.location, d3dx::AttributeLocation(in.usage, in.usageIndex));
  }
  // Set because the shader's output struct has a FOG member.
  EXPECT_TRUE(program.writesFog);
  // The version follows the default profile, since the options were left empty.
  EXPECT_EQ(program.version, d3dx::VertexShaderVersion(1, 1));
}

// Keeps a copy of each upload in call order, so a test can compare start registers and raw floats
// without a graphics device.
struct RecordingSink : d3dx::ConstantSink {
  struct Call {
    int start;
    std::vector<float> values;
  };
  std::vector<Call> calls;
  void SetFloatConstants(int start, const float* v, int count) override {
    // The values are copied because the pointer is only known to be good during the call; count
    // registers make count * 4 floats.
    calls.push_back({start, std::vector<float>(v, v + count * 4)});
  }
};

TEST(HlslCompiler, SettersSpreadValuesOverTheRegisters) {
  d3dx::ShaderProgram program;
  d3dx::HlslConstantTable table;
  std::string messages;
  ASSERT_TRUE(d3dx::CompileHlslVertexShader(kShader, {}, program, table, messages)) << messages;
  // Every element holds its own position, row * 4 + column, so a transposed or shifted upload
  // shows at once: m(1, 2) is 6.
  d3dx::Matrix m;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) m(i, j) = static_cast<float>(i * 4 + j);
  }
  RecordingSink sink;
  // The checks below index the recorded calls by number, so the order of these setters matters.
  ASSERT_TRUE(table.SetMatrix(sink, "mTransfer", m));
  ASSERT_TRUE(table.SetMatrix(sink, "mRows", m));
  // The full 4x4 matrix is passed, but the constant has three columns, so 12 floats go out and the
  // last column, 3, 7, 11 and 15, is left behind.
  ASSERT_TRUE(table.SetMatrix(sink, "mColumns", m));
  ASSERT_TRUE(table.SetVector(sink, "FogParameter", {0.5f, 100, 0, 0}));
  ASSERT_TRUE(table.SetFloat(sink, "fScale", 2.0f));
  // An unknown name returns false and must not reach the sink.
  EXPECT_FALSE(table.SetVector(sink, "Missing", {}));
  // Five successful setters, one upload each. A setter that split its matrix into several calls
  // would fail here, and the indices used below would no longer fit.
  ASSERT_EQ(sink.calls.size(), 5u);
  // column-major: register j holds column j
  EXPECT_EQ(sink.calls[0].start, 0);
  // Column 0 of m is 0, 4, 8, 12, so those four values fill the first register.
  EXPECT_EQ(sink.calls[0].values, (std::vector<float>{0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15}));
  // row_major: register i holds row i
  EXPECT_EQ(sink.calls[1].start, 7);
  EXPECT_EQ(sink.calls[1].values, (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  // float4x3: three columns of four rows
  EXPECT_EQ(sink.calls[2].values, (std::vector<float>{0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14}));
  // The start is the register bound in the source, taken from the table rather than from the order
  // of declaration.
  EXPECT_EQ(sink.calls[3].start, 33);
  EXPECT_EQ(sink.calls[3].values, (std::vector<float>{0.5f, 100, 0, 0}));
  // A scalar still fills a whole register: the value goes into x and the other three are sent as
  // zero.
  EXPECT_EQ(sink.calls[4].values, (std::vector<float>{2, 0, 0, 0}));
}

// Each failed compile has to leave a readable message and the table of the last good one. The same
// program and table are reused on purpose, so a failure that cleared them would be seen.
TEST(HlslCompiler, ErrorsComeBackAsTextAndKeepTheOldTable) {
  d3dx::ShaderProgram program;
  d3dx::HlslConstantTable table;
  std::string messages;
  ASSERT_TRUE(d3dx::CompileHlslVertexShader(kShader, {}, program, table, messages)) << messages;
  // The size after the good compile, compared again after each failure.
  const size_t before = table.Constants().size();

  struct Row {
    const char* source;
    d3dx::HlslCompileOptions options;
    const char* expect;
  } rows[] = {
      {"float4 main(float4 p : POSITION) : POSITION {\n  return p +;\n}\n", {"vsh\\broken_hlsl", "main", "vs_1_1"},
       "vsh\\broken_hlsl(2): error:"},
      {"float4 main(float4 p : POSITION) : POSITION {\n  return q;\n}\n", {"memory", "main", "vs_1_1"},
       "memory(2): error:"},
      {"float4 vsmain(float4 p : POSITION) : POSITION { return p; }\n", {"memory", "main", "vs_1_1"}, "error"},
      {"float4 main(float4 p : POSITION) : POSITION { return p; }\n", {"memory", "main", "ps_2_0"},
       "unsupported profile"},
      {"float4 main(float4 p : POSITION) : COLOR0 { return p; }\n", {"memory", "main", "vs_1_1"},
       "no POSITION output"},
      {"struct O { float4 p : POSITION; float4 x : BLENDWEIGHT; };\nO main(float4 p : POSITION) { O o; o.p = p; "
       "o.x = p; return o; }\n",
       {"memory", "main", "vs_1_1"}, "unsupported semantic"},
  };
  for (const Row& r : rows) {
    // Uses EXPECT rather than ASSERT, so one accepted source does not hide the rows after it.
    EXPECT_FALSE(d3dx::CompileHlslVertexShader(r.source, r.options, program, table, messages)) << r.source;
    // Looks for the text anywhere in the messages, so other lines around it do no harm.
    EXPECT_NE(messages.find(r.expect), std::string::npos) << "messages: " << messages;
    EXPECT_EQ(table.Constants().size(), before);
  }
}

// Sources the HLSL front end crashed on instead of refusing them (fuzz
// finds): each is refused with a line of its own.
TEST(HlslCompiler, GlobalsTheFrontEndCrashedOnAreRefused) {
  struct Row {
    const char* source;
    const char* expect;
  } rows[] = {
      {"void", "memory(1): error: '' : illegal use of type 'void'"},
      {"float4 p;\nuniform void x[2];", "memory(2): error: 'x' : illegal use of type 'void'"},
      {"typedef void V; V x;", "'x' : illegal use of type 'void'"},
      {"#define V void\nV x;", "'x' : illegal use of type 'void'"},
      {"float e; int e;", "memory(1): error: 'e' : redefinition with another type"},
      {"float4 a, b;\nfloat b;", "memory(2): error: 'b' : redefinition with another type"},
      {"float m[4m", "memory(1): error: '4m' : bad number"},
      {"float m[4 m", "memory(1): error: '[' : unbalanced bracket"},
      {"float4 k;\nfloat4 main(float4 p : POSITION) : POSITION { return p;", "memory(2): error: '{' : unbalanced bracket"},
      {"float4 f(float4 p) { return p); }", "memory(1): error: ')' : unbalanced bracket"},
      {"float m[4 m];", "memory(1): error: '[' : array size is not an integer constant expression"},
      {"float m[1.5];", "'[' : array size is not an integer constant expression"},
      {"float a, m[2 +];", "'[' : array size is not an integer constant expression"},
      {"float m[2][()];", "'[' : array size is not an integer constant expression"},
      {"float n(float l[@])", "memory(1): error: '[' : array size is not an integer constant expression"},
      {"float4 k;\nfloat n(float4 p, float l[2 3]) { return 0; }",
       "memory(2): error: '[' : array size is not an integer constant expression"},
      {"float4x4 m[4];\nfloat4 mainfloat4x4 m[4];", "memory(2): error: 'm' : unexpected name in a declaration"},
      {"float4 a : POSITION b;", "'b' : unexpected name in a declaration"},
      {"float4 m;\nfloat C = 1 m;", "memory(2): error: 'm' : unexpected name in a declaration"},
      {"float4 m;\nfloat C = sin(1) m;", "'m' : unexpected name in a declaration"},
      {"float4 m;\nfloat C[2] = {1, 2} m;", "'m' : unexpected name in a declaration"},
      {"float4 m;\nfloat C = 1, m;", "memory(2): error: 'm' : redefinition with another type"},
      {"float4 a[];float4 a;", "memory(1): error: 'a' : redefinition with another type"},
      {"float4 a[2];\nfloat4 a[3];", "memory(2): error: 'a' : redefinition with another type"},
      {"float4 a, b[2][2];\nfloat4 b[2];", "memory(2): error: 'b' : redefinition with another type"},
      {"cbuffer B { float m; };\nfloat4 m;", "memory(2): error: 'm' : redefinition with another type"},
      {"struct S { float a; } m[2];\nS m;", "memory(2): error: 'm' : redefinition with another type"},
      {"float4 m;\nstruct S { float a; } m;", "memory(2): error: 'm' : redefinition with another type"},
      {"float4 m;\nfloat C <int x = 1;> m;", "memory(2): error: 'm' : unexpected name in a declaration"},
      {"typedef float m;\nfloat4 m;", "memory(2): error: 'm' : redefinition of a type as a variable"},
      {"struct m { float a; };\nfloat4 k, m[2];", "memory(2): error: 'm' : redefinition of a type as a variable"},
      {"float4 k;\nuniform out", "memory(2): error: 'out' : qualifier without a type"},
      {"in", "memory(1): error: 'in' : qualifier without a type"},
      {"static const;", "'const' : qualifier without a type"},
      {"out\nfloat", "memory(1): error: 'out' : in or out qualifier outside a parameter list"},
      {"float4 k;\nstatic inout float4 : POSITION;", "memory(2): error: 'inout' : in or out qualifier outside a parameter list"},
      {"in vector<float, 4> = 1;", "'in' : in or out qualifier outside a parameter list"},
      {"float4x4 m;\nfloat4 main(float1 p : POSITION) : POSITION { return mul(p, m); }",
       "memory(2): error: 'float1' : one-component vector or one-row or one-column matrix in a source that calls mul"},
      {"float4x4 m; float4 f(float4 p) { return mul(m, (vector<float, 1>)p); }",
       "'vector' : one-component vector or one-row or one-column matrix in a source that calls mul"},
      {"float4x1 m; float4 main(float2 p : POSITION) : POSITION { return mul(p, m).xxxx; }",
       "'float4x1' : one-component vector or one-row or one-column matrix in a source that calls mul"},
      {"float4 main(float4 p : POSITION,\n  int4:i : BLENDINDICES) : POSITION { return p; }",
       "memory(2): error: 'int4' : parameter without a name"},
      {"float4 main(in float4 : POSITION) : POSITION { return 0; }", "'float4' : parameter without a name"},
      {"float4x4 m[4];\nfloat4 main(float4 p : POSITION) : POSITIO4 m[4];",
       "memory(2): error: 'm' : unexpected after a function's parameters"},
      {"float4 main(float4 p : POSITION, vector<float, 4>) : POSITION { return p; }", "'vector' : parameter without a name"},
      {"float4 main(float3 n : NORMAL) : COLOR\n{ return float4(n.x-----------n.y, 1, 1, 1); }",
       "memory(2): error: '--' : l-value required"},
      {"float4 main(float3 n : NORMAL) : COLOR { return float4(n.x++ ++n.y, 1, 1, 1); }", "'++' : l-value required"},
      {"float4 main(float3 n : NORMAL) : COLOR { return float4(1--, 1, 1, 1); }", "'--' : l-value required"},
      {"float4 main(float3 n : NORMAL) : COLOR { return float4(sin(n.x)--, 1, 1, 1); }", "'--' : l-value required"},
      {"float4 main(float3 n : NORMAL) : COLOR { return float4((n.x + 1)++, 1, 1, 1); }", "'++' : l-value required"},
      {"float4 f : register(c33float4x3 m;\nfloat4 v;\nstr);", "memory(1): error: ';' : unexpected inside brackets"},
      {"float4 f(float4 p) { return p[0;]; }", "';' : unexpected inside brackets"},
      {"struct S { float4 p : POSITION; } main;\nS main(float4 x : POSITION) { S o; o.p = x; return o; }",
       "memory(2): error: 'main' : redefinition of a global variable as a function"},
      {"struct S { float4 p : POSITION; };\nS a, main;\nS main(float4 x : POSITION) { S o; o.p = x; return o; }",
       "'main' : redefinition of a global variable as a function"},
  };
  // Rows that leave out the name and line test just the wording, while those with "memory(n)" also
  // pin the line.
  for (const Row& r : rows) {
    // New objects for each row, so that a message or table from the previous source cannot make
    // this one pass.
    d3dx::ShaderProgram program;
    d3dx::HlslConstantTable table;
    std::string messages;
    EXPECT_FALSE(d3dx::CompileHlslVertexShader(r.source, {}, program, table, messages)) << r.source;
    EXPECT_NE(messages.find(r.expect), std::string::npos) << r.source << "\nmessages: " << messages;
  }
  // What stays legal: functions of type void, "void;", the same type twice.
  std::string name, problem;
  // Filled in by the check when it finds a problem, and printed here to show what it objected to.
  int line = 0;
  // These go to the global check alone, not to the compiler, so a source may lack an entry point
  // or use undeclared names. Many are near twins of the refused rows: float1 without mul, a
  // variable followed by a typedef of its name, a cbuffer member and a global of the same type,
  // "p.x++ + ++p.z" with an operator between, or main as a function while the struct's variables
  // have other names.
  for (const char* ok : {"void f() {}\nvoid g(float x);", "void;", "float e; float e;", "static const float4 k = 1;",
                         "struct S { float a; };\nS s;",
                         "float4 k = float4(0x1Fu, 1.5e-3f, .5h, 2e+2);",
                         "static const int N = 2;\nfloat m[N * 2 + (1 << 1)], n[-N + 8][0x4u];\nfloat a[] = {1, 2};",
                         "float4x4 w[2] : register(c4);\n[numthreads(1, 1, 1)] void f() { float x[2]; x[0 + 1] = 1; }",
                         "float1 one; float4 f(float4 p) { return p * one.x; }",
                         "float1x4 row; float4 f(float4 p) { return row[0] * p.x; }",
                         "float3x4 m; float4 f(float4 p) { return mul(p.xyz, m) + mul(p, p.x); }",
                         "float4 f(void) { return 0; }\nfloat4 g() { return 0; }\n"
                         "float4 main(in float4 p : POSITION, uniform vector<float, 4> k[2], out float4 c : COLOR0 = 0) "
                         ": POSITION { c = k[0]; return p; }",
                         "float4 f(float4 p) : POSITION;\nfloat4 g(float4 p) : register(c0) : COLOR0 { return p; }",
                         "static const int N = 2;\nfloat4 f(float4 a[N * 2], uniform float4x4 m[2][3], float4 d = k[0.5],"
                         " float e[]) { return a[0]; }",
                         "static const float a = 1, b = sin(2) * a, c[2] = {1, 2};\nfloat4 v;\n"
                         "float4 k = (float4)v, j = v < 1 ? 1 : 2;\nfloat4 a2[2]; float4 a2[2];\n"
                         "float e = v.x, f = .5 + k[1].y, g = float2(1, 2).x;",
                         "cbuffer B : register(b0) { float4 m : packoffset(c0); row_major float4x4 w[2]; };\n"
                         "float4 m; struct S { float a; } s, u[2]; S s;\nstruct { float b; } n;\n"
                         "typedef S T; T t; typedef float4 V[2]; V v; float4 x; typedef float x;",
                         "unsigned int u;\nfloat4 c : register(c2) : COLOR <string UIName = \"c\"; int k = 2;> = 1, d;",
                         "float4 f(float4 p) { int i = 0; float a[2]; a[i]++; (p.x)--; p.y = p.x++ + ++p.z - --p.w;\n"
                         "  if (p.x) --i; for (i = 0; i < 2; i++) p.x+= a[i]--; return (float)--i + p + 1.5 - -i; }",
                         "struct S { float4 p : POSITION; } s, t[2];\nS main(float4 x : POSITION) { S o; o.p = x; return o; }"}) {
    // The check returns true for a source to refuse, so false is the good result here.
    EXPECT_FALSE(d3dx::FindBadGlobal(ok, name, line, problem)) << ok << ": " << name << " " << problem;
  }
}

// The checks above refuse nothing the sample ships: every HLSL shader of
// its resources compiles without a message.
TEST(HlslCompiler, EveryHlslShaderOfTheSampleCompiles) {
  namespace fs = std::filesystem;
  // Walks the sample's resource folder on disk. The iterator throws if the folder is absent, which
  // fails the test as well.
  const fs::path root = fs::path(kelvo_test::SampleFolder()) / "resource";
  int compiled = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    // Folders are visited too, and only files can be compiled.
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), root);
    // Rebuilds the name a shader is asked for by: its last folder and its file name without the
    // extension. A file x_hlsl.txt in a folder vsh becomes vsh/x_hlsl, whatever lies above vsh.
    std::string path = (relative.parent_path().filename() / relative.stem()).string();
    // Engine paths use backslashes, so the separator the host put in is changed.
    for (char& c : path) c = c == '/' ? '\\' : c;
    // Uses the same rule as the path test above, so files without the suffix are skipped.
    if (!d3dx::IsHlslShaderPath(path)) continue;
    d3dx::ShaderProgram program;
    d3dx::HlslConstantTable table;
    std::string messages;
    d3dx::HlslCompileOptions options;
    // Puts the shader's own path in front of its messages instead of the default name.
    options.sourceName = path;
    // The file is read by its real relative path; the shortened one has lost the extension and any
    // upper folders.
    EXPECT_TRUE(d3dx::CompileHlslVertexShader(kelvo_test::SampleFile("resource/" + relative.string()), options,
                                              program, table, messages))
        << path << "\n" << messages;
    // Success is not enough: a warning on a shader that compiles also fails the test.
    EXPECT_EQ(messages, "") << path;
    ++compiled;
  }
  // Without this, a walk that matched no file would pass having compiled nothing.
  EXPECT_GE(compiled, 1) << "no HLSL shader found under " << root;
}

}  // namespace
