#pragma once
// Where the draws into the edge target since its clear can have written, in
// target pixels. Everywhere else the target holds its clear colour, so the
// edge composition's taps read one depth there and its alpha is zero: the
// composition leaves those pixels as they are and need not shade them.
// The area is known only while every write the device took since the clear
// was a mesh draw reported here, drawn by the edge-buffer program as the
// engine ships it (clip position = the position times c0-c3).
#include <cstdint>
#include <vector>

#include "platform/d3dx/ShaderProgram.h"
#include "platform/gfx/device.h"

namespace d3dx {
class Mesh;
}

class CEdgeArea {
 public:
  // After the target's clear: nothing written yet.
  void Begin(const gfx::Device& device);
  // Unknown until the next Begin.
  void Lose() { m_Known = false; }
  // The mesh's vertices as the device's current vertex program, constants
  // and viewport place them, added to the area (a mesh the area cannot
  // bound loses it).
  void AddMesh(gfx::Device& device, const d3dx::Mesh& mesh);
  // The device's writes since `mark` (its WriteCount then) were the draws
  // of the meshes added.
  void Reported(const gfx::Device& device, uint64_t mark);
  // The area (empty when nothing was written); false when it is not known.
  bool Get(const gfx::Device& device, gfx::Rect& out) const;
  // The same area as up to kParts rectangles that share no pixel, each
  // round the meshes lying near each other (none when nothing was
  // written); false when it is not known.
  bool GetParts(const gfx::Device& device, std::vector<gfx::Rect>& out) const;
  static constexpr size_t kParts = 4;

 private:
  // The projected vertices' box, in target pixels.
  struct Box {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
  };
  // A mesh's box joins the parts; parts whose rectangles would meet are
  // one part, and beyond kParts all are one.
  void AddBox(const Box& box);
  static gfx::Rect RectOf(const Box& box);

  bool m_Known = false;
  uint64_t m_Start = 0;     // the device's writes at the clear
  uint64_t m_Reported = 0;  // of them since, the reported draws
  std::vector<Box> m_Parts;
};
