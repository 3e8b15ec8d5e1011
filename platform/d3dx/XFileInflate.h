#pragma once
// The compressed body of a .x file ("tzip" and "bzip" formats): after the
// 16-byte header, a 32-bit size of the whole file once decompressed (header
// included), then blocks of MSZIP data. Each block is a 16-bit size of its
// decompressed bytes (at most 32768), a 16-bit size of what follows ("CK"
// and the deflate data), the two bytes "CK" and a raw deflate stream that
// starts from the previous block's output as its dictionary.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace d3dx {

inline constexpr uint32_t kXFileBlockSize = 32768;
// Compressed files that claim, or decompress to, more than this are refused
// (a few bytes of deflate data can stand for a whole block of output).
inline constexpr uint32_t kMaxXFileBody = 256u << 20;

// Decompresses the blocks that follow the 16-byte header. `data` and `size`
// cover the whole file. On failure `error` says why and `out` is empty.
bool InflateXFileBody(const uint8_t* data, size_t size, std::vector<uint8_t>& out, std::string& error);

}  // namespace d3dx
