#pragma once
// Bounding volumes of meshes and skinned-mesh frames.

struct BoundingSphere {
  BoundingSphere() = default;
  float x = 0, y = 0, z = 0;
  float radius = 0;
};

struct BoundingBox {
  BoundingBox() = default;
  // Lowers each minimum to the other's where that is smaller and raises
  // each maximum where the other's is larger; size and half size stay.
  void Merge(const BoundingBox& other);

  float minX = 0, minY = 0, minZ = 0;
  float maxX = 0, maxY = 0, maxZ = 0;
  float sizeX = 0, sizeY = 0, sizeZ = 0;
  float halfX = 0, halfY = 0, halfZ = 0;
};

struct MeshBounds {
  void CopyTo(MeshBounds& out) const { out = *this; }
  // Centre = middle of the box, radius = distance from it to the box
  // minimum.
  void UpdateSphere();

  BoundingSphere sphere;
  BoundingBox box;
};

static_assert(sizeof(BoundingSphere) == 16 && sizeof(BoundingBox) == 48 && sizeof(MeshBounds) == 64);
