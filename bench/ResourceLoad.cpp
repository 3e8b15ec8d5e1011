// Scans and loads 2,000 small text resources through the resource manager,
// once as loose files and once from one archive of compressed entries, and
// reads the same bytes the plain way (a folder listing and fopen/fread; one
// read of each entry's stored bytes from the archive file and zlib's
// uncompress).
// Prints each time and the ratio manager / plain; the aim is 1.5 or less.
// With a folder argument it also times the manager's scan and load of that
// game folder (the sample folder beside the built engine).
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/ArchiveManager.h"
#include "foundation/FileUtils.h"
#include "foundation/StdUtils.h"
#include "platform/os/HostPath.h"
#include "platform/os/ProgramFolder.h"
#include "resources/ResourceController.h"
#include "resources/ResourceHooks.h"
#include "tests/support/ArchiveWriter.h"

namespace {

constexpr int kResources = 2000;
constexpr int kRounds = 7;

using Clock = std::chrono::steady_clock;

std::string Content(int i) {
  std::string s;
  for (int line = 0; s.size() < 300; ++line) {
    s += "Line " + std::to_string(line) + " of resource " + std::to_string(i) + ", Renderer.SetFog,100,400\r\n";
  }
  return s;
}

std::string Name(int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "p%04d", i);
  return buf;
}

// The best of the rounds, in milliseconds.
template <class F>
double Best(F&& f) {
  double best = 1e30;
  for (int r = 0; r < kRounds; ++r) {
    const auto start = Clock::now();
    f();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    best = std::min(best, ms);
  }
  return best;
}

size_t g_sink = 0;
double g_scanMs = 1e30;
double g_loadMs = 1e30;

// One manager built (the scan) and loaded, then deleted; the best scan and
// load times are kept apart.
void ManagerRun() {
  const auto start = Clock::now();
  CResourceController c;
  const auto scanned = Clock::now();
  c.Load();
  const auto loaded = Clock::now();
  g_scanMs = std::min(g_scanMs, std::chrono::duration<double, std::milli>(scanned - start).count());
  g_loadMs = std::min(g_loadMs, std::chrono::duration<double, std::milli>(loaded - scanned).count());
  g_sink += static_cast<size_t>(c.GetCount(RESOURCE_PLAIN_TEXT, RESOURCE_PRIMARY));
}

void PlainLooseRead(const std::string& folder) {
  DIR* d = opendir(folder.c_str());
  if (!d) return;
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] != '.') names.emplace_back(e->d_name);
  }
  closedir(d);
  for (const std::string& n : names) {
    FILE* f = std::fopen((folder + n).c_str(), "rb");
    if (!f) continue;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    char* block = static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1));
    g_sink += std::fread(block, 1, static_cast<size_t>(size), f);
    std::fclose(f);
    std::free(block);
  }
}

// Where each entry's zlib stream lies in the archive, and how long it is
// stored and plain.
struct Entry {
  off_t offset;
  size_t stored;
  size_t plain;
};

void PlainArchiveRead(const std::string& archive, const std::vector<Entry>& entries) {
  const int fd = ::open(archive.c_str(), O_RDONLY);
  if (fd < 0) return;
  std::vector<Bytef> in, out;
  for (const Entry& e : entries) {
    in.resize(e.stored);
    if (pread(fd, in.data(), e.stored, e.offset) != static_cast<ssize_t>(e.stored)) continue;
    out.resize(e.plain + 1);
    uLongf n = static_cast<uLongf>(e.plain);
    uncompress(out.data(), &n, in.data(), static_cast<uLong>(e.stored));
    g_sink += n;
  }
  ::close(fd);
}

void Report(const char* what, double manager, double plain) {
  std::printf("%-26s manager %7.2f ms (scan %6.2f, load %6.2f)   plain %7.2f ms   ratio %.2f\n", what, manager,
              g_scanMs, g_loadMs, plain, manager / plain);
  g_scanMs = g_loadMs = 1e30;
}

}  // namespace

