#pragma once
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ArchiveFormat.h"

namespace kelvo_test {

// One entry of an archive to write. The optional fields replace the true
// values in the file, to make damaged archives.
struct ArchiveWriterEntry {
  std::string name;  // code page 932, as stored
  std::string data;  // the plain bytes
  bool compressed = false;
  bool scrambled = false;
  uint8_t blockSeed = 0x5A;
  int level = Z_DEFAULT_COMPRESSION;
  uint32_t reserved = 0;
  uint8_t extraFlags = 0;  // further flag bits, ignored by the reader
  std::optional<uint32_t> fullSize;
  std::optional<uint32_t> storedSize;
  std::optional<uint32_t> dataOffset;
  std::optional<uint8_t> checksum;
  // Bytes stored as they are in place of the encoded data: neither
  // compressed nor scrambled, whatever the flags say.
  std::optional<std::string> rawData;
};

// Writes ".nga" archives: the exact inverse of the engine's reader, built on
// its own (std::mt19937 and zlib's compress2), so that tests check the
// reader against an independent encoder.
class ArchiveWriter {
 public:
  explicit ArchiveWriter(uint16_t key = kDefaultArchiveKey) : key_(key) {}

  // Adds an entry; the reference stays valid until the next Add.
  ArchiveWriterEntry& Add(const std::string& name, const std::string& data, bool compressed = false,
                          bool scrambled = false);

  // The archive's bytes: header, directory, then the entries' data in the
  // order they were added.
  std::string Build() const;
  // Writes the archive to a host path (parent folders created).
  bool Write(const std::string& hostPath) const;

  // The stored form of a scrambled block and of a zlib stream.
  static std::string Scramble(const std::string& plain, uint8_t seed, uint16_t key,
                              std::optional<uint8_t> checksum = std::nullopt);
  static std::string Compress(const std::string& plain, int level = Z_DEFAULT_COMPRESSION);

  uint16_t key() const { return key_; }
  std::vector<ArchiveWriterEntry>& entries() { return entries_; }

  // Header values written in place of the true ones.
  std::optional<uint32_t> magic;
  std::optional<uint32_t> entryCount;
  std::optional<uint32_t> dataAreaOffset;

 private:
  uint16_t key_;
  std::vector<ArchiveWriterEntry> entries_;
};

}  // namespace kelvo_test
