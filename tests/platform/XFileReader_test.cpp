// The .x reader: what it reads from the text, binary and compressed forms,
// and the broken, short and lying files it must refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/d3dx/MeshLoader.h"
#include "platform/d3dx/XFileGeometry.h"
#include "platform/d3dx/XFileReader.h"
#include "tests/platform/XFileTestFiles.h"

namespace {

using d3dx::XFileData;

// The size goes along with the pointer because the binary and compressed forms hold zero bytes, at
// which a plain C string would end.
bool Read(const std::string& file, XFileData& out, std::string& error) {
  return d3dx::ReadXFile(file.data(), file.size(), out, error);
}

// Checks the parsed data as the file gives it, before any vertex is split or face cut into
// triangles; the geometry test below starts from the same cube. The size checks are ASSERTs, since
// the lines after them index into those vectors.
TEST(XFileReader, CubeTextGivesCornersNormalsTextureCoordinatesAndMaterials) {
  XFileData d;
  std::string error;
  ASSERT_TRUE(Read(xtest::kCubeText, d, error)) << error;
  // A mesh outside every frame sits in an unnamed frame of its own.
  ASSERT_EQ(d.frames.size(), 1u);
  EXPECT_EQ(d.frames[0].name, "");
  ASSERT_EQ(d.frames[0].meshes.size(), 1u);
  const d3dx::XMesh& m = d.frames[0].meshes[0];
  EXPECT_EQ(m.name, "Cube");
  ASSERT_EQ(m.positions.size(), 8u);
  EXPECT_EQ(m.positions[6], d3dx::Vector3(1, 1, 1));
  ASSERT_EQ(m.FaceCount(), 6u);
  EXPECT_EQ(m.CornerCount(5), 4u);
  // The corners of all faces lie end to end in one list. Every face before this one has four, so
  // face 1 takes entries 4 to 7.
  EXPECT_EQ(std::vector<uint32_t>(m.corners.begin() + 4, m.corners.begin() + 8), (std::vector<uint32_t>{3, 2, 6, 7}));
  ASSERT_TRUE(m.hasNormals);
  EXPECT_EQ(m.normals[4], d3dx::Vector3(0, 1, 0));
  // Normals are indexed per face corner, apart from the positions: 6 faces of 4 corners make 24
  // entries, though the mesh has only 8 positions.
  EXPECT_EQ(m.normalCorners.size(), 24u);
  ASSERT_TRUE(m.hasTexCoords);
  EXPECT_EQ(m.texCoords[3], d3dx::Vector2(1, 1));
  // One entry per face, not per corner: the first four sides use material 0, the last two material
  // 1.
  EXPECT_EQ(m.faceMaterials, (std::vector<uint32_t>{0, 0, 0, 0, 1, 1}));
  ASSERT_EQ(m.materials.size(), 2u);
  // The first is a reference to the material declared before the mesh.
  EXPECT_EQ(m.materials[0].power, 10.0f);
  EXPECT_EQ(m.materials[0].faceColor.r, 0.5f);
  EXPECT_EQ(m.materials[0].textureFilename, "");
  EXPECT_EQ(m.materials[1].faceColor.g, 0.6f);
  EXPECT_EQ(m.materials[1].textureFilename, "texture\\wood.png");
  EXPECT_TRUE(d.animationSets.empty());
  EXPECT_EQ(d.ticksPerSecond, 4800u);
}

// A vertex of the built geometry has one position and one normal, so a file vertex used with
// several normals must become several vertices. Here 8 vertices with 3 normals each give 24, and 6
// quads of two triangles each give 12 triangles.
TEST(XFileReader, CubeGeometrySplitsCornersByNormalAndFansQuads) {
  XFileData d;
  std::string error;
  ASSERT_TRUE(Read(xtest::kCubeText, d, error)) << error;
  d3dx::XFileGeometry g;
  d3dx::BuildXFileGeometry(d.frames[0].meshes[0], g);
  // Each corner of the cube touches three sides with three normals.
  EXPECT_EQ(g.VertexCount(), 24u);
  EXPECT_EQ(g.TriangleCount(), 12u);
  EXPECT_EQ(g.Fvf(), 0x112u);
  // The first quad 0,1,2,3 keeps the file's vertex numbers.
  EXPECT_EQ(std::vector<uint32_t>(g.indices.begin(), g.indices.begin() + 6), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
  // One entry per triangle. The face materials 0,0,0,0,1,1 appear doubled because each quad gives
  // two triangles: 0 to 7 come from the first four sides, 8 to 11 from the last two.
  EXPECT_EQ(g.attributes, (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}));
  // In the order of the file's faces. The two triangles of a quad follow each other, so t / 2 is
  // the side: triangle 9 belongs to side 4, whose normal is (0, 1, 0).
  const d3dx::Vector3 sideNormals[6] = {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  for (uint32_t t = 0; t < 12; ++t)
    for (int k = 0; k < 3; ++k) {
      const uint32_t v = g.indices[t * 3 + k];
      EXPECT_EQ(g.normals[v], sideNormals[t / 2]) << "triangle " << t;
      // Split vertices keep the position and texture pair of the file's vertex.
      EXPECT_EQ(g.positions[v], d.frames[0].meshes[0].positions[g.fileVertex[v]]);
      EXPECT_EQ(g.texCoords[v], d.frames[0].meshes[0].texCoords[g.fileVertex[v]]);
    }
}

// The text form is the reference: each other form of the same model must give the same dump. The
// checks on the animation sets and the tick rate make sure that the reference itself holds the
// animation data, as equal dumps alone would not show it.
TEST(XFileReader, TextBinaryAndCompressedFormsReadAlike) {
  XFileData text;
  std::string error;
  ASSERT_TRUE(Read(xtest::SkinnedModel(false), text, error)) << error;
  const std::string expected = xtest::Dump(text);
  ASSERT_EQ(text.animationSets.size(), 2u);
  EXPECT_EQ(text.ticksPerSecond, 100u);

  // The second flag makes the writer store floats in 64 bits. The dump must still match, so the
  // wider values have to end up as the same numbers.
  xtest::XWriter doubles(true, true);
  xtest::WriteSkinnedModel(doubles);
  const std::string binary = xtest::SkinnedModel(true);
  struct Form {
    const char* name;
    std::string file;
  } forms[] = {
      {"binary", binary},
      {"binary, 64-bit floats", doubles.File()},
      {"text compressed", xtest::Compress(xtest::SkinnedModel(false))},
      {"binary compressed", xtest::Compress(binary)},
      // Small blocks: every block after the first leans on the one before.
      {"text compressed in 200-byte blocks", xtest::Compress(xtest::SkinnedModel(false), 200)},
  };
  for (const Form& f : forms) {
    // A new result for each form, so nothing read from the form before can make the dumps agree.
    XFileData d;
    ASSERT_TRUE(Read(f.file, d, error)) << f.name << ": " << error;
    EXPECT_EQ(xtest::Dump(d), expected) << f.name;
  }
}

TEST(XFileReader, DeclaredTemplatesAndCommentsAreSkipped) {
  for (bool binary : {false, true}) {
    xtest::XWriter w(binary);
    // Once declared, the template may be used at the top level and inside a frame, with or without
    // a name, and its contents are passed over. An undeclared one, such as Gizmo in the table of
    // broken files, is refused.
    w.Template("Extra");
    w.Begin("Extra").Int(5).End();
    w.Begin("Frame", "F").Begin("Extra", "inside").Int(7).End();
    w.Begin("Mesh").Int(3).Vec({0, 0, 0}).Vec({0, 1, 0}).Vec({1, 0, 0}).Int(1).Int(3).Int(0).Int(1).Int(2);
    // This one is accepted inside a mesh although the test declares no template for it.
    w.Begin("VertexDuplicationIndices").Int(3).Int(3).Int(0).Int(1).Int(2).End();
    w.End().End();
    std::string file = w.File();
    // The header is 16 characters long, so the comments land right behind it. Their braces would
    // open and close an object if the reader took them for tokens. Only the text form gets them.
    if (!binary) file.insert(16, "\n# a comment { with a brace\n// another } one\n");
    XFileData d;
    std::string error;
    ASSERT_TRUE(Read(file, d, error)) << error;
    ASSERT_EQ(d.frames.size(), 1u);
    ASSERT_EQ(d.frames[0].meshes.size(), 1u);
    EXPECT_EQ(d.frames[0].meshes[0].positions.size(), 3u);
  }
}

TEST(XFileReader, MaterialIndicesCoverTheFacesAfterTheLastOneGiven) {
  const std::string file = std::string("xof 0303txt 0032\n") +
                           "Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 3; 3;0,1,2;, 3;0,2,1;, 3;1,0,2;;\n"
                           " MeshMaterialList { 2; 2; 1, 0;;\n"
                           "  Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }\n"
                           "  Material { 0;0;0;1;; 0; 0;0;0;; 0;0;0;; } } }\n";
  XFileData d;
  std::string error;
  ASSERT_TRUE(Read(file, d, error)) << error;
  // Three faces but only the indices 1 and 0: face 2 gets 0, the last one given. The opposite
  // case, more indices than faces, is refused below.
  EXPECT_EQ(d.frames[0].meshes[0].faceMaterials, (std::vector<uint32_t>{1, 0, 0}));
}

// Broken, short and lying files.
std::string Text(const std::string& body) { return "xof 0303txt 0032\n" + body; }

// The inside of a valid one-triangle mesh, without the closing brace, so that a case can add one
// faulty child object and the fault lies in that child alone.
const std::string kTri = "3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;;";

// The fraction is below 1 and the length is rounded down. Errors in a text file are expected to
// name a line, those in a binary one an offset.
std::string Cut(const std::string& s, double fraction) { return s.substr(0, static_cast<size_t>(s.size() * fraction)); }

// A binary body whose first number list claims far more than the file holds.
std::string LongBinaryList() {
  std::string s = "xof 0303bin 0032";
  // Both helpers write the low byte first, the order of the binary form.
  auto tok = [&](uint16_t t) { s += static_cast<char>(t & 0xFF), s += static_cast<char>(t >> 8); };
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // The list claims 0x00FFFFFF, or 16,777,215, numbers, but a single one, the 3, follows. The
  // comma operator runs the calls from left to right, and the order of the bytes depends on that.
  tok(1), u32(4), s += "Mesh", tok(0x0A), tok(6), u32(0x00FFFFFF), u32(3);
  return s;
}

// Overwrites bytes in place, so the file keeps its length and later offsets still hold. A patch
// with zero bytes needs a std::string built with a length, as a bare literal would stop at the
// first zero.
std::string Patched(std::string s, size_t at, const std::string& bytes) { return s.replace(at, bytes.size(), bytes); }

// Every frame opened is closed again, so the depth is the only thing wrong. The table uses one
// level more than kMaxXFileDepth.
std::string Nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "Frame {\n";
  for (int i = 0; i < depth; ++i) s += "}\n";
  return Text(s);
}

// Each case breaks one thing and names a part of the reason expected for it, so a file refused for
// some other reason fails the test too.
TEST(XFileReader, BrokenShortAndLyingFilesAreRefusedWithAReason) {
  const std::string cube = xtest::kCubeText;
  const std::string skinned = xtest::SkinnedModel(false);
  // The patches below count on this layout: a 16-byte header, the total size in four bytes at 16,
  // then the first block with its unpacked size at 20, its size in the file at 22 and CK at 24.
  // Numbers have their low byte first, so 0x7F written at 17 makes the total at least 32,512.
  const std::string compressed = xtest::Compress(xtest::SkinnedModel(true));
  // The header alone. The case built from it adds a total size of 16, which covers just these
  // bytes, and then ends.
  const std::string cut16 = compressed.substr(0, 16);
  struct Case {
    const char* name;
    std::string file;
    const char* error;  // a part of the reason
  } cases[] = {
      {"not a .x file", "hello, world", "not a .x file"},
      {"header only half there", "xof 0303t", "not a .x file"},
      {"unknown format", "xof 0303abc 0032 Mesh {}", "unknown .x format"},
      {"unknown float size", "xof 0303txt 0016\n", "float size"},
      {"text cut in the middle of the mesh", Cut(cube, 0.55), "line"},
      {"binary cut short", Cut(xtest::SkinnedModel(true), 0.6), "offset"},
      {"vertex count beyond the data", Text("Mesh { 100000000; 0;0;0;; 1; 3;0,0,0;; }"), "larger than the data"},
      {"face corner count beyond the data", Text("Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 900000;0,1,2;; }"),
       "larger than the data"},
      {"face index out of range", Text("Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,7;; }"),
       "face index 7 is beyond the 3 vertices"},
      {"face of two corners", Text("Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 2;0,1;; }"), "has 2 corners"},
      {"more vertices than counted", Text("Mesh { 2; 0.0;0.0;0.0;, 0.0;1.0;0.0;, 1.0;0.0;0.0;; 1; 3;0,1,0;; }"), "expected an unsigned"},
      {"unknown template", Text("Frame f { Gizmo { 1; } }"), "unknown template Gizmo"},
      {"unknown template at the top", Text("Gizmo { 1; }"), "unknown template Gizmo"},
      {"normal index out of range",
       Text("Mesh { " + kTri + " MeshNormals { 1; 0;0;1;; 1; 3;0,0,4;; } }"), "normal index 4 is beyond the 1 normals"},
      {"normal faces not the mesh's", Text("Mesh { " + kTri + " MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; } }"),
       "normal faces"},
      {"normal face of other corners", Text("Mesh { " + kTri + " MeshNormals { 1; 0;0;1;; 1; 4;0,0,0,0;; } }"),
       "normal face 0 has 4 corners"},
      {"texture coordinates not one per vertex", Text("Mesh { " + kTri + " MeshTextureCoords { 2; 0;0;, 1;1;; } }"),
       "2 texture coordinates for 3 vertices"},
      {"vertex colour index out of range", Text("Mesh { " + kTri + " MeshVertexColors { 1; 5;1;1;1;1;; } }"),
       "vertex colour index 5"},
      {"material index out of range", Text("Mesh { " + kTri + " MeshMaterialList { 1; 1; 3;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }"),
       "material index 3 is beyond the 1 materials"},
      {"more material indices than faces", Text("Mesh { " + kTri + " MeshMaterialList { 1; 2; 0,0;; } }"),
       "2 material indices for 1 faces"},
      {"material list holding fewer materials than it names", Text("Mesh { " + kTri + " MeshMaterialList { 2; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }"),
       "names 2 materials but holds 1"},
      {"unknown material reference", Text("Mesh { " + kTri + " MeshMaterialList { 1; 1; 0;; { nowhere } } }"),
       "unknown material nowhere"},
      {"skin weight vertex out of range", Text("Mesh { " + kTri + " SkinWeights { \"b\"; 1; 9; 1.0; 1;0;0;0;0;1;0;0;0;0;1;0;0;0;0;1;; } }"),
       "skin weight vertex 9"},
      {"skin header naming more bones than weighted", Text("Mesh { " + kTri + " XSkinMeshHeader { 1; 1; 2; } }"),
       "names 2 bones"},
      {"animation key of the wrong size", Text("AnimationSet { Animation { AnimationKey { 2; 1; 0; 4; 0;0;0;0;;; } } }"),
       "holds 4 values, not 3"},
      {"unknown animation key type", Text("AnimationSet { Animation { AnimationKey { 3; 0; } } }"),
       "unknown animation key type 3"},
      {"zero ticks per second", Text("AnimTicksPerSecond { 0; }"), "0 animation ticks"},
      {"string not closed", Text("Mesh { " + kTri + " MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"a.bmp"),
       "string is not closed"},
      {"object not closed", Text("Frame f { FrameTransformMatrix { 1;0;0;0;0;1;0;0;0;0;1;0;0;0;0;1;; }"), "not closed"},
      {"frames nested too deep", Nested(d3dx::kMaxXFileDepth + 1), "nest deeper"},
      {"binary number list beyond the data", LongBinaryList(), "longer than the data"},
      {"compressed block without CK", Patched(compressed, 24, "XX"), "does not start with CK"},
      {"compressed block larger than the file", Patched(compressed, 22, "\xFF\x7F"), "larger than the file"},
      {"compressed block claiming too much", Patched(compressed, 20, "\xFF\xFF"), "claims 65535 bytes"},
      {"compressed data damaged", Patched(compressed, 30, std::string(8, '\xFF')), "damaged"},
      {"compressed size word too small", Patched(compressed, 16, std::string("\x10\0\0\0", 4)),
       "more than the 16 bytes it claims"},
      {"compressed size word too large", Patched(compressed, 16, "\xFF\xFF\xFF\x7F"), "more than is read"},
      {"compressed size word beyond the blocks", Patched(compressed, 17, "\x7F"), "but holds"},
      {"compressed file without blocks", cut16 + std::string("\x10\0\0\0", 4), "no blocks"},
  };
  for (const Case& c : cases) {
    XFileData d;
    std::string error;
    EXPECT_FALSE(Read(c.file, d, error)) << c.name;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    // A refused file must leave nothing behind, even when the fault comes after frames or meshes
    // that read well.
    EXPECT_TRUE(d.frames.empty() && d.animationSets.empty()) << c.name;
    // The mesh loader refuses the same file and hands out no mesh.
    d3dx::Mesh* mesh = reinterpret_cast<d3dx::Mesh*>(1);
    std::string loadError;
    EXPECT_TRUE(gfx::Failed(d3dx::LoadMeshFromXInMemory(c.file.data(), c.file.size(), d3dx::kMeshManaged, nullptr,
                                                        nullptr, nullptr, nullptr, &mesh, &loadError)))
        << c.name;
    // The pointer started out as 1, so null here means that the loader cleared it.
    EXPECT_EQ(mesh, nullptr) << c.name;
    // The loader has to pass on the reader's reason word for word.
    EXPECT_EQ(loadError, error) << c.name;
  }
}

// A cut may fall where what is left is still a whole file, so success is allowed; a refusal must
// give a reason. The lengths start at 0, the empty file, and go up in steps of 3.
TEST(XFileReader, EveryCutOfAGoodFileIsReadOrRefusedCleanly) {
  const std::string files[] = {xtest::SkinnedModel(false), xtest::SkinnedModel(true),
                               xtest::Compress(xtest::SkinnedModel(true), 300)};
  for (const std::string& file : files) {
    for (size_t n = 0; n < file.size(); n += 3) {
      XFileData d;
      std::string error;
      if (!Read(file.substr(0, n), d, error)) {
        EXPECT_FALSE(error.empty()) << n;
      }
    }
    // The loop stops short of the full length. Reading the uncut file shows that it is good, so
    // the refusals above come from the cuts.
    XFileData d;
    std::string error;
    EXPECT_TRUE(Read(file, d, error)) << error;
  }
}

}  // namespace
