/*
 * Builds an archive in memory and writes it to disk. Build first makes the stored bytes of the
 * entries, then the directory, which needs their sizes, then the header, which needs the
 * directory's length. Directory and header are masked with random streams seeded by the key, so
 * the order of draws is part of the format: a draw added, dropped or moved changes the masks after
 * it.
 */
#include "tests/support/ArchiveWriter.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace kelvo_test {
namespace {

void Put32(std::string& out, uint32_t v) {
  // Lowest byte first on any host: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

ArchiveWriterEntry& ArchiveWriter::Add(const std::string& name, const std::string& data, bool compressed,
                                       bool scrambled) {
  ArchiveWriterEntry e;
  e.name = name;
  e.data = data;
  e.compressed = compressed;
  e.scrambled = scrambled;
  entries_.push_back(e);
  return entries_.back();
}

std::string ArchiveWriter::Scramble(const std::string& plain, uint8_t seed, uint16_t key,
                                    std::optional<uint8_t> checksum) {
  std::mt19937 random(seed);
  uint8_t sum = 0;
  std::string out;
  out += static_cast<char>(seed);
  // Holds the checksum's place; the sum is known only after the loop.
  out += '\0';
  for (char c : plain) {
    const uint8_t p = static_cast<uint8_t>(c);
    sum = static_cast<uint8_t>(sum + p);
    // The sum covers the plain bytes, modulo 256 (200 and 100 give 44). The mask is added, also
    // modulo 256, with one draw a byte. The key is a divisor here, so it must not be 0.
    out += static_cast<char>(static_cast<uint8_t>(p + random() % key));
  }
  out[1] = static_cast<char>(checksum ? *checksum : sum);
  return out;
}

std::string ArchiveWriter::Compress(const std::string& plain, int level) {
  // The buffer starts at zlib's worst case; compress2 then sets size to the length really written.
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
            static_cast<uLong>(plain.size()), level);
  out.resize(size);
  return out;
}

std::string ArchiveWriter::Build() const {
  std::vector<std::string> stored;
  for (const ArchiveWriterEntry& e : entries_) {
    if (e.rawData) {
      stored.push_back(*e.rawData);
      continue;
    }
    std::string s = e.compressed ? Compress(e.data, e.level) : e.data;
    // Scrambling comes after compression, so its checksum covers the zlib stream, not the plain
    // data.
    if (e.scrambled) s = Scramble(s, e.blockSeed, key_, e.checksum);
    stored.push_back(s);
  }

  std::mt19937 random(key_);
  std::string directory;
  uint32_t offset = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const ArchiveWriterEntry& e = entries_[i];
    for (char c : e.name) directory += static_cast<char>(static_cast<uint8_t>(c) ^ (random() % 255));
    // Masking a 0 with XOR leaves the mask itself.
    directory += static_cast<char>(random() % 255);  // the terminating 0
    // The fields are drawn in the order reserved, flags, offset, full size, stored size, but
    // written below in another order.
    const uint32_t reserved = e.reserved ^ random();
    const uint8_t flags = static_cast<uint8_t>(
        ((e.compressed ? kArchiveCompressed : 0) | (e.scrambled ? kArchiveScrambled : 0) | e.extraFlags) ^
        (random() % 255));
    // Offsets count from the start of the data area: entries storing 10 and 20 bytes get 0 and 10.
    const uint32_t dataOffset = (e.dataOffset ? *e.dataOffset : offset) ^ random();
    // This unused draw keeps the stream in step; without it the masks of both sizes and of the
    // following entries would change.
    random();
    const uint32_t full = (e.fullSize ? *e.fullSize : static_cast<uint32_t>(e.data.size())) ^ random();
    const uint32_t size = (e.storedSize ? *e.storedSize : static_cast<uint32_t>(stored[i].size())) ^ random();
    Put32(directory, full);
    Put32(directory, size);
    Put32(directory, dataOffset);
    Put32(directory, reserved);
    directory += static_cast<char>(flags);
    // The true size is added even when storedSize replaces the written one, so later entries keep
    // correct offsets.
    offset += static_cast<uint32_t>(stored[i].size());
  }

  // A fresh generator makes the header's masks independent of the directory. Its draws go magic,
  // count, area, while the area is written before the count.
  std::mt19937 headerRandom(key_);
  const uint32_t dataArea = static_cast<uint32_t>(kArchiveHeaderSize + directory.size());
  const uint32_t m = (magic ? *magic : kArchiveMagic) ^ headerRandom();
  const uint32_t count = (entryCount ? *entryCount : static_cast<uint32_t>(entries_.size())) ^ headerRandom();
  const uint32_t area = (dataAreaOffset ? *dataAreaOffset : dataArea) ^ headerRandom();
  std::string out;
  Put32(out, m);
  Put32(out, area);
  Put32(out, count);
  out += directory;
  for (const std::string& s : stored) out += s;
  return out;
}

bool ArchiveWriter::Write(const std::string& hostPath) const {
  std::error_code ec;
  const std::filesystem::path p(hostPath);
  // The error code only prevents a throw; if the folder is missing, the stream fails to open and
  // the result is false.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  const std::string bytes = Build();
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace kelvo_test
