// The assembler's verdicts without a GL context: errors with their line and
// text, warnings that still assemble, and what the program tells the device.
#include <gtest/gtest.h>

#include "platform/d3dx/ShaderAssembler.h"

namespace {

// Feeds short shader sources to the assembler and judges three results: the return value, the
// message text and the program it fills in; nothing is drawn. Bad sources sit in a table that one
// parameterised test walks, while the other assembling tests hold their sources themselves. Those
// cover several errors in one source, warnings that do not stop the program, loose spelling of the
// syntax, and the inputs, constants and samplers reported for the device. The last test leaves the
// assembler aside and compares packed version numbers. No test depends on another, since every
// program and message string is local.
struct Rejected {
  const char* source;
  // Matched as a substring, so a row may leave off the source name or the end of the sentence.
  // Rows such as "flow control is not closed" name no line and so pin down the reason alone.
  const char* message;  // expected within the messages, line included
};

class AssemblerRejects : public ::testing::TestWithParam<Rejected> {};

TEST_P(AssemblerRejects, WithTheLineAndTheReason) {
  d3dx::ShaderProgram program;
  std::string messages;
  d3dx::AssembleOptions options;
  // The source name is printed in front of the line number. Only the first row spells it out; the
  // tests below that pass default options see "memory" in its place.
  options.sourceName = "psh\\test";
  EXPECT_FALSE(d3dx::AssembleShader(GetParam().source, options, program, messages));
  EXPECT_NE(messages.find(GetParam().message), std::string::npos) << "messages:\n" << messages;
  // The program is new for each row, so this shows that a failed assembly writes no partial GLSL.
  // It does not show that the result of an earlier call is cleared.
  EXPECT_TRUE(program.glsl.empty());
}

const Rejected kRejected[] = {
    {"", "psh\\test(1): error: no shader version"},
    {"; only a comment\nmov r0, v0", "(2): error: the shader must begin with its version"},
    {"ps_3_0\nmov oC0, v0", "(1): error: unsupported shader version 'ps_3_0'"},
    {"ps_1_1\nfoo r0, v0", "(2): error: unknown instruction 'foo'"},
    {"ps_1_1\nmov r2, v0", "(2): error: register 'r2' is out of range for this shader version"},
    {"ps_1_1\nmov r0, c8", "(2): error: register 'c8' is out of range"},
    {"vs_1_1\ndcl_position v0\nnrm r0, v0", "(3): error: instruction 'nrm' is not available in this shader version"},
    {"ps_1_1\nadd r0, v0", "(2): error: 'add' takes 3 operands"},
    {"vs_1_1\ndcl_position v0\nmov r0.yx, v0", "(3): error: malformed write mask"},
    {"ps_1_1\nmov r0, v0.gr", "(2): error: swizzle 'v0.gr' is not available in ps_1_x"},
    {"ps_1_1\nmov r0, v0\ntex t0", "(3): error: texture instructions must come before the arithmetic"},
    {"ps_1_1\ntex t0\n+mov r0.a, t0", "(3): error: '+' pairs two arithmetic instructions"},
    {"ps_1_1\nmov r0.rgb, v0\n+mov r0.rgb, v1", "(3): error: co-issued instructions write the colour"},
    {"ps_1_1\nmov r0, t0", "(2): error: t0 is read before a texture instruction defines it"},
    {"ps_1_1\ntex t0\ntexbem t0, t0", "(3): error: 'texbem' reads a texture register below its destination"},
    {"ps_1_1\ntex t0\ntexm3x3pad t1, t0\ntexm3x3tex t2, t0", "(4): error: the rows of a texm3x2 or texm3x3 matrix"},
    {"ps_1_1\ntex t0\ntexm3x2tex t1, t0", "(3): error: 'texm3x2tex' must follow its pad rows"},
    {"ps_1_1\ntex t0\ntexm3x2pad t1, t0\nmov r0, t1", "has no result instruction"},
    {"ps_1_1\ncnd r0, v0.a, v0, v1", "(2): error: cnd in ps_1_1 to ps_1_3 tests r0.a"},
    {"ps_1_4\nmov r0, v0", "(2): error: ps_1_4 reads v0 only after the phase instruction"},
    {"ps_1_4\nphase\nbem r0.rg, r1, r2", "(3): error: bem belongs to the first phase"},
    {"ps_1_1\nmov_x8 r0, v0", "(2): error: modifier '_x8' is not available"},
    {"vs_1_1\ndcl_position v0\nmov_sat oPos, v0", "(3): error: modifier '_sat' is not available"},
    {"ps_1_1\ndef c0, 1, 2, x, 4", "(2): error: 'x' is not a number"},
    {"vs_1_1\nmov oPos, v0", "(2): error: input register v0 is read without a dcl"},
    {"vs_1_1\ndcl_position v0\ndcl_position v1", "(3): error: dcl_position is declared twice"},
    {"vs_1_1\ndcl_texcoord4 v0\ndcl_normal1 v1", "(3): error: dcl_normal1 shares its vertex attribute with dcl_texcoord4"},
    {"vs_1_1\ndcl_blendweight3 v0", "(2): error: dcl_blendweight3: no vertex attribute is bound"},
    {"vs_1_1\ndcl_position v0\nmov r0, v0\nmov oPos, -r0.xyzw_bx2", "(4): error: source modifier '_bx2' is not available"},
    {"vs_1_1\ndcl_position v0\nmov a0.y, v0.x", "(3): error: vs_1_1 writes a0.x only"},
    {"vs_1_1\ndcl_position v0\nmov oPos, c[a0.y + 2]", "(3): error: vs_1_1 addresses constants with a0.x only"},
    {"vs_1_1\ndcl_position v0\nrcp r0, v0.xy", "(3): error: 'rcp' needs a replicate swizzle"},
    {"vs_1_1\ndcl_position v0\nm4x4 oPos, v0, c254", "the matrix rows of 'm4x4' run past the last register"},
    {"vs_1_1\ndcl_position v0\nmov v0, c0", "(3): error: register v0 cannot be written by 'mov'"},
    {"vs_2_0\ndcl_position v0\ndefi i0, 2, 0, 0, 0\nrep i0\nmov oPos, v0", "flow control is not closed"},
    {"vs_2_0\ndcl_position v0\nmov oPos, v0\ncall l3\nret", "call to label l3, which is not defined"},
    {"vs_2_0\ndcl_position v0\nendif", "(3): error: 'endif' without its opening instruction"},
    {"ps_2_0\ntexld r0, t0, s0\nmov oC0, r0", "(2): error: sampler s0 is used without a dcl"},
    {"ps_2_0\ndcl_2d s0\ntexld r0, t0, s0\nmov oC0, r0", "(3): error: input register t0 is read without a dcl"},
    {"ps_2_0\ndcl_cube s0\ndcl_2d s0", "(3): error: s0 is declared twice"},
    {"ps_1_1\n#include \"common.psh\"\nmov r0, v0", "(2): error: unsupported preprocessor directive '#include'"},
    {"ps_1_1\nmov r0, v0\nmov r0, v9\nfoo", "(3): error: register 'v9' is out of range"},
};

// No name generator is given, so the cases are named by their index in the table. A row put in the
// middle renumbers those after it, which matters to a test filter that picks a case by number.
INSTANTIATE_TEST_SUITE_P(Errors, AssemblerRejects, ::testing::ValuesIn(kRejected));

TEST(Assembler, ReportsEveryBadLineNotOnlyTheFirst) {
  d3dx::ShaderProgram program;
  std::string messages;
  EXPECT_FALSE(d3dx::AssembleShader("ps_1_1\nmov r0, v9\nmov r0, v0\nfoo r0", {}, program, messages));
  EXPECT_NE(messages.find("memory(2): error:"), std::string::npos) << messages;
  EXPECT_NE(messages.find("memory(4): error:"), std::string::npos) << messages;
}

TEST(Assembler, WarningsStillGiveAProgram) {
  struct Row {
    const char* source;
    const char* warning;
  } rows[] = {
      {"ps_1_1\nmov r0, r1", "memory(2): warning: r1 is read before it is written"},
      {"vs_1_1\ndcl_position v0\nmov oD0, v0", "memory(3): warning: oPos is never written"},
      {"ps_1_1\ntex t0", "memory(2): warning: r0 is never written"},
  };
  for (const Row& r : rows) {
    // Made anew for each row, so that text left by the row before can neither satisfy the search
    // for the warning nor trip the check for errors.
    d3dx::ShaderProgram program;
    std::string messages;
    EXPECT_TRUE(d3dx::AssembleShader(r.source, {}, program, messages)) << messages;
    EXPECT_NE(messages.find(r.warning), std::string::npos) << messages;
    // The return value alone would not show an error that was reported and then ignored, so the
    // word itself must be absent from the messages.
    EXPECT_EQ(messages.find("error"), std::string::npos) << messages;
    EXPECT_FALSE(program.glsl.empty());
  }
}

TEST(Assembler, SyntaxAsTheToolsWriteIt) {
  // dotted versions, mixed case, comments of three kinds, #define, spaces in
  // relative addresses and modifiers on either side of the swizzle
  const char* vs =
      "VS.1.1 // version\n"
      "#define WVP c0\n"
      "/* block\n comment */ dcl_position v0\n"
      "DCL_TEXCOORD0 V1 ; texture set\n"
      "m4x4 oPos, v0, WVP\n"
      "mov a0.x, c4.x\n"
      "mov oT0, c[ a0.x + 10 ]\n"
      "mov oT1, c[10+a0.x]\n";
  d3dx::ShaderProgram program;
  std::string messages;
  ASSERT_TRUE(d3dx::AssembleShader(vs, {}, program, messages)) << messages;
  // Stricter than success: none of these spellings may cause even a warning.
  EXPECT_EQ(messages, "");
  EXPECT_TRUE(program.relativeConstants);
  // WVP stands for c0 and m4x4 reads four rows, so c0 and c3 are the two ends of the matrix. c4 is
  // read by the load of a0.x. The relative reads name no fixed register and are reported by the
  // flag checked above.
  EXPECT_TRUE(program.constantsRead.test(0) && program.constantsRead.test(3) && program.constantsRead.test(4));
  const char* ps = "ps.1.4\ndef c0, 2.5, -3, 0.5f, 1\ntexld r0, t0_dz.xyz\ntexcrd r1.rgb, t1.xyw_dw\nphase\nmov r0, r0\n";
  // Only the return value is checked for the pixel shader, so a warning here would pass. The
  // modifiers come before the swizzle in t0_dz.xyz and after it in t1.xyw_dw.
  ASSERT_TRUE(d3dx::AssembleShader(ps, {}, program, messages)) << messages;
}

TEST(Assembler, ProgramDescribesWhatTheDeviceBinds) {
  d3dx::ShaderProgram vs;
  std::string messages;
  ASSERT_TRUE(d3dx::AssembleShader(
      "vs_2_0\ndcl_position v0\ndcl_normal v1\ndcl_texcoord3 v4\ndef c90, 1, 1, 1, 1\nm4x4 oPos, v0, c0\n"
      "mul oT0, v4, c90\nmov oFog, c33.x\n",
      {}, vs, messages))
      << messages;
  EXPECT_EQ(vs.version, d3dx::VertexShaderVersion(2, 0));
  // Fatal on a mismatch, because the lines below index the three inputs, which are expected in the
  // order of their declarations.
  ASSERT_EQ(vs.inputs.size(), 3u);
  EXPECT_EQ(vs.inputs[0].usage, d3dx::DeclUsage::Position);
  EXPECT_EQ(vs.inputs[0].location, 0);
  // The location follows the usage and not the register: the normal is declared on v1 yet sits at
  // 2, and texture coordinate set 3 on v4 sits at 8 + 3 = 11. The register number is kept apart in
  // inputRegister.
  EXPECT_EQ(vs.inputs[1].location, 2);
  EXPECT_EQ(vs.inputs[2].usage, d3dx::DeclUsage::TexCoord);
  EXPECT_EQ(vs.inputs[2].usageIndex, 3);
  EXPECT_EQ(vs.inputs[2].location, 11);
  EXPECT_EQ(vs.inputs[2].inputRegister, 4);
  EXPECT_TRUE(vs.writesFog);
  EXPECT_TRUE(vs.constantsRead.test(33));
  EXPECT_FALSE(vs.constantsRead.test(90)) << "def'd registers are literals";
  EXPECT_FALSE(vs.relativeConstants);

  d3dx::ShaderProgram ps;
  ASSERT_TRUE(d3dx::AssembleShader("ps_1_1\ntex t0\ntex t1\ntexbeml t2, t1\nmul r0, t0, t2\n", {}, ps, messages))
      << messages;
  EXPECT_EQ(ps.version, d3dx::PixelShaderVersion(1, 1));
  EXPECT_EQ(ps.samplers[0], d3dx::TextureKind::Tex2D);
  EXPECT_EQ(ps.samplers[2], d3dx::TextureKind::Tex2D);
  EXPECT_EQ(ps.samplers[3], d3dx::TextureKind::None);
  // Bit n stands for stage n. texbeml writes t2, so bit 2 is set in both masks: the stage needs
  // its bump matrix and also its luminance values.
  EXPECT_EQ(ps.bumpEnvStages, 1 << 2);
  EXPECT_EQ(ps.bumpLuminanceStages, 1 << 2);

  // a ps_1_x stage can be told it holds a cube map
  d3dx::AssembleOptions cube;
  // ps_1_x source has no sampler declarations, so the kind of texture has to come from the
  // options. The program is reused and held Tex2D for stage 0, so Cube can only come from this
  // second call.
  cube.ps1xStageKinds[0] = d3dx::TextureKind::Cube;
  ASSERT_TRUE(d3dx::AssembleShader("ps_1_1\ntex t0\nmov r0, t0\n", cube, ps, messages)) << messages;
  EXPECT_EQ(ps.samplers[0], d3dx::TextureKind::Cube);
}

// Caps of 0, with no pixel shader version at all, count as below 1.3. The row 0xFFFF0103 is the
// packed form of 1.3 written out, which ties the helper's layout to the raw number: the major
// version in the second lowest byte, the minor in the lowest.
TEST(ShaderVersion, PixelShaderCapsBelowOnePointThreeSkipAssembling) {
  struct Row {
    uint32_t caps;
    bool below;
  } rows[] = {
      {0, true},
      {d3dx::PixelShaderVersion(1, 1), true},
      {d3dx::PixelShaderVersion(1, 2), true},
      {d3dx::PixelShaderVersion(1, 3), false},
      {0xFFFF0103u, false},
      {d3dx::PixelShaderVersion(1, 4), false},
      {d3dx::PixelShaderVersion(2, 0), false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(d3dx::PixelShaderVersionBelow13(r.caps), r.below) << std::hex << r.caps;
  }
  EXPECT_EQ(d3dx::ShaderVersionMajor(d3dx::PixelShaderVersion(1, 4)), 1);
  EXPECT_EQ(d3dx::ShaderVersionMinor(d3dx::PixelShaderVersion(1, 4)), 4);
}

}  // namespace
