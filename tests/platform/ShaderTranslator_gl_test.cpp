// Shader-assembly snippets against what the translated GLSL draws: each
// case builds a program, draws a full-screen quad headless and reads the
// centre pixel. Pixel-shader cases pair with a pass-through vertex stage
// (attributes straight to the built-in varyings, as fixed-function vertex
// processing does); vertex-shader cases with a fragment stage that shows
// one varying.
#include <gtest/gtest.h>

#include <functional>

#include "platform/d3dx/ShaderAssembler.h"
#include "tests/support/ShaderQuad.h"

namespace {

using kelvo::test::Rgba;
using kelvo::test::ShaderQuad;
using kelvo::test::Vec4;

// Runs small shader programs on the GPU and compares one pixel with a value worked out by hand.
// Every row of the case table gives the assembly for one stage, a setup function for the inputs
// and the expected colour; the single parameterised test at the end resets the shared harness,
// applies the setup, translates the source, links it with a stock partner stage, draws and
// compares. Since only one pixel is seen, inputs are picked so that a likely mistake, such as a
// swapped row or a neighbouring register, changes its colour. Adding a case means adding a row.
constexpr int kColor0 = 3;
// Attribute location of texture coordinate set n, so set 1 is location 9. The pass-through vertex
// stage and translated vertex shaders both take their coordinates there.
constexpr int TexCoord(int n) { return 8 + n; }

// One drawing. A null vs or ps selects the harness's own stage, and show names the varying to
// display, so it must be set whenever ps is null.
struct Case {
  const char* name;
  const char* vs;  // assembly, or null for the pass-through stage
  const char* ps;  // assembly, or null to show `show`
  const char* show;
  std::function<void(ShaderQuad&)> setup;
  Vec4 expected;
  // Background before the draw. It matters to rows where the quad is discarded or misses the
  // pixel, since the expected colour is then this one.
  Vec4 clear = {0, 0, 0, 0};
};

// Found by GoogleTest when it prints a parameter, so that a failure shows the case's name instead
// of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

// Texels of a 2x2 texture, row by row. Coordinates (0.25, 0.25) hit red, (0.75, 0.25) green,
// (0.25, 0.75) blue and (0.75, 0.75) white, so the colour drawn tells which coordinate was used.
const std::vector<Vec4> kRedGreenBlueWhite = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};

