/*
 * Grows axis-aligned boxes to cover others and fits a sphere round a box; Merge never touches the
 * sphere, so UpdateSphere has to follow the last merge.
 */
#include "render/MeshBounds.h"

#include <cmath>

void BoundingBox::Merge(const BoundingBox& o) {
  if (o.minX < minX) minX = o.minX;
  if (o.minY < minY) minY = o.minY;
  if (o.minZ < minZ) minZ = o.minZ;
  if (o.maxX > maxX) maxX = o.maxX;
  if (o.maxY > maxY) maxY = o.maxY;
  if (o.maxZ > maxZ) maxZ = o.maxZ;
}

void MeshBounds::UpdateSphere() {
  sphere.x = (box.minX + box.maxX) / 2;
  sphere.y = (box.minY + box.maxY) / 2;
  sphere.z = (box.minZ + box.maxZ) / 2;
  float dx = sphere.x - box.minX, dy = sphere.y - box.minY, dz = sphere.z - box.minZ;
  sphere.radius = std::sqrt(dx * dx + dy * dy + dz * dz);
}
