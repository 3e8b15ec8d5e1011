// Resources through the resource manager against the plain way to the same
// bytes and objects, each once as loose files and once from one archive of
// compressed entries:
// - text resources (plain texts) of the sizes games use, 300 bytes to 64 KB,
//   against a folder listing and fopen/fread of each file, or one pread of
//   each entry's stored bytes from the archive file and zlib's uncompress;
//   the same with 300-byte texts only, where the manager's own share per
//   resource shows most;
// - device resources, headless on our GL device (SDL's offscreen driver, as
//   the tests' GL fixture): textures (DDS, 8 x 8 to 128 x 128 texels, about
//   400 bytes to 64 KB) and meshes (.x text grids, 2 to 60 KB), against the
//   same reads and the same decoding calls made directly (image header,
//   texture decode with the manager's options, device texture; mesh read
//   onto the device and cloned to the vertex format the engine draws).
//   A mesh resource does more than that (it first tries the file as a
//   hierarchy, computes its bounds and attribute table), so that ratio
//   holds the mesh's own preparation too.
// Both sides run alternately, round by round, and the best round of each is
// kept. Prints each time and the ratio manager / plain; the aim is 1.5 or
// less for archives, 1.3 for loose files. KELVO_BENCH_ROUNDS sets the
// rounds (7; fewer under callgrind, where each side is a function of its
// own). With a folder argument it also times the manager's scan and load of
// that game folder (the sample folder beside the built engine).
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ArchiveManager.h"
#include "foundation/FileUtils.h"
#include "foundation/StdUtils.h"
#include "foundation/TokenViews.h"
#include "platform/d3dx/ImageDecoder.h"
#include "platform/d3dx/ImageLoader.h"
#include "platform/d3dx/MeshLoader.h"
#include "platform/d3dx/TextureCreate.h"
#include "platform/os/HostPath.h"
#include "platform/os/ProgramFolder.h"
#include "platform/window/Window.h"
#include "render/BitmapControler.h"
#include "render/RenderContext.h"
#include "render/VertexRecords.h"
#include "resources/ResourceController.h"
#include "resources/ResourceHooks.h"
#include "tests/platform/ImageTestFiles.h"
#include "tests/platform/XFileTestFiles.h"
#include "tests/support/ArchiveWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

int g_rounds = 7;
size_t g_sink = 0;

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

// --- The files ------------------------------------------------------------

// A text of about `size` bytes in lines of a command file's length.
std::string Text(int i, size_t size) {
  std::string s;
  for (int line = 0; s.size() < size; ++line) {
    s += "Line " + std::to_string(line) + " of resource " + std::to_string(i) + ", Renderer.SetFog,100,400\r\n";
  }
  return s;
}

// An A8R8G8B8 DDS picture of side x side texels.
std::string Picture(int i, uint32_t side) {
  image_test::Bytes texels(side * side * 4);
  for (size_t t = 0; t < texels.size(); ++t) texels[t] = static_cast<uint8_t>((t * 7 + static_cast<size_t>(i)) & 0xFF);
  const image_test::Bytes dds = image_test::MakeDds(image_test::Argb32Header(side, side), texels);
  return std::string(dds.begin(), dds.end());
}

std::string Grid(int cells) {
  xtest::XWriter w(false);
  xtest::WriteGrid(w, cells, cells);
  return w.File();
}

struct File {
  std::string folder;  // the kind folder
  std::string title;
  std::string extension;
  std::string bytes;
};

// Where each entry's zlib stream lies in the archive, and how long it is
// stored and plain.
struct Entry {
  off_t offset;
  size_t stored;
  size_t plain;
};

// One set of resources written twice: as loose files below `base`/loose and
// as one archive `base`/packed/resource/kelvo.nga.
struct Set {
  std::filesystem::path loose, packed;
  std::string archivePath;
  std::vector<File> files;
  std::vector<Entry> entries;  // in the order of files
  std::vector<std::string> looseFolders;

