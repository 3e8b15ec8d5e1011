#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

// A small settings file of "key,value" lines kept as a map from key to
// value, written back when something changed. The key is everything before
// the first comma, the value everything after it (further commas included);
// neither is trimmed. Lines without a comma are ignored; a key on two lines
// keeps its last value. Lines end in CR LF on disk; CR LF and LF are both
// read.
class CProfiler {
 public:
  // What the constructor found on disk.
  enum class LoadState { Missing, Read, Unreadable };

  // A path whose second character is ':' or that starts with a separator is
  // used as it is; any other is joined to the program folder. An existing
  // file is read; a missing one gives an empty store.
  explicit CProfiler(const char* path);
  // Saves when something changed.
  virtual ~CProfiler();
  CProfiler(const CProfiler&) = delete;
  CProfiler& operator=(const CProfiler&) = delete;

  // Inserts or replaces; marks the store changed (also for the same value).
  CProfiler& SetValue(const char* key, const char* value);
  // The value of a key, or null when the key is missing.
  const std::string* Find(const std::string& key) const;
  const std::unordered_map<std::string, std::string>& Map() const { return m_Map; }

  // Nothing when unchanged. Else writes every entry through
  // platform::os::AtomicFile (the store's folders created as needed), so a
  // failed write or a crash leaves the old file as it was.
  // Returns false when the file could not be written (a Report says so).
  bool Save();

  const std::string& Path() const { return m_Path; }
  bool IsChanged() const { return m_Changed != 0; }
  LoadState GetLoadState() const { return m_LoadState; }
  // Lines of the file that held no comma.
  int SkippedLines() const { return m_Skipped; }

 private:
  void Load();

  std::unordered_map<std::string, std::string> m_Map{100};
  std::string m_Path;
  uint8_t m_Changed = 0;
  char m_Delimiter[4] = ",";
  LoadState m_LoadState = LoadState::Missing;
  int m_Skipped = 0;
};
