#pragma once
#include <string>
#include <vector>

#include "resources/Resource.h"

// A scenario (kind 16, folder "scenario"): lines that the message game reads
// one after another from a cursor.
class CScenario : public CResource {
 public:
  CScenario();
  // Appends the file's lines to those held (a load without Unload repeats
  // them); 1 when the list is not empty afterwards, else 0.
  int Load() override;
  // Drops every line; the cursor stays.
  void Unload() override;

  // Back to the first line.
  void Rewind() { m_Cursor = 0; }
  // The line at the cursor, and the cursor one on; false (out unchanged) at
  // or past the last line.
  bool GetNextLine(std::string& out);

  const std::vector<std::string>& GetLines() const { return m_Lines; }
  int GetCursor() const { return m_Cursor; }

 private:
  int m_Cursor = 0;
  std::vector<std::string> m_Lines;
};