  Set(const std::filesystem::path& base, std::vector<File> list) : files(std::move(list)) {
    loose = base / "loose";
    packed = base / "packed";
    std::filesystem::create_directories(packed / "resource");
    std::filesystem::create_directories(loose / "resource/kelvo");
    kelvo_test::ArchiveWriter writer;
    std::vector<std::string> streams;
    for (const File& f : files) {
      const std::filesystem::path folder = loose / "resource/kelvo" / f.folder;
      if (!std::filesystem::exists(folder)) {
        std::filesystem::create_directories(folder);
        looseFolders.push_back(folder.string() + "/");
      }
      FILE* out = std::fopen((folder / (f.title + f.extension)).c_str(), "wb");
      std::fwrite(f.bytes.data(), 1, f.bytes.size(), out);
      std::fclose(out);
      writer.Add(f.folder + "\\" + f.title + f.extension, f.bytes, true, false);
      streams.push_back(kelvo_test::ArchiveWriter::Compress(f.bytes));
    }
    archivePath = (packed / "resource/kelvo.nga").string();
    writer.Write(archivePath);
    // The entries are stored in the order they were added, each as its zlib stream.
    const std::string bytes = writer.Build();
    size_t at = 0;
    for (size_t i = 0; i < files.size(); ++i) {
      at = bytes.find(streams[i], at);
      entries.push_back(Entry{static_cast<off_t>(at), streams[i].size(), files[i].bytes.size()});
      at += streams[i].size();
    }
  }
};

// --- The plain way ----------------------------------------------------------
//
// Each file's bytes come in a block of their own, as the manager's streams
// give them: a text's lines keep it.

// Whether the plain side also splits a text into the lines a plain-text
// resource holds (the same objects as the manager's), or only reads it.
bool g_plainLines = false;

// What the plain side makes of a file's bytes (in `block`, malloc'd, which
// it takes): a text's lines (when asked), the device objects of a picture or
// a mesh.
void Make(const File& f, uint8_t* block, size_t size) {
  const uint8_t* data = block;
  if (f.folder == "plaintext") {
    if (g_plainLines) {
      // The lines a plain-text resource keeps: views into the text's block,
      // which they hold.
      StdUtils::CTokenViews lines;
      lines.Adopt(block, size, "\n");
      block = nullptr;
      g_sink += lines.Count();
    }
  } else if (f.folder == "texture") {
    d3dx::ImageInfo info;
    if (d3dx::GetImageInfoFromMemory(data, size, info) != d3dx::ImageResult::Ok) std::abort();
    d3dx::TextureLoadOptions options;
    options.width = info.width;
    options.height = info.height;
    options.mipLevels = 0;
    options.colorKey = 0xFFFF00FFu;
    d3dx::Image image;
    if (d3dx::LoadTextureFromMemory(data, size, options, image, &info) != d3dx::ImageResult::Ok) std::abort();
    gfx::Texture* texture = nullptr;
    d3dx::CreateTextureFromImage(g_pRenderContext->m_pDevice, image, 0, gfx::Pool::Managed, &texture);
    if (!texture) std::abort();
    texture->Release();
  } else if (f.folder == "mesh") {
    d3dx::Mesh* mesh = nullptr;
    std::vector<d3dx::ExtendedMaterial> materials;
    uint32_t count = 0;
    d3dx::LoadMeshFromXInMemory(data, size, d3dx::kMeshManaged, g_pRenderContext->m_pDevice, nullptr, &materials,
                                &count, &mesh, nullptr);
    if (!mesh) std::abort();
    d3dx::Mesh* clone = nullptr;
    mesh->CloneMeshFVF(d3dx::kMeshManaged, kFVF_Vertex3D, g_pRenderContext->m_pDevice, &clone);
    if (clone) clone->Release();
    mesh->Release();
  }
  std::free(block);
  g_sink += size;
}

void PlainLoose(const Set& set) {
  for (const std::string& folder : set.looseFolders) {
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    }
    closedir(d);
    g_sink += names.size();
  }
  const std::string top = set.loose.string() + "/resource/kelvo/";
  std::string path;
  for (const File& f : set.files) {
    path = top;
    path += f.folder;
    path += '/';
    path += f.title;
    path += f.extension;
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) continue;
    std::fseek(in, 0, SEEK_END);
    const long size = std::ftell(in);
    std::fseek(in, 0, SEEK_SET);
    auto* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size) + 1));
    const size_t got = std::fread(block, 1, static_cast<size_t>(size), in);
    block[got] = 0;
    std::fclose(in);
    Make(f, block, got);
  }
}

