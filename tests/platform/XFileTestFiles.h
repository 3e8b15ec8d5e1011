#pragma once
// .x files made by the tests: a writer that gives the same content in the
// text and the binary form, the compressed forms (MSZIP blocks made with
// zlib), and the models the tests load.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/d3dx/Math.h"
#include "platform/d3dx/XFileData.h"

namespace xtest {

class XWriter {
 public:
  explicit XWriter(bool binary, bool doubles = false) : binary_(binary), doubles_(doubles) {}

  // The whole file: header and body.
  std::string File() {
    Flush();
    std::string header = "xof 0303";
    header += binary_ ? "bin " : "txt ";
    header += doubles_ ? "0064" : "0032";
    return header + (binary_ ? "" : "\n") + out_;
  }

  XWriter& Begin(const std::string& type, const std::string& name = "") {
    if (!binary_) {
      out_ += type + (name.empty() ? "" : " " + name) + " {\n";
      return *this;
    }
    Flush();
    Name(type);
    if (!name.empty()) Name(name);
    Token(0x0A);
    return *this;
  }
  XWriter& End() {
    if (!binary_) {
      out_ += "}\n";
      return *this;
    }
    Flush();
    Token(0x0B);
    return *this;
  }
  XWriter& Int(uint32_t v) {
    if (!binary_) {
      out_ += std::to_string(v) + ";\n";
      return *this;
    }
    if (kind_ != 1) Flush();
    kind_ = 1;
    ints_.push_back(v);
    return *this;
  }
  XWriter& Float(float v) {
    if (!binary_) {
      char b[32];
      std::snprintf(b, sizeof b, "%.9g;", v);
      out_ += b;
      return *this;
    }
    if (kind_ != 2) Flush();
    kind_ = 2;
    floats_.push_back(v);
    return *this;
  }
  XWriter& Floats(std::initializer_list<float> v) {
    for (float f : v) Float(f);
    if (!binary_) out_ += "\n";
    return *this;
  }
  XWriter& Vec(const d3dx::Vector3& v) { return Floats({v.x, v.y, v.z}); }
  XWriter& Mat(const d3dx::Matrix& m) {
    for (int i = 0; i < 16; ++i) Float(m.Data()[i]);
    if (!binary_) out_ += "\n";
    return *this;
  }
  XWriter& String(const std::string& s) {
    if (!binary_) {
      out_ += "\"" + s + "\";\n";
      return *this;
    }
    Flush();
    Token(0x02);
    U32(static_cast<uint32_t>(s.size()));
    out_ += s;
    Token(0x14);
    return *this;
  }
  XWriter& Reference(const std::string& name) {
    if (!binary_) {
      out_ += "{ " + name + " }\n";
      return *this;
    }
    Flush();
    Token(0x0A);
    Name(name);
    Token(0x0B);
    return *this;
  }
  // A template declaration with one DWORD member.
  XWriter& Template(const std::string& name) {
    if (!binary_) {
      out_ += "template " + name + " {\n <11111111-2222-3333-4444-555555555555>\n DWORD value;\n}\n";
      return *this;
    }
    Flush();
    Token(0x1F);
    Name(name);
    Token(0x0A);
    Token(0x05);
    out_.append(16, '\x11');
    Token(0x29);  // DWORD
    Name("value");
    Token(0x14);
    Token(0x0B);
    return *this;
  }

