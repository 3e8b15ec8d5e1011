#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

class CNGZLibCompressor;

// The local time of a recording: year, month, day of week (0 Sunday), day,
// hour, minute, second, milliseconds.
struct CRecordTime {
  uint16_t m_Year = 0;
  uint16_t m_Month = 0;
  uint16_t m_DayOfWeek = 0;
  uint16_t m_Day = 0;
  uint16_t m_Hour = 0;
  uint16_t m_Minute = 0;
  uint16_t m_Second = 0;
  uint16_t m_Milliseconds = 0;
};

// The header of an input record (replay file). In the inflated file:
// "KSR_", version 0, revision, build, reserved, name 1 and name 2 (each a
// 32-bit length and the bytes), two integers, the time (eight 16-bit
// values), table A and table B (16 x 32-bit each), sixteen strings (length
// and bytes) and "EOH"; all integers little-endian. The frame records of
// 32 bytes follow to the end of the data.
class CInputRecordFileHeader {
 public:
  static constexpr int kTableSize = 16;

  CInputRecordFileHeader() = default;
  // False for a null file, a wrong magic, a short read, or a length that
  // runs past the end of the file. A version other than 0 skips the rest
  // of the header (three bytes are read) and leaves the fields as they were.
  virtual bool Read(FILE* file);
  // Takes the local time and writes the whole header through the stream;
  // false only for a null stream. Write failures of the stream pass silently.
  virtual bool Write(CNGZLibCompressor* stream, const std::string& name1, const std::string& name2, int32_t value1,
                     int32_t value2);
  virtual ~CInputRecordFileHeader() = default;

  int32_t m_Revision = 0;  // fourth number of the program's version when written
  int32_t m_Build = 0;     // third number
  std::string m_Name1;
  std::string m_Name2;
  int32_t m_Reserved = 0;
  int32_t m_Value = 0;  // the second integer given to the recorder
  CRecordTime m_Time;
  int32_t m_TableA[kTableSize] = {};
  int32_t m_TableB[kTableSize] = {};
  std::string m_Strings[kTableSize];
  // Two texts of the record that are not part of the file: the ranking
  // rows of the run game keep a slot's note and runner here.
  std::string m_Note;
  std::string m_Runner;
};

// The program's version numbers stamped into new replays.
int32_t ReplayProgramRevision();
int32_t ReplayProgramBuild();
