// Opens whatever the fuzzer gives as an archive and reads every entry it
// lists. Half of the inputs are raw archive bytes; the other half describe
// a well-formed archive (built with the test archive writer) and then
// damage a few of its bytes, so that the decoding paths behind a valid
// header and directory are reached too.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/ArchiveFile.h"
#include "tests/support/ArchiveWriter.h"

namespace {

// The scratch file's name lives in plain storage: the handler that removes
// it at exit runs after the static strings are gone.
char g_ScratchName[] = "/tmp/kelvo-archive-fuzz-XXXXXX";

const std::string& ScratchPath() {
  static const std::string path = [] {
    const int fd = mkstemp(g_ScratchName);
    if (fd >= 0) close(fd);
    std::atexit([] { unlink(g_ScratchName); });
    return std::string(g_ScratchName);
  }();
  return path;
}

std::string Described(FuzzedDataProvider& in) {
  kelvo_test::ArchiveWriter writer(in.ConsumeBool() ? kDefaultArchiveKey : in.ConsumeIntegral<uint16_t>() | 1);
  const int count = in.ConsumeIntegralInRange(0, 6);
  for (int i = 0; i < count; ++i) {
    const std::string name = in.ConsumeRandomLengthString(40);
    const std::string data = in.ConsumeRandomLengthString(3000);
    kelvo_test::ArchiveWriterEntry& e = writer.Add(name, data, in.ConsumeBool(), in.ConsumeBool());
    e.blockSeed = in.ConsumeIntegral<uint8_t>();
    if (in.ConsumeBool()) e.fullSize = in.ConsumeIntegralInRange<uint32_t>(0, 70000);
    if (in.ConsumeBool()) e.storedSize = in.ConsumeIntegralInRange<uint32_t>(0, 8000);
  }
  std::string bytes = writer.Build();
  const int damage = in.ConsumeIntegralInRange(0, 8);
  for (int i = 0; i < damage && !bytes.empty(); ++i) {
    const size_t at = in.ConsumeIntegralInRange<size_t>(0, bytes.size() - 1);
    bytes[at] = static_cast<char>(in.ConsumeIntegral<uint8_t>());
  }
  if (in.ConsumeBool() && !bytes.empty()) bytes.resize(in.ConsumeIntegralInRange<size_t>(0, bytes.size()));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes;
  if (size > 0 && (data[0] & 1)) {
    bytes.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  } else {
    FuzzedDataProvider in(data, size);
    bytes = Described(in);
  }
  FILE* f = std::fopen(ScratchPath().c_str(), "wb");
  if (!f) return 0;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);

  CArchiveFile archive(kDefaultArchiveKey);
  if (!archive.Open(ScratchPath().c_str(), true)) return 0;
  for (uint32_t i = 0; i < archive.GetEntryCount(); ++i) {
    CArchiveEntry* entry = archive.GetEntry(i);
    const uint8_t* block = nullptr;
    uint32_t got = 0;
    entry->Load(&block, &got);
    if (!block || got != entry->Record().fullSize) __builtin_trap();
    // Every byte of the block is defined: touch them all.
    uint8_t sum = 0;
    for (uint32_t k = 0; k < got; ++k) sum = static_cast<uint8_t>(sum + block[k]);
    (void)sum;
    char name[8];
    entry->GetName(name, sizeof name);
    entry->FreeData();
  }
  return 0;
}
