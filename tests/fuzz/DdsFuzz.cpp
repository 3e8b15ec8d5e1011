// Feeds arbitrary bytes to the DDS reader: the header checks, the level
// layout and the decoding of every level the data holds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3dx/DdsReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  d3dx::DdsLayout layout;
  if (d3dx::ReadDdsLayout(data, size, layout) == d3dx::ImageResult::Ok) {
    // Keep each run small: the side limit still allows very large levels.
    if (uint64_t(layout.info.width) * layout.info.height > (uint64_t(1) << 22)) return 0;
    std::vector<d3dx::ArgbImage> levels;
    d3dx::ImageInfo info;
    d3dx::DecodeDds(data, size, 32, levels, info);
  }
  return 0;
}