void PlainArchive(const Set& set) {
  const int fd = ::open(set.archivePath.c_str(), O_RDONLY);
  if (fd < 0) return;
  std::vector<Bytef> in;
  for (size_t i = 0; i < set.files.size(); ++i) {
    const Entry& e = set.entries[i];
    in.resize(e.stored);
    if (pread(fd, in.data(), e.stored, e.offset) != static_cast<ssize_t>(e.stored)) continue;
    auto* out = static_cast<Bytef*>(std::malloc(e.plain + 1));
    uLongf n = static_cast<uLongf>(e.plain);
    uncompress(out, &n, in.data(), static_cast<uLong>(e.stored));
    out[n] = 0;
    Make(set.files[i], out, n);
  }
  ::close(fd);
}

// --- The manager ------------------------------------------------------------

int g_expected = 0;

void ManagerRun() {
  CResourceController c;
  c.Load();
  int total = 0;
  for (int kind = 0; kind < kResourceKindCount; ++kind) total += c.GetCount(kind, RESOURCE_PRIMARY);
  // The eight fixed textures are registered with every manager.
  if (total != g_expected + 8) {
    std::fprintf(stderr, "%d resources registered, %d expected\n", total, g_expected + 8);
    std::abort();
  }
  g_sink += static_cast<size_t>(total);
}

void UseFolder(const std::filesystem::path& folder) {
  platform::os::SetProgramFolderOverride(folder.string() + "/");
  platform::os::ClearHostPathCache();
}

// Each side a function of its own, so that callgrind tells them apart: no
// two bodies alike (the linker would fold them into one) and no tail call
// (callgrind would charge the manager's run to the side that ran before).
__attribute__((noinline)) void ManagerLoose(const Set& set) {
  UseFolder(set.loose);
  ManagerRun();
  g_sink += 1;
}
__attribute__((noinline)) void ManagerArchive(const Set& set) {
  UseFolder(set.packed);
  ManagerRun();
  g_sink += 2;
}
__attribute__((noinline)) void EmptyManager(const Set& set) {
  UseFolder(set.loose);
  ManagerRun();
  g_sink += 3;
}
__attribute__((noinline)) void PlainLooseSide(const Set& set) {
  PlainLoose(set);
  g_sink += 4;
}
__attribute__((noinline)) void PlainArchiveSide(const Set& set) {
  PlainArchive(set);
  g_sink += 5;
}

// Both sides alternately; the best round of each, in milliseconds.
// `empty`, when given, runs a manager with none of the set's resources in
// the same rounds, and its best time is taken off the manager's (the device
// set: the eight fixed textures, two of them made by procedures, cost the
// same with any number of resources).
template <class A, class B>
void Race(const char* what, A&& manager, B&& plain, const Set* empty = nullptr) {
  double bestManager = 1e30, bestPlain = 1e30, bestEmpty = 1e30;
  for (int r = 0; r < g_rounds; ++r) {
    auto t = Clock::now();
    manager();
    bestManager = std::min(bestManager, Ms(t));
    t = Clock::now();
    plain();
    bestPlain = std::min(bestPlain, Ms(t));
    if (empty) {
      const int expected = g_expected;
      g_expected = 0;
      t = Clock::now();
      EmptyManager(*empty);
      bestEmpty = std::min(bestEmpty, Ms(t));
      g_expected = expected;
    }
  }
  if (empty) {
    std::printf("%-32s manager %8.2f ms (taken off the next figure)\n", "  no resources but the fixed ones", bestEmpty);
    bestManager -= bestEmpty;
  }
  std::printf("%-32s manager %8.2f ms   plain %8.2f ms   ratio %.2f\n", what, bestManager, bestPlain,
              bestManager / bestPlain);
}

void RaceSet(const Set& set, const char* looseName, const char* archiveName, const Set* empty = nullptr) {
  g_expected = static_cast<int>(set.files.size());
  Race(
      looseName, [&] { ManagerLoose(set); }, [&] { PlainLooseSide(set); }, empty);
  Race(
      archiveName, [&] { ManagerArchive(set); }, [&] { PlainArchiveSide(set); }, empty);
}

// The texts twice: against the reads alone, and against the reads and the
// same lines.
void RaceTexts(const Set& set, const std::string& what) {
  g_plainLines = false;
  RaceSet(set, ("loose files" + what).c_str(), ("one archive (compressed)" + what).c_str());
  g_plainLines = true;
  RaceSet(set, ("loose files" + what + ", lines").c_str(), ("one archive" + what + ", lines").c_str());
  g_plainLines = false;
}

