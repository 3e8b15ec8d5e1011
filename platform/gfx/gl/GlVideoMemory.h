#pragma once
#include <cstdint>

namespace gfx::gl {

// The texture memory the driver of the current context reports, in bytes:
// the free video memory where the driver tells it (NVX_gpu_memory_info,
// ATI_meminfo), else the video memory of Mesa's renderer query. False when
// the driver tells nothing.
bool QueryVideoMemory(uint64_t& bytes);

}  // namespace gfx::gl
