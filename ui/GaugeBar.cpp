/*
 * Draws a bar gauge in three passes on one renderer: a shaded rectangle, a colour-graded bar over
 * part of it, and a closed outline last so that neither fill covers its edge.
 */
#include "ui/GaugeBar.h"

#include "foundation/StdUtils.h"
#include "render/BitmapControler.h"
#include "render/RenderStateBlock.h"
#include "render/Vertexes.h"

namespace {

// Depth 0 and a fourth coordinate of 1 mark the point as already in screen space, so callers pass
// mapped pixels.
void Vertex(CTLVertexes& v, uint32_t i, int32_t x, int32_t y, uint32_t color) {
  *v.Get(i) = TLVertex{static_cast<float>(x), static_cast<float>(y), 0.0f, 1.0f, color, 0, 0, 0, 0, 0, 0, 0, 0};
}

}  // namespace

void DrawGaugeBar(CBitmapControler* renderer, int32_t rx, int32_t ry, int32_t rw, int32_t rh, float fraction,
                  float a, float r, float g, float b) {
  if (!renderer) return;
  const int32_t x = renderer->MapX(rx), y = renderer->MapY(ry);
  const int32_t w = renderer->MapX(rw), h = renderer->MapY(rh);
  // The width is cut to whole virtual units before mapping: 50 at 0.75 gives 37. The fraction is
  // not clamped, so a value above 1 runs past the outline.
  const int32_t fill = renderer->MapX(static_cast<int32_t>(static_cast<float>(rw) * fraction));
  const RenderStateBlock states;

  CTLVertexes quad;
  quad.Resize(4);
  const uint32_t shade = 0x77000000u;
  Vertex(quad, 0, x, y, shade);
  Vertex(quad, 1, x + w, y, shade);
  Vertex(quad, 2, x, y + h, shade);
  Vertex(quad, 3, x + w, y + h, shade);
  renderer->DrawRectangle2D(states, quad, nullptr);

  Vertex(quad, 0, x, y, CStdUtils::PackColor(a, r - 0.5f, g - 0.5f, b - 0.5f));
  Vertex(quad, 1, x + fill, y, CStdUtils::PackColor(a, r, g, b));
  Vertex(quad, 2, x, y + h, CStdUtils::PackColor(a, r, g, b));
  Vertex(quad, 3, x + fill, y + h, CStdUtils::PackColor(a, 1.0f, 1.0f, 1.0f));
  renderer->DrawRectangle2D(states, quad, nullptr);

  CTLVertexes outline;
  outline.Resize(5);
  const uint32_t black = 0xFF000000u;
  Vertex(outline, 0, x, y, black);
  Vertex(outline, 1, x + w, y, black);
  Vertex(outline, 2, x + w, y + h, black);
  Vertex(outline, 3, x, y + h, black);
  // The fifth point repeats the first to close the line.
  Vertex(outline, 4, x, y, black);
  renderer->DrawLine2D(states, outline);
}
