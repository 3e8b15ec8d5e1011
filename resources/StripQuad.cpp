/*
 * Works out the four corners of a quad showing one of eight side-by-side texture frames, in one of
 * five sizes.
 */
#include "resources/StripQuad.h"

namespace {

const float kSizes[kStripQuadGroups][2] = {{0.25f, 0.25f}, {0.4f, 0.4f}, {0.8f, 0.8f}, {0.175f, 0.35f}, {0.4f, 0.3f}};

void SetCorner(StripQuadVertex& v, float x, float y, float u, float tv) {
  v.x = x;
  v.y = y;
  v.z = 0.0f;
  v.u = u;
  v.v = tv;
}

}  // namespace

bool GetStripQuadVertices(int group, int frame, StripQuadVertex (&out)[4]) {
  if (group < 0 || group >= kStripQuadGroups || frame < 0 || frame >= kStripQuadFrames) return false;
  const float w = kSizes[group][0] * 0.5f;
  const float h = kSizes[group][1] * 0.5f;
  // Frame 2 runs from 2 / 8 = 0.25 to 3 / 8 = 0.375.
  const float u0 = static_cast<float>(frame) / kStripQuadFrames;
  const float u1 = static_cast<float>(frame + 1) / kStripQuadFrames;
  // Clears the normal and diffuse, which SetCorner does not write.
  for (StripQuadVertex& v : out) v = StripQuadVertex{};
  SetCorner(out[0], -w, h, u0, 0.0f);
  SetCorner(out[1], w, h, u1, 0.0f);
  SetCorner(out[2], -w, -h, u0, 1.0f);
  SetCorner(out[3], w, -h, u1, 1.0f);
  return true;
}
