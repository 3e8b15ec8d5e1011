// Writes the seed inputs of the fuzz targets that take a seed folder, one
// folder per target below the folder given: pictures written the way the
// image tests write them (and DDS files of each kind), the sample's
// shaders and land maps, definitions, tables and command files, a replay
// recorded by the engine's recorder and server replies encoded by the
// engine's packet writer. Run as the CTest fixture the fuzz tests start
// from:
//   kelvo_fuzz_seeds <out folder> <sample folder>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "online/PacketData.h"
#include "platform/d3dx/HlslCompileResult.h"
#include "platform/d3dx/HlslCompiler.h"
#include "platform/os/ProgramFolder.h"
#include "tests/platform/HlslTestFiles.h"
#include "tests/platform/ImageTestFiles.h"
#include "ui/InputRecorder.h"

namespace {

namespace fs = std::filesystem;
using image_test::Bytes;

// Both roots are set once in main before the first writer runs, since Put and Sample read them on
// each call.
fs::path g_Out;
fs::path g_Sample;

// Creates the target's folder on demand and replaces a seed of the same name, while other files
// already there stay. A plain literal passed as the bytes ends at its first NUL, so a seed holding
// one must arrive as a std::string.
void Put(const std::string& target, const std::string& name, const std::string& bytes) {
  fs::create_directories(g_Out / target);
  // Binary mode keeps NULs, "\r\n" and lone "\n" exactly as given, which the seeds of mixed line
  // endings rely on.
  std::ofstream(g_Out / target / name, std::ios::binary) << bytes;
}
void Put(const std::string& target, const std::string& name, const Bytes& bytes) {
  Put(target, name, std::string(bytes.begin(), bytes.end()));
}
// A server reply: read by the ranking rows and drawn by the ranking list.
void PutReply(const std::string& name, const std::string& bytes) {
  Put("ranking", name, bytes);
  Put("ranking_draw", name, bytes);
}

// A sample file, or its first `lines` lines.
std::string Sample(const std::string& relative, size_t lines = 0) {
  std::ifstream in(g_Sample / relative, std::ios::binary);
  std::ostringstream all;
  // A file that cannot be opened leaves the text empty and raises no error, so the caller then
  // writes a seed with nothing but its prefix, if it has one.
  all << in.rdbuf();
  std::string text = all.str();
  if (lines == 0) return text;
  size_t at = 0;
  // Each turn moves past one newline. With 2 lines of "a\nb\nc", the position goes 0, 2, 4 and the
  // result is "a\nb\n". A text with fewer newlines than asked for comes back whole.
  for (size_t n = 0; n < lines && at != std::string::npos; ++n) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  return at == std::string::npos ? text : text.substr(0, at);
}

// Copies at most `limit` regular files of one sample folder, without going into subfolders. The
// iteration order is unspecified, so which files make the cut can differ between systems. With the
// error code, a folder that cannot be opened gives no entries instead of an exception.
void SampleFolder(const std::string& target, const std::string& folder, size_t limit) {
  std::error_code ec;
  size_t n = 0;
  for (const auto& entry : fs::directory_iterator(g_Sample / folder, ec)) {
    // The count goes up only for regular files, because the short circuit skips it for
    // directories.
    if (!entry.is_regular_file() || n++ >= limit) continue;
    Put(target, entry.path().filename().string(), Sample(folder + "/" + entry.path().filename().string()));
  }
}

void Images() {
  using namespace image_test;
  const d3dx::ArgbImage picture = Picture(3, 2, {0xFF102030, 0x80FFFFFF, 0x00000000, 0xFF00FF00, 0x7F0000FF, 0xFFFF0000});
  const d3dx::ArgbImage flat = Flat(5, 4, 0xFF336699);
  Put("image", "rgba.png", WritePng(picture, 4));
  Put("image", "grey.png", WritePng(flat, 1));
  Put("image", "grey_alpha.png", WritePng(picture, 2));
  Put("image", "rgb.bmp", WriteBmp(picture));
  Put("image", "rgba.tga", WriteTga(flat));
  Put("image", "rgb.jpg", WriteJpg(flat));
  Bytes texels;
  // Texels for a whole mip chain of a 4x4 picture: 16 + 4 + 1 = 21 texels of four bytes, 84 bytes
  // in all. The later DDS seeds cut their payloads from the front of this run, so shrinking it
  // would break their ranges.
  for (int i = 0; i < 4 * 4 + 2 * 2 + 1; ++i) {
    for (uint8_t b : {uint8_t(i), uint8_t(40 + i), uint8_t(200 - i), uint8_t(255)}) texels.push_back(b);
  }
  Put("image", "mips.dds", MakeDds(Argb32Header(4, 4, 3), texels));
  // The DDS reader alone: its header checks end almost every input that
  // does not start from one of these.
  Put("dds", "mips.dds", MakeDds(Argb32Header(4, 4, 3), texels));
  DdsHeader cube = Argb32Header(2, 2, 2);
  // In the DDS header 0x200 marks a cube map and 0xfc00 sets the six bits that say each face is
  // present.
  cube.caps2 = 0x200 | 0xfc00;
  Bytes faces;
  // A face is 2x2 with two levels, so 4 + 1 = 5 texels or 20 bytes, and the six faces, stored one
  // after another, take 120.
  for (int face = 0; face < 6; ++face) faces.insert(faces.end(), texels.begin(), texels.begin() + 20);
  Put("dds", "cube.dds", MakeDds(cube, faces));
  const Bytes blocks = {0x00, 0xf8, 0x1f, 0x00, 0xe4, 0x1b, 0x4e, 0xb1, 0xff, 0x00, 0x49, 0x92,
                        0x24, 0x49, 0x92, 0x24, 0x1f, 0x00, 0x00, 0xf8, 0xe4, 0, 0, 0};
  for (const char* code : {"DXT1", "DXT3", "DXT5"}) {
    DdsHeader h;
    h.width = h.height = 8;
    h.pfFlags = kPfFourCC;
    // A FourCC keeps its first letter in the lowest byte, so "DXT1" becomes 0x31545844.
    h.fourCC = uint32_t(code[0]) | uint32_t(code[1]) << 8 | uint32_t(code[2]) << 16 | uint32_t(code[3]) << 24;
    Bytes payload;
    // An 8x8 picture has four 4x4 blocks: 32 bytes for DXT1 and 64 for DXT3 and DXT5. Four copies
    // of the 24 bytes make 96, enough for each of them.
    for (int i = 0; i < 4; ++i) payload.insert(payload.end(), blocks.begin(), blocks.end());
    Put("dds", std::string(code) + ".dds", MakeDds(h, payload));
  }
  DdsHeader wide;
  wide.width = 3;
  wide.height = 2;
  wide.pfFlags = kPfRgb;
  wide.bits = 16;
  wide.r = 0xf800;
  wide.g = 0x7e0;
  wide.b = 0x1f;
  // Two bytes a texel: 3 * 2 * 2 = 12 bytes, read through masks of 5, 6 and 5 bits.
  Put("dds", "r5g6b5.dds", MakeDds(wide, Bytes(texels.begin(), texels.begin() + 12)));
  DdsHeader grey;
  grey.width = 4;
  grey.height = 1;
  grey.pfFlags = kPfLuminance | kPfAlphaPixels;
  grey.bits = 16;
  grey.r = 0xff;
  grey.a = 0xff00;
  // Luminance sits in the low byte and alpha in the high one, so 4 texels take 8 bytes.
  Put("dds", "luminance_alpha.dds", MakeDds(grey, Bytes(texels.begin(), texels.begin() + 8)));
}

void Shaders() {
  SampleFolder("shader_asm", "resource/kelvo/vsh", 12);
  SampleFolder("shader_asm", "resource/kelvo/psh", 12);
  Put("shader_asm", "tools.vsh",
      "VS.1.1 // version\n#define WVP c0\n/* block\n comment */ dcl_position v0\nDCL_TEXCOORD0 V1 ; texture set\n"
      "m4x4 oPos, v0, WVP\nmov a0.x, c4.x\nmov oT0, c[ a0.x + 10 ]\nmov oT1, c[10+a0.x]\n");
  Put("shader_asm", "phase.psh",
      "ps.1.4\ndef c0, 2.5, -3, 0.5f, 1\ntexld r0, t0_dz.xyz\ntexcrd r1.rgb, t1.xyw_dw\nphase\nmov r0, r0\n");
  Put("shader_asm", "ps20.psh",
      "ps_2_0\ndcl t0\ndcl_2d s0\ntexld r0, t0, s0\nmul r0, r0, c0\nmov oC0, r0\n");
  // The HLSL target: text for the source checks after a 0, choices of a
  // shader after a 1, compile results after a 2.
  const std::string skin =
      "float4x4 m[4];\nfloat4 main(float4 p : POSITION, float4 w : BLENDWEIGHT, int4 i : BLENDINDICES) : POSITION {\n"
      "  return mul(p, m[i.x]) * w.x + mul(p, m[i.y]) * w.y;\n}\n";
  // The prefix is a char, not a literal: "\0" + text would add nothing, because a C string ends at
  // its NUL.
  Put("hlsl", "bumpmap_hlsl.vsh", '\0' + Sample("resource/kelvo/vsh/bumpmap_hlsl.vsh"));
  Put("hlsl", "table.vsh", '\0' + std::string(kelvo_test::kHlslTableShader));
  Put("hlsl", "skin.vsh", '\0' + skin);
  // Choices: none (the plainest shader), and byte runs that choose
  // constants, inputs and outputs of many kinds.
  Put("hlsl", "choices_plain.bin", std::string(1, '\1'));
  for (int k = 1; k <= 3; ++k) {
    std::string choices(1, '\1');
    // For k = 1 the bytes run 7, 38, 69 and so on, wrapping at 251 (i = 8 gives 255 % 251 = 4). As
    // 251 is prime and the run shorter than it, no byte repeats within a run.
    for (int i = 0; i < 96; ++i) choices += static_cast<char>((i * (29 + 2 * k) + 7 * k) % 251);
    Put("hlsl", "choices_" + std::to_string(k) + ".bin", choices);
  }
  // The first entry spells out the pair type so that the element type can be deduced; the bare
  // braces after it could not supply it.
  for (const auto& [name, source] : {std::pair<const char*, std::string>{"result_table.txt", kelvo_test::kHlslTableShader},
                                     {"result_skin.txt", skin},
                                     {"result_error.txt", "float4 main() : POSITION { return q; }"}}) {
    d3dx::HlslCompileResult result;
    // The outcome is stored, not checked: the last source uses an undeclared name, so its seed is
    // an encoded failure with its messages.
    result.made = d3dx::CompileHlslVertexShader(source, {}, result.program, result.table, result.messages);
    Put("hlsl", name, '\2' + d3dx::EncodeHlslCompileResult(result));
  }
}

// Every layer of the sample's land maps ("<map>/<layer>.txt" below a
// "landmap" folder).
void LandMaps() {
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(g_Sample / "resource", ec)) {
    const fs::path& path = entry.path();
    // Takes only text files exactly two levels below a "landmap" folder: landmap/town/floor.txt is
    // written as town_floor.txt. The map's name keeps layers of the same name in different maps
    // from overwriting each other.
    if (!entry.is_regular_file() || path.extension() != ".txt" ||
        path.parent_path().parent_path().filename() != "landmap") {
      continue;
    }
    const std::string map = path.parent_path().filename().string();
    // Sample puts the sample folder in front itself, so the path is made relative to it first.
    Put("landmap", map + "_" + path.filename().string(),
        Sample(fs::relative(path, g_Sample).string()));
  }
}

