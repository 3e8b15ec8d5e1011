// Loading a 50,000-triangle .x model (a grid with normals and texture
// coordinates) in the text and the binary form, against a plain parse of
// every number of the text file with strtof. The "ratio" counters are the
// figures to watch: load time over strtof time, measured in one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/d3dx/MeshLoader.h"
#include "platform/d3dx/XFileReader.h"
#include "tests/platform/XFileTestFiles.h"

namespace {

constexpr int kColumns = 250;
constexpr int kRows = 100;  // 250 x 100 quads: 50,000 triangles

struct Fixture {
  std::string text, binary;
  Fixture() {
    xtest::XWriter t(false), b(true);
    xtest::WriteGrid(t, kColumns, kRows);
    xtest::WriteGrid(b, kColumns, kRows);
    text = t.File();
    binary = b.File();
  }
};

const Fixture& TheFixture() {
  static Fixture f;
  return f;
}

void Load(const std::string& file) {
  d3dx::Mesh* mesh = nullptr;
  std::vector<d3dx::ExtendedMaterial> materials;
  uint32_t count = 0;
  d3dx::LoadMeshFromXInMemory(file.data(), file.size(), d3dx::kMeshManaged, nullptr, nullptr, &materials, &count,
                              &mesh, nullptr);
  if (!mesh || mesh->GetNumFaces() != 2u * kColumns * kRows) std::abort();
  benchmark::DoNotOptimize(mesh->Vertices());
  mesh->Release();
}

void Parse(const std::string& file) {
  d3dx::XFileData data;
  std::string error;
  if (!d3dx::ReadXFile(file.data(), file.size(), data, error)) std::abort();
  benchmark::DoNotOptimize(data.frames.data());
}

// Every number of the text, read with strtof: the floor of any text parse.
void Strtof(const std::string& file) {
  const char* p = file.c_str() + 16;
  float sum = 0;
  size_t numbers = 0;
  while (*p) {
    const char c = *p;
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
      char* end = nullptr;
      sum += std::strtof(p, &end);
      ++numbers;
      p = end > p ? end : p + 1;
    } else {
      ++p;
    }
  }
  benchmark::DoNotOptimize(sum);
  benchmark::DoNotOptimize(numbers);
}

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_LoadText(benchmark::State& state) {
  const Fixture& f = TheFixture();
  for (auto _ : state) Load(f.text);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.text.size()));
}
BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond);

void BM_LoadBinary(benchmark::State& state) {
  const Fixture& f = TheFixture();
  for (auto _ : state) Load(f.binary);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.binary.size()));
}
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond);

void BM_StrtofText(benchmark::State& state) {
  const Fixture& f = TheFixture();
  for (auto _ : state) Strtof(f.text);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.text.size()));
}
BENCHMARK(BM_StrtofText)->Unit(benchmark::kMillisecond);

// All paths in one run, alternating, so that the ratios are not skewed by
// the machine's state. "parse" is the reader alone, "load" the whole mesh.
void BM_LoadOverStrtofRatio(benchmark::State& state) {
  const Fixture& f = TheFixture();
  double text = 0, binary = 0, parseText = 0, parseBinary = 0, strtofTime = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    Load(f.text);
    text += Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    Load(f.binary);
    binary += Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    Parse(f.text);
    parseText += Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    Parse(f.binary);
    parseBinary += Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    Strtof(f.text);
    strtofTime += Seconds(t0);
  }
  state.counters["text_ratio"] = text / strtofTime;
  state.counters["binary_ratio"] = binary / strtofTime;
  state.counters["text_parse_ratio"] = parseText / strtofTime;
  state.counters["binary_parse_ratio"] = parseBinary / strtofTime;
}
BENCHMARK(BM_LoadOverStrtofRatio)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
