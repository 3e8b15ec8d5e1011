#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The ".nga" archive format, read only. All integers are little-endian. An
// "output" is the next 32-bit output of an MT19937 generator; each decoding
// seeds its own generator, so two decodings never share one.
//
// Header, bytes 0-11, with a generator seeded with the archive key:
// magic (bytes 0-3, "NGA0") XOR the first output, entry count (bytes 8-11)
// XOR the second, data-area offset (bytes 4-7) XOR the third.
//
// Directory, from byte 12, with a generator seeded with the key again; per
// entry: the name, each byte XOR (output mod 255), ending at the byte that
// decodes to 0; then the 17-byte record, decoded with six outputs: reserved
// (bytes 12-15) XOR, flags (byte 16) XOR (output mod 255), data offset
// (bytes 8-11) XOR, one output discarded, full size (bytes 0-3) XOR, stored
// size (bytes 4-7) XOR.
//
// Entry data: stored size bytes at data-area offset + data offset. Flag bit
// 0 means a zlib stream, bit 1 a scrambled block: byte 0 a seed, byte 1 the
// 8-bit sum of the plain payload, then each payload byte stored as plain +
// (output mod archive key), mod 256, with a generator seeded with the seed.

// "NGA0" as a little-endian 32-bit value.
inline constexpr uint32_t kArchiveMagic = 0x3041474E;
inline constexpr size_t kArchiveHeaderSize = 12;
inline constexpr size_t kArchiveRecordSize = 17;
inline constexpr uint8_t kArchiveCompressed = 1;
inline constexpr uint8_t kArchiveScrambled = 2;
// The two bytes in front of a scrambled payload.
inline constexpr size_t kScrambleHeaderSize = 2;
// The key every archive is written with unless the settings name another.
inline constexpr uint16_t kDefaultArchiveKey = 0x6B35;
// Entry names are paths; longer ones are not supported.
inline constexpr size_t kArchiveNameLimit = 4095;
// deflate cannot shrink data more than this, so no compressed entry
// inflates to more than its payload times this (plus one longest match).
inline constexpr uint64_t kInflateRatioLimit = 1032;

struct ArchiveHeader {
  uint32_t magic = 0;
  uint32_t dataOffset = 0;
  uint32_t entryCount = 0;
};

struct ArchiveEntryRecord {
  uint32_t fullSize = 0;
  uint32_t storedSize = 0;
  uint32_t dataOffset = 0;
  uint32_t reserved = 0;
  uint8_t flags = 0;
};

// Unscrambles a scrambled block of `blockSize` bytes into `output`
// (blockSize - 2 bytes; `output` may be the block itself). 0 when the
// checksum matches, else -1; the output holds the decoded payload either
// way. A block shorter than its two check bytes is damaged: -1, nothing
// written. A modulus of 0 is no key: -1, nothing written.
int UnscrambleArchiveBlock(const uint8_t* block, size_t blockSize, uint8_t* output, uint16_t modulus);

// The directory key of an entry name: ASCII "A" to "Z" in lower case; a
// double-byte character (lead byte 0x81-0x9F or 0xE0-0xFC) stays as it is.
std::string NormaliseArchiveName(const std::string& name);
// The same into `out` (room for `length` bytes).
void NormaliseArchiveName(const char* name, size_t length, char* out);

// Whether an entry name stays below the folder it is looked up in: false
// for an absolute name (beginning with a backslash or "/", or a drive as in
// "c:x") and for one with a ".." component (between backslashes or "/"; the
// trail byte of a double-byte character is never a separator).
bool IsSafeArchiveName(std::string_view name);