void Definitions() {
  Put("texture_def", "font_jp16_0.txt", "\1" + Sample("resource/kelvo/texture/font_jp16_0.txt", 40));
  // Covers a name defined twice, both kinds of line ending, a line of commas alone and a command
  // without arguments.
  Put("texture_def", "rects.txt",
      "SetRect,button,0,0,64,32\nDefineRect,face,64,0,32,32\r\nSetRect,button,1,2,3,4\n,,\nDefineRect\n");
  // The code 33088 is 0x8140, so the range runs from single-byte codes up to a double-byte one.
  Put("texture_def", "glyphs.txt",
      "\1DefineCodeStart,32\nDefineCodeEnd,33088\nDefineFixedPitch,16\nDefineGlyph,65,9,0,8,16,0.25,0.5,1,2\n"
      "DefineGlyph,33088,16,0,16,16,0.5,0.5,0,0\n");
  Put("texture_def", "font_jp16.txt", Sample("resource/kelvo/texturefont/font_jp16.txt"));
  Put("texture_def", "font_jp32.txt", Sample("resource/kelvo/texturefont/font_jp32.txt"));
}

void Tables() {
  Put("text_table", "eroge_sample.txt", Sample("resource/sample/scenario/eroge_sample.txt"));
  Put("text_table", "uilogin.txt", Sample("resource/kelvo/string/uilogin.txt"));
  SampleFolder("text_table", "resource/sample/string", 4);
  // Holds a repeated key, padded and surplus fields, a key with no value and an empty line.
  Put("text_table", "pairs.txt", "key,English,\x93\xfa\x96\x7b\x8c\xea\n  spaced , a ,b,extra\nonly\n\nkey,again\n");
  // The message game's pages: the sample's scenario, and a page of every
  // command, a long line to wrap, double-byte text with the marks that may
  // overhang, and a lead byte at the very end.
  Put("ero_page", "eroge_sample.txt", Sample("resource/sample/scenario/eroge_sample.txt"));
  Put("ero_page", "pages.txt",
      "SetPosition,16,600\nSetCharacter,kelvo5a\nOutput,Name,Short\nClear\nSetScreenMode,Full\n"
      "Output,,A line long enough to be wrapped more than once by the width of the frame, and then some more "
      "words to fill the next line as well as that one\n"
      "Output,\x93\xfa\x96\x7b,\x93\xfa\x96\x7b\x8c\xea\x81\x41\x93\xfa\x96\x7b\x8c\xea\x81\x42\n"
      "SetScreenMode,Window\nOutput,x,end\x93\n");
}