 private:
  void Token(uint16_t t) {
    out_ += static_cast<char>(t & 0xFF);
    out_ += static_cast<char>(t >> 8);
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out_ += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  void Name(const std::string& s) {
    Token(0x01);
    U32(static_cast<uint32_t>(s.size()));
    out_ += s;
  }
  void Flush() {
    if (kind_ == 1) {
      Token(0x06);
      U32(static_cast<uint32_t>(ints_.size()));
      for (uint32_t v : ints_) U32(v);
    } else if (kind_ == 2) {
      Token(0x07);
      U32(static_cast<uint32_t>(floats_.size()));
      for (float f : floats_) {
        if (doubles_) {
          double d = f;
          char b[8];
          std::memcpy(b, &d, 8);
          out_.append(b, 8);
        } else {
          char b[4];
          std::memcpy(b, &f, 4);
          out_.append(b, 4);
        }
      }
    }
    ints_.clear();
    floats_.clear();
    kind_ = 0;
  }

  bool binary_;
  bool doubles_;
  std::string out_;
  int kind_ = 0;  // pending list: 1 integers, 2 floats
  std::vector<uint32_t> ints_;
  std::vector<float> floats_;
};

// The compressed form of a text or binary file: the header with "tzip" or
// "bzip", the size of the whole file decompressed, then blocks of at most
// `blockSize` bytes, each deflated with the previous block as dictionary.
inline std::string Compress(const std::string& file, size_t blockSize = 32768) {
  std::string out = file.substr(0, 8) + (file.compare(8, 4, "bin ") == 0 ? "bzip" : "tzip") + file.substr(12, 4);
  const uint32_t total = static_cast<uint32_t>(file.size());
  for (int i = 0; i < 4; ++i) out += static_cast<char>((total >> (8 * i)) & 0xFF);
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  const std::string body = file.substr(16);
  std::vector<unsigned char> packed(70000);
  for (size_t at = 0; at < body.size(); at += blockSize) {
    const size_t n = std::min(blockSize, body.size() - at);
    deflateReset(&z);
    if (at > 0) {
      const size_t dict = std::min<size_t>(at, 32768);
      deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(body.data() + at - dict), static_cast<uInt>(dict));
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data() + at));
    z.avail_in = static_cast<uInt>(n);
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(packed.size());
    deflate(&z, Z_FINISH);
    const size_t size = packed.size() - z.avail_out + 2;
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(size & 0xFF);
    out += static_cast<char>(size >> 8);
    out += "CK";
    out.append(reinterpret_cast<const char*>(packed.data()), size - 2);
  }
  deflateEnd(&z);
  return out;
}

inline d3dx::Matrix Translation(float x, float y, float z) { return d3dx::MatrixTranslation(x, y, z); }