int main(int argc, char** argv) {
  GetStdUtils();  // the log object beside the executable, before the folder moves
  const std::filesystem::path base =
      std::filesystem::temp_directory_path() / ("kelvo-bench-resources-" + std::to_string(getpid()));
  const std::filesystem::path loose = base / "loose";
  const std::filesystem::path packed = base / "packed";
  std::filesystem::create_directories(loose / "resource/kelvo/plaintext");
  std::filesystem::create_directories(packed / "resource");

  kelvo_test::ArchiveWriter writer;
  std::vector<std::string> streams;
  std::vector<size_t> sizes;
  for (int i = 0; i < kResources; ++i) {
    const std::string data = Content(i);
    FILE* f = std::fopen((loose / "resource/kelvo/plaintext" / (Name(i) + ".txt")).c_str(), "wb");
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
    writer.Add("plaintext\\" + Name(i) + ".txt", data, true, false);
    streams.push_back(kelvo_test::ArchiveWriter::Compress(data));
    sizes.push_back(data.size());
  }
  writer.Write((packed / "resource/kelvo.nga").string());
  // The entries are stored in the order they were added, each as its zlib stream.
  const std::string bytes = writer.Build();
  std::vector<Entry> entries;
  size_t at = 0;
  for (int i = 0; i < kResources; ++i) {
    at = bytes.find(streams[i], at);
    entries.push_back(Entry{static_cast<off_t>(at), streams[i].size(), sizes[i]});
    at += streams[i].size();
  }

  std::printf("%d resources of about 300 bytes, best of %d rounds\n", kResources, kRounds);
  CArchiveManager archives(kDefaultArchiveKey);
  g_ResourceHooks.archives = &archives;
  // A game directory of its own, as a game sets it; an empty one would make
  // the third primary pass list the whole resource folder once more.
  g_ResourceHooks.GetGameDirectoryPath = [](std::string& out, bool trailing) {
    out = platform::os::ProgramFolder() + "resource\\game";
    if (trailing) out += '\\';
  };

  platform::os::SetProgramFolderOverride(loose.string() + "/");
  platform::os::ClearHostPathCache();
  const std::string looseFolder = (loose / "resource/kelvo/plaintext").string() + "/";
  const double looseManager = Best(ManagerRun);
  const double loosePlain = Best([&] { PlainLooseRead(looseFolder); });
  Report("loose files", looseManager, loosePlain);
  // The share of the folder listing itself.
  const std::string primary = platform::os::ProgramFolder() + "resource\\kelvo\\*.*";
  const double listing = Best([&] {
    std::vector<std::string*> files;
    StdUtils::FindFiles(primary.c_str(), files, 0, 0, nullptr);
    g_sink += files.size();
    StdUtils::DeleteAll(files);
  });
  std::printf("%-26s %7.2f ms of the manager's scan\n", "  folder listing alone", listing);

  platform::os::SetProgramFolderOverride(packed.string() + "/");
  platform::os::ClearHostPathCache();
  const std::string archivePath = (packed / "resource/kelvo.nga").string();
  const double packedManager = Best(ManagerRun);
  const double packedPlain = Best([&] { PlainArchiveRead(archivePath, entries); });
  Report("one archive (compressed)", packedManager, packedPlain);
  // The share of the archive registry itself: every entry read and released.
  const double registry = Best([&] {
    for (int i = 0; i < kResources; ++i) {
      const std::string name = "plaintext\\" + Name(i) + ".txt";
      const uint8_t* block = nullptr;
      uint32_t size = 0;
      archives.ReadEntry(&block, nullptr, name.c_str(), &size);
      g_sink += size;
      archives.ReleaseEntry(name.c_str());
    }
  });
  std::printf("%-26s %7.2f ms of the manager's load\n", "  archive reads alone", registry);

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
      std::printf("game folder %s: %d primary resources scanned and loaded in %.2f ms\n", argv[1], total,
                  std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
  }

  platform::os::SetProgramFolderOverride("");
  g_ResourceHooks = ResourceHooks{};
  std::error_code ec;
  std::filesystem::remove_all(base, ec);
  return g_sink == 0;
}
