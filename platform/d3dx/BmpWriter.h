#pragma once
// BMP files of a 32-bit picture (screenshots, back-buffer captures): 24 bits
// per pixel, bottom-up rows padded to four bytes, no compression. Alpha is
// dropped.
#include <cstdint>
#include <string>
#include <vector>

namespace d3dx {

// `bgra` holds `height` rows of `width` texels in the bytes B, G, R, A,
// top row first, rows `pitch` bytes apart (0: width * 4).
std::vector<uint8_t> EncodeBmp24(const uint8_t* bgra, uint32_t width, uint32_t height, uint32_t pitch = 0);

// Writes the file at a host path through os::AtomicFile (replacing it whole
// or not at all). False when the picture is empty or the file cannot be
// written.
bool SaveBmp24(const std::string& hostPath, const uint8_t* bgra, uint32_t width, uint32_t height,
               uint32_t pitch = 0);

}  // namespace d3dx
