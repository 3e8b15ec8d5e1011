// Reading every entry of an archive of compressed entries against zlib's
// own uncompress of the same streams, and the unscramble pass against a
// plain memory copy. The "ratio" counters are the figures to watch: the
// archive path should stay within 1.15 of raw inflate for large entries.
// BM_GameSizedOverPreadInflateRatio reads entries of the sizes games use
// (300 bytes to 64 KB) through the registry against one pread of each
// entry's stored bytes from the same file and zlib's uncompress: there the
// per-entry cost shows, and the aim is 1.5 or less.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "foundation/ArchiveFormat.h"
#include "foundation/ArchiveManager.h"
#include "tests/support/ArchiveWriter.h"

namespace {

// 64 entries of 256 KB make 16,777,216 plain bytes, the amount one full pass reads.
constexpr int kEntries = 64;
constexpr size_t kEntrySize = 256 * 1024;  // 16 MB in all

// Text-like and image-like entries, compressing about as game data does.
std::string EntryData(int index) {
  // Seeding with the index alone makes the data repeatable: the same index gives the same bytes on
  // every call and in every run. Fixture depends on this when it calls EntryData a second time to
  // build the block for the unscramble test.
  std::mt19937 r(static_cast<uint32_t>(index));
  std::string s(kEntrySize, '\0');
  if (index % 2 == 0) {
    const char* words[] = {"Renderer.", "SetScreenMode", ", ", "640", "480", ";\r\n", "Audio.BGM.", "Play",
                           "texture\\", "mesh\\", "KelvoObject", "Ability", "HPMax", "120", " "};
    size_t at = 0;
    while (at < s.size()) {
      // 15 is the number of strings in words and must change with the list.
      const char* w = words[r() % 15];
      // The size test inside the word loop cuts the last word short, so the text fills exactly
      // kEntrySize bytes.
      for (; *w && at < s.size(); ++w) s[at++] = *w;
    }
  } else {
    uint8_t v = 128;
    for (char& c : s) {
      // A random walk: each byte differs from the one before by -3 to 3, wrapping at 0 and 255.
      // From 128, a draw of 0 gives 125 and a draw of 6 gives 131.
      v = static_cast<uint8_t>(v + static_cast<int>(r() % 7) - 3);
      c = static_cast<char>(v);
    }
  }
  return s;
}

// The large-entry test data in three forms made from the same bytes: two archives on disk, the
// bare zlib streams in memory, and one scrambled block. Because the plain bytes are the same,
// times taken over the different forms can be divided by each other.
struct Fixture {
  std::filesystem::path folder;
  std::string path;
  std::vector<std::string> names;
  std::vector<std::string> streams;  // the zlib streams as stored
  std::string scrambled;             // one 16 MB scrambled block
  size_t plainBytes = 0;