const Case kCases[] = {
    // ---- pixel shaders: arithmetic, modifiers, swizzles, masks ----------------
    {"Ps11MovesTheDiffuseColour", nullptr, "ps_1_1\nmov r0, v0", nullptr,
     [](ShaderQuad& q) { q.SetAttribute(kColor0, {0.2f, 0.4f, 0.6f, 0.8f}); }, {0.2f, 0.4f, 0.6f, 0.8f}},
    {"Ps11ShiftModifierDoublesTheResult", nullptr, "ps.1.1\ndef c0, 0.25, 0.5, 0.75, 1\nmul_x2 r0, v0, c0", nullptr,
     [](ShaderQuad& q) { q.SetAttribute(kColor0, {0.5f, 0.5f, 0.5f, 0.5f}); }, {0.25f, 0.5f, 0.75f, 1.0f}},
    {"Ps14SourceModifiersPerChannel", nullptr,
     "ps_1_4\ndef c0, 0.75, 0.6, 0.3, 0.9\nmov r0.r, c0_bx2\nmov r0.g, 1-c0\nadd r0.b, c0_bias, c0\n"
     "add r0.a, -c0, c0_x2",
     nullptr, [](ShaderQuad&) {}, {0.5f, 0.4f, 0.1f, 0.9f}},
    // 1 doubled four times is 16, held at the device's 8, then scaled by
    // 1/16.
    {"Ps11TemporariesHoldTheDevicesRange", nullptr,
     "ps_1_1\ndef c0, 1, 1, 1, 1\ndef c1, 0.0625, 0.0625, 0.0625, 0.0625\nmov r0, c0\nadd r0, r0, r0\n"
     "add r0, r0, r0\nadd r0, r0, r0\nadd r0, r0, r0\nmul r0, r0, c1",
     nullptr, [](ShaderQuad&) {}, {0.5f, 0.5f, 0.5f, 0.5f}},
    {"Ps11ReplicateSwizzle", nullptr, "ps_1_1\nmov r0, v0.b", nullptr,
     [](ShaderQuad& q) { q.SetAttribute(kColor0, {0.2f, 0.4f, 0.6f, 0.8f}); }, {0.6f, 0.6f, 0.6f, 0.6f}},
    {"CoIssuedPairReadsBeforeEitherWrites", nullptr,
     "ps_1_1\ndef c0, 0.2, 0.4, 0.6, 0.8\ndef c1, 0.1, 0.1, 0.1, 0.1\nmov r0, c0\nadd r0.rgb, r0, c1\n"
     "+mov r0.a, r0.b",
     nullptr, [](ShaderQuad&) {}, {0.3f, 0.5f, 0.7f, 0.6f}},
    {"CndTakesTheFirstAboveOneHalf", nullptr,
     "ps_1_1\ndef c0, 0, 0, 0, 0.75\ndef c1, 1, 0, 0, 1\ndef c2, 0, 0, 1, 1\nmov r0, c0\ncnd r0, r0.a, c1, c2",
     nullptr, [](ShaderQuad&) {}, {1, 0, 0, 1}},
    {"CndTakesTheSecondAtOneHalf", nullptr,
     "ps_1_1\ndef c0, 0, 0, 0, 0.5\ndef c1, 1, 0, 0, 1\ndef c2, 0, 0, 1, 1\nmov r0, c0\ncnd r0, r0.a, c1, c2",
     nullptr, [](ShaderQuad&) {}, {0, 0, 1, 1}},
    {"CmpPerComponentZeroIsNotNegative", nullptr,
     "ps_2_0\ndef c0, -0.5, 0, 0.5, -1\ndef c1, 1, 1, 1, 1\ndef c2, 0.2, 0.2, 0.2, 0.2\ncmp r0, c0, c1, c2\n"
     "mov oC0, r0",
     nullptr, [](ShaderQuad&) {}, {0.2f, 1, 1, 0.2f}},
    {"LrpWeightsTheSecondSource", nullptr,
     "ps_1_1\ndef c0, 0.25, 0.5, 0.75, 1\ndef c1, 1, 1, 1, 1\ndef c2, 0, 0, 0, 0\nlrp r0, c0, c1, c2", nullptr,
     [](ShaderQuad&) {}, {0.25f, 0.5f, 0.75f, 1}},
    {"Dp3ReplicatesAndDp4UsesW", nullptr,
     "ps_1_2\ndef c0, 0.5, 0.5, 0.5, 0.5\ndef c1, 0.2, 0.4, 0.2, 0.4\ndp3 r0.rgb, c0, c1\n+dp4 r0.a, c0, c1",
     nullptr, [](ShaderQuad&) {}, {0.4f, 0.4f, 0.4f, 0.6f}},
    {"MadWithTheDiffuseColour", nullptr, "ps_1_1\ndef c0, 0.5, 0.5, 0.5, 0.5\ndef c1, 0.1, 0.2, 0.3, 0.4\n"
                                        "mad r0, v0, c0, c1",
     nullptr, [](ShaderQuad& q) { q.SetAttribute(kColor0, {0.2f, 0.4f, 0.6f, 0.8f}); }, {0.2f, 0.4f, 0.6f, 0.8f}},
    {"Ps1xConstantsAreClampedToOne", nullptr, "ps_1_1\nadd r0, c0, c1", nullptr,
     [](ShaderQuad& q) { q.SetPixelConstants(0, {{2, 0.5f, -3, 1}, {-0.5f, 0, 1, 0}}); }, {0.5f, 0.5f, 0, 1}},
    {"Ps20ConstantsAreNotClamped", nullptr, "ps_2_0\nadd r0, c0, c1\nmov oC0, r0", nullptr,
     [](ShaderQuad& q) { q.SetPixelConstants(0, {{2, 0.5f, -3, 1}, {-1.5f, 0, 3.5f, 0}}); }, {0.5f, 0.5f, 0.5f, 1}},
    {"Ps20ScalarFunctions", nullptr,
     "ps_2_0\ndef c0, 4, 0.25, 2, 0.5\nrcp r0.x, c0.x\nrsq r0.y, c0.x\npow r0.z, c0.y, c0.w\nmov r0.w, c0.w\n"
     "mov oC0, r0",
     nullptr, [](ShaderQuad&) {}, {0.25f, 0.5f, 0.5f, 0.5f}},
    {"Ps20NrmDp2addAbsLog", nullptr,
     "ps_2_0\ndef c0, 3, 0, 4, 0\ndef c1, -0.5, 0.25, 1, 2\nnrm r0, c0\ndp2add r1, c1, c1, c1.y\nabs r2, c1\n"
     "log r3.x, c1.w\nmov r0.y, r1.x\nmul r0.w, r2.x, r3.x\nmov oC0, r0",
     nullptr, [](ShaderQuad&) {}, {0.6f, 0.5625f, 0.8f, 0.5f}},
    // ---- pixel shaders: texture sampling -------------------------------------
    {"TexSamplesStageNWithCoordinateSetN", nullptr, "ps_1_1\ntex t0\ntex t1\nmul r0, t0, t1", nullptr,
     [](ShaderQuad& q) {
       q.SetTexture2D(0, 1, 1, {{0.5f, 1, 1, 1}});
       q.SetTexture2D(1, 1, 1, {{1, 0.5f, 0.25f, 1}});
     },
     {0.5f, 0.5f, 0.25f, 1}},
    {"Ps20TexldThroughADeclaredSampler", nullptr, "ps_2_0\ndcl t1.xy\ndcl_2d s3\ntexld r0, t1, s3\nmov oC0, r0",
     nullptr,
     [](ShaderQuad& q) {
       // Sampler 3 is read with coordinate set 1, so a translation that took both numbers from one
       // operand would miss the texture or the coordinate. (0.75, 0.25) is the green texel.
       q.SetTexture2D(3, 2, 2, kRedGreenBlueWhite);
       q.SetAttribute(TexCoord(1), {0.75f, 0.25f, 0, 1});
     },
     {0, 1, 0, 1}},
    {"Ps20TexldOfACubeMap", nullptr, "ps_2_0\ndcl t0.xyz\ndcl_cube s0\ntexld r0, t0, s0\nmov oC0, r0", nullptr,
     [](ShaderQuad& q) {
       // Faces are given in the order +X, -X, +Y, -Y, +Z, -Z. The direction (0.1, 0.2, -1) is
       // longest along -Z, so the sixth colour, magenta, is expected.
       q.SetCubeTexture(0, {Vec4{1, 0, 0, 1}, Vec4{0, 1, 0, 1}, Vec4{0, 0, 1, 1}, Vec4{1, 1, 0, 1},
                            Vec4{0, 1, 1, 1}, Vec4{1, 0, 1, 1}});
       q.SetAttribute(TexCoord(0), {0.1f, 0.2f, -1, 1});
     },
     {1, 0, 1, 1}},
    {"Ps20TexldpDividesByW", nullptr, "ps_2_0\ndcl t0\ndcl_2d s0\ntexldp r0, t0, s0\nmov oC0, r0", nullptr,
     [](ShaderQuad& q) {
       q.SetTexture2D(0, 2, 2, kRedGreenBlueWhite);
       // Divided by w = 2 this is (0.75, 0.25), the green texel. Undivided, the lookup would be at
       // (1.5, 0.5).
       q.SetAttribute(TexCoord(0), {1.5f, 0.5f, 0, 2});
     },
     {0, 1, 0, 1}},
    {"TexcoordCopiesTheClampedCoordinate", nullptr, "ps_1_1\ntexcoord t0\nmov r0, t0", nullptr,
     [](ShaderQuad& q) { q.SetAttribute(TexCoord(0), {1.5f, 0.25f, -0.5f, 0.3f}); }, {1, 0.25f, 0, 1}},
    {"TexbemOffsetsByTheBumpMatrix", nullptr, "ps_1_1\ntex t0\ntexbem t1, t0\nmov r0, t1", nullptr,
     [](ShaderQuad& q) {
       q.SetTexture2D(0, 1, 1, {{0.5f, 0, 0, 0}}, true);
       q.SetTexture2D(1, 2, 2, kRedGreenBlueWhite);
       // Without the bump offset this is the red texel. The map's 0.5 goes through an identity
       // matrix and is added to u, giving (0.75, 0.25), which is green.
       q.SetAttribute(TexCoord(1), {0.25f, 0.25f, 0, 1});
       // Indexed by stage. The entry used is that of the stage being displaced, 1 here, and not
       // that of stage 0 which holds the bump map; zeros there would leave the result red.
       q.SetUniform4("kbumpenv", {{0, 0, 0, 0}, {1, 0, 0, 1}});
     },
     {0, 1, 0, 1}},
    {"TexbemMatrixElement01MovesV", nullptr, "ps_1_1\ntex t0\ntexbem t1, t0\nmov r0, t1", nullptr,
     [](ShaderQuad& q) {
       q.SetTexture2D(0, 1, 1, {{0.5f, 0, 0, 0}}, true);
       q.SetTexture2D(1, 2, 2, kRedGreenBlueWhite);
       q.SetAttribute(TexCoord(1), {0.25f, 0.25f, 0, 1});
       // The second number takes the map's first component into v: 0.25 + 0.5 x 1 = 0.75, the blue
       // texel. With the matrix transposed it would multiply the second component, which is 0, and
       // the result would stay red.
       q.SetUniform4("kbumpenv", {{0, 0, 0, 0}, {0, 1, 0, 0}});
     },
     {0, 0, 1, 1}},
    {"TexbemlScalesByTheLuminance", nullptr, "ps_1_1\ntex t0\ntexbeml t1, t0\nmov r0, t1", nullptr,
     [](ShaderQuad& q) {
       q.SetTexture2D(0, 1, 1, {{0, 0, 0.5f, 0}}, true);
       q.SetTexture2D(1, 1, 1, {{1, 0, 0, 1}});
       q.SetUniform4("kbumpenv", {{0, 0, 0, 0}, {1, 0, 0, 1}});
       // Scale and offset for stage 1: 0.5 x 1 + 0.25 = 0.75. The factor applies to all four
       // channels, so alpha drops to 0.75 as well. The map's first two components are 0, so the
       // lookup itself does not move.
       q.SetUniform4("kbumplum", {{0, 0, 0, 0}, {1, 0.25f, 0, 0}});
     },
     {0.75f, 0, 0, 0.75f}},
    {"Ps14BemAcrossThePhase", nullptr,
     "ps_1_4\ntexcrd r1.rgb, t1\ntexld r2, t0\nbem r1.rg, r1, r2\nphase\ntexld r1, r1\nmov r0, r1", nullptr,
     [](ShaderQuad& q) {
       q.SetTexture2D(2, 1, 1, {{0.5f, 0, 0, 0}}, true);  // texld r2 samples stage 2
       q.SetTexture2D(1, 2, 2, kRedGreenBlueWhite);
       q.SetAttribute(TexCoord(1), {0.25f, 0.25f, 0, 1});
       // bem takes the matrix of its destination, r1, hence entry 1. The first phase computes
       // (0.25 + 0.5, 0.25), and the second phase uses that register as the coordinate for stage
       // 1, which shows that r1 keeps its red and green across the phase instruction.
       q.SetUniform4("kbumpenv", {{0, 0, 0, 0}, {1, 0, 0, 1}});
     },
     {0, 1, 0, 1}},
    {"Texm3x2TexLooksUpByTwoDotProducts", nullptr,
     "ps_1_1\ntex t0\ntexm3x2pad t1, t0\ntexm3x2tex t2, t0\nmov r0, t2", nullptr,
     [](ShaderQuad& q) {
       q.SetTexture2D(0, 1, 1, {{1, 0.5f, 0, 1}});
       q.SetTexture2D(2, 2, 2, kRedGreenBlueWhite);
       // Each row is dotted with the first texture's value (1, 0.5, 0): u = 0.75 x 1 = 0.75 from
       // set 1 and v = 0.5 x 0.5 = 0.25 from set 2, the green texel.
       q.SetAttribute(TexCoord(1), {0.75f, 0, 0, 1});
       q.SetAttribute(TexCoord(2), {0, 0.5f, 0, 1});
     },
     {0, 1, 0, 1}},
    {"Texm3x3SpecReflectsTheEyeRay", nullptr,
     "ps_1_1\ndef c0, 0, 0.8, 0.6, 0\ntex t0\ntexm3x3pad t1, t0_bx2\ntexm3x3pad t2, t0_bx2\n"
     "texm3x3spec t3, t0_bx2, c0\nmov r0, t3",
     nullptr,
     [](ShaderQuad& q) {
       // _bx2 turns this into the normal (0, 0, 1), up to byte rounding, and the three coordinate
       // sets form an identity matrix that leaves it so. Reflecting the eye ray (0, 0.8, 0.6) as
       // 2(N.E)N - E gives (0, -0.8, 0.6), whose longest part is -Y, the fourth face: yellow.
       q.SetTexture2D(0, 1, 1, {{0.5f, 0.5f, 1, 1}});
       q.SetCubeTexture(3, {Vec4{1, 0, 0, 1}, Vec4{0, 1, 0, 1}, Vec4{0, 0, 1, 1}, Vec4{1, 1, 0, 1},
                            Vec4{0, 1, 1, 1}, Vec4{1, 0, 1, 1}});
       q.SetAttribute(TexCoord(1), {1, 0, 0, 1});
       q.SetAttribute(TexCoord(2), {0, 1, 0, 1});
       q.SetAttribute(TexCoord(3), {0, 0, 1, 1});
     },
     {1, 1, 0, 1}},
    {"TexkillDiscardsANegativeCoordinate", nullptr, "ps_1_1\ntexkill t0\nmov r0, v0", nullptr,
     [](ShaderQuad& q) {
       q.SetAttribute(kColor0, {1, 1, 1, 1});
       // One negative component is enough to drop the pixel, so the blue of the clear stays.
       q.SetAttribute(TexCoord(0), {0.5f, -0.1f, 0.5f, 1});
     },
     {0, 0, 1, 1}, {0, 0, 1, 1}},
    {"TexkillKeepsAPositiveCoordinate", nullptr, "ps_1_1\ntexkill t0\nmov r0, v0", nullptr,
     [](ShaderQuad& q) {
       q.SetAttribute(kColor0, {1, 1, 1, 1});
       // w is negative on purpose: in ps_1_1 texkill tests only x, y and z, so the pixel must
       // survive.
       q.SetAttribute(TexCoord(0), {0.5f, 0.1f, 0.5f, -1});
     },
     {1, 1, 1, 1}, {0, 0, 1, 1}},
    {"FogBlendsTowardsTheFogColour", nullptr, "ps_1_1\nmov r0, v0", nullptr,
     [](ShaderQuad& q) {
       q.SetAttribute(kColor0, {1, 1, 1, 1});
       // The factor is the share of the shader's own colour: 0.25 x white + 0.75 x blue = (0.25,
       // 0.25, 1). Alpha is not fogged and stays 1.
       q.SetFog(0.25f);
       q.SetUniform1i("kfogenable", 1);
       q.SetUniform3("kfogcolor", {0, 0, 1, 0});
     },
     {0.25f, 0.25f, 1, 1}},
    // ---- vertex shaders -------------------------------------------------------
    {"Vs11PassesPositionAndColour", "vs_1_1\ndcl_position v0\ndcl_color v1\nmov oPos, v0\nmov oD0, v1", nullptr,
     "color0", [](ShaderQuad& q) { q.SetAttribute(kColor0, {0.1f, 0.2f, 0.3f, 0.4f}); }, {0.1f, 0.2f, 0.3f, 0.4f}},
    {"M4x4DotsWithFourConstantRows", "vs_1_1\ndcl_position v0\ndcl_texcoord v1\nmov oPos, v0\nm4x4 oT0, v1, c0",
     nullptr, "tex0",
     [](ShaderQuad& q) {
       q.SetAttribute(TexCoord(0), {0.5f, 0.25f, 1, 1});
       // Each register is one row, dotted with (0.5, 0.25, 1, 1). The first three give 0.5 x 1,
       // 0.5 x 1 and 2 x 0.25, all 0.5; the fourth gives 0.1 + 0.05 + 0.2 + 0.1 = 0.45. Treating
       // the registers as columns would give other numbers.
       q.SetVertexConstants(0, {{1, 0, 0, 0}, {0, 0, 0, 0.5f}, {0, 2, 0, 0}, {0.2f, 0.2f, 0.2f, 0.1f}});
     },
     {0.5f, 0.5f, 0.5f, 0.45f}},
    {"M4x3LeavesWAlone", "vs_1_1\ndcl_position v0\nmov oPos, v0\nmov r0, c8\nm4x3 r0.xyz, c9, c0\nmov oD0, r0",
     nullptr, "color0",
     [](ShaderQuad& q) {
       q.SetVertexConstants(0, {{0.5f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 0, 0.75f}});
       // Fills c8 and c9. The matrix is applied to c9, all ones, so x, y and z show its diagonal,
       // while w must still be the 0.3 copied from c8 beforehand.
       q.SetVertexConstants(8, {{0.9f, 0.9f, 0.9f, 0.3f}, {1, 1, 1, 1}});
     },
     {0.5f, 0.25f, 0.75f, 0.3f}},
    {"Vs11AddressRegisterTakesTheFloor",
     "vs_1_1\ndcl_position v0\ndef c0, 2.6, 0, 0, 0\nmov oPos, v0\nmov a0.x, c0.x\nmov oD0, c[a0.x + 5]", nullptr,
     "color0",
     [](ShaderQuad& q) { q.SetVertexConstants(7, {{0.1f, 0.2f, 0.3f, 0.4f}, {0.9f, 0.9f, 0.9f, 0.9f}}); },
     {0.1f, 0.2f, 0.3f, 0.4f}},
    {"Vs20MovaRoundsToTheNearest",
     "vs_2_0\ndcl_position v0\ndef c0, 2.6, 0, 0, 0\nmov oPos, v0\nmova a0.x, c0.x\nmov oD0, c[5 + a0.x]", nullptr,
     "color0",
     [](ShaderQuad& q) { q.SetVertexConstants(7, {{0.1f, 0.2f, 0.3f, 0.4f}, {0.9f, 0.8f, 0.7f, 0.6f}}); },
     {0.9f, 0.8f, 0.7f, 0.6f}},
    {"RelativeReadFindsADefConstant",
     "vs_1_1\ndcl_position v0\ndef c6, 0.25, 0.5, 0.75, 1\nmov oPos, v0\nmov a0.x, c1.x\nmov oD0, c[a0.x + 5]",
     nullptr, "color0",
     [](ShaderQuad& q) {
       q.SetVertexConstants(1, {{1, 0, 0, 0}});
       // A different value is put into c6 from outside. The address 1 + 5 leads there, and the def
       // in the shader must win even when the register is reached by index.
       q.SetVertexConstants(6, {{0.9f, 0.9f, 0.9f, 0.9f}});
     },
     {0.25f, 0.5f, 0.75f, 1}},
    {"RelativeReadPastTheLastRegisterIsZero",
     "vs_1_1\ndcl_position v0\nmov oPos, v0\nmov a0.x, c1.x\nmov oD0, c[a0.x + 10]", nullptr, "color0",
     [](ShaderQuad& q) { q.SetVertexConstants(1, {{250, 0, 0, 0}}); }, {0, 0, 0, 0}},
    {"LitComputesDiffuseAndSpecular", "vs_1_1\ndcl_position v0\nmov oPos, v0\nlit oD0, c0", nullptr, "color0",
     [](ShaderQuad& q) { q.SetVertexConstants(0, {{0.5f, 0.25f, 0, 2}}); }, {1, 0.5f, 0.0625f, 1}},
    {"LitFacingAwayHasNoLight", "vs_1_1\ndcl_position v0\nmov oPos, v0\nlit oD0, c0", nullptr, "color0",
     [](ShaderQuad& q) { q.SetVertexConstants(0, {{-0.5f, 0.25f, 0, 2}}); }, {1, 0, 0, 1}},
    {"DstBuildsTheAttenuationVector",
     "vs_1_1\ndcl_position v0\nmov oPos, v0\ndef c0, 0, 0.5, 0.25, 0\ndef c1, 0, 0.8, 0, 0.5\ndst oD0, c0, c1",
     nullptr, "color0", [](ShaderQuad&) {}, {1, 0.4f, 0.25f, 0.5f}},
    {"SgeCountsEqualAsGreater",
     "vs_1_1\ndcl_position v0\nmov oPos, v0\ndef c0, 1.25, -0.5, 0.5, 0.75\ndef c1, 0.5, 0.5, 0.5, 0.5\n"
     "sge oD0, c0, c1",
     nullptr, "color0", [](ShaderQuad&) {}, {1, 0, 1, 1}},
    {"SltAndFrc",
     "vs_1_1\ndcl_position v0\nmov oPos, v0\ndef c0, 1.25, -0.5, 0.5, 0.75\ndef c1, 0.5, 0.5, 0.5, 0.5\n"
     "slt r0, c0, c1\nfrc r0.x, c0.x\nmov oD0, r0",
     nullptr, "color0", [](ShaderQuad&) {}, {0.25f, 1, 0, 0}},
    {"Vs11ExppGivesFourParts",
     "vs_1_1\ndcl_position v0\nmov oPos, v0\ndef c0, 1.5, 0, 0, 0\ndef c1, 0.25, 1, 0.25, 1\nexpp r0, c0.x\n"
     "mul oD0, r0, c1",
     nullptr, "color0", [](ShaderQuad&) {}, {0.5f, 0.5f, 0.70710678f, 1}},
    {"Vs11LogpGivesExponentAndMantissa",
     "vs_1_1\ndcl_position v0\nmov oPos, v0\ndef c0, 0, 6, 0, 0\ndef c1, 0.25, 0.5, 0.25, 1\nlogp r0, c0.y\n"
     "mul oD0, r0, c1",
     nullptr, "color0", [](ShaderQuad&) {}, {0.5f, 0.75f, 0.64624f, 1}},
    {"ExpAndLogOfTheWComponentByDefault",
     "vs_1_1\ndcl_position v0\nmov oPos, v0\ndef c0, 0.5, 0.5, 0.5, -2\ndef c1, 0.5, 0.5, 0.5, 8\n"
     "exp r0.x, c0\nlog r0.y, c1\nmul r0.y, r0.y, c0.x\nmov r0.zw, c0.x\nmov oD0, r0",
     nullptr, "color0", [](ShaderQuad&) {}, {0.25f, 1, 0.5f, 0.5f}},
    {"Vs20SincosCrsNrm",
     "vs_2_0\ndcl_position v0\nmov oPos, v0\ndef c0, 1.0471976, 0, 0, 0\ndef c3, 2, 0, 0, 0\ndef c4, 0, 3, 0, 0\n"
     "def c5, 0, 0, 0, 1\nsincos r0.xy, c0.x, c1, c2\ncrs r1.xyz, c3, c4\nnrm r1.xyz, r1\nmov r2, c5\nmov r2.xy, r0\n"
     "mov r2.z, r1.z\nmov oD0, r2",
     nullptr, "color0", [](ShaderQuad&) {}, {0.5f, 0.8660254f, 1, 1}},
    {"RepRunsTheIntegerCount",
     "vs_2_0\ndcl_position v0\ndefi i0, 3, 0, 0, 0\nmov oPos, v0\nmov r0, c1\nrep i0\nadd r0, r0, c0\nendrep\n"
     "mov oD0, r0",
     nullptr, "color0",
     [](ShaderQuad& q) { q.SetVertexConstants(0, {{0.1f, 0.2f, 0.05f, 0}, {0, 0, 0, 1}}); }, {0.3f, 0.6f, 0.15f, 1}},
    {"LoopStepsALThroughConstants",
     "vs_2_0\ndcl_position v0\ndefi i0, 3, 10, 2, 0\nmov oPos, v0\nmov r0, c0\nloop aL, i0\nadd r0, r0, c[aL]\n"
     "endloop\nmov oD0, r0",
     nullptr, "color0",
     [](ShaderQuad& q) {
       // The integer constant means three passes, starting at 10 in steps of 2, so c10, c12 and
       // c14 are added. c11 and c13 hold 0.5 to spoil the sum if the step were 1. The sum starts
       // from c0, which this case does not set, so it relies on the constants being zero after
       // Reset.
       q.SetVertexConstants(10, {{0.1f, 0, 0, 0.25f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0.2f, 0, 0.25f},
                                 {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0.3f, 0.25f}});
     },
     {0.1f, 0.2f, 0.3f, 0.75f}},
    {"IfElseAndASubroutine",
     "vs_2_0\ndcl_position v0\ndefb b0, true\nmov oPos, v0\nmov r0, c0\nif b0\ncall l0\nelse\nmov r0, c2\nendif\n"
     "mov oD0, r0\nret\nlabel l0\nadd r0, r0, c1\nret",
     nullptr, "color0",
     [](ShaderQuad& q) { q.SetVertexConstants(0, {{0.1f, 0.1f, 0.1f, 0.5f}, {0.2f, 0.3f, 0.4f, 0.25f}, {1, 0, 0, 1}}); },
     {0.3f, 0.4f, 0.5f, 0.75f}},
    {"MaskedColourWriteKeepsTheDefaults", "vs_1_1\ndcl_position v0\nmov oPos, v0\nmov oD0.xz, c0", nullptr, "color0",
     [](ShaderQuad& q) { q.SetVertexConstants(0, {{0.2f, 0.9f, 0.4f, 0.1f}}); }, {0.2f, 1, 0.4f, 1}},
    {"TextureCoordinateOutputReachesThePixelStage", "vs_1_1\ndcl_position v0\nmov oPos, v0\nmov oT5, c0", nullptr,
     "tex5", [](ShaderQuad& q) { q.SetVertexConstants(0, {{0.3f, 0.6f, 0.9f, 0.5f}}); }, {0.3f, 0.6f, 0.9f, 0.5f}},
    {"FogOutputIsTheFogFactor", "vs_1_1\ndcl_position v0\nmov oPos, v0\nmov oFog, c0.y", nullptr, "fog",
     [](ShaderQuad& q) { q.SetVertexConstants(0, {{0.9f, 0.4f, 0, 0}}); }, {0.4f, 0.4f, 0.4f, 1}},
    {"PositionTInScreenPixelsCoversTheTopLeft",
     "vs_1_1\ndcl_positiont v0\ndcl_color v1\nmov oPos, v0\nmov oD0, v1", nullptr, "color0",
     [](ShaderQuad& q) {
       // The corners are in pixels and cover 0 to 9 both ways, just enough to take in the centre
       // pixel. A scale of 2 / 16 in kscreen maps 16 pixels onto the clip range of width 2.
       q.SetCorners(0, {Vec4{0, 9, 0.5f, 1}, Vec4{9, 9, 0.5f, 1}, Vec4{0, 0, 0.5f, 1}, Vec4{9, 0, 0.5f, 1}});
       q.SetAttribute(kColor0, {0, 1, 0, 1});
       q.SetUniform4("kscreen", {{2.0f / 16, 2.0f / 16, 0, 0}});
     },
     {0, 1, 0, 1}},
    {"PositionTBelowTheCentreMissesIt",
     "vs_1_1\ndcl_positiont v0\ndcl_color v1\nmov oPos, v0\nmov oD0, v1", nullptr, "color0",
     [](ShaderQuad& q) {
       // Rows 9 to 16, directly below the quad of the case above, so the centre keeps the red
       // clear colour. The two cases together hold the vertical placement to within about a pixel.
       q.SetCorners(0, {Vec4{0, 16, 0.5f, 1}, Vec4{9, 16, 0.5f, 1}, Vec4{0, 9, 0.5f, 1}, Vec4{9, 9, 0.5f, 1}});
       q.SetAttribute(kColor0, {0, 1, 0, 1});
       q.SetUniform4("kscreen", {{2.0f / 16, 2.0f / 16, 0, 0}});
     },
     {1, 0, 0, 1}, {1, 0, 0, 1}},
};