// A skinned strip of two bones. Frames: Root > Bone1 > Bone2 (Bone2 one unit
// above Bone1). The mesh "Body" (in Root) is a 1 x 2 strip of two quads
// over the six vertices (x = -0.5 or 0.5, y = 0, 1, 2); its normals are
// given per corner and differ at the middle row, so the middle vertices
// split in two. Bone1 moves the lower four vertices (weight 1 for y = 0,
// 0.5 for y = 1), Bone2 the upper four (0.5 for y = 1, 1 for y = 2). 100
// ticks per second. Sets in file order: "Walk" (Bone2 turns 90 degrees
// about z and rises one unit over 200 ticks), then "Idle" (Bone1 moves one
// unit along x over 50 ticks, with matrix keys).
inline void WriteSkinnedModel(XWriter& w) {
  w.Begin("AnimTicksPerSecond").Int(100).End();
  w.Begin("Frame", "Root").Begin("FrameTransformMatrix").Mat(d3dx::Matrix()).End();
  w.Begin("Frame", "Bone1").Begin("FrameTransformMatrix").Mat(d3dx::Matrix()).End();
  w.Begin("Frame", "Bone2").Begin("FrameTransformMatrix").Mat(Translation(0, 1, 0)).End().End();
  w.End();  // Bone1
  w.Begin("Mesh", "Body");
  w.Int(6);
  for (int y = 0; y < 3; ++y) {
    w.Vec({-0.5f, static_cast<float>(y), 0});
    w.Vec({0.5f, static_cast<float>(y), 0});
  }
  w.Int(2);
  w.Int(4).Int(0).Int(2).Int(3).Int(1);
  w.Int(4).Int(2).Int(4).Int(5).Int(3);
  w.Begin("MeshNormals").Int(2).Vec({0, 0, -1}).Vec({0, 0, 1});
  w.Int(2);
  w.Int(4).Int(0).Int(0).Int(0).Int(0);
  w.Int(4).Int(1).Int(1).Int(1).Int(1);
  w.End();
  w.Begin("MeshTextureCoords").Int(6);
  for (int y = 0; y < 3; ++y) w.Floats({0, y * 0.5f}).Floats({1, y * 0.5f});
  w.End();
  w.Begin("MeshMaterialList").Int(1).Int(1).Int(0);
  w.Begin("Material", "Skin").Floats({0.8f, 0.6f, 0.4f, 1.0f}).Float(5).Vec({0.1f, 0.1f, 0.1f}).Vec({0, 0, 0});
  w.Begin("TextureFilename").String("texture\\skin.bmp").End();
  w.End().End();
  w.Begin("XSkinMeshHeader").Int(2).Int(4).Int(2).End();
  w.Begin("SkinWeights").String("Bone1").Int(4).Int(0).Int(1).Int(2).Int(3).Floats({1, 1, 0.5f, 0.5f});
  w.Mat(d3dx::Matrix()).End();
  w.Begin("SkinWeights").String("Bone2").Int(4).Int(2).Int(3).Int(4).Int(5).Floats({0.5f, 0.5f, 1, 1});
  w.Mat(Translation(0, -1, 0)).End();
  w.End();  // Mesh
  w.End();  // Root

  w.Begin("AnimationSet", "Walk").Begin("Animation", "Bone2Walk").Reference("Bone2");
  const d3dx::Quaternion turn = d3dx::QuaternionRotationAxis({0, 0, 1}, d3dx::kPi / 2);
  w.Begin("AnimationKey").Int(0).Int(2);
  w.Int(0).Int(4).Floats({1, 0, 0, 0});
  w.Int(200).Int(4).Floats({turn.w, turn.x, turn.y, turn.z});
  w.End();
  w.Begin("AnimationKey").Int(2).Int(2);
  w.Int(0).Int(3).Vec({0, 1, 0});
  w.Int(200).Int(3).Vec({0, 2, 0});
  w.End();
  w.Begin("AnimationOptions").Int(0).Int(1).End();
  w.End().End();

  w.Begin("AnimationSet", "Idle").Begin("Animation").Reference("Bone1");
  w.Begin("AnimationKey").Int(4).Int(2);
  w.Int(0).Int(16).Mat(d3dx::Matrix());
  w.Int(50).Int(16).Mat(Translation(1, 0, 0));
  w.End();
  w.End().End();
}

// Two meshes in two frames: "Left" (translated by (10, 0, 0)) holds the
// triangle "Tri" with a red material; "Up" (translated by (0, 5, 0)) holds
// "Scaled" (scaled by 2) with the quad "Quad" of two materials, green and
// blue, the second naming "wall.bmp".
inline void WriteTwoMeshModel(XWriter& w) {
  w.Begin("Frame", "Left").Begin("FrameTransformMatrix").Mat(Translation(10, 0, 0)).End();
  w.Begin("Mesh", "Tri").Int(3).Vec({0, 0, 0}).Vec({0, 1, 0}).Vec({1, 0, 0});
  w.Int(1).Int(3).Int(0).Int(1).Int(2);
  w.Begin("MeshMaterialList").Int(1).Int(1).Int(0);
  w.Begin("Material").Floats({1, 0, 0, 1}).Float(0).Vec({0, 0, 0}).Vec({0, 0, 0}).End();
  w.End().End().End();

  w.Begin("Frame", "Up").Begin("FrameTransformMatrix").Mat(Translation(0, 5, 0)).End();
  w.Begin("Frame", "Scaled").Begin("FrameTransformMatrix").Mat(d3dx::MatrixScaling(2, 2, 2)).End();
  w.Begin("Mesh", "Quad").Int(4).Vec({0, 0, 0}).Vec({0, 1, 0}).Vec({1, 1, 0}).Vec({1, 0, 0});
  w.Int(2).Int(3).Int(0).Int(1).Int(2).Int(3).Int(0).Int(2).Int(3);
  w.Begin("MeshMaterialList").Int(2).Int(2).Int(0).Int(1);
  w.Begin("Material").Floats({0, 1, 0, 1}).Float(0).Vec({0, 0, 0}).Vec({0, 0, 0}).End();
  w.Begin("Material").Floats({0, 0, 1, 1}).Float(0).Vec({0, 0, 0}).Vec({0, 0, 0});
  w.Begin("TextureFilename").String("wall.bmp").End().End();
  w.End().End().End().End();
}

