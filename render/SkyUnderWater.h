#pragma once
#include <cstdint>

#include "platform/d3dx/Math.h"
#include "platform/gfx/device.h"

class CEMBMWater;

// The sky box's pixels under the water. The sky is drawn first in the main
// scene, unblended and without depth; the water later, unblended over every
// pixel of its outline (its colour does not depend on what lies under it).
// Where the water covers whole rows of the viewport, the sky is drawn only
// in the rows left, under a scissor: the same picture as long as nothing
// drawn between the two lets the sky show there, that is, as long as
//   - the depth surface held its cleared far depth before the sky and the
//     sky wrote none (the water then passes its depth test wherever nothing
//     in between wrote depth),
//   - every draw in between that wrote depth wrote its colour opaquely (a
//     pixel where the water then fails its depth test holds that colour, or
//     what was blended onto it later), nothing was copied out of a surface
//     and the targets stayed (the device's SeeThroughCount),
//   - the water was drawn into the same target and viewport with the
//     matrices its rows were worked out for, unblended, every channel
//     written, without alpha test, stencil, scissor or clip planes, and
//     seen from above (the grid faces up).
// Every frame's sky and water are checked so; the sky is cut only after a
// frame that passed, and once a cut frame fails (the picture of that frame
// may then show the clear colour in places) it is drawn whole from then on.
class CSkyUnderWater {
 public:
  // Before the sky box's draw in the main scene: true when the draw is cut
  // to the rows the water leaves, under the scissor set here.
  bool BeginSky(const CEMBMWater& water);
  // After the sky box's draw: the scissor goes and the water's draw is
  // watched for.
  void EndSky();
  // After the water's draw with these matrices (`drawn`: the draw went to
  // the device): whether it covered what was foreseen.
  void WaterDrawn(const d3dx::Matrix& viewProjection, bool drawn);

  // A cut sky was not covered as foreseen: never cut again.
  bool Missed() const { return m_Missed; }
  // The last sky's rows were covered as foreseen.
  bool Confirmed() const { return m_Confirmed; }

 private:
  bool Covered(const d3dx::Matrix& viewProjection) const;

  bool m_Watching = false;   // a sky was drawn and the water not yet
  bool m_Cut = false;        // and it was cut
  bool m_Confirmed = false;  // the last watch passed
  bool m_Missed = false;
  d3dx::Matrix m_ViewProjection;
  gfx::Viewport m_Viewport;
  gfx::Surface* m_pTarget = nullptr;  // not owned: compared only
  gfx::Surface* m_pDepth = nullptr;
  uint64_t m_SeeThrough = 0;
};