// KELVO_BENCH_ONLY=texts|small|device runs one part.
bool Wanted(const char* part) {
  const char* only = std::getenv("KELVO_BENCH_ONLY");
  return !only || std::string(only) == part;
}

void Name(char* buffer, size_t size, const char* prefix, int i) { std::snprintf(buffer, size, "%s%04d", prefix, i); }

}  // namespace

int main(int argc, char** argv) {
  GetStdUtils();  // the log object beside the executable, before the folder moves
  if (const char* rounds = std::getenv("KELVO_BENCH_ROUNDS")) g_rounds = std::max(1, std::atoi(rounds));
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("kelvo-bench-resources-" + std::to_string(getpid()));

  CArchiveManager archives(kDefaultArchiveKey);
  g_ResourceHooks.archives = &archives;
  // A game directory of its own, as a game sets it; an empty one would make
  // the third primary pass list the whole resource folder once more.
  g_ResourceHooks.GetGameDirectoryPath = [](std::string& out, bool trailing) {
    out = platform::os::ProgramFolder() + "resource\\game";
    if (trailing) out += '\\';
  };

  char name[32];
  const size_t textSizes[] = {300, 1024, 4096, 16384, 65536};
  if (Wanted("texts")) {
    std::vector<File> texts;
    for (int i = 0; i < 1000; ++i) {
      Name(name, sizeof name, "p", i);
      texts.push_back(File{"plaintext", name, ".txt", Text(i, textSizes[i % 5])});
    }
    Set set(base / "texts", std::move(texts));
    std::printf("1000 text resources of 300 B to 64 KB (17 MB), best of %d rounds\n", g_rounds);
    RaceTexts(set, "");
  }
  if (Wanted("small")) {
    std::vector<File> texts;
    for (int i = 0; i < 2000; ++i) {
      Name(name, sizeof name, "p", i);
      texts.push_back(File{"plaintext", name, ".txt", Text(i, 300)});
    }
    Set set(base / "small", std::move(texts));
    std::printf("2000 text resources of about 300 bytes\n");
    RaceTexts(set, " (300 B)");
  }

  // Device resources on the GL device of a hidden window.
  CRenderContext context;
  g_pRenderContext = &context;
  platform::window::Window window;
  auto renderer = std::make_unique<CBitmapControler>();
  g_pBitmapControler = renderer.get();
  if (!Wanted("device")) {
  } else if (!window.Create("bench", 0, 0, 64, 64, false, true) ||
             !renderer->Initialize(&window, 64, 64, false, false)) {
    std::printf("device resources: no GL device here, left out\n");
  } else {
    const uint32_t sides[] = {8, 16, 32, 64, 128};
    const int cells[] = {2, 4, 8, 12, 16};
    std::vector<File> files;
    for (int i = 0; i < 100; ++i) {
      Name(name, sizeof name, "t", i);
      files.push_back(File{"texture", name, ".dds", Picture(i, sides[i % 5])});
    }
    for (int i = 0; i < 50; ++i) {
      Name(name, sizeof name, "m", i);
      files.push_back(File{"mesh", name, ".x", Grid(cells[i % 5])});
    }
    Set set(base / "device", std::move(files));
    const Set none(base / "none", {});
    std::printf("100 textures (400 B to 64 KB) and 50 meshes (2 to 60 KB) on the GL device\n");
    RaceSet(set, "loose textures and meshes", "archive textures and meshes", &none);
  }
  g_pBitmapControler = nullptr;
  renderer.reset();
  g_pRenderContext = nullptr;

  if (argc > 1) {
    g_ResourceHooks.GetGameDirectoryPath = nullptr;  // the sample sets none
    platform::os::SetProgramFolderOverride(std::string(argv[1]) + "/");
    platform::os::ClearHostPathCache();
    const auto start = Clock::now();
    {
      CResourceController c;
      c.Load();
      int total = 0;
      for (int kind = 0; kind < kResourceKindCount; ++kind) total += c.GetCount(kind, RESOURCE_PRIMARY);
      std::printf("game folder %s: %d primary resources scanned and loaded in %.2f ms\n", argv[1], total, Ms(start));
    }
  }

  platform::os::SetProgramFolderOverride("");
  g_ResourceHooks = ResourceHooks{};
  std::error_code ec;
  std::filesystem::remove_all(base, ec);
  return g_sink == 0;
}