// A flat grid of `columns` x `rows` quads, two triangles each, with
// normals and texture coordinates.
inline void WriteGrid(XWriter& w, int columns, int rows) {
  const int n = columns + 1;
  w.Begin("Frame", "Grid").Begin("FrameTransformMatrix").Mat(d3dx::Matrix()).End();
  w.Begin("Mesh", "Ground").Int(n * (rows + 1));
  for (int y = 0; y <= rows; ++y)
    for (int x = 0; x < n; ++x) w.Vec({x * 0.25f, 0.0f, y * 0.25f});
  const int faces = columns * rows * 2;
  w.Int(faces);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) {
      const uint32_t a = y * n + x, b = a + 1, c = a + n, d = c + 1;
      w.Int(3).Int(a).Int(c).Int(d);
      w.Int(3).Int(a).Int(d).Int(b);
    }
  w.Begin("MeshNormals").Int(1).Vec({0, 1, 0}).Int(faces);
  for (int i = 0; i < faces; ++i) w.Int(3).Int(0).Int(0).Int(0);
  w.End();
  w.Begin("MeshTextureCoords").Int(n * (rows + 1));
  for (int y = 0; y <= rows; ++y)
    for (int x = 0; x < n; ++x) w.Floats({x / float(columns), y / float(rows)});
  w.End();
  w.End().End();
}

// Everything the reader read, as text, to compare two readings.
inline std::string Dump(const d3dx::XFileData& d) {
  std::string s;
  char b[64];
  auto num = [&](float f) {
    std::snprintf(b, sizeof b, "%.6g ", f);
    s += b;
  };
  auto mat = [&](const d3dx::Matrix& m) {
    for (int i = 0; i < 16; ++i) num(m.Data()[i]);
    s += "\n";
  };
  auto ints = [&](const std::vector<uint32_t>& v) {
    for (uint32_t i : v) s += std::to_string(i) + " ";
    s += "\n";
  };
  std::function<void(const d3dx::XFrame&)> frame = [&](const d3dx::XFrame& f) {
    s += "frame " + f.name + "\n";
    mat(f.transform);
    for (const d3dx::XMesh& m : f.meshes) {
      s += "mesh " + m.name + "\n";
      for (const auto& p : m.positions) num(p.x), num(p.y), num(p.z);
      ints(m.faceStarts);
      ints(m.corners);
      for (const auto& n : m.normals) num(n.x), num(n.y), num(n.z);
      ints(m.normalCorners);
      for (const auto& t : m.texCoords) num(t.x), num(t.y);
      ints(m.colors);
      ints(m.faceMaterials);
      for (const auto& mt : m.materials) {
        num(mt.faceColor.r), num(mt.faceColor.g), num(mt.faceColor.b), num(mt.faceColor.a), num(mt.power);
        s += mt.textureFilename + "\n";
      }
      s += std::to_string(m.boneCount) + "\n";
      for (const auto& w : m.skinWeights) {
        s += w.boneName + " ";
        ints(w.vertices);
        for (float f : w.weights) num(f);
        mat(w.offset);
      }
    }
    for (const d3dx::XFrame& c : f.children) frame(c);
  };
  for (const d3dx::XFrame& f : d.frames) frame(f);
  s += "ticks " + std::to_string(d.ticksPerSecond) + "\n";
  for (const auto& set : d.animationSets) {
    s += "set " + set.name + "\n";
    for (const auto& a : set.animations) {
      s += "anim " + a.name + " " + a.frameName + " " + std::to_string(a.openClosed) + "\n";
      for (const auto& k : a.rotations) s += std::to_string(k.time) + " ", num(k.value.w), num(k.value.x), num(k.value.y), num(k.value.z);
      for (const auto& k : a.scales) s += std::to_string(k.time) + " ", num(k.value.x), num(k.value.y), num(k.value.z);
      for (const auto& k : a.positions) s += std::to_string(k.time) + " ", num(k.value.x), num(k.value.y), num(k.value.z);
      for (const auto& k : a.matrices) s += std::to_string(k.time) + " ", mat(k.value);
      s += "\n";
    }
  }
  return s;
}

