#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "resources/Resource.h"
#include "resources/StringTableReader.h"

// A string table (kind 17, folder "string"): lines of a key, the English
// text and the Japanese text, separated by ",". The table owns its records.
class CStringResource : public CResource {
 public:
  CStringResource();
  ~CStringResource() override;

  // Reads the file and enters each line's record under its key, replacing a
  // record of the same key; the table is not emptied first. 1 when the table
  // holds any entry afterwards, else 0.
  int Load() override;
  // Deletes every record.
  void Unload() override;

  // The record of the key, or null.
  const TextPair* Find(const std::string& key) const;
  size_t GetCount() const { return m_Table.size(); }

 private:
  StringTable m_Table;
};
