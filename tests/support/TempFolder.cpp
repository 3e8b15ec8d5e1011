/*
 * Gives a test its own folder on disk and, through the derived class, has the engine take that
 * folder for its program folder. The base constructor makes the folder before the derived one sets
 * the override, and the derived destructor lifts the override before the base removes the tree.
 * The two sample functions stand apart and only read the shipped files.
 */
#include "tests/support/TempFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/os/HostPath.h"
#include "platform/os/ProgramFolder.h"

namespace kelvo_test {

TempFolder::TempFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "kelvo-test-XXXXXX").string();
  // mkdtemp writes the final name over the X's in tmpl's own buffer, so made points into tmpl and
  // is copied to path_ while tmpl lives.
  char* made = mkdtemp(tmpl.data());
  made_ = made != nullptr;
  path_ = made ? std::string(made) + "/" : std::string("/tmp/");
}

TempFolder::~TempFolder() {
  // Only a folder of its own: without one, the path is the shared /tmp.
  if (!made_) return;
  // With an error_code a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempFolder::Write(const std::string& relative, const std::string& content) const {
  std::filesystem::path p = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << content;
}

std::string TempFolder::Read(const std::string& relative) const {
  std::ifstream in(std::filesystem::path(path_) / relative, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool TempFolder::Exists(const std::string& relative) const {
  return std::filesystem::exists(std::filesystem::path(path_) / relative);
}

TempGameFolder::TempGameFolder() {
  platform::os::SetProgramFolderOverride(Path());
  platform::os::ClearHostPathCache();
}

TempGameFolder::~TempGameFolder() {
  platform::os::SetProgramFolderOverride("");
  platform::os::ClearHostPathCache();
}

std::string SampleFolder() {
  const char* dir = std::getenv("KELVO_SAMPLE_DIR");
  return dir ? dir : "sample";
}

std::string SampleFile(const std::string& relative) {
  std::ifstream in(SampleFolder() + "/" + relative, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace kelvo_test