inline std::string SkinnedModel(bool binary) {
  XWriter w(binary);
  WriteSkinnedModel(w);
  return w.File();
}

inline std::string TwoMeshModel(bool binary) {
  XWriter w(binary);
  WriteTwoMeshModel(w);
  return w.File();
}

// A unit cube as an exporter writes it in the text form: eight corners,
// six quads, one normal per side (so every corner splits in three),
// texture coordinates, two materials (sides 0-3 "stone", 4-5 "wood" with
// the texture "texture\wood.png").
inline const char* kCubeText = R"(xof 0303txt 0032
// A cube.
template Vector {
 <3d82ab5e-62da-11cf-ab39-0020af71e433>
 FLOAT x;
 FLOAT y;
 FLOAT z;
}

Header {
 1;
 0;
 1;
}

Material stone {
 0.500000;0.500000;0.500000;1.000000;;
 10.000000;
 0.000000;0.000000;0.000000;;
 0.000000;0.000000;0.000000;;
}

Mesh Cube {
 8;
 -1.000000;-1.000000;-1.000000;,
 -1.000000;1.000000;-1.000000;,
 1.000000;1.000000;-1.000000;,
 1.000000;-1.000000;-1.000000;,
 -1.000000;-1.000000;1.000000;,
 -1.000000;1.000000;1.000000;,
 1.000000;1.000000;1.000000;,
 1.000000;-1.000000;1.000000;;
 6;
 4;0,1,2,3;,
 4;3,2,6,7;,
 4;7,6,5,4;,
 4;4,5,1,0;,
 4;1,5,6,2;,
 4;4,0,3,7;;

 MeshNormals {
  6;
  0.000000;0.000000;-1.000000;,
  1.000000;0.000000;0.000000;,
  0.000000;0.000000;1.000000;,
  -1.000000;0.000000;0.000000;,
  0.000000;1.000000;0.000000;,
  0.000000;-1.000000;0.000000;;
  6;
  4;0,0,0,0;,
  4;1,1,1,1;,
  4;2,2,2,2;,
  4;3,3,3,3;,
  4;4,4,4,4;,
  4;5,5,5,5;;
 }

 MeshTextureCoords {
  8;
  0.000000;1.000000;,
  0.000000;0.000000;,
  1.000000;0.000000;,
  1.000000;1.000000;,
  1.000000;1.000000;,
  1.000000;0.000000;,
  0.000000;0.000000;,
  0.000000;1.000000;;
 }

 MeshMaterialList {
  2;
  6;
  0,
  0,
  0,
  0,
  1,
  1;
  { stone }
  Material wood {
   0.800000;0.600000;0.200000;1.000000;;
   0.000000;
   0.000000;0.000000;0.000000;;
   0.000000;0.000000;0.000000;;
   TextureFilename {
    "texture\wood.png";
   }
  }
 }
}
)";

}  // namespace xtest