class TranslatedShader : public ::testing::TestWithParam<Case> {};

// Assembles one snippet and returns its GLSL, or an empty string on failure. GoogleTest's fatal
// assertions need a function returning void, so the failure is recorded here and the caller stops
// on the empty string.
std::string Translate(const char* source, const char* what) {
  d3dx::ShaderProgram program;
  std::string messages;
  d3dx::AssembleOptions options;
  options.sourceName = what;
  if (!d3dx::AssembleShader(source, options, program, messages)) {
    ADD_FAILURE() << "assembling failed:\n" << messages;
    return {};
  }
  // Warnings fail the case as well, so a snippet has to write its required output (oPos or r0) and
  // must not read a temporary before writing it.
  EXPECT_EQ(messages, "") << "unexpected warnings";
  return program.glsl;
}

TEST_P(TranslatedShader, DrawsTheExpectedCentrePixel) {
  const Case& c = GetParam();
  ShaderQuad& q = ShaderQuad::Get();
  ASSERT_TRUE(q.Ready()) << q.Error();
  // The harness outlives the case, so leftovers of the one before are cleared first. The setup has
  // to follow, since a later Reset would undo it.
  q.Reset();
  c.setup(q);
  std::string vs = c.vs ? Translate(c.vs, "vs") : ShaderQuad::PassVertexShader();
  std::string ps = c.ps ? Translate(c.ps, "ps") : ShaderQuad::ShowFragmentShader(c.show);
  // Fatal, so that a source that failed to assemble is not followed by a misleading link error.
  ASSERT_FALSE(vs.empty());
  ASSERT_FALSE(ps.empty());
  std::string log;
  unsigned program = q.Build(vs, ps, log);
  ASSERT_NE(program, 0u) << log;
  // The clear colour goes in with the draw, so every case starts from a known background even if
  // its quad leaves no pixel behind.
  Rgba got = q.Draw(program, c.clear);
  Rgba want = kelvo::test::ToRgba(c.expected);
  EXPECT_TRUE(kelvo::test::Near(got, want)) << "got " << ToString(got) << ", want " << ToString(want);
}

// Each case is named after its row instead of its index, so a filter keeps working when rows are
// moved. GoogleTest requires such names to be unique and made of letters, digits or underscores,
// and that rule holds for the name field.
INSTANTIATE_TEST_SUITE_P(Snippets, TranslatedShader, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
