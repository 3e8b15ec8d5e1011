#pragma once
// The vertex program of a draw series (GlDevice::BeginDrawSeries): the same
// translated program, with the float registers that change from draw to
// draw read from the series block, at the draw's own row (its index in the
// multi-draw), and every other register from the program's own array as
// before. The arithmetic is the program's own; only where a register's
// value comes from differs. Include only inside the GL backend.
#include <array>
#include <cstdint>
#include <string>

namespace gfx::gl {

// The uniform block's binding point of the series block.
inline constexpr uint32_t kSeriesBinding = 1;

// `slots[r]` is register r's place in a draw's row (-1: r is the same for
// every draw), `rowVectors` the row's length and `blockVectors` the
// block's. Empty when the source does not read its registers as elements
// of "kvc" alone (another kind of program).
std::string SeriesVertexSource(const std::string& glsl, const std::array<int16_t, 256>& slots, int rowVectors,
                               int blockVectors);

}  // namespace gfx::gl