void Commands() {
  for (const char* name : {"autoexec.txt", "demo_actors.txt", "demo_drawing.txt", "demo_effects.txt",
                           "demo_level.txt", "demo_renderer.txt", "useredit.txt"}) {
    Put("command", name, "\x40" + Sample(name));
  }
  // A hex escape swallows every hex digit after it. "\x03" ends here only because S is not one;
  // text starting with a digit or A to F needs a separate literal.
  Put("command", "forms.txt",
      "\x03System.RPCServer.SetHostName, 127.0.0.1 ;\n  Renderer . SetScreenMode ,-1\n//comment\n/system x\n"
      "Camera.Set,1.5s,r3,-r4,true\nCall,a,,b\nTransition.Fadeout.Start,,0,0,60,1,0,0,0\n");
}

std::string Deflate(const std::string& plain) {
  // compressBound gives the worst-case size, so the output always has room. compress2 then sets
  // size to the length really written, and the string is cut to it.
  uLongf size = compressBound(plain.size());
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.data()), plain.size(),
            Z_DEFAULT_COMPRESSION);
  out.resize(size);
  return out;
}

// Undoes Deflate for a stream of unknown length, 4096 bytes at a time. It stops at the stream's
// end or at the first error, and returns whatever came out until then.
std::string Inflate(const std::string& packed) {
  z_stream z{};
  inflateInit(&z);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  std::string out;
  char buf[4096];
  int r;
  do {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    r = inflate(&z, Z_NO_FLUSH);
    // avail_out is the room left over: with 1000 left, 3096 bytes were produced.
    out.append(buf, sizeof buf - z.avail_out);
  } while (r == Z_OK);
  inflateEnd(&z);
  return out;
}

