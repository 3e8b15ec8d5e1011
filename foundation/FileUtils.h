#pragma once
#include <string>
#include <type_traits>
#include <vector>

// File and path functions. Paths are code page 932 texts in the engine's
// Windows form (backslash separators); they reach the disk through
// platform::os::HostPath, so a relative path is relative to the program
// folder.
namespace StdUtils {

// A path split into drive ("C:"), directory (with its trailing separator),
// file title and extension (with its dot). Double-byte characters are
// stepped over, so a trail byte 0x5C is never taken for a backslash.
struct PathParts {
  std::string drive;
  std::string directory;
  std::string title;
  std::string extension;
};
void SplitPath(const char* path, PathParts& out);

// True when the path names an existing file or folder.
bool FileExists(const char* path);
// out = drive + directory; false when that is the whole path.
bool GetDirectory(std::string& out, const char* path);
// out = drive + directory + file title.
void RemoveExtension(std::string& out, const char* path);
// out = file title + extension.
std::string& GetFileName(std::string& out, const char* path);
void GetFileTitle(std::string& out, const char* path);
// The extension with its dot, "" when none.
void GetExtension(std::string& out, const char* path);

// Lists a folder tree. `pattern` is a folder followed by "\*.*". Each
// folder's entries come sorted by name; a subfolder's contents follow it at
// once, depth first. Files go to `files` as new heap strings; folders to
// `folders` when given. At the outermost level (recursion 0) the entries
// added are made relative to the top folder. A folder that does not exist
// adds nothing. `passThrough` is handed on unchanged.
void FindFiles(const char* pattern, std::vector<std::string*>& files, int recursion, int passThrough,
               std::vector<std::string*>* folders);

// Deletes the files directly in the folder (a path ending in a backslash),
// then the folder itself when it is empty by then.
void DeleteFilesInDirectory(const char* folder);
// The scratch folder "temp\" in the program folder.
void CreateTempDirectory();
void ClearTempDirectory();

// Frees every non-null element (made with new; the type has no destructor
// to run) and empties the vector.
template <class T>
void DeleteAll(std::vector<T*>& items) {
  static_assert(std::is_trivially_destructible_v<T>, "use a vector of plain objects");
  for (T* p : items) delete p;
  items.clear();
}
// Destroys every non-null string and empties the vector; nothing for null.
void DeleteAll(std::vector<std::string*>* items);
inline void DeleteAll(std::vector<std::string*>& items) { DeleteAll(&items); }

}  // namespace StdUtils
