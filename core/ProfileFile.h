#pragma once
#include <map>
#include <string>

// A small key,value settings file: lines of a key, "," and a value (the
// key before the first comma, the value the rest of the line, neither
// trimmed; lines without a comma are skipped; keys are cut to 255 bytes,
// values to 767). The file is read when the object is made and written anew
// by Save, or by the destructor, when a value was set.
//
// This is the window position's and the console history's private reader
// and writer until the engine's settings store is in place; it keeps that
// store's format and rules, so the two can be swapped without a change of
// file.
class ProfileFile {
 public:
  enum class Source { Missing, Read, Unreadable };

  // `path` is relative to the program folder (engine form, "setting\x.txt").
  explicit ProfileFile(const std::string& path);
  ~ProfileFile();
  ProfileFile(const ProfileFile&) = delete;
  ProfileFile& operator=(const ProfileFile&) = delete;

  // The value of a key, or null when the file does not hold it.
  const std::string* Find(const std::string& key) const;
  void SetValue(const std::string& key, const std::string& value);
  // Rewrites the file when something was set; false when it could not be
  // written (then the values are lost, as the settings store loses them).
  bool Save();

  Source GetSource() const { return m_Source; }
  // Lines that held no comma.
  int SkippedLines() const { return m_Skipped; }
  const std::string& Path() const { return m_Path; }

 private:
  std::map<std::string, std::string> m_Map;
  std::string m_Path;
  bool m_Changed = false;
  Source m_Source = Source::Missing;
  int m_Skipped = 0;
};