  Fixture() {
    // The process id keeps two benchmark processes running at once out of each other's folder,
    // which the destructor deletes whole.
    folder = std::filesystem::temp_directory_path() / ("kelvo-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    path = (folder / "bench.nga").string();
    kelvo_test::ArchiveWriter plainWriter;
    kelvo_test::ArchiveWriter scrambledWriter;
    for (int i = 0; i < kEntries; ++i) {
      const std::string data = EntryData(i);
      names.push_back("resource\\entry" + std::to_string(i) + ".bin");
      plainWriter.Add(names.back(), data, true, false);
      scrambledWriter.Add(names.back(), data, true, true);
      streams.push_back(kelvo_test::ArchiveWriter::Compress(data));
      plainBytes += data.size();
    }
    plainWriter.Write(path);
    scrambledWriter.Write((folder / "scrambled.nga").string());
    std::string big;
    for (int i = 0; i < kEntries; ++i) big += EntryData(i);
    scrambled = kelvo_test::ArchiveWriter::Scramble(big, 7, kDefaultArchiveKey);
  }
  ~Fixture() {
    // With an error_code, a failed removal is reported through ec and not thrown out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

// Built on first use and shared by the benchmarks that call it. They call it before their timed
// loops, so making and compressing the data is not measured.
Fixture& TheFixture() {
  static Fixture f;
  return f;
}

// One pass over the fixture's names in one archive. The title is the archive's file name without
// its extension, "bench" for bench.nga, and tells apart two archives holding the same entry names.
// Each entry is released before the next is read, so the pass holds one at a time.
void ReadAll(CArchiveManager& m, const char* title, const Fixture& f) {
  for (const std::string& name : f.names) {
    const uint8_t* block = nullptr;
    uint32_t size = 0;
    m.ReadEntry(&block, title, name.c_str(), &size);
    benchmark::DoNotOptimize(block);
    m.ReleaseEntry(title, name.c_str());
  }
}

// The baseline: the streams are already in memory, so no file access is counted. The caller's
// buffer must hold the largest entry, kEntrySize bytes.
void InflateAll(const Fixture& f, std::vector<uint8_t>& out) {
  for (const std::string& s : f.streams) {
    // uncompress takes the buffer's capacity in size and overwrites it with the length produced,
    // so it must be set again for each stream.
    uLongf size = static_cast<uLongf>(out.size());
    uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(s.data()), static_cast<uLong>(s.size()));
    benchmark::DoNotOptimize(out.data());
  }
}

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_ArchiveReadAll(benchmark::State& state) {
  Fixture& f = TheFixture();
  CArchiveManager m(kDefaultArchiveKey);
  m.OpenArchive(f.path.c_str());
  for (auto _ : state) ReadAll(m, "bench", f);
  // Throughput is counted in plain bytes, not stored ones, which makes it comparable with the
  // scrambled and raw benchmarks.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.plainBytes));
}
BENCHMARK(BM_ArchiveReadAll)->Unit(benchmark::kMillisecond);

void BM_ArchiveReadAllScrambled(benchmark::State& state) {
  Fixture& f = TheFixture();
  CArchiveManager m(kDefaultArchiveKey);
  m.OpenArchive((f.folder / "scrambled.nga").string().c_str());
  for (auto _ : state) ReadAll(m, "scrambled", f);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.plainBytes));
}
BENCHMARK(BM_ArchiveReadAllScrambled)->Unit(benchmark::kMillisecond);

void BM_RawUncompress(benchmark::State& state) {
  Fixture& f = TheFixture();
  std::vector<uint8_t> out(kEntrySize);
  for (auto _ : state) InflateAll(f, out);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.plainBytes));
}
BENCHMARK(BM_RawUncompress)->Unit(benchmark::kMillisecond);

// Both paths in one run, alternating, so that the ratio is not skewed by
// the machine's state.
void BM_ArchiveOverInflateRatio(benchmark::State& state) {
  Fixture& f = TheFixture();
  CArchiveManager m(kDefaultArchiveKey);
  m.OpenArchive(f.path.c_str());
  m.OpenArchive((f.folder / "scrambled.nga").string().c_str());
  std::vector<uint8_t> out(kEntrySize);
  // Sums over all iterations. The counters divide totals, so 23 ms of archive reading against 20
  // ms of inflating gives 1.15, however many iterations ran.
  double archive = 0, scrambled = 0, raw = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    ReadAll(m, "bench", f);
    archive += Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    ReadAll(m, "scrambled", f);
    scrambled += Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    InflateAll(f, out);
    raw += Seconds(t0);
  }
  state.counters["ratio"] = archive / raw;
  state.counters["scrambled_ratio"] = scrambled / raw;
}
BENCHMARK(BM_ArchiveOverInflateRatio)->Unit(benchmark::kMillisecond);

// Entries of the sizes games use, compressed as they would be.
struct GameSized {
  std::filesystem::path folder;
  std::string path;
  std::vector<std::string> names;
  // What pread and uncompress need for one entry: its place in the archive file, its compressed
  // length and its plain length.
  struct Stored {
    off_t offset;
    size_t stored;
    size_t plain;
  };
  std::vector<Stored> entries;

