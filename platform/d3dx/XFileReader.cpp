/*
 * Checks the 16-byte header, decompresses the body if needed, and runs a recursive descent parser
 * over the lexer to fill the result. The parser reads each object's fixed values first and then
 * its children through one shared loop, which hands known types to their parse methods and skips
 * the rest. Named materials and known template names are remembered across the whole file, so a
 * material must come before a reference to it. Any failure travels back as false, and the caller
 * gets an empty result with the lexer's message.
 */
#include "platform/d3dx/XFileReader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "platform/d3dx/XFileInflate.h"
#include "platform/d3dx/XFileLexer.h"

namespace d3dx {

namespace {

using Kind = XFileLexer::Kind;

// The cast matters because tolower is undefined for negative values other than EOF, which a plain
// char may hold.
std::string Lower(const std::string& s) {
  std::string r = s;
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// The standard templates, by lower-case name.
const char* const kStandardTemplates[] = {
    "header", "vector", "coords2d", "matrix4x4", "colorrgba", "colorrgb", "indexedcolor", "boolean", "boolean2d",
    "materialwrap", "texturefilename", "material", "meshface", "meshfacewraps", "meshtexturecoords",
    "meshmateriallist", "meshnormals", "meshvertexcolors", "mesh", "frametransformmatrix", "frame", "floatkeys",
    "timedfloatkeys", "animationkey", "animationoptions", "animation", "animationset", "inlinedata", "url",
    "progressivemesh", "guid", "stringproperty", "propertybag", "externalvisual", "righthanded", "xskinmeshheader",
    "vertexduplicationindices", "skinweights", "animtickspersecond", "faceadjacency", "vertexelement", "decldata",
    "effectfloats", "effectstring", "effectdword", "effectparamfloats", "effectparamstring", "effectparamdword",
    "effectinstance", "compressedanimationset", "patch", "patchmesh", "patchmesh9", "fvfdata", "pminfo",
    "pmattributerange", "pmvsplitrecord"};

// Each channel is clamped to 0..255 and rounded, so 0.5 gives 127.5 + 0.5 = 128. The test is
// written as !(c > 0) so that a NaN also becomes 0 and never reaches the conversion to an integer.
uint32_t PackColor(float r, float g, float b, float a) {
  auto ch = [](float c) -> uint32_t {
    if (!(c > 0.0f)) return 0;
    if (c >= 1.0f) return 255;
    return static_cast<uint32_t>(c * 255.0f + 0.5f);
  };
  return (ch(a) << 24) | (ch(r) << 16) | (ch(g) << 8) | ch(b);
}

// Each parse method starts just after its object's brace, name and GUID, and has read the closing
// brace when it returns true. The methods add to the objects passed in as they go, so after a
// failure those are partly filled.
class Parser {
 public:
  Parser(XFileLexer& lex, XFileData& out) : lex_(lex), out_(out) {
    for (const char* t : kStandardTemplates) known_.insert(t);
  }

  bool ParseFile() {
    for (;;) {
      const Kind k = lex_.Peek();
      if (k == Kind::End) return lex_.Error().empty();
      if (k == Kind::OpenBrace) {
        // A reference outside every object means nothing.
        if (!lex_.ReadOpenBrace() || !lex_.SkipObject()) return false;
        continue;
      }
      if (k != Kind::Name) return lex_.Fail("expected a template or a data object");
      std::string type, name;
      if (!lex_.ReadName(type)) return false;
      // The lexer gives this word for the binary template token too, so one test serves both
      // forms.
      if (type == "template") {
        if (!ParseTemplate()) return false;
        continue;
      }
      if (!BeginObject(type, name)) return false;
      const std::string t = Lower(type);
      if (t == "frame") {
        // The reference to the new frame stays valid during the call, because only this loop
        // appends to the top-level list.
        out_.frames.emplace_back();
        if (!ParseFrame(out_.frames.back(), name, 1)) return false;
      } else if (t == "mesh") {
        out_.frames.emplace_back();
        out_.frames.back().meshes.emplace_back();
        if (!ParseMesh(out_.frames.back().meshes.back(), name)) return false;
      } else if (t == "material") {
        XMaterial m;
        if (!ParseMaterial(m)) return false;
        // Kept for later references by name. A second material of the same name replaces the first
        // for the references that follow, and one without a name is read but not stored.
        if (!name.empty()) materials_[name] = m;
      } else if (t == "animationset") {
        out_.animationSets.emplace_back();
        if (!ParseAnimationSet(out_.animationSets.back(), name)) return false;
      } else if (t == "animtickspersecond") {
        uint32_t ticks = 0;
        if (!lex_.ReadUint(ticks)) return false;
        // Refused here so that a zero cannot replace the default and reach code that divides by
        // the rate.
        if (ticks == 0) return lex_.Fail("0 animation ticks per second");
        out_.ticksPerSecond = ticks;
        if (!lex_.ReadCloseBrace()) return false;
      } else if (!lex_.SkipObject()) {
        return false;
      }
    }
  }

 private:
  bool ParseTemplate() {
    std::string name;
    if (!lex_.ReadName(name) || !lex_.ReadOpenBrace()) return false;
    // Only the name is kept, so that objects of this type pass the check in BeginObject. The
    // member list is skipped: a template in the file does not change how the built-in types are
    // read.
    known_.insert(Lower(name));
    return lex_.SkipObject();
  }

  // After the type name: the optional object name, the opening brace and
  // an optional GUID.
  bool BeginObject(const std::string& type, std::string& name) {
    // Type names are compared without regard to case. An unknown type fails the whole file, unlike
    // a known one that is not used, which is skipped.
    if (!known_.count(Lower(type))) return lex_.Fail("unknown template " + type);
    name.clear();
    const Kind k = lex_.Peek();
    // A text name that starts with a digit is seen as a value, so both kinds lead to ReadName.
    if (k == Kind::Name || k == Kind::Value) {
      if (!lex_.ReadName(name)) return false;
    }
    if (!lex_.ReadOpenBrace()) return false;
    if (lex_.Peek() == Kind::Guid && !lex_.ReadGuid()) return false;
    return true;
  }

  // A reference { name } or { name <guid> } or { <guid> }, its brace read.
  bool ReadReference(std::string& name) {
    // Stays empty when the reference holds only a GUID, so such a reference cannot be told from
    // one to an empty name.
    name.clear();
    const Kind k = lex_.Peek();
    if ((k == Kind::Name || k == Kind::Value) && !lex_.ReadName(name)) return false;
    if (lex_.Peek() == Kind::Guid && !lex_.ReadGuid()) return false;
    return lex_.ReadCloseBrace();
  }

  // Children of an object until its closing brace. `child` handles a data
  // object of a given type (its brace and name read) and returns false on
  // failure; `handled` tells whether it read the object; objects it does
  // not read are skipped. `reference` handles { name }.
  template <typename Child, typename Reference>
  bool Children(Child child, Reference reference) {
    // A handler that sets `handled` must have consumed the object's closing brace; if it stopped
    // earlier, this loop would take that brace as the parent's own. A handler that leaves it false
    // must have read nothing, since SkipObject then starts at the first value.
    for (;;) {
      const Kind k = lex_.Peek();
      if (k == Kind::CloseBrace) return lex_.ReadCloseBrace();
      if (k == Kind::OpenBrace) {
        std::string name;
        if (!lex_.ReadOpenBrace() || !ReadReference(name) || !reference(name)) return false;
        continue;
      }
      if (k != Kind::Name) {
        if (k == Kind::Value) return lex_.Fail("more values than the object's counts say");
        if (k == Kind::End) return lex_.Fail("an object is not closed");
        return lex_.Fail("unexpected data in an object");
      }
      std::string type, name;
      if (!lex_.ReadName(type) || !BeginObject(type, name)) return false;
      bool handled = false;
      if (!child(Lower(type), name, handled)) return false;
      if (!handled && !lex_.SkipObject()) return false;
    }
  }

  static bool IgnoreReference(const std::string&) { return true; }

  // Reads a count and refuses it when the data cannot hold that many elements of at least
  // `valuesEach` numbers, so a few bytes cannot cause a huge allocation. With 100 text characters
  // left the bound is 51 numbers: 17 vectors pass and 18 do not. The product is formed in 64 bits,
  // so it cannot wrap.
  bool Count(uint32_t& n, uint64_t valuesEach, const char* what) {
    if (!lex_.ReadUint(n)) return false;
    if (static_cast<uint64_t>(n) * valuesEach > lex_.ValuesLeft())
      return lex_.Fail(std::string("the count of ") + what + " (" + std::to_string(n) + ") is larger than the data");
    return true;
  }

  bool ReadVector(Vector3& v) { return lex_.ReadFloat(v.x) && lex_.ReadFloat(v.y) && lex_.ReadFloat(v.z); }

  bool ReadMatrix(Matrix& m) {
    for (int i = 0; i < 16; ++i)
      if (!lex_.ReadFloat(m.Data()[i])) return false;
    return true;
  }

  bool ParseFrame(XFrame& frame, const std::string& name, int depth) {
    // Frames recurse once per level, so this limit bounds the stack a file can use.
    if (depth > kMaxXFileDepth) return lex_.Fail("frames nest deeper than " + std::to_string(kMaxXFileDepth));
    frame.name = name;
    return Children(
        [&](const std::string& type, const std::string& childName, bool& handled) {
          // Set in advance because each matching branch returns directly; only the fall-through at
          // the end takes it back.
          handled = true;
          if (type == "frametransformmatrix") return ReadMatrix(frame.transform) && lex_.ReadCloseBrace();
          if (type == "mesh") {
            frame.meshes.emplace_back();
            return ParseMesh(frame.meshes.back(), childName);
          }
          if (type == "frame") {
            // The recursive call appends to the child's own list, not to this one, so the
            // reference to the new child is not invalidated.
            frame.children.emplace_back();
            return ParseFrame(frame.children.back(), childName, depth + 1);
          }
          handled = false;
          return true;
        },
        IgnoreReference);
  }

  // Vertices and faces come first and the children after them, because the child parsers check
  // their counts and indices against both.
  bool ParseMesh(XMesh& mesh, const std::string& name) {
    mesh.name = name;
    uint32_t nv = 0, nf = 0;
    if (!Count(nv, 3, "vertices")) return false;
    mesh.positions.resize(nv);
    for (Vector3& p : mesh.positions)
      if (!ReadVector(p)) return false;
    // A face takes at least four numbers: its corner count and three indices.
    if (!Count(nf, 4, "faces")) return false;
    mesh.faceStarts.reserve(static_cast<size_t>(nf) + 1);
    for (uint32_t f = 0; f < nf; ++f) {
      uint32_t n = 0;
      if (!Count(n, 1, "face corners")) return false;
      // Code that fans polygons into triangles subtracts 2 from the corner count and depends on
      // this.
      if (n < 3) return lex_.Fail("face " + std::to_string(f) + " has " + std::to_string(n) + " corners");
      for (uint32_t i = 0; i < n; ++i) {
        uint32_t index = 0;
        if (!lex_.ReadUint(index)) return false;
        if (index >= nv)
          return lex_.Fail("face index " + std::to_string(index) + " is beyond the " + std::to_string(nv) +
                           " vertices");
        mesh.corners.push_back(index);
      }
      // The list begins with a 0, so a triangle followed by a quad leaves 0, 3, 7, and each face's
      // end is the next one's start.
      mesh.faceStarts.push_back(static_cast<uint32_t>(mesh.corners.size()));
    }
    if (!Children(
            [&](const std::string& type, const std::string&, bool& handled) {
              handled = true;
              if (type == "meshnormals") return ParseNormals(mesh);
              if (type == "meshtexturecoords") return ParseTexCoords(mesh);
              if (type == "meshvertexcolors") return ParseColors(mesh);
              if (type == "meshmateriallist") return ParseMaterialList(mesh);
              if (type == "xskinmeshheader") return ParseSkinHeader(mesh);
              if (type == "skinweights") return ParseSkinWeights(mesh);
              handled = false;
              return true;
            },
            IgnoreReference))
      return false;
    // Checked only after all children, since the header may stand before or after the weights.
    // Without a header any number of weight objects is accepted.
    if (mesh.hasSkinHeader && mesh.boneCount != mesh.skinWeights.size())
      return lex_.Fail("the skin header names " + std::to_string(mesh.boneCount) + " bones, the mesh weights " +
                       std::to_string(mesh.skinWeights.size()));
    return true;
  }

  bool ParseNormals(XMesh& mesh) {
    uint32_t nn = 0, nf = 0;
    if (!Count(nn, 3, "normals")) return false;
    mesh.normals.resize(nn);
    for (Vector3& n : mesh.normals)
      if (!ReadVector(n)) return false;
    if (!Count(nf, 4, "normal faces")) return false;
    const uint32_t faces = mesh.FaceCount();
    // Without normal faces the normals go by vertex number. The corner list then stays empty,
    // which is how users of the mesh tell the two layouts apart.
    if (nf == 0) {
      if (nn != mesh.positions.size())
        return lex_.Fail("normals without faces must be one per vertex");
    } else if (nf != faces) {
      return lex_.Fail("the mesh has " + std::to_string(faces) + " faces but " + std::to_string(nf) +
                       " normal faces");
    }
    mesh.normalCorners.clear();
    mesh.normalCorners.reserve(nf ? mesh.corners.size() : 0);
    for (uint32_t f = 0; f < nf; ++f) {
      uint32_t n = 0;
      if (!lex_.ReadUint(n)) return false;
      // The corner counts must agree face by face, so that entry c of the normal corners belongs
      // to entry c of the mesh corners.
      if (n != mesh.CornerCount(f))
        return lex_.Fail("normal face " + std::to_string(f) + " has " + std::to_string(n) + " corners, the face " +
                         std::to_string(mesh.CornerCount(f)));
      for (uint32_t i = 0; i < n; ++i) {
        uint32_t index = 0;
        if (!lex_.ReadUint(index)) return false;
        if (index >= nn)
          return lex_.Fail("normal index " + std::to_string(index) + " is beyond the " + std::to_string(nn) +
                           " normals");
        mesh.normalCorners.push_back(index);
      }
    }
    // Set only when every normal and index has been read and checked.
    mesh.hasNormals = true;
    return lex_.ReadCloseBrace();
  }

  bool ParseTexCoords(XMesh& mesh) {
    uint32_t n = 0;
    if (!Count(n, 2, "texture coordinates")) return false;
    if (n != mesh.positions.size())
      return lex_.Fail(std::to_string(n) + " texture coordinates for " + std::to_string(mesh.positions.size()) +
                       " vertices");
    mesh.texCoords.resize(n);
    for (Vector2& t : mesh.texCoords)
      if (!lex_.ReadFloat(t.x) || !lex_.ReadFloat(t.y)) return false;
    mesh.hasTexCoords = true;
    return lex_.ReadCloseBrace();
  }

  bool ParseColors(XMesh& mesh) {
    uint32_t n = 0;
    // Each entry is a vertex index and four colour channels.
    if (!Count(n, 5, "vertex colours")) return false;
    // Entries may cover only some of the vertices; the others stay white. If an index occurs
    // twice, the later colour wins.
    mesh.colors.assign(mesh.positions.size(), 0xFFFFFFFFu);
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t index = 0;
      float r, g, b, a;
      if (!lex_.ReadUint(index) || !lex_.ReadFloat(r) || !lex_.ReadFloat(g) || !lex_.ReadFloat(b) ||
          !lex_.ReadFloat(a))
        return false;
      if (index >= mesh.positions.size())
        return lex_.Fail("vertex colour index " + std::to_string(index) + " is beyond the " +
                         std::to_string(mesh.positions.size()) + " vertices");
      mesh.colors[index] = PackColor(r, g, b, a);
    }
    mesh.hasColors = true;
    return lex_.ReadCloseBrace();
  }

  bool ParseMaterialList(XMesh& mesh) {
    uint32_t nm = 0, ni = 0;
    // The material count is not checked against the data because nothing is allocated from it; it
    // is compared with the materials actually found at the end.
    if (!lex_.ReadUint(nm) || !Count(ni, 1, "material indices")) return false;
    const uint32_t faces = mesh.FaceCount();
    if (ni > faces)
      return lex_.Fail(std::to_string(ni) + " material indices for " + std::to_string(faces) + " faces");
    // With 5 faces and the indices 0 and 2, the result is 0, 2, 2, 2, 2. With no indices at all,
    // every face keeps material 0.
    mesh.faceMaterials.assign(faces, 0);
    for (uint32_t i = 0; i < ni; ++i) {
      uint32_t m = 0;
      if (!lex_.ReadUint(m)) return false;
      if (m >= nm)
        return lex_.Fail("material index " + std::to_string(m) + " is beyond the " + std::to_string(nm) +
                         " materials");
      mesh.faceMaterials[i] = m;
    }
    // The last index given holds for the faces after it.
    for (uint32_t i = ni; ni > 0 && i < faces; ++i) mesh.faceMaterials[i] = mesh.faceMaterials[ni - 1];
    mesh.materials.clear();
    if (!Children(
            [&](const std::string& type, const std::string& name, bool& handled) {
              // Returning true without setting `handled` makes the loop skip the object.
              if (type != "material") return true;
              handled = true;
              XMaterial m;
              if (!ParseMaterial(m)) return false;
              // A named material defined inside a list can also be referenced by lists later in
              // the file.
              if (!name.empty()) materials_[name] = m;
              mesh.materials.push_back(m);
              return true;
            },
            [&](const std::string& name) {
              auto it = materials_.find(name);
              // References are resolved at once, so the material must already have been read. The
              // name must match exactly, case included, unlike type names.
              if (it == materials_.end()) return lex_.Fail("unknown material " + name);
              mesh.materials.push_back(it->second);
              return true;
            }))
      return false;
    // The face indices were checked against this declared count, so they are only valid for the
    // list if it holds exactly as many. Inline materials and references both count, in file order.
    if (mesh.materials.size() != nm)
      return lex_.Fail("the material list names " + std::to_string(nm) + " materials but holds " +
                       std::to_string(mesh.materials.size()));
    // With no materials there can be no indices either, since any index would have been refused.
    // The zeros are cleared so that the mesh looks like one without a material list.
    if (nm == 0) mesh.faceMaterials.clear();
    return true;
  }

  bool ParseMaterial(XMaterial& m) {
    // The order is fixed: four colour channels, the power, then three specular and three emissive
    // values. The channels stay floats and are not clamped.
    Color& c = m.faceColor;
    if (!lex_.ReadFloat(c.r) || !lex_.ReadFloat(c.g) || !lex_.ReadFloat(c.b) || !lex_.ReadFloat(c.a) ||
        !lex_.ReadFloat(m.power) || !ReadVector(m.specular) || !ReadVector(m.emissive))
      return false;
    return Children(
        [&](const std::string& type, const std::string&, bool& handled) {
          if (type != "texturefilename") return true;
          handled = true;
          return lex_.ReadString(m.textureFilename) && lex_.ReadCloseBrace();
        },
        IgnoreReference);
  }

  bool ParseSkinHeader(XMesh& mesh) {
    if (!lex_.ReadUint(mesh.maxWeightsPerVertex) || !lex_.ReadUint(mesh.maxWeightsPerFace) ||
        !lex_.ReadUint(mesh.boneCount))
      return false;
    mesh.hasSkinHeader = true;
    return lex_.ReadCloseBrace();
  }

  bool ParseSkinWeights(XMesh& mesh) {
    // Built in a local object and appended only once complete, so a failure adds no half-read bone
    // to the mesh.
    XSkinWeights w;
    uint32_t n = 0;
    if (!lex_.ReadString(w.boneName) || !Count(n, 2, "skin weights")) return false;
    w.vertices.resize(n);
    w.weights.resize(n);
    // All vertex indices come first and then all weights, not in pairs; entry i of one list goes
    // with entry i of the other.
    for (uint32_t& v : w.vertices) {
      if (!lex_.ReadUint(v)) return false;
      if (v >= mesh.positions.size())
        return lex_.Fail("skin weight vertex " + std::to_string(v) + " is beyond the " +
                         std::to_string(mesh.positions.size()) + " vertices");
    }
    for (float& f : w.weights)
      if (!lex_.ReadFloat(f)) return false;
    if (!ReadMatrix(w.offset) || !lex_.ReadCloseBrace()) return false;
    mesh.skinWeights.push_back(std::move(w));
    return true;
  }

  bool ParseAnimationSet(XAnimationSet& set, const std::string& name) {
    set.name = name;
    return Children(
        [&](const std::string& type, const std::string& childName, bool& handled) {
          if (type != "animation") return true;
          handled = true;
          // The animation is filled in place. Nothing else is added to the set until the call
          // returns, so the reference holds.
          set.animations.emplace_back();
          return ParseAnimation(set.animations.back(), childName);
        },
        IgnoreReference);
  }

  bool ParseAnimation(XAnimation& anim, const std::string& name) {
    anim.name = name;
    return Children(
        [&](const std::string& type, const std::string&, bool& handled) {
          handled = true;
          if (type == "animationkey") return ParseAnimationKey(anim);
          if (type == "animationoptions") {
            // The second option has to be read to reach the closing brace, but its value is
            // dropped.
            uint32_t quality = 0;
            return lex_.ReadUint(anim.openClosed) && lex_.ReadUint(quality) && lex_.ReadCloseBrace();
          }
          handled = false;
          return true;
        },
        [&](const std::string& frame) {
          // The reference names the frame to move. It is stored as text and not looked up, so the
          // frame may come later in the file; if there are several references, the last one stays.
          anim.frameName = frame;
          return true;
        });
  }

  bool ParseAnimationKey(XAnimation& anim) {
    uint32_t type = 0, n = 0;
    if (!lex_.ReadUint(type)) return false;
    uint32_t values = 0;
    // The type fixes how many numbers a key has: 4 for a rotation, 3 for a scale (1) or a position
    // (2), and 16 for a matrix. Other types are refused.
    switch (type) {
      case 0: values = 4; break;
      case 1:
      case 2: values = 3; break;
      case 4: values = 16; break;
      default: return lex_.Fail("unknown animation key type " + std::to_string(type));
    }
    // The 2 stands for the time and the value count that precede each key's numbers, so a rotation
    // key takes 6.
    if (!Count(n, 2 + values, "animation keys")) return false;
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t time = 0, count = 0;
      if (!lex_.ReadUint(time) || !lex_.ReadUint(count)) return false;
      // Each key repeats its value count. A differing one would shift every number read after it,
      // so it ends the read.
      if (count != values)
        return lex_.Fail("an animation key of type " + std::to_string(type) + " holds " + std::to_string(count) +
                         " values, not " + std::to_string(values));
      if (type == 0) {
        XRotationKey k{time, {}};
        // The scalar part comes first in the file, so w is read before x, y and z.
        if (!lex_.ReadFloat(k.value.w) || !lex_.ReadFloat(k.value.x) || !lex_.ReadFloat(k.value.y) ||
            !lex_.ReadFloat(k.value.z))
          return false;
        anim.rotations.push_back(k);
      } else if (type == 4) {
        XMatrixKey k{time, {}};
        if (!ReadMatrix(k.value)) return false;
        anim.matrices.push_back(k);
      } else {
        XVectorKey k{time, {}};
        if (!ReadVector(k.value)) return false;
        (type == 1 ? anim.scales : anim.positions).push_back(k);
      }
    }
    // Keys of one type may be spread over several objects, so the lists are sorted again after
    // each one. The sort is stable: keys with equal times keep their file order.
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    std::stable_sort(anim.rotations.begin(), anim.rotations.end(), byTime);
    std::stable_sort(anim.scales.begin(), anim.scales.end(), byTime);
    std::stable_sort(anim.positions.begin(), anim.positions.end(), byTime);
    std::stable_sort(anim.matrices.begin(), anim.matrices.end(), byTime);
    return lex_.ReadCloseBrace();
  }