void Replays() {
  // The process id keeps the scratch folders of runs going on at the same time apart.
  const fs::path folder = fs::temp_directory_path() / ("kelvo-fuzz-seeds-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  platform::os::SetProgramFolderOverride(folder.string());
  {
    CInputRecorder recorder;
    recorder.m_Header.m_TableA[0] = 612;
    recorder.m_Header.m_Strings[0] = "note";
    if (recorder.Begin("seed.ksr", "kelvo", "runner", 3, 22)) {
      for (int i = 0; i < 6; ++i) {
        // Six frames with m_X from -3 to 2 and m_MouseDX from 0 to 35, so negative, zero and
        // positive values are all recorded.
        CInputState state;
        state.m_X = i - 3;
        state.m_MouseDX = 7 * i;
        state.m_Buttons[i % CInputState::kButtonCount] = 1;
        recorder.WriteFrame(state);
      }
      recorder.End();
    }
  }
  std::ifstream in(folder / "seed.ksr", std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  const std::string file = all.str();
  fs::remove_all(folder);
  // The target takes a file after an odd byte and an inflated replay after
  // an even one.
  Put("replay", "recorded.ksr", "\1" + file);
  Put("replay", "recorded_inflated.bin", "\6" + Inflate(file));
  // A valid zlib stream that holds only four bytes.
  Put("replay", "short.ksr", "\1" + Deflate("KSR_"));
}

// Copies the body by its length, so NULs inside survive. A packet that does not encode gives an
// empty string, which still becomes a seed file.
std::string Encoded(CPacketData& packet) {
  uint32_t length = 0;
  const uint8_t* body = packet.Encode(&length);
  return body ? std::string(reinterpret_cast<const char*>(body), length) : std::string();
}

void Replies() {
  CPacketData login;
  login.m_PacketType = 2;
  login.AddString("OK");
  login.AddInt(7);
  login.AddString("alice");
  login.AddInt(0);
  login.AddInt(612);
  // Five elements come before the groups, which is why the drawing target reads them from index 5.
  // Each group is slot, number, note and name; the numbers run 600, 611 up to 644, and even slots
  // have an empty note.
  for (int slot = 0; slot < 5; ++slot) {
    login.AddInt(slot);
    login.AddInt(600 + slot * 11);
    login.AddString(slot % 2 ? "note" : "");
    login.AddString(slot % 2 ? "alice" : "bob");
  }
  PutReply("login.bin", Encoded(login));
  CPacketData upload;
  upload.m_PacketType = 3;
  // Only "OK" precedes the single group here, so it starts at index 1.
  upload.AddString("OK");
  upload.AddInt(9);
  upload.AddInt(500);
  upload.AddString("best run");
  upload.AddString("alice");
  PutReply("upload.bin", Encoded(upload));
  CPacketData wide;
  wide.m_PacketType = 3;
  wide.AddString("OK");
  wide.AddInt(-1);
  wide.AddInt(0x7FFFFFFF);
  // Extreme texts: 700 high bytes, printf marks and a last byte with no partner, then 600 letters
  // that would measure 9600 pixels at the fixed advance of 16.
  wide.AddString((std::string(700, '\x93') + "%s%n\x81").c_str());
  wide.AddString((std::string(600, 'W') + "\x01\x7f\xff").c_str());
  PutReply("wide.bin", Encoded(wide));
  CPacketData session;
  session.m_PacketType = 1;
  session.AddString("OK");
  session.AddInt(42);
  session.AddString("3f2a");
  PutReply("session.bin", Encoded(session));
  CPacketData expired;
  expired.m_PacketType = 2;
  expired.AddString("");
  PutReply("expired.bin", Encoded(expired));
  CPacketData download;
  download.m_PacketType = 4;
  download.AddString("OK");
  auto blob = std::make_unique<CPacketElement>();
  const std::string replay = Deflate("KSR_");
  blob->SetBlob(reinterpret_cast<const uint8_t*>(replay.data()), static_cast<uint32_t>(replay.size()));
  // The packet takes over the element, so blob is null from here on.
  download.AddElement(std::move(blob));
  PutReply("download.bin", Encoded(download));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <out folder> <sample folder>\n", argv[0]);
    return 2;
  }
  g_Out = argv[1];
  g_Sample = argv[2];
  Images();
  Shaders();
  LandMaps();
  Definitions();
  Tables();
  Commands();
  Replays();
  Replies();
  // Each target that gets seeds is listed here, and a new one must be added or its lack of seeds
  // goes unnoticed. Only the presence of an entry counts, so a zero-length seed passes.
  for (const char* target : {"image", "dds", "shader_asm", "hlsl", "landmap", "texture_def", "text_table", "command", "replay", "ranking",
                             "ero_page", "ranking_draw"}) {
    if (fs::is_empty(g_Out / target)) {
      std::fprintf(stderr, "no seeds for %s\n", target);
      return 1;
    }
  }
  return 0;
}