  GameSized() {
    folder = std::filesystem::temp_directory_path() / ("kelvo-bench-small-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    path = (folder / "small.nga").string();
    const size_t sizes[] = {300, 1024, 4096, 16384, 65536};
    kelvo_test::ArchiveWriter writer;
    std::vector<std::string> streams;
    std::vector<size_t> plain;
    for (int i = 0; i < 1000; ++i) {
      // The five sizes take turns, 200 entries each, about 17.5 MB in all. As EntryData switches
      // on even and odd indices, each size gets 100 text-like and 100 image-like entries.
      std::string data = EntryData(i).substr(0, sizes[i % 5]);
      char name[48];
      std::snprintf(name, sizeof name, "resource\\small%04d.bin", i);
      names.push_back(name);
      writer.Add(name, data, true, false);
      streams.push_back(kelvo_test::ArchiveWriter::Compress(data));
      plain.push_back(data.size());
    }
    writer.Write(path);
    // The entries are stored in the order added, each as its zlib stream.
    const std::string bytes = writer.Build();
    size_t at = 0;
    for (size_t i = 0; i < streams.size(); ++i) {
      // The search starts just past the previous stream, so equal streams still match their own
      // entries in order: one found at 100 with 40 bytes sends the next search to 140. It needs
      // Compress to give the very bytes that Add stored.
      at = bytes.find(streams[i], at);
      entries.push_back(Stored{static_cast<off_t>(at), streams[i].size(), plain[i]});
      at += streams[i].size();
    }
  }
  ~GameSized() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

void PreadInflateAll(const GameSized& g, int fd, std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
  for (const GameSized::Stored& e : g.entries) {
    // The buffers only grow and belong to the caller, so after the first pass the baseline no
    // longer allocates.
    if (in.size() < e.stored) in.resize(e.stored);
    if (pread(fd, in.data(), e.stored, e.offset) != static_cast<ssize_t>(e.stored)) continue;
    if (out.size() < e.plain) out.resize(e.plain);
    // The capacity given is this entry's plain size, not the size of out, which may be larger from
    // an earlier entry.
    uLongf size = static_cast<uLongf>(e.plain);
    uncompress(out.data(), &size, in.data(), static_cast<uLong>(e.stored));
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_GameSizedOverPreadInflateRatio(benchmark::State& state) {
  // Static because the library may call this function several times while it settles the iteration
  // count; the 1000 entries are then built only once.
  static GameSized g;
  CArchiveManager m(kDefaultArchiveKey);
  m.OpenArchive(g.path.c_str());
  // Opened once before the loop, as the archive is, so neither side's figure includes opening the
  // file.
  const int fd = ::open(g.path.c_str(), O_RDONLY | O_CLOEXEC);
  std::vector<uint8_t> in, out;
  double archive = 0, raw = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (const std::string& name : g.names) {
      const uint8_t* block = nullptr;
      uint32_t size = 0;
      m.ReadEntry(&block, "small", name.c_str(), &size);
      benchmark::DoNotOptimize(block);
      m.ReleaseEntry("small", name.c_str());
    }
    archive += Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    PreadInflateAll(g, fd, in, out);
    raw += Seconds(t0);
  }
  ::close(fd);
  state.counters["ratio"] = archive / raw;
}
BENCHMARK(BM_GameSizedOverPreadInflateRatio)->Unit(benchmark::kMillisecond);

void BM_UnscrambleOverMemcpyRatio(benchmark::State& state) {
  Fixture& f = TheFixture();
  // The scrambled block starts with two bytes that are not part of the output, so the buffers are
  // two bytes shorter and the memcpy below starts at offset 2. Both sides thus produce the same
  // number of bytes.
  const size_t payload = f.scrambled.size() - 2;
  // The vectors fill themselves with zeros here, so their memory is already touched before timing
  // starts.
  std::vector<uint8_t> out(payload);
  std::vector<uint8_t> copy(payload);
  double unscramble = 0, memcpyTime = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    UnscrambleArchiveBlock(reinterpret_cast<const uint8_t*>(f.scrambled.data()), f.scrambled.size(), out.data(),
                           kDefaultArchiveKey);
    benchmark::DoNotOptimize(out.data());
    unscramble += Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    std::memcpy(copy.data(), f.scrambled.data() + 2, payload);
    benchmark::DoNotOptimize(copy.data());
    memcpyTime += Seconds(t0);
  }
  state.counters["ratio"] = unscramble / memcpyTime;
  // Megabytes of 1,000,000 bytes: 16,777,216 bytes times 100 iterations in 0.5 s gives about 3355.
  state.counters["unscramble_MB/s"] = static_cast<double>(payload) * state.iterations() / unscramble / 1e6;
  state.counters["memcpy_MB/s"] = static_cast<double>(payload) * state.iterations() / memcpyTime / 1e6;
}
BENCHMARK(BM_UnscrambleOverMemcpyRatio)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs the benchmarks registered above and takes the library's own options,
// such as --benchmark_filter to run only some of them.
BENCHMARK_MAIN();
