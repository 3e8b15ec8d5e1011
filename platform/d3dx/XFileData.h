#pragma once
// What a .x file holds, as the reader hands it to the mesh and hierarchy
// loaders: frames with their matrices and meshes, materials, skin weights
// and animation sets. Every index in here has been checked against the
// counts it refers to.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d3dx/Math.h"

namespace d3dx {

// Ticks per second of animation keys when the file does not say.
inline constexpr uint32_t kDefaultTicksPerSecond = 4800;

struct XMaterial {
  Color faceColor;  // the diffuse colour
  float power = 0;
  Vector3 specular;
  Vector3 emissive;
  std::string textureFilename;  // empty when the material names none
};

struct XSkinWeights {
  std::string boneName;
  std::vector<uint32_t> vertices;  // indices into XMesh::positions
  std::vector<float> weights;      // one per vertex index
  Matrix offset;                   // mesh space to bone space
};

struct XMesh {
  std::string name;
  std::vector<Vector3> positions;
  // Face f has the corners corners[faceStarts[f] .. faceStarts[f + 1]);
  // every face has at least three. faceStarts holds FaceCount() + 1 words.
  std::vector<uint32_t> faceStarts{0};
  std::vector<uint32_t> corners;

  bool hasNormals = false;
  std::vector<Vector3> normals;
  // The normal of each corner, laid out as `corners`; empty when the
  // normals are given one per position.
  std::vector<uint32_t> normalCorners;

  bool hasTexCoords = false;
  std::vector<Vector2> texCoords;  // one per position

  bool hasColors = false;
  std::vector<uint32_t> colors;  // 0xAARRGGBB, one per position (white where the file gives none)

  // The material of each face; empty when the mesh has no material list.
  std::vector<uint32_t> faceMaterials;
  std::vector<XMaterial> materials;

  bool hasSkinHeader = false;
  uint32_t maxWeightsPerVertex = 0;
  uint32_t maxWeightsPerFace = 0;
  uint32_t boneCount = 0;
  std::vector<XSkinWeights> skinWeights;

  uint32_t FaceCount() const { return static_cast<uint32_t>(faceStarts.size() - 1); }
  uint32_t CornerCount(uint32_t face) const { return faceStarts[face + 1] - faceStarts[face]; }
};

struct XFrame {
  std::string name;
  Matrix transform;  // relative to the parent frame
  std::vector<XMesh> meshes;
  std::vector<XFrame> children;
};

struct XVectorKey {
  uint32_t time = 0;  // ticks
  Vector3 value;
};
struct XRotationKey {
  uint32_t time = 0;
  Quaternion value;  // stored w, x, y, z in the file
};
struct XMatrixKey {
  uint32_t time = 0;
  Matrix value;
};

struct XAnimation {
  std::string name;
  std::string frameName;  // the frame it moves; empty when it names none
  std::vector<XRotationKey> rotations;
  std::vector<XVectorKey> scales;
  std::vector<XVectorKey> positions;
  std::vector<XMatrixKey> matrices;
  uint32_t openClosed = 1;  // AnimationOptions: 0 closed, 1 open
};

struct XAnimationSet {
  std::string name;
  std::vector<XAnimation> animations;
};

struct XFileData {
  // Top-level frames in file order. A mesh outside every frame sits alone
  // in a frame of its own with no name and the identity matrix.
  std::vector<XFrame> frames;
  std::vector<XAnimationSet> animationSets;  // in file order
  uint32_t ticksPerSecond = kDefaultTicksPerSecond;
};

}  // namespace d3dx