  // Both are held by reference, so the lexer and the result must outlive the parser.
  XFileLexer& lex_;
  XFileData& out_;
  // Holds lower-case names: the standard templates and those the file declares.
  std::set<std::string> known_;
  std::map<std::string, XMaterial> materials_;
};

bool IsDigits(const uint8_t* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i] < '0' || p[i] > '9') return false;
  return true;
}

}  // namespace

bool ReadXFile(const void* data, size_t size, XFileData& out, std::string& error) {
  // The result is reset first, so nothing from an earlier read remains even when the header is
  // refused.
  out = XFileData();
  error.clear();
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  // The order of the tests matters: the null and size checks guard the reads of the magic and the
  // digits that follow. The digits may have any value.
  if (!bytes || size < 16 || std::memcmp(bytes, "xof ", 4) != 0 || !IsDigits(bytes + 4, 4)) {
    error = "not a .x file";
    return false;
  }
  const std::string format(reinterpret_cast<const char*>(bytes + 8), 4);
  const std::string floats(reinterpret_cast<const char*>(bytes + 12), 4);
  // This width matters only to binary float lists; the text form accepts both and reads them
  // alike.
  if (floats != "0032" && floats != "0064") {
    error = "float size " + floats + " is neither 0032 nor 0064";
    return false;
  }
  bool binary = false, compressed = false;
  if (format == "txt ") {
  } else if (format == "bin ") {
    binary = true;
  } else if (format == "tzip") {
    compressed = true;
  } else if (format == "bzip") {
    binary = compressed = true;
  } else {
    error = "unknown .x format \"" + format + "\"";
    return false;
  }
  // Must be declared before the lexer and live as long, because the lexer keeps pointers into it
  // when the file is compressed.
  std::vector<uint8_t> body;
  const uint8_t* at = bytes + 16;
  size_t length = size - 16;
  if (compressed) {
    // The whole file is passed, header included, since the inflater finds the size word at its own
    // fixed offset.
    if (!InflateXFileBody(bytes, size, body, error)) return false;
    at = body.data();
    length = body.size();
  }
  XFileLexer lex(at, length, binary, floats == "0064");
  Parser parser(lex, out);
  if (!parser.ParseFile()) {
    error = lex.Error().empty() ? "the file could not be read" : lex.Error();
    // Drops whatever was read before the failure, so callers never see part of a file.
    out = XFileData();
    return false;
  }
  return true;
}

}  // namespace d3dx
