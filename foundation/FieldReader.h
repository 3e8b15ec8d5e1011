#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Walks a code page 932 text field by field at a one-byte delimiter without
// copying it first. A plain record that its users set up in place; the text
// is borrowed and must outlive the reader.
//
// "a,b" gives "a" and "b" (the end flag is set with "b"), "a," gives "a" and
// an empty field, an empty text one empty field; after the last field every
// read returns false.
struct FieldReader {
  const char* text = nullptr;
  size_t length = 0;
  char delimiter = ',';
  size_t position = 0;
  uint8_t end = 0;

  FieldReader() = default;
  // A reader at the start of `text`; a length of npos means its strlen.
  explicit FieldReader(const char* text, size_t length = std::string::npos, char delimiter = ',');

  // The next field, trimmed; false when the end flag was already set.
  bool ReadString(std::string& out);
  // atoi of the next field; false (and 0) when the end flag was already set.
  bool ReadInt(int32_t& out);
};
