/*
 * Unpacks a compressed body block by block into one growing buffer, using a single zlib stream
 * that is reset between blocks. The output so far serves as the dictionary for the next block, so
 * blocks can only be read in order. Sizes are checked before the bytes they describe are touched,
 * and each error path goes through Fail, which empties the output.
 */
#include "platform/d3dx/XFileInflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace d3dx {

namespace {

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

struct Inflater {
  z_stream z{};
  bool ready = false;
  // Negative window bits select raw deflate, without a zlib header or checksum.
  Inflater() { ready = inflateInit2(&z, -MAX_WBITS) == Z_OK; }
  ~Inflater() {
    if (ready) inflateEnd(&z);
  }
};

bool Fail(std::string& error, std::vector<uint8_t>& out, const std::string& why) {
  error = why;
  out.clear();
  return false;
}

}  // namespace

bool InflateXFileBody(const uint8_t* data, size_t size, std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  // The 20 bytes are the 16-byte header and the 32-bit size word read next.
  if (size < 20) return Fail(error, out, "compressed file shorter than its header");
  const uint32_t declared = Read32(data + 16);
  if (declared > kMaxXFileBody + 16)
    return Fail(error, out, "compressed file claims " + std::to_string(declared) + " bytes, more than is read");
  Inflater inflater;
  if (!inflater.ready) return Fail(error, out, "the decompressor could not start");
  size_t at = 20;
  uint8_t block[kXFileBlockSize + 1];
  int index = 0;
  while (at < size) {
    // Six bytes are the two size words and "CK". Having them also keeps the subtraction in the
    // packed check below from wrapping.
    if (size - at < 6) return Fail(error, out, "compressed block " + std::to_string(index) + " is cut short");
    const uint32_t plain = Read16(data + at);
    const uint32_t packed = Read16(data + at + 2);
    if (plain == 0 || plain > kXFileBlockSize)
      return Fail(error, out, "compressed block " + std::to_string(index) + " claims " + std::to_string(plain) +
                                  " bytes");
    if (packed < 2 || packed > size - at - 4)
      return Fail(error, out, "compressed block " + std::to_string(index) + " is larger than the file");
    if (data[at + 4] != 'C' || data[at + 5] != 'K')
      return Fail(error, out, "compressed block " + std::to_string(index) + " does not start with CK");
    z_stream& z = inflater.z;
    // The reset also forgets the window, which is why the dictionary has to be set again for each
    // block.
    if (inflateReset(&z) != Z_OK) return Fail(error, out, "the decompressor could not restart");
    if (!out.empty()) {
      // The dictionary may span blocks: after blocks of 32768 and 100 bytes it is the last 32668
      // bytes of the first and all of the second.
      const size_t dict = std::min<size_t>(out.size(), kXFileBlockSize);
      if (inflateSetDictionary(&z, out.data() + out.size() - dict, static_cast<uInt>(dict)) != Z_OK)
        return Fail(error, out, "the decompressor refused the dictionary");
    }
    z.next_in = const_cast<Bytef*>(data + at + 6);
    z.avail_in = packed - 2;
    z.next_out = block;
    z.avail_out = plain + 1;  // one byte more shows a block that holds more than it claims
    const int r = inflate(&z, Z_FINISH);
    const uint32_t produced = plain + 1 - z.avail_out;
    // A block ends with a final deflate block, or (written with a sync
    // flush) with all its input used.
    const bool ended = r == Z_STREAM_END || ((r == Z_OK || r == Z_BUF_ERROR) && z.avail_in == 0);
    if (!ended || produced != plain)
      return Fail(error, out, "compressed block " + std::to_string(index) + " is damaged");
    if (out.size() + plain > declared)
      return Fail(error, out, "compressed file holds more than the " + std::to_string(declared) + " bytes it claims");
    out.insert(out.end(), block, block + plain);
    // The packed size already counts "CK", so only the two size words are added.
    at += 4 + packed;
    ++index;
  }
  if (out.empty()) return Fail(error, out, "compressed file holds no blocks");
  // The size word counts the header too; some writers leave it out.
  if (declared != out.size() + 16 && declared != out.size())
    return Fail(error, out, "compressed file claims " + std::to_string(declared) + " bytes but holds " +
                                std::to_string(out.size() + 16));
  return true;
}

}  // namespace d3dx
