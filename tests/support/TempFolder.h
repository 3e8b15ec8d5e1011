#pragma once
#include <string>

namespace kelvo_test {

// A fresh temporary folder, removed with everything in it on destruction.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Host path ending in '/'.
  const std::string& Path() const { return path_; }
  // Whether the folder was made (else Path() is the system's /tmp/).
  bool Made() const { return made_; }
  // Writes a file below the folder (parent folders created).
  void Write(const std::string& relative, const std::string& content) const;
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;

 private:
  std::string path_;
  bool made_ = false;
};

// A temporary game folder that the engine's program folder points at while
// it lives.
class TempGameFolder : public TempFolder {
 public:
  TempGameFolder();
  ~TempGameFolder();
};

// The folder of the shipped sample game (the source tree's "sample"), and
// the bytes of one of its files by relative path ("" when it is missing).
std::string SampleFolder();
std::string SampleFile(const std::string& relative);

}  // namespace kelvo_test
